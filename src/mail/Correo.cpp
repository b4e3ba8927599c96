// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/Correo.h"

#include "data/Secretos.h"
#include "mail/ComposicionCorreo.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <chrono>
#include <cstring>
#include <curl/curl.h>
#include <sys/socket.h>

using namespace correo;

// The lambda runs only on the first call, because a function-local static is initialised once,
// whichever thread gets there first. protegerSecretos sits outside that guard and runs on every
// call.
void prepararCorreoEnHilos()
{
    // Neither may run for the first time while another thread uses the libraries they set up.
    static const bool hecho = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        usarGMime();
        return true;
    }();
    (void)hecho;
    protegerSecretos();
}

namespace {

// This is the read cursor for the upload. datos points at the composed message, which must stay
// alive until curl_easy_perform returns.
struct Lectura
{
    const QByteArray* datos;
    qsizetype posicion = 0;
};

// This is curl's read callback. It copies at most tamano*cuantos bytes from the cursor onward and
// then advances the cursor. Returning 0 ends the upload. For example, a 10 000-byte message with a
// 65 536-byte buffer gives 10 000 on the first call and 0 on the next.
size_t leer(char* destino, size_t tamano, size_t cuantos, void* usuario)
{
    auto* lectura = static_cast<Lectura*>(usuario);
    const qsizetype quedan = lectura->datos->size() - lectura->posicion;
    const qsizetype n = qMin<qsizetype>(quedan, qsizetype(tamano * cuantos));
    memcpy(destino, lectura->datos->constData() + lectura->posicion, size_t(n));
    lectura->posicion += n;
    return size_t(n);
}

// This pairs the caller's options, for the repaint callback, with the deadline for the whole send.
// The deadline is fixed once, before the transfer starts.
struct Espera
{
    const OpcionesCorreo* opciones;
    std::chrono::steady_clock::time_point limite;
};

// curl calls this about once a second while the message is on its way: past the limit it gives up.
int enEspera(void* usuario, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* espera = static_cast<const Espera*>(usuario);
    if (espera->opciones->esperando)
        espera->opciones->esperando();
    // A nonzero return makes curl stop with CURLE_ABORTED_BY_CALLBACK, which falloDe reports as
    // TiempoAgotado.
    return std::chrono::steady_clock::now() >= espera->limite ? 1 : 0;
}

// A file that cannot be opened yields an empty array, so a missing certificate file adds nothing
// to the trusted set.
QByteArray leerFichero(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The authorities curl trusts: the system's bundle and folder, plus SSL_CERT_FILE and the account's file.
struct Autoridades
{
    QByteArray extra; // PEM text of SSL_CERT_FILE and the account's file
    QByteArray fichero;
    QByteArray carpeta;
};

// A throwaway handle reports curl's built-in CA file and folder. They are set explicitly next to
// the PEM blob, so the system's authorities stay in use.
Autoridades autoridades(const QString& certificado)
{
    Autoridades a;
    if (CURL* curl = curl_easy_init()) {
        char* defecto = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_CAINFO, &defecto) == CURLE_OK && defecto)
            a.fichero = defecto;
        defecto = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_CAPATH, &defecto) == CURLE_OK && defecto)
            a.carpeta = defecto;
        curl_easy_cleanup(curl);
    }
    // If curl reports no folder, the common system folder is used when it exists.
    if (a.carpeta.isEmpty() && QFileInfo(QStringLiteral("/etc/ssl/certs")).isDir())
        a.carpeta = "/etc/ssl/certs";
    const QByteArray entorno = qgetenv("SSL_CERT_FILE");
    // Each file's text gets a trailing newline, so the last line of one PEM file and the first
    // line of the next never merge.
    if (!entorno.isEmpty())
        a.extra += leerFichero(QFile::decodeName(entorno)) + "\n";
    if (!certificado.trimmed().isEmpty())
        a.extra += leerFichero(certificado.trimmed()) + "\n";
    return a;
}

// This maps curl's code and the last SMTP reply to a cause the user can act on. For send and
// receive errors, the error text says which command failed. For example, MAIL rejected with 530
// gives ExigeUsuario, and with 550 gives Remitente.
FalloCorreo falloDe(CURLcode codigo, long respuesta, const QString& texto)
{
    switch (codigo) {
    case CURLE_OK:
        return FalloCorreo::Ninguno;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_GOT_NOTHING:
        return FalloCorreo::SinConexion;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_ABORTED_BY_CALLBACK:
        return FalloCorreo::TiempoAgotado;
    case CURLE_SSL_CONNECT_ERROR:
        return FalloCorreo::ConexionSegura;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return FalloCorreo::Certificado;
    case CURLE_LOGIN_DENIED:
        return FalloCorreo::Credenciales;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        if (texto.startsWith(QStringLiteral("RCPT failed")))
            return FalloCorreo::Destinatario;
        if (texto.startsWith(QStringLiteral("MAIL failed")))
            return respuesta == 530 ? FalloCorreo::ExigeUsuario : FalloCorreo::Remitente;
        // A 4xx or 5xx reply for any other command counts as a refusal. Without such a reply, the
        // connection is taken as lost.
        if (respuesta >= 400)
            return FalloCorreo::MensajeRechazado;
        return FalloCorreo::SinConexion;
    default:
        return FalloCorreo::Otro;
    }
}

} // namespace

// Every piece of data from detalle goes through textoVisible, so a stored newline cannot start a
// new log line. Otro falls out of the switch into the generic text below.
QString ResultadoCorreo::causa() const
{
    switch (fallo) {
    case FalloCorreo::Ninguno:
        return {};
    case FalloCorreo::PuertoNoValido:
        return QStringLiteral("puerto no válido: «%1»").arg(textoVisible(detalle));
    case FalloCorreo::SinDestinatario:
        return QStringLiteral("sin dirección de destino");
    case FalloCorreo::DireccionNoValida:
        return QStringLiteral("dirección no válida: %1").arg(textoVisible(detalle));
    case FalloCorreo::RemitenteNoValido:
        return QStringLiteral("remitente no válido: %1").arg(textoVisible(detalle));
    case FalloCorreo::ServidorNoValido:
        return QStringLiteral("servidor no válido: «%1»").arg(textoVisible(detalle));
    case FalloCorreo::SinAnexo:
        return QStringLiteral("no se puede leer el anexo");
    case FalloCorreo::SinConexion:
        return QStringLiteral("no conexión");
    case FalloCorreo::ConexionSegura:
        return QStringLiteral("el servidor no acepta conexión segura (SSL/TLS) en ese puerto");
    case FalloCorreo::Certificado:
        return QStringLiteral("certificado no válido");
    case FalloCorreo::Credenciales:
        return QStringLiteral("usuario o contraseña rechazados");
    case FalloCorreo::ExigeUsuario:
        return QStringLiteral("el servidor exige usuario y contraseña");
    case FalloCorreo::Remitente:
        return QStringLiteral("remitente rechazado");
    case FalloCorreo::Destinatario:
        return QStringLiteral("destinatario rechazado");
    case FalloCorreo::MensajeRechazado:
        return QStringLiteral("mensaje rechazado por el servidor");
    case FalloCorreo::TiempoAgotado:
        return QStringLiteral("tiempo agotado");
    case FalloCorreo::Otro:
        break;
    }
    return detalle.isEmpty() ? QStringLiteral("error de envío")
                             : QStringLiteral("error de envío: ") + textoVisible(detalle);
}

// Surrounding spaces are ignored. " 465 " gives 465, while "0", "70000" or "25a" give 0.
int puertoCorreo(const QString& texto)
{
    bool ok = false;
    const int puerto = texto.trimmed().toInt(&ok);
    return ok && puerto >= 1 && puerto <= 65535 ? puerto : 0;
}

// Port, host and composition are all checked before any connection is opened. A bad field
// therefore fails at once, with the field in detalle.
ResultadoCorreo enviarCorreo(const CuentaCorreo& cuenta, const MensajeCorreo& mensaje, const OpcionesCorreo& opciones)
{
    const int puerto = puertoCorreo(cuenta.puerto);
    if (puerto == 0)
        return fallo(FalloCorreo::PuertoNoValido, cuenta.puerto);
    const QString host = cuenta.host.trimmed();
    static thread_local const QRegularExpression raro(QStringLiteral("[\\s/@?#\\\\\\[\\]]"));
    if (host.isEmpty() || tieneInvisibles(host) || host.contains(raro))
        return fallo(FalloCorreo::ServidorNoValido, cuenta.host);
    const MensajeCompuesto compuesto = componerCorreo(cuenta, mensaje);
    if (!compuesto.fallo.ok())
        return compuesto.fallo;

    CURL* curl = curl_easy_init();
    if (!curl)
        return fallo(FalloCorreo::Otro);
    protegerSecretos();
    Lectura lectura{&compuesto.datos};
    const QByteArray url = "smtps://" + (host.contains(u':') ? "[" + host.toUtf8() + "]" : host.toUtf8()) + ":" +
                           QByteArray::number(puerto);
    const QByteArray de = "<" + compuesto.remitente.toLatin1() + ">";
    curl_slist* para = nullptr;
    for (const QString& d : compuesto.destinos)
        para = curl_slist_append(para, ("<" + d.toLatin1() + ">").constData());
    QByteArray usuario = cuenta.usuario.toUtf8();
    QByteArray clave = cuenta.password.toUtf8();
    Autoridades ca = autoridades(cuenta.certificado);
    // The buffer starts zeroed, so an empty first byte after the transfer means curl wrote no
    // message, and curl_easy_strerror is used instead.
    char error[CURL_ERROR_SIZE] = {};
    Espera espera{&opciones, std::chrono::steady_clock::now() + std::chrono::seconds(opciones.segundosTotal)};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Only smtps is allowed, so the URL can never make curl speak another protocol.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtps");
    // This keeps curl from using signals for its timeouts, which is needed when several threads
    // send at once.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(opciones.segundosConexion));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(opciones.segundosTotal));
    // This limits each wait for a server reply, not just the total time, so a silent server is cut
    // off too.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(opciones.segundosTotal));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.extra.trimmed().isEmpty()) {
        // CURL_BLOB_NOCOPY makes curl read ca.extra in place. ca lives until the end of this
        // function, past curl_easy_perform.
        curl_blob blob{ca.extra.data(), size_t(ca.extra.size()), CURL_BLOB_NOCOPY};
        curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
        if (!ca.fichero.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, ca.fichero.constData());
        if (!ca.carpeta.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAPATH, ca.carpeta.constData());
    }
    // Without a user name curl must not even try AUTH, or a server that allows anonymous relay refuses us.
    if (!usuario.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, clave.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, de.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, para);
    // The body is uploaded through leer. The declared size is the exact byte count of the composed
    // message.
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &leer);
    curl_easy_setopt(curl, CURLOPT_READDATA, &lectura);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(compuesto.datos.size()));
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &enEspera);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &espera);
    // The transfer-info callback is only called when progress is on, so without this line no
    // repaint or deadline check would happen.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode codigo = curl_easy_perform(curl);
    long respuesta = 0;
    // This is the last SMTP reply code. falloDe uses it to tell a 530 from other refusals.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &respuesta);
    const QString texto = QString::fromUtf8(error[0] ? error : curl_easy_strerror(codigo));
    // Cleaning up sends QUIT and then waits for its answer outside every limit we set (a server that
    // never answers cost two minutes more). The outcome is known by now: QUIT still goes out, but the
    // socket's reading side is closed first, so the wait ends at once.
    curl_socket_t conexion = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &conexion) == CURLE_OK && conexion != CURL_SOCKET_BAD)
        shutdown(conexion, SHUT_RD);
    curl_easy_cleanup(curl);
    curl_slist_free_all(para);
    // The credentials are wiped only after curl_easy_cleanup, once the handle that was given them
    // is gone.
    borrarSecreto(clave);
    borrarSecreto(usuario);

    ResultadoCorreo r;
    r.fallo = falloDe(codigo, respuesta, texto);
    // The Message-ID is returned even when sending failed, and detalle is filled only on failure.
    r.messageId = compuesto.messageId;
    if (!r.ok())
        r.detalle = texto;
    return r;
}
