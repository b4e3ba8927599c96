// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/Correo.h"
#include "support/ServidorSmtps.h"
#include "support/TempDir.h"
#include "support/Textos.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>
#include <arpa/inet.h>
#include <ctime>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

} // namespace

// gtest calls PrintTo to show a Buzon in failed expectations, such as the QList<Buzon> comparisons
// below, as "{nombre | direccion}".
void PrintTo(const Buzon& b, std::ostream* os)
{
    *os << "{" << b.nombre.toStdString() << " | " << b.direccion.toStdString() << "}";
}

namespace {

// A loopback port that was free a moment ago: nobody listens there.
int puertoCerrado()
{
    // Because a{} zeroes sin_port, bind asks the kernel for a free ephemeral loopback port, and
    // getsockname reads back which one it chose.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &largo);
    // Closing without ever listening leaves nothing on that port, so a loopback connection there
    // is refused straight away instead of waiting out a timeout.
    close(s);
    return ntohs(a.sin_port);
}

// A real server for each case; the tests fail, not skip, when it cannot start on a machine that has it.
class CorreoTest : public ::testing::Test
{
protected:
    // Skips when faltaAlgo reports something missing on this machine. A server that is present but
    // fails to start is a failure, reported by arrancar.
    void SetUp() override
    {
        const QString falta = ServidorSmtps::faltaAlgo();
        if (!falta.isEmpty())
            GTEST_SKIP() << falta.toStdString();
    }

    // Starts s, with the server's error text as the failure message.
    void arrancar(ServidorSmtps& s)
    {
        const QString error = s.arrancar();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    CuentaCorreo cuenta(const ServidorSmtps& s) const
    {
        return {QStringLiteral("Gestoría Álamo, S.L."),
                QStringLiteral("envios@gestoria-alamo.es"),
                QStringLiteral("127.0.0.1"),
                QString::number(s.puerto()),
                s.usuario(),
                s.clave()};
    }

    TempDir m_dir;
};

TEST_F(CorreoTest, MessageArrivesDecodedWithItsHeadersRecipientsAndTheFileByteForByte)
{
    ServidorSmtps servidor;
    arrancar(servidor);
    const QString pdf = m_dir.file(QStringLiteral("Quorvel_0102_201905.pdf"));
    QByteArray bytes("%PDF-1.4\n");
    // 7 is odd and so coprime with 256, so the first 256 values of i give every byte once. For
    // example, i = 37 gives 259 % 256 = 3. These values include '\n' (10) and '.' (46).
    for (int i = 0; i < 5000; ++i)
        bytes.append(char(i * 7 % 256)); // every byte value, line ends and dots included
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    // A subject long enough to need several encoded words, with accents in every one.
    const QString asunto =
        QStringLiteral("Envío hojas de control horario mensual — año 2019, mayo; Peñíscola, Cádiz y Ávila");
    // The line starting with '.' must be dot-stuffed on the wire and come back unchanged.
    const QString texto = QStringLiteral("Adjunto se envía el pdf.\n\n. Línea con punto al principio\nUn saludo.");
    // Two recipients separated by ';', one of them with an accented display name; only the bare
    // addresses may reach the envelope.
    const ResultadoCorreo r =
        enviarCorreo(cuenta(servidor),
                     {QStringLiteral("centro@ejemplo.es; Encargada Ñúñez <encargada@ejemplo.es>"), asunto, texto, pdf});
    ASSERT_TRUE(r.ok()) << r.causa().toStdString() << " " << r.detalle.toStdString();

    const QList<QJsonObject> recibidos = servidor.mensajes();
    ASSERT_EQ(recibidos.size(), 1);
    const QJsonObject& m = recibidos.first();
    EXPECT_EQ(m.value(QStringLiteral("de")).toString(), QStringLiteral("envios@gestoria-alamo.es"));
    // The envelope holds only the addresses, in the field's order.
    EXPECT_EQ(m.value(QStringLiteral("para")).toArray(),
              (QJsonArray{QStringLiteral("centro@ejemplo.es"), QStringLiteral("encargada@ejemplo.es")}));
    EXPECT_EQ(m.value(QStringLiteral("usuario")).toString(), QStringLiteral("quorvel"));
    EXPECT_EQ(m.value(QStringLiteral("asunto")).toString(), asunto);
    // The display name is quoted because its comma would otherwise split the header into two
    // addresses.
    EXPECT_EQ(m.value(QStringLiteral("cabecera_de")).toString(),
              QStringLiteral("\"Gestoría Álamo, S.L.\" <envios@gestoria-alamo.es>"));
    EXPECT_FALSE(m.value(QStringLiteral("fecha")).toString().isEmpty());
    // The Message-ID ends in the sender's domain.
    EXPECT_TRUE(m.value(QStringLiteral("id")).toString().endsWith(QStringLiteral("@gestoria-alamo.es>")));
    // The server returns CRLF line ends, which are normalised before the text is compared.
    EXPECT_EQ(m.value(QStringLiteral("texto")).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), texto);
    const QJsonArray anexos = m.value(QStringLiteral("anexos")).toArray();
    ASSERT_EQ(anexos.size(), 1);
    const QJsonObject anexo = anexos.first().toObject();
    EXPECT_EQ(anexo.value(QStringLiteral("nombre")).toString(), QStringLiteral("Quorvel_0102_201905.pdf"));
    EXPECT_EQ(anexo.value(QStringLiteral("tipo")).toString(), QStringLiteral("application/pdf"));
    // The attachment the server saved must equal the written bytes.
    EXPECT_EQ(contenido(anexo.value(QStringLiteral("ruta")).toString()), bytes);

    // Two messages never share an identifier.
    ASSERT_TRUE(enviarCorreo(cuenta(servidor), {QStringLiteral("centro@ejemplo.es"), asunto, texto, {}}).ok());
    ASSERT_EQ(servidor.mensajes().size(), 2);
    // Two messages must have different ids, and the second, sent with no file, has no attachments.
    EXPECT_NE(servidor.mensajes().at(1).value(QStringLiteral("id")), m.value(QStringLiteral("id")));
    EXPECT_TRUE(servidor.mensajes().at(1).value(QStringLiteral("anexos")).toArray().isEmpty());
}

TEST_F(CorreoTest, RefusalsByTheServerSayWhy)
{
    ServidorSmtps servidor;
    arrancar(servidor);
    const MensajeCorreo mensaje{
        QStringLiteral("centro@ejemplo.es"), QStringLiteral("Prueba"), QStringLiteral("Hola"), {}};
    // Every refusal must come back within 10 s without the password in detalle. With an empty
    // password, "\x01" is searched instead, because contains() on an empty string is always true.
    const auto causa = [&](const CuentaCorreo& c, const MensajeCorreo& m) {
        QElapsedTimer reloj;
        reloj.start();
        const ResultadoCorreo r = enviarCorreo(c, m);
        EXPECT_LT(reloj.elapsed(), 10000);
        // The password is never part of what a failure reports.
        EXPECT_FALSE(r.detalle.contains(c.password.isEmpty() ? QStringLiteral("\x01") : c.password));
        return r.causa();
    };

    CuentaCorreo malaClave = cuenta(servidor);
    malaClave.password = QStringLiteral("no es esta");
    EXPECT_EQ(causa(malaClave, mensaje), QStringLiteral("usuario o contraseña rechazados"));

    CuentaCorreo sinUsuario = cuenta(servidor);
    // With no user no login is attempted, and the server demands one.
    sinUsuario.usuario.clear();
    EXPECT_EQ(causa(sinUsuario, mensaje), QStringLiteral("el servidor exige usuario y contraseña"));

    MensajeCorreo rechazado = mensaje;
    // The server refuses this address as a recipient.
    rechazado.destinatarios = QStringLiteral("rechaza@ejemplo.es");
    EXPECT_EQ(causa(cuenta(servidor), rechazado), QStringLiteral("destinatario rechazado"));

    // A non-number, values outside 1–65535, and an empty port are each refused with the value
    // quoted in «».
    for (const QString& puerto : {QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("70000"), QString()}) {
        CuentaCorreo malPuerto = cuenta(servidor);
        malPuerto.puerto = puerto;
        EXPECT_EQ(causa(malPuerto, mensaje), QStringLiteral("puerto no válido: «%1»").arg(puerto));
    }
    // None of the refused attempts delivered anything.
    EXPECT_TRUE(servidor.mensajes().isEmpty());
}

TEST_F(CorreoTest, WithoutUserNameNothingIsAuthenticated)
{
    ServidorSmtps abierto(ServidorSmtps::Modo::Tls, QString(), QString());
    arrancar(abierto);
    CuentaCorreo c = cuenta(abierto);
    ASSERT_TRUE(c.usuario.isEmpty());
    const ResultadoCorreo r =
        enviarCorreo(c, {QStringLiteral("centro@ejemplo.es"), QStringLiteral("Prueba"), QStringLiteral("Hola"), {}});
    EXPECT_TRUE(r.ok()) << r.causa().toStdString();
    ASSERT_EQ(abierto.mensajes().size(), 1);
    // The server recorded no user, so no login was sent.
    EXPECT_TRUE(abierto.mensajes().first().value(QStringLiteral("usuario")).isNull());
}

TEST_F(CorreoTest, OnlyAVerifiedTlsServerGetsTheMessage)
{
    const MensajeCorreo mensaje{
        QStringLiteral("centro@ejemplo.es"), QStringLiteral("Prueba"), QStringLiteral("Hola"), {}};
    // The short limits make the failing cases end within each given maximum in milliseconds.
    OpcionesCorreo corto;
    corto.segundosConexion = 2;
    corto.segundosTotal = 4;
    const auto causa = [&](const CuentaCorreo& c, qint64 maximo) {
        QElapsedTimer reloj;
        reloj.start();
        const ResultadoCorreo r = enviarCorreo(c, mensaje, corto);
        EXPECT_LT(reloj.elapsed(), maximo);
        return r.causa();
    };

    ServidorSmtps plano(ServidorSmtps::Modo::Plano);
    arrancar(plano);
    // A server that speaks plain text fails the TLS handshake.
    EXPECT_EQ(causa(cuenta(plano), 4000),
              QStringLiteral("el servidor no acepta conexión segura (SSL/TLS) en ese puerto"));

    ServidorSmtps ajeno(ServidorSmtps::Modo::NoConfiable);
    arrancar(ajeno);
    // The certificate comes from an authority that is not trusted, and nothing reaches that
    // server.
    EXPECT_EQ(causa(cuenta(ajeno), 4000), QStringLiteral("certificado no válido"));
    EXPECT_TRUE(ajeno.mensajes().isEmpty());

    // The name in the certificate must be the host's: "localhost" is in it, another name for the same
    // address is not.
    ServidorSmtps bueno;
    arrancar(bueno);
    CuentaCorreo porNombre = cuenta(bueno);
    // "localhost" is named in the certificate, so the send succeeds and causa() is empty.
    porNombre.host = QStringLiteral("localhost");
    EXPECT_EQ(causa(porNombre, 4000), QString());

    // Without the extra authority the system's alone do not know the test server.
    const QByteArray propia = qgetenv("SSL_CERT_FILE");
    // Leaves only the system's authorities, which do not know the test server.
    qunsetenv("SSL_CERT_FILE");
    EXPECT_EQ(causa(cuenta(bueno), 4000), QStringLiteral("certificado no válido"));
    // Restored before the later cases. Only the send by "localhost" was delivered, so the count is
    // 1.
    qputenv("SSL_CERT_FILE", propia);
    EXPECT_EQ(bueno.mensajes().size(), 1);

    ServidorSmtps mudo(ServidorSmtps::Modo::Mudo);
    arrancar(mudo);
    // A server that never answers must end within the 4 s total plus margin.
    EXPECT_EQ(causa(cuenta(mudo), 5000), QStringLiteral("tiempo agotado"));

    CuentaCorreo caido = cuenta(bueno);
    // A port with nothing listening gives "no conexión" quickly.
    caido.puerto = QString::number(puertoCerrado());
    EXPECT_EQ(causa(caido, 4000), QStringLiteral("no conexión"));
}

// The server parses every message with Python's strict policy and refuses it (554) when anything is
// malformed or its Date is more than a minute off; the offset it read must be the sender's own.
TEST_F(CorreoTest, EveryMessageIsStrictlyWellFormedWithItsZonesOffsetInEachZone)
{
    ServidorSmtps servidor;
    arrancar(servidor);
    const QString pdf = m_dir.file(QStringLiteral("Quorvel_0101_202612.pdf"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 40 KiB made only of line ends.
    f.write(QByteArray(40 * 1024, '\n'));
    f.close();
    // isNull tells an unset TZ from an empty one, so the restore below puts back exactly what was
    // there.
    const QByteArray zonaAntes = qgetenv("TZ");
    struct Caso
    {
        const char* zona;
        int segundos;
    };
    // December: Madrid is an hour ahead of UTC.
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    // Computed for the current instant, so the expected Madrid offset follows daylight time in any
    // month.
    const int madrid = QTimeZone("Europe/Madrid").offsetFromUtc(ahora);
    for (const Caso& caso : {Caso{"Europe/Madrid", madrid}, Caso{"UTC", 0}}) {
        qputenv("TZ", caso.zona);
        // tzset makes the C library reread TZ, so the local time in the Date header follows the
        // zone under test.
        tzset();
        const ResultadoCorreo r = enviarCorreo(
            cuenta(servidor), {QStringLiteral("\"García, Ana\" <ana@x.es>; Jefe de Obra <jefe@x.es>, c@x.es"),
                               QStringLiteral("Envío — año"), QStringLiteral("Línea ñ\n\n. punto\nfin"), pdf});
        // malFormados lists what the strict parser refused.
        EXPECT_TRUE(r.ok()) << caso.zona << ": " << r.causa().toStdString() << " "
                            << servidor.malFormados().join(u'\n').toStdString();
    }
    if (zonaAntes.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zonaAntes);
    tzset();
    EXPECT_TRUE(servidor.malFormados().isEmpty()) << servidor.malFormados().join(u'\n').toStdString();
    const QList<QJsonObject> recibidos = servidor.mensajes();
    ASSERT_EQ(recibidos.size(), 2);
    // fecha_zona is the offset, in seconds, that the server read from Date. The first send ran
    // under Madrid.
    EXPECT_EQ(recibidos.at(0).value(QStringLiteral("fecha_zona")).toInt(), madrid)
        << recibidos.at(0).value(QStringLiteral("fecha")).toString().toStdString();
    EXPECT_EQ(recibidos.at(1).value(QStringLiteral("fecha_zona")).toInt(), 0)
        << recibidos.at(1).value(QStringLiteral("fecha")).toString().toStdString();
    const QJsonObject& m = recibidos.first();
    EXPECT_EQ(m.value(QStringLiteral("para")).toArray(),
              (QJsonArray{QStringLiteral("ana@x.es"), QStringLiteral("jefe@x.es"), QStringLiteral("c@x.es")}));
    EXPECT_EQ(m.value(QStringLiteral("cabecera_para")).toString(),
              QStringLiteral("\"García, Ana\" <ana@x.es>, Jefe de Obra <jefe@x.es>, c@x.es"));
    EXPECT_EQ(m.value(QStringLiteral("texto")).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
              QStringLiteral("Línea ñ\n\n. punto\nfin"));
    // One send's envelope; both sends must give the same one.
    const QStringList uno{QStringLiteral("MAIL FROM:<envios@gestoria-alamo.es>"), QStringLiteral("RCPT TO:<ana@x.es>"),
                          QStringLiteral("RCPT TO:<jefe@x.es>"), QStringLiteral("RCPT TO:<c@x.es>")};
    EXPECT_EQ(servidor.sobres(), uno + uno);
}

TEST_F(CorreoTest, AWrongSenderOrServerIsRefusedBeforeConnecting)
{
    ServidorSmtps servidor;
    arrancar(servidor);
    const MensajeCorreo mensaje{
        QStringLiteral("centro@ejemplo.es"), QStringLiteral("Prueba"), QStringLiteral("Hola"), {}};
    // Each pair is a sender address and a display name. The first four are bad addresses: trailing
    // header text, a CRLF with a command, two addresses, and none at all. The last is a good
    // address with a CRLF in its name. An empty name keeps the account's name.
    const std::pair<QString, QString> remitentes[] = {
        {QStringLiteral("oficina@x.es  Bcc: <otro@y.es>"), QString()},
        {QStringLiteral("oficina@x.es>\r\nRCPT TO:<otro@y.es"), QString()},
        {QStringLiteral("oficina@x.es, otra@x.es"), QString()},
        {QString(), QString()},
        {QStringLiteral("oficina@x.es"), QStringLiteral("Oficina\r\nBcc: otro@y.es")},
    };
    for (const auto& [direccion, nombre] : remitentes) {
        CuentaCorreo c = cuenta(servidor);
        c.direccionEnvio = direccion;
        if (!nombre.isEmpty())
            c.nombreEnvio = nombre;
        const ResultadoCorreo r = enviarCorreo(c, mensaje);
        EXPECT_EQ(r.fallo, FalloCorreo::RemitenteNoValido) << direccion.toStdString();
        // causa() has no line break, so it shows on one line.
        EXPECT_FALSE(r.causa().contains(u'\n'));
    }
    // The recipient's newline is shown escaped as \n.
    EXPECT_EQ(enviarCorreo(cuenta(servidor), {QStringLiteral("a@x.es\nb@y.es"), QStringLiteral("P"), {}, {}}).causa(),
              QStringLiteral("dirección no válida: a@x.es\\nb@y.es"));
    CuentaCorreo host = cuenta(servidor);
    host.host = QStringLiteral("127.0.0.1\r\nQUIT");
    EXPECT_EQ(enviarCorreo(host, mensaje).causa(), QStringLiteral("servidor no válido: «127.0.0.1\\r\\nQUIT»"));
    // The server saw no dialogue, so none of these attempts connected.
    EXPECT_TRUE(servidor.dialogo().isEmpty()) << servidor.dialogo().join(u'\n').toStdString();

    // A display name from the settings is encoded, never spliced.
    CuentaCorreo nombre = cuenta(servidor);
    // The angle brackets, comma and quotes end up inside a quoted string, with the inner quotes
    // backslash-escaped.
    nombre.nombreEnvio = QStringLiteral("Oficina <jefe@y.es>, \"Bcc\"");
    ASSERT_TRUE(enviarCorreo(nombre, mensaje).ok());
    // The envelope is unaffected by the name: it holds the account's address and the one
    // recipient.
    EXPECT_EQ(servidor.sobres(), (QStringList{QStringLiteral("MAIL FROM:<envios@gestoria-alamo.es>"),
                                              QStringLiteral("RCPT TO:<centro@ejemplo.es>")}));
    EXPECT_EQ(servidor.mensajes().first().value(QStringLiteral("cabecera_de")).toString(),
              QStringLiteral("\"Oficina <jefe@y.es>, \\\"Bcc\\\"\" <envios@gestoria-alamo.es>"));
}

// Short limits here; the real 60 s is proved once by the stalled sending of EnvioPdfTest.
TEST_F(CorreoTest, NoServerHoldsAMessageLongerThanItsTime)
{
    OpcionesCorreo corto;
    corto.segundosConexion = 2;
    corto.segundosTotal = 4;
    const MensajeCorreo mensaje{
        QStringLiteral("centro@ejemplo.es"), QStringLiteral("Prueba"), QStringLiteral("Hola"), {}};
    // Each case gives a server behaviour, a limit in milliseconds, and the expected outcome.
    const struct
    {
        ServidorSmtps::Modo modo;
        qint64 maximo;
        FalloCorreo fallo;
    } casos[] = {
        {ServidorSmtps::Modo::GoteoSaludo, 3500, FalloCorreo::TiempoAgotado},
        {ServidorSmtps::Modo::CallaDatos, 5500, FalloCorreo::TiempoAgotado},
        {ServidorSmtps::Modo::GoteoDatos, 5500, FalloCorreo::TiempoAgotado},
        {ServidorSmtps::Modo::CallaQuit, 5500,
         FalloCorreo::Ninguno}, // accepted: the silence after it costs nothing more
    };
    for (const auto& caso : casos) {
        ServidorSmtps servidor(caso.modo);
        arrancar(servidor);
        QElapsedTimer reloj;
        reloj.start();
        const ResultadoCorreo r = enviarCorreo(cuenta(servidor), mensaje, corto);
        // int(caso.modo) identifies the failing case.
        EXPECT_LT(reloj.elapsed(), caso.maximo) << int(caso.modo);
        EXPECT_EQ(r.fallo, caso.fallo) << int(caso.modo) << " " << r.causa().toStdString();
    }
}

// The office's own authority given in the account is trusted besides the system's; the password's copies
// never reach a core file.
TEST_F(CorreoTest, TheAccountsOwnAuthorityIsTrustedAndThePasswordLeavesNoCore)
{
    ServidorSmtps servidor;
    arrancar(servidor);
    const QByteArray propia = qgetenv("SSL_CERT_FILE");
    qunsetenv("SSL_CERT_FILE");
    const MensajeCorreo mensaje{
        QStringLiteral("centro@ejemplo.es"), QStringLiteral("Prueba"), QStringLiteral("Hola"), {}};
    CuentaCorreo c = cuenta(servidor);
    // With SSL_CERT_FILE unset, the test authority is unknown, so the send fails with Certificado.
    EXPECT_EQ(enviarCorreo(c, mensaje).fallo, FalloCorreo::Certificado);
    // Gives the same authority file through the account. decodeName turns the environment's bytes
    // into a path.
    c.certificado = QFile::decodeName(propia);
    const ResultadoCorreo r = enviarCorreo(c, mensaje);
    // Restored right after the send, before any check, so later tests see the variable set.
    qputenv("SSL_CERT_FILE", propia);
    EXPECT_TRUE(r.ok()) << r.causa().toStdString() << " " << r.detalle.toStdString();
    EXPECT_EQ(servidor.mensajes().size(), 1);
    // PR_GET_DUMPABLE returns 0 when the process writes no core dump. The test expects that state
    // after sending.
    EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
}

TEST(CorreoDirecciones, AFieldIsAnAddressListOrIsRefusedWhole)
{
    // Expects the field to be valid and returns its mailboxes.
    const auto buzones = [](const QString& campo) {
        const ListaDirecciones l = analizarDirecciones(campo);
        EXPECT_TRUE(l.valida()) << campo.toStdString() << " -> " << l.error.toStdString();
        return l.buzones;
    };
    using B = QList<Buzon>;
    EXPECT_EQ(buzones(QStringLiteral("\"García, Ana\" <ana@x.es>")),
              (B{{QStringLiteral("García, Ana"), QStringLiteral("ana@x.es")}}));
    // ',' and ';' both separate, and empty entries between them are skipped.
    EXPECT_EQ(buzones(QStringLiteral(" a@x.es ,b@x.es;; c@x.es ;")),
              (B{{{}, QStringLiteral("a@x.es")}, {{}, QStringLiteral("b@x.es")}, {{}, QStringLiteral("c@x.es")}}));
    // A display name may contain a ';' inside quotes, and an RFC 2047 encoded word in a name is
    // decoded.
    EXPECT_EQ(
        buzones(QStringLiteral("Encargada Ñúñez <e@x.es>; \"Pérez; Luis\" <l@x.es>, =?UTF-8?B?w4FsYW1v?= <z@x.es>")),
        (B{{QStringLiteral("Encargada Ñúñez"), QStringLiteral("e@x.es")},
           {QStringLiteral("Pérez; Luis"), QStringLiteral("l@x.es")},
           {QStringLiteral("Álamo"), QStringLiteral("z@x.es")}}));
    // A group's name is dropped, and a trailing comment in parentheses becomes the display name.
    EXPECT_EQ(buzones(QStringLiteral("Equipo: a@x.es, Jefa <b@x.es>; c@x.es (oficina)")),
              (B{{{}, QStringLiteral("a@x.es")},
                 {QStringLiteral("Jefa"), QStringLiteral("b@x.es")},
                 {QStringLiteral("oficina"), QStringLiteral("c@x.es")}}));
    // Empty fields and an empty group are valid and give no mailboxes.
    EXPECT_TRUE(buzones(QStringLiteral(" ; , ")).isEmpty());
    EXPECT_TRUE(buzones(QString()).isEmpty());
    EXPECT_TRUE(buzones(QStringLiteral("Nadie:;")).isEmpty());

    // Each refusal names the part that is wrong; a field with a line or control character is named whole.
    const std::pair<QString, QString> malas[] = {
        {QStringLiteral("a@x.es>\r\nRCPT TO:<b@y.es>"), QStringLiteral("a@x.es>\r\nRCPT TO:<b@y.es>")},
        {QStringLiteral("a@x.es>"), QStringLiteral("a@x.es>")},
        {QStringLiteral("<a@x.es> b@y.es"), QStringLiteral("<a@x.es> b@y.es")},
        {QStringLiteral("Ana <a@x.es> <b@y.es>"), QStringLiteral("Ana <a@x.es> <b@y.es>")},
        {QStringLiteral("Ana <a@x.es"), QStringLiteral("Ana <a@x.es")},
        {QStringLiteral("\"Ana <a@x.es>"), QStringLiteral("\"Ana <a@x.es>")},
        {QStringLiteral("a@x.es\x0b"), QStringLiteral("a@x.es\x0b")},
        {QStringLiteral("a@x.es\x0c, b@y.es"), QStringLiteral("a@x.es\x0c, b@y.es")},
        {QStringLiteral("a@x.es\u2028b@y.es"), QStringLiteral("a@x.es\u2028b@y.es")},
        {QStringLiteral("ñu@x.es"), QStringLiteral("ñu@x.es")},
        {QStringLiteral("oficina@x  Bcc: <b@y.es>"), QStringLiteral("oficina@x  Bcc: <b@y.es>")},
        {QStringLiteral("bien@x.es, mal"), QStringLiteral("mal")},
        {QStringLiteral("a@-x.es"), QStringLiteral("a@-x.es")},
        {QStringLiteral("Grupo: a@x.es, Otro: b@x.es;;"), QStringLiteral("Grupo: a@x.es, Otro: b@x.es;")},
    };
    // On any error no mailboxes are returned: the field is refused whole.
    for (const auto& [campo, error] : malas) {
        const ListaDirecciones l = analizarDirecciones(campo);
        EXPECT_EQ(l.error, error) << campo.toStdString();
        EXPECT_TRUE(l.buzones.isEmpty()) << campo.toStdString();
    }

    EXPECT_EQ(textoVisible(QStringLiteral("a\r\nb\tc\u2028d\x0b\u202Ee ñ")),
              QStringLiteral("a\\r\\nb\\tc\\u2028d\\u000B\\u202Ee ñ"));
    // Surrounding spaces are trimmed, and 65536, which is out of range, gives 0.
    EXPECT_EQ(puertoCorreo(QStringLiteral(" 465 ")), 465);
    EXPECT_EQ(puertoCorreo(QStringLiteral("65536")), 0);
}

} // namespace
