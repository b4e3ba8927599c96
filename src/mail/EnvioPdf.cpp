// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/EnvioPdf.h"

#include "data/Constantes.h"
#include "data/RegistroFicheros.h"
#include "data/Secretos.h"
#include "mail/RegistroEnvios.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// Sends each PDF sheet to the e-mail address of the centre it belongs to, and keeps the register
// of sending attempts and their outcomes. A file's centre is found by id, either from the run's
// file records or from the register, using the file's name and content hash; failing that, it is
// found by the code read from the name. preparar does every check and writes an attempt row before
// any message leaves, and terminar writes the outcome and builds the result line. enviarFichero
// runs the two in turn on the caller's thread. enviarFicheros keeps several messages in flight on
// a small pool of threads that only send mail, and does all database work itself in batched
// transactions.
const QString kAsuntoCorreo = QStringLiteral("Envío hojas de control horario mensual");
const QString kTextoCorreo = QStringLiteral("Adjunto se envía el pdf con el control de horario mensual.\n\nUn saludo.");
const QString kCuentaNoComprobada =
    QStringLiteral("La cuenta de correo de envío no está comprobada\n    configúrela y compruébela en Constantes");
const QString kCuentaSinComprobar = QStringLiteral(
    "No está comprobada la cuenta de envío de correo\nConfigúrela en Mantenimiento de Constantes, y pruébela");
const QString kNingunFicheroSeleccionado = QStringLiteral("No hay ningún fichero seleccionado");

// ok comes only from the stored e-ok flag; the other fields are copied as stored, with nothing
// checked here.
CuentaConstantes leerCuenta(store::Database& db)
{
    const FilaConstantes fila(db);
    CuentaConstantes c;
    c.cuenta.nombreEnvio = fila.texto(QStringLiteral("e-nombreenvio"));
    c.cuenta.direccionEnvio = fila.texto(QStringLiteral("e-direccionenvio"));
    c.cuenta.host = fila.texto(QStringLiteral("e-host"));
    c.cuenta.puerto = fila.texto(QStringLiteral("e-puerto"));
    c.cuenta.usuario = fila.texto(QStringLiteral("e-usuario"));
    c.cuenta.password = fila.texto(QStringLiteral("e-password"));
    c.cuenta.certificado = fila.texto(QStringLiteral("e-certificado"));
    c.ok = fila.logico(QStringLiteral("e-ok"));
    c.conexiones = conexionesCorreo(fila.texto(QStringLiteral("e-conexiones")));
    return c;
}

QStringList ficherosPdf(const QString& carpeta)
{
    // A blank folder gives no files, since QDir with an empty path would list the current
    // directory.
    if (carpeta.trimmed().isEmpty())
        return {};
    const QDir dir(carpeta);
    // The pattern alone would also take "quorvel_x.PDF" on a case-blind match; the names are ours, exact.
    QStringList nombres;
    for (const QString& n :
         dir.entryList({QStringLiteral("Quorvel_*.pdf")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (n.startsWith(QStringLiteral("Quorvel_")) && n.endsWith(QStringLiteral(".pdf")))
            nombres << n;
    }
    return nombres;
}

NombrePdf leerNombrePdf(const QString& nombre)
{
    // The period is anchored at the end, so a code holding underscores stays whole:
    // "Quorvel_A_1_202401.pdf" gives code "A_1" and period "202401", and
    // "Quorvel_X_202401-202403.pdf" gives "X" and "202401-202403".
    static const QRegularExpression forma(QStringLiteral("^Quorvel_(.+)_(\\d{6}(?:-\\d{6})?)\\.pdf$"));
    const QRegularExpressionMatch m = forma.match(nombre);
    if (m.hasMatch())
        return {m.captured(1), m.captured(2)};
    // Fallback for names of another shape: "Quorvel_abc.pdf" gives code "abc" and an empty period;
    // 8 and 4 are the lengths of "Quorvel_" and ".pdf".
    QString codigo = nombre;
    if (codigo.startsWith(QStringLiteral("Quorvel_")))
        codigo.remove(0, 8);
    if (codigo.endsWith(QStringLiteral(".pdf")))
        codigo.chop(4);
    return {codigo, {}};
}

QString codigoDeFichero(const QString& nombre)
{
    return leerNombrePdf(nombre).codigo;
}

QString asuntoDeFichero(const QString& asunto, const QString& nombre, const QString& codigo)
{
    const NombrePdf leido = leerNombrePdf(nombre);
    // A given code wins over the one in the name, so the subject of a recoded centre shows its
    // present code.
    QString salida = asunto + QStringLiteral(" — ") + (codigo.isEmpty() ? leido.codigo : codigo);
    const QString& periodo = leido.periodo;
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    QStringList meses;
    for (const QString& p : periodo.split(u'-')) {
        // Each part gets day 01 so it parses as a date: "202412" becomes "diciembre 2024". Any
        // part that does not parse, an empty period included, leaves the subject without months.
        const QDate d = QDate::fromString(p + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            return salida;
        meses << es.standaloneMonthName(d.month()).toLower() + u' ' + QString::number(d.year());
    }
    // A two-month range is joined as "enero 2024 a marzo 2024"; a split of three or more parts
    // gives the subject without months.
    if (meses.size() > 2)
        return salida;
    return salida + QStringLiteral(" — ") + meses.join(QStringLiteral(" a "));
}

QString EnvioPdf::textoYaEnviado(const QDateTime& cuando)
{
    return QStringLiteral("Ya enviado el ") + cuando.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

// Both centre lookups are prepared once and reused for every file; m_centros takes the lowest id
// when several centres share a code.
EnvioPdf::EnvioPdf(store::Database& db, CuentaCorreo cuenta, OpcionesCorreo opciones)
    : m_db(db), m_centros(std::make_unique<store::Statement>(
                    db, QStringLiteral("SELECT id, email FROM centros WHERE codcentro = :par1 ORDER BY id LIMIT 1"))),
      m_porId(
          std::make_unique<store::Statement>(db, QStringLiteral("SELECT codcentro, email FROM centros WHERE id = ?"))),
      m_registro(std::make_unique<RegistroEnvios>(db)), m_cuenta(std::move(cuenta)), m_opciones(std::move(opciones))
{
}

EnvioPdf::~EnvioPdf()
{
    borrarSecreto(m_cuenta.password);
}

ResultadoCorreo EnvioPdf::Enviar_correo(const QString& destinatarios, const QString& ruta, const QString& asunto,
                                        const QString& texto)
{
    // Unlike enviarFichero, this does no centre lookup and writes nothing to the register; the
    // attachment is given by path only.
    return enviarCorreo(m_cuenta, MensajeCorreo{destinatarios, asunto, texto, ruta, std::nullopt}, m_opciones);
}

namespace {

std::optional<QByteArray> leer(const QString& ruta)
{
    QFile f(ruta);
    // A directory, or a path that cannot be opened, gives nullopt, which preparar reports as a
    // missing attachment.
    if (!QFileInfo(ruta).isFile() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

QString rutaDe(const QString& carpeta, const QString& nombre)
{
    // With no folder, nombre is used as the path just as it is given.
    return carpeta.isEmpty() ? nombre : QDir(carpeta).filePath(nombre);
}

} // namespace

EnvioPdf::Centro EnvioPdf::centroDeFichero(const QString& nombre, const std::optional<QString>& huella)
{
    // With a hash, the run's file records are asked first and then the register; an id found there
    // wins over the code in the name. Without a hash (the file could not be read), or when neither
    // knows the file, the name's code is used.
    const QString codigo = codigoDeFichero(nombre);
    Centro c;
    std::optional<qint64> id;
    if (huella) {
        id = ficheros::centroDe(m_db, nombre, *huella);
        if (!id)
            id = m_registro->centroDeFichero(nombre, *huella);
    }
    if (id) {
        m_porId->bind(1, *id);
        c.encontrado = m_porId->step();
        if (c.encontrado) {
            c.id = *id;
            c.codigo = m_porId->text(0);
            c.email = m_porId->text(1);
            // The centre still exists under another code: the file goes to the centre as it is
            // now, with a note naming the old code.
            if (c.codigo != codigo)
                c.nota = QStringLiteral("fichero con su código anterior %1: otra copia del programa se lo cambió")
                             .arg(textoVisible(codigo));
        } else {
            // encontrado stays false, and the code lookup is skipped, so the file is not sent even
            // if another centre now has the name's code.
            c.nota = QStringLiteral("ese centro ya no existe: otra copia del programa lo ha borrado");
        }
        // Each statement is reset after use, so the next file's bind starts a fresh query.
        m_porId->reset();
        return c;
    }
    m_centros->bind(QStringLiteral(":par1"), codigo);
    c.encontrado = m_centros->step();
    if (c.encontrado) {
        c.id = m_centros->integer(0);
        c.codigo = codigo;
        c.email = m_centros->text(1);
    }
    m_centros->reset();
    // A file named Quorvel_blanco_ with an unknown code returns without a note.
    if (c.encontrado || nombre.startsWith(QStringLiteral("Quorvel_blanco_")))
        return c;
    // A centre recoded since its sheets were made may still be known by the register of earlier sendings.
    const QString ahora = m_registro->codigoActual(codigo);
    // An empty answer from the register means no later code is known for the old one.
    c.nota =
        ahora.isEmpty()
            ? QStringLiteral("ningún centro tiene ese código: otra copia del programa lo ha "
                             "cambiado o borrado; genere de nuevo las hojas")
            : QStringLiteral("ese centro tiene ahora el código %1: genere de nuevo sus hojas").arg(textoVisible(ahora));
    return c;
}

EstadoFichero EnvioPdf::estado(const QString& carpeta, const QString& nombre)
{
    EstadoFichero e;
    // An unreadable file, an unknown centre, an invalid address or an empty list of mailboxes all
    // leave enviadoEl unset, so the file shows as not yet sent.
    const std::optional<QByteArray> bytes = leer(rutaDe(carpeta, nombre));
    if (!bytes)
        return e;
    const QString hash = ficheros::huella(*bytes);
    const Centro centro = centroDeFichero(nombre, hash);
    const ListaDirecciones para = analizarDirecciones(centro.email);
    if (!centro.encontrado || !para.valida() || para.buzones.isEmpty())
        return e;
    // Same register query as preparar makes without reenviar: content hash, the recipients' key
    // and the exact fingerprint of the bytes.
    e.enviadoEl = m_registro->yaEnviado(hash, claveDestinatarios(para.direcciones()), ficheros::huellaExacta(*bytes));
    return e;
}

struct EnvioPdf::Preparado
{
    ResultadoFichero resultado; // the file's result when nothing is to be sent
    bool pendiente = false;     // a message is to be sent
    bool esperar = false;       // the same bytes to the same addresses are on their way: try again later
    // Emptied by enviarFicheros when it hands the message to a worker thread; terminar does not
    // read it.
    MensajeCorreo mensaje;
    // Id of the register's attempt row, given back to anotarResultado by terminar.
    qint64 intento = 0;
    QString clave; // bytes and addresses
    QString codigoVisible;
    QString emailVisible;
    QString rutaVisible;
    QString nota;     // what happened to the file's centre, for every line of the file
    QString anterior; // what the centre had of the same period, for the line of a message sent
};

// Checks run in this order: centre, valid address, non-empty mailbox list, then the attachment's
// bytes. Each failure returns one line with pendiente false and no attempt row, so an unknown
// centre is reported even when the file cannot be read.
EnvioPdf::Preparado EnvioPdf::preparar(const QString& carpeta, const QString& nombre, const QString& asunto,
                                       const QString& texto, bool reenviar, const QSet<QString>* ocupadas)
{
    Preparado p;
    ResultadoFichero& r = p.resultado;
    const QString ruta = rutaDe(carpeta, nombre);
    const QString rutaVisible = textoVisible(ruta);
    const std::optional<QByteArray> bytes = leer(ruta);
    // The hash exists only when the file was read; without it, centroDeFichero goes by the name
    // alone.
    const std::optional<QString> hash = bytes ? std::optional<QString>(ficheros::huella(*bytes)) : std::nullopt;
    const Centro centro = centroDeFichero(nombre, hash);
    const QString nota = centro.nota.isEmpty() ? QString() : QStringLiteral(" (") + centro.nota + u')';
    if (!centro.encontrado) {
        r.lineas << QStringLiteral("No encuentro centro: ") + textoVisible(codigoDeFichero(nombre)) + nota;
        return p;
    }
    const QString codigoVisible = textoVisible(centro.codigo);
    const ListaDirecciones para = analizarDirecciones(centro.email);
    if (!para.valida()) {
        r.lineas
            << QStringLiteral("Dirección no válida en el centro %1: %2").arg(codigoVisible, textoVisible(para.error)) +
                   nota;
        return p;
    }
    if (para.buzones.isEmpty()) {
        r.lineas << QStringLiteral("Mail centro ") + codigoVisible + QStringLiteral(" vacío") + nota;
        return p;
    }
    // A message without the file it exists for is of no use to the centre, and "OK" would hide the loss.
    if (!bytes) {
        r.lineas << QStringLiteral("No encontrado el anexo: ") + rutaVisible;
        return p;
    }
    const QString destinos = claveDestinatarios(para.direcciones());
    // With reenviar, clave stays empty, so the file is neither checked against the register nor
    // ever held back behind a twin in flight.
    if (!reenviar) {
        p.clave = *hash + u' ' + destinos;
        // A file with the same bytes and addresses as one still in flight gets esperar;
        // enviarFicheros then stops preparing at this file until that twin's result frees the key.
        if (ocupadas && ocupadas->contains(p.clave)) {
            p.esperar = true;
            return p;
        }
        if (const auto cuando = m_registro->yaEnviado(*hash, destinos, ficheros::huellaExacta(*bytes))) {
            r.lineas << textoYaEnviado(*cuando) + QStringLiteral(": ") + codigoVisible + QStringLiteral(" a ") +
                            destinos + QStringLiteral("  ") + rutaVisible + nota;
            r.yaEnviado = true;
            return p;
        }
    }

    // Sheets of a month the centre already had, made again since: the clerk is told they replace those.
    if (const auto antes = m_registro->ultimoDelPeriodo(centro.id, leerNombrePdf(nombre).periodo)) {
        const QString cuando = antes->fecha.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
        if (antes->sha256 != *hash)
            p.anterior = QStringLiteral(" (el centro ya recibió una versión anterior el %1)").arg(cuando);
        else if (antes->destinatarios != destinos)
            p.anterior = QStringLiteral(" (las mismas hojas se enviaron el %1 a otras direcciones)").arg(cuando);
    }
    // The message carries both the path and the bytes that were already read and hashed.
    p.mensaje = MensajeCorreo{centro.email, asuntoDeFichero(asunto, nombre, centro.codigo), texto, ruta, *bytes};
    // Written before the message leaves: killed meanwhile, the register still tells this one may have gone.
    Envio envio;
    envio.codcentro = centro.codigo;
    envio.idcentro = centro.id;
    envio.fichero = nombre;
    envio.tamano = bytes->size();
    envio.sha256 = *hash;
    envio.destinatarios = destinos;
    envio.fecha = QDateTime::currentDateTime();
    p.intento = m_registro->anotarIntento(envio);
    p.pendiente = true;
    p.codigoVisible = codigoVisible;
    p.emailVisible = textoVisible(centro.email);
    p.rutaVisible = rutaVisible;
    p.nota = nota;
    return p;
}

// On failure the line names the addresses, the path and the cause; whichever line is made is
// stored in the attempt row as its outcome text, with the message id.
ResultadoFichero EnvioPdf::terminar(const Preparado& p, const ResultadoCorreo& resultado)
{
    ResultadoFichero r;
    if (resultado.ok()) {
        r.lineas << QStringLiteral("Envío a: ") + p.codigoVisible + QStringLiteral("  OK") + p.anterior + p.nota;
        r.enviado = true;
    } else {
        r.lineas << QStringLiteral("Error al enviar: ") + p.codigoVisible + QStringLiteral(" a ") + p.emailVisible +
                        QStringLiteral("  ") + p.rutaVisible + QStringLiteral(" (") + resultado.causa() +
                        QStringLiteral(")") + p.nota;
    }
    m_registro->anotarResultado(p.intento, resultado.ok(), resultado.messageId, r.lineas.last());
    return r;
}

ResultadoFichero EnvioPdf::enviarFichero(const QString& carpeta, const QString& nombre, const QString& asunto,
                                         const QString& texto, bool reenviar)
{
    // When there is nothing to send, the checks' result is returned, and no attempt row was
    // written.
    const Preparado p = preparar(carpeta, nombre, asunto, texto, reenviar);
    if (!p.pendiente)
        return p.resultado;
    return terminar(p, enviarCorreo(m_cuenta, p.mensaje, m_opciones));
}

namespace {

// A few threads, each sending one message at a time over its own connection. They touch nothing but the
// message they are given and the account, which they only read.
class Conexiones
{
public:
    Conexiones(const CuentaCorreo& cuenta, const OpcionesCorreo& opciones, int hilos)
        : m_cuenta(cuenta), m_opciones(opciones)
    {
        // Repainting is the caller's to do, on its own thread.
        m_opciones.esperando = nullptr;
        // Called before any worker thread starts.
        prepararCorreoEnHilos();
        // Each thread blocks on m_hayTrabajo until a message is queued or the pool stops.
        for (int i = 0; i < hilos; ++i)
            m_hilos.emplace_back([this] { trabajar(); });
    }
    ~Conexiones()
    {
        {
            const std::lock_guard<std::mutex> cerrojo(m_mutex);
            m_parar = true;
            // Messages queued but not yet taken are dropped, so none starts after the stop.
            m_cola.clear();
        }
        m_hayTrabajo.notify_all();
        // Messages already on their way end within their time limits.
        for (std::thread& h : m_hilos)
            h.join();
        borrarSecreto(m_cuenta.password);
    }
    Conexiones(const Conexiones&) = delete;
    Conexiones& operator=(const Conexiones&) = delete;

    // indice is the file's position; it travels back with the outcome so the caller can match the
    // two.
    void encolar(int indice, MensajeCorreo mensaje)
    {
        {
            const std::lock_guard<std::mutex> cerrojo(m_mutex);
            m_cola.emplace_back(indice, std::move(mensaje));
        }
        m_hayTrabajo.notify_one();
    }

    // The messages done since the last call; waits up to `espera` when there are none yet.
    std::vector<std::pair<int, ResultadoCorreo>> recoger(std::chrono::milliseconds espera)
    {
        std::unique_lock<std::mutex> cerrojo(m_mutex);
        // Returns after at most espera, possibly with nothing, so the caller's loop keeps turning
        // while messages are still in transit.
        m_hayResultado.wait_for(cerrojo, espera, [this] { return !m_hechos.empty(); });
        return std::exchange(m_hechos, {});
    }

private:
    void trabajar()
    {
        for (;;) {
            std::pair<int, MensajeCorreo> tarea;
            {
                std::unique_lock<std::mutex> cerrojo(m_mutex);
                m_hayTrabajo.wait(cerrojo, [this] { return m_parar || !m_cola.empty(); });
                // m_parar is checked before the queue, so a stop ends the worker even when
                // messages remain queued.
                if (m_parar)
                    return;
                tarea = std::move(m_cola.front());
                m_cola.pop_front();
            }
            // Sent outside the lock, so other workers and recoger are not held up during the
            // transfer.
            ResultadoCorreo r = enviarCorreo(m_cuenta, tarea.second, m_opciones);
            // The message and its attachment bytes are released as soon as it is sent, not when
            // the next task overwrites tarea.
            tarea.second = {};
            {
                const std::lock_guard<std::mutex> cerrojo(m_mutex);
                m_hechos.emplace_back(tarea.first, std::move(r));
            }
            m_hayResultado.notify_one();
        }
    }

    CuentaCorreo m_cuenta;
    OpcionesCorreo m_opciones;
    std::mutex m_mutex;
    std::condition_variable m_hayTrabajo;
    std::condition_variable m_hayResultado;
    std::deque<std::pair<int, MensajeCorreo>> m_cola;
    std::vector<std::pair<int, ResultadoCorreo>> m_hechos;
    bool m_parar = false;
    std::vector<std::thread> m_hilos;
};

} // namespace

void EnvioPdf::enviarFicheros(const QString& carpeta, const QStringList& nombres, const QString& asunto,
                              const QString& texto, bool reenviar, int conexiones,
                              const std::function<void(int, const ResultadoFichero&)>& alTerminar)
{
    const int total = int(nombres.size());
    // 4 connections for 2 files gives 2; 0 files gives 1, which takes the sequential path and does
    // nothing.
    conexiones = qBound(1, conexiones, qMax(1, total));
    if (conexiones == 1) {
        for (int i = 0; i < total; ++i)
            alTerminar(i, enviarFichero(carpeta, nombres.at(i), asunto, texto, reenviar));
        return;
    }
    // The threads start here and are stopped and joined when hilos leaves scope, which happens
    // only after every result has been handed over.
    Conexiones hilos(m_cuenta, m_opciones, conexiones);
    // Finished results by file position, kept until every earlier result has been handed over.
    std::vector<std::optional<ResultadoFichero>> hechos(static_cast<std::size_t>(total));
    // Files whose message is with a worker, keyed by position; ocupadas holds their clave values.
    QHash<int, Preparado> enCamino;
    QSet<QString> ocupadas;
    std::vector<std::pair<int, ResultadoCorreo>> llegados;
    int siguiente = 0; // the next file to prepare
    int dado = 0;      // the next result to hand to the caller
    while (dado < total) {
        std::vector<std::pair<int, MensajeCorreo>> salen;
        {
            // The outcomes just known and the attempts about to leave share one commit: each commit waits for
            // the disk, and one per row kept the connections idle. The attempts are stored before they leave.
            store::Transaction tx(m_db);
            for (auto& [indice, resultado] : llegados) {
                const Preparado p = enCamino.take(indice);
                ocupadas.remove(p.clave);
                hechos[std::size_t(indice)] = terminar(p, resultado);
            }
            llegados.clear();
            // Preparation stops once as many messages are in flight as there are connections, or
            // at a file whose twin is in flight. siguiente is not advanced then, so that file is
            // prepared again in a later round.
            while (siguiente < total && enCamino.size() < conexiones) {
                Preparado p = preparar(carpeta, nombres.at(siguiente), asunto, texto, reenviar, &ocupadas);
                if (p.esperar)
                    break;
                if (p.pendiente) {
                    if (!p.clave.isEmpty())
                        ocupadas.insert(p.clave);
                    // The message leaves Preparado, so only the worker holds the bytes while
                    // enCamino keeps the rest.
                    salen.emplace_back(siguiente, std::exchange(p.mensaje, {}));
                    enCamino.insert(siguiente, std::move(p));
                } else {
                    hechos[std::size_t(siguiente)] = std::move(p.resultado);
                }
                ++siguiente;
            }
            tx.commit();
        }
        // Messages are queued only after the commit, so each attempt row is stored before its
        // message can leave.
        for (auto& [indice, mensaje] : salen)
            hilos.encolar(indice, std::move(mensaje));
        // Results go out in the files' order: a quick message waits for the slower ones before it.
        while (dado < total && hechos[std::size_t(dado)]) {
            alTerminar(dado, *hechos[std::size_t(dado)]);
            hechos[std::size_t(dado)].reset();
            ++dado;
        }
        // Stops before waiting, so the last round does not sit out the 100 ms.
        if (dado == total)
            break;
        llegados = hilos.recoger(std::chrono::milliseconds(100));
        // The caller's esperando runs here on this thread after each wait of up to 100 ms; the
        // workers' copy of the options has it null.
        if (m_opciones.esperando)
            m_opciones.esperando();
    }
}
