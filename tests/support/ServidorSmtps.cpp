// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ServidorSmtps.h"

#include "data/Constantes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// The fixed path faltaAlgo checks for.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Two self-signed certificate and key pairs in one folder kept for the whole process: confiable is
// the one SSL_CERT_FILE points at, ajeno is not.
struct Certificados
{
    QTemporaryDir dir;
    QString confiable;
    QString claveConfiable;
    QString ajeno;
    QString claveAjeno;
};

bool generar(const QString& cert, const QString& clave)
{
    QProcess p;
    p.start(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
             QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
             QStringLiteral("-keyout"), clave, QStringLiteral("-out"), cert, QStringLiteral("-days"),
             QStringLiteral("3"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
             QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

Certificados& certificados()
{
    // Built once, on first use. generar's results are not checked here; arrancar checks that the
    // files exist.
    static Certificados c = [] {
        Certificados n;
        n.confiable = n.dir.filePath(QStringLiteral("confiable.pem"));
        n.claveConfiable = n.dir.filePath(QStringLiteral("confiable.key"));
        n.ajeno = n.dir.filePath(QStringLiteral("ajeno.pem"));
        n.claveAjeno = n.dir.filePath(QStringLiteral("ajeno.key"));
        generar(n.confiable, n.claveConfiable);
        generar(n.ajeno, n.claveAjeno);
        return n;
    }();
    return c;
}

} // namespace

QString ServidorSmtps::faltaAlgo()
{
    // Only a missing package excuses a mail test; a module that is there but fails to load must fail the
    // test when the server does not start.
    if (!QFile::exists(kPython))
        return QStringLiteral("/usr/bin/python3 is not installed (tools/paquetes.sh installs python3-aiosmtpd)");
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        return QStringLiteral("openssl is not installed (tools/paquetes.sh installs it)");
    QProcess p;
    p.start(kPython, {QStringLiteral("-c"),
                      QStringLiteral("import importlib.util, sys; sys.exit(0 if importlib.util.find_spec('aiosmtpd') "
                                     "else 3)")});
    // Only exit code 3, the script's "module not found", counts as missing. A timeout or crash of
    // the check returns empty, so the test goes on and fails when the server does not start.
    if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 3)
        return QStringLiteral("python3-aiosmtpd is not installed (tools/paquetes.sh installs it)");
    return {};
}

void ServidorSmtps::confiarEnCertificado()
{
    // Also generates the certificates on the first call, so the variable names a file that
    // arrancar then checks for.
    qputenv("SSL_CERT_FILE", QFile::encodeName(certificados().confiable));
}

ServidorSmtps::ServidorSmtps(Modo modo, QString usuario, QString clave)
    : m_modo(modo), m_usuario(std::move(usuario)), m_clave(std::move(clave))
{
}

ServidorSmtps::~ServidorSmtps()
{
    parar();
}

QString ServidorSmtps::arrancar()
{
    confiarEnCertificado();
    const Certificados& c = certificados();
    if (!QFile::exists(c.confiable) || !QFile::exists(c.ajeno))
        return QStringLiteral("openssl could not make the test certificates");
    // Only NoConfiable is served with the untrusted pair.
    const bool ajeno = m_modo == Modo::NoConfiable;
    const QString modo = m_modo == Modo::Plano         ? QStringLiteral("plano")
                         : m_modo == Modo::Mudo        ? QStringLiteral("mudo")
                         : m_modo == Modo::CallaDatos  ? QStringLiteral("calla_datos")
                         : m_modo == Modo::GoteoSaludo ? QStringLiteral("goteo_saludo")
                         : m_modo == Modo::GoteoDatos  ? QStringLiteral("goteo_datos")
                         : m_modo == Modo::CallaQuit   ? QStringLiteral("calla_quit")
                         : m_modo == Modo::Ligero      ? QStringLiteral("ligero")
                                                       : QStringLiteral("tls");
    m_proceso = std::make_unique<QProcess>();
    // Separate channels: stdout carries the port line, and stderr is kept whole for the failure
    // reason.
    m_proceso->setProcessChannelMode(QProcess::SeparateChannels);
    m_proceso->start(kPython, {QStringLiteral(QUORVEL_SERVIDOR_SMTPS), modo, ajeno ? c.ajeno : c.confiable,
                               ajeno ? c.claveAjeno : c.claveConfiable, m_buzon.path(), m_usuario, m_clave});
    QDeadlineTimer limite(20000);
    QByteArray leido;
    // Polls every 200 ms for up to 20 s, adding to what was read, since the line may arrive in
    // pieces.
    while (!limite.hasExpired()) {
        // A server that has already exited cannot print its port; the loop stops and stderr gives
        // the reason.
        if (m_proceso->state() == QProcess::NotRunning)
            break;
        m_proceso->waitForReadyRead(200);
        leido += m_proceso->readAllStandardOutput();
        const qsizetype i = leido.indexOf("PUERTO ");
        const qsizetype fin = leido.indexOf('\n', i);
        // Needs the word and the newline after it. For "PUERTO 40123\n", i is 0 and fin is 12, so
        // mid(7, 5) gives "40123".
        if (i >= 0 && fin > i) {
            m_puerto = leido.mid(i + 7, fin - i - 7).trimmed().toInt();
            return {};
        }
    }
    const QString error = QString::fromLocal8Bit(m_proceso->readAllStandardError());
    // Stops a server that is running but never reported a port.
    parar();
    return QStringLiteral("the SMTP server did not start: ") + error;
}

void ServidorSmtps::parar()
{
    if (!m_proceso)
        return;
    if (m_proceso->state() != QProcess::NotRunning) {
        m_proceso->terminate();
        // Five seconds after terminate, kill follows.
        if (!m_proceso->waitForFinished(5000)) {
            m_proceso->kill();
            m_proceso->waitForFinished(5000);
        }
    }
    // Reset, so a second parar or the destructor does nothing.
    m_proceso.reset();
}

QList<QJsonObject> ServidorSmtps::mensajes() const
{
    QList<QJsonObject> lista;
    // Reads 1.json, 2.json and so on, stopping at the first number that cannot be opened.
    for (int n = 1;; ++n) {
        QFile f(QDir(m_buzon.path()).filePath(QStringLiteral("%1.json").arg(n)));
        if (!f.open(QIODevice::ReadOnly))
            break;
        // A file that is not a JSON object gives an empty object.
        lista << QJsonDocument::fromJson(f.readAll()).object();
    }
    return lista;
}

QStringList ServidorSmtps::dialogo() const
{
    QStringList lineas;
    QFile f(QDir(m_buzon.path()).filePath(QStringLiteral("dialogo.log")));
    if (!f.open(QIODevice::ReadOnly))
        return lineas;
    for (const QByteArray& l : f.readAll().split('\n')) {
        if (!l.isEmpty())
            lineas << QJsonDocument::fromJson("[" + l + "]").array().at(0).toString();
    }
    return lineas;
}

QStringList ServidorSmtps::sobres() const
{
    QStringList lineas;
    for (QString l : dialogo()) {
        if (l.startsWith(QStringLiteral("MAIL")) || l.startsWith(QStringLiteral("RCPT")))
            lineas << l.remove(QRegularExpression(QStringLiteral(" SIZE=\\d+$")));
    }
    return lineas;
}

QStringList ServidorSmtps::malFormados() const
{
    QFile f(QDir(m_buzon.path()).filePath(QStringLiteral("errores.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // No error log means no refused messages; empty lines are skipped.
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void ServidorSmtps::cuentaEn(Constantes& c) const
{
    c.eDireccionEnvio = QStringLiteral("nominas@alamo.es");
    c.eHost = QStringLiteral("127.0.0.1");
    // Stored as text: the port number the server printed at start, or 0 before arrancar.
    c.ePuerto = QString::number(m_puerto);
    c.eUsuario = m_usuario;
    c.ePassword = m_clave;
    c.eOK = true;
}
