// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TempDir.h"

#include "support/ServidorPostgres.h"

#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <pwd.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace servidor_postgres {

namespace {

QString carpetaBinarios()
{
    // The newest release installed: 15 on Debian 12, 17 on Debian 13.
    QStringList versiones = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorts by number, not text, so "9" comes before "15"; a text sort would put "15" after "9"
    // and pick the older release. A folder name that is not a number converts to 0 and sorts
    // first.
    std::sort(versiones.begin(), versiones.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    // Walks from the highest release down and returns the first whose bin folder holds initdb, so
    // a release folder without the server tools is passed over.
    for (qsizetype i = versiones.size() - 1; i >= 0; --i) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(versiones[i]);
        if (QFile::exists(bin + QStringLiteral("/initdb")))
            return bin;
    }
    // Empty when no release has initdb; arrancar turns that into the reason.
    return {};
}

// One private server per test program. Every step reports failure through m_motivo instead of
// throwing; servidor() turns a non-empty reason into an exception.
class Servidor
{
public:
    Servidor() { arrancar(); }
    // parar runs in the body, before the members are destroyed, so the server is down before
    // m_carpeta removes its folder.
    ~Servidor() { parar(); }

    const QString& motivo() const { return m_motivo; }
    // The data folder doubles as the socket folder, because iniciar passes it to -k.
    const QString& socket() const { return m_datos; }

    void parar()
    {
        // "-m immediate" ends the server without a checkpoint, like a crash, and "-w" waits until
        // it is gone.
        if (m_enMarcha)
            orden(QStringLiteral("pg_ctl"),
                  {QStringLiteral("-D"), m_datos, QStringLiteral("-m"), QStringLiteral("immediate"),
                   QStringLiteral("-w"), QStringLiteral("stop")});
        // Cleared whatever pg_ctl returned, so a later iniciar always tries to start again.
        m_enMarcha = false;
    }

    bool iniciar()
    {
        // An empty listen_addresses opens no TCP port, leaving only the socket; fsync, full page
        // writes and synchronous commit are off because the data is thrown away at exit.
        const QString opciones =
            QStringLiteral(
                "-k %1 -c listen_addresses='' -c fsync=off -c full_page_writes=off -c synchronous_commit=off")
                .arg(m_datos);
        m_enMarcha =
            orden(QStringLiteral("pg_ctl"),
                  {QStringLiteral("-D"), m_datos, QStringLiteral("-l"), m_carpeta.filePath(QStringLiteral("registro")),
                   QStringLiteral("-w"), QStringLiteral("-o"), opciones, QStringLiteral("start")});
        // orden only kept pg_ctl's own output; the server's log holds why it did not come up.
        if (!m_enMarcha) {
            QFile registro(m_carpeta.filePath(QStringLiteral("registro")));
            if (registro.open(QIODevice::ReadOnly))
                m_motivo += QString::fromLocal8Bit(registro.readAll());
        }
        return m_enMarcha;
    }

private:
    // initdb refuses root: as root the server runs as the user the Debian package creates.
    bool orden(const QString& programa, const QStringList& args)
    {
        QProcess p;
        // Merged channels let readAll give stdout and stderr together for the reason.
        p.setProcessChannelMode(QProcess::MergedChannels);
        const QString ruta = m_bin + u'/' + programa;
        if (geteuid() == 0)
            p.start(QStringLiteral("runuser"),
                    QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), ruta} + args);
        else
            p.start(ruta, args);
        // Waits up to 120 s; a timeout, a crash or a non-zero exit code all count as failure.
        const bool bien = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        // Overwrites the reason rather than appending, so it holds the latest failing command.
        if (!bien)
            m_motivo = QStringLiteral("%1 %2: %3 %4")
                           .arg(programa, args.join(u' '), p.errorString(), QString::fromLocal8Bit(p.readAll()));
        return bien;
    }

    // Only as root: the data folder must belong to the postgres user that runuser switches to;
    // false when that user does not exist or chown fails.
    bool paraPostgres(const QString& carpeta)
    {
        if (geteuid() != 0)
            return true;
        const passwd* pw = getpwnam("postgres");
        if (!pw) {
            m_motivo = QStringLiteral("no existe el usuario postgres");
            return false;
        }
        return chown(carpeta.toLocal8Bit().constData(), pw->pw_uid, pw->pw_gid) == 0;
    }

    // Every user gets in without a password but one, so that a refused password can be tested.
    static bool conClave(const QString& datos)
    {
        // The new line goes first because pg_hba.conf is matched top to bottom: the user conclave
        // must give a SCRAM password, every other user falls through to the trust lines that
        // initdb -A trust wrote.
        QFile hba(datos + QStringLiteral("/pg_hba.conf"));
        if (!hba.open(QIODevice::ReadWrite))
            return false;
        const QByteArray resto = hba.readAll();
        // The file only grows, so writing from the start over the old bytes needs no truncation.
        hba.seek(0);
        hba.write("local all conclave scram-sha-256\n" + resto);
        return true;
    }

    // initdb costs a second or more, each test program runs once per test: one data folder, made once per
    // release and user, is copied for each program.
    QString plantilla()
    {
        // One template per release and user; for example binaries in /usr/lib/postgresql/17/bin
        // with euid 1000 give quorvel-pg-17-1000.
        const QString raiz = QDir::temp().filePath(
            QStringLiteral("quorvel-pg-%1-%2").arg(QFileInfo(m_bin).dir().dirName()).arg(geteuid()));
        QDir().mkpath(raiz);
        // Mode 0755 lets the postgres user reach the data folder when running as root.
        QFile::setPermissions(raiz, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        const QString datos = raiz + QStringLiteral("/datos");
        const QString lista = raiz + QStringLiteral("/lista");
        const int cerrojo =
            ::open((raiz + QStringLiteral("/cerrojo")).toLocal8Bit().constData(), O_CREAT | O_RDWR, 0600);
        // The exclusive lock lets several test programs run at once: the first builds the
        // template, the rest wait and then find the marker.
        flock(cerrojo, LOCK_EX);
        // The marker lista is written only after initdb and conClave both succeeded; a half-built
        // folder left by an interrupted run has no marker, so it is wiped and built again.
        if (!QFile::exists(lista)) {
            QDir(datos).removeRecursively();
            QDir().mkpath(datos);
            if (paraPostgres(datos) &&
                orden(QStringLiteral("initdb"),
                      {QStringLiteral("-D"), datos, QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"),
                       QStringLiteral("postgres"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                       QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")}) &&
                conClave(datos))
                QFile(lista).open(QIODevice::WriteOnly);
        }
        flock(cerrojo, LOCK_UN);
        ::close(cerrojo);
        // Empty when the template could not be made; the caller stops there.
        return QFile::exists(lista) ? datos : QString();
    }

    // Order matters: binaries, temporary folder, its permissions, template, copy, start; each
    // failure records a reason and returns early.
    void arrancar()
    {
        m_bin = carpetaBinarios();
        if (m_bin.isEmpty()) {
            m_motivo = QStringLiteral("PostgreSQL no está instalado (falta /usr/lib/postgresql/*/bin/initdb)");
            return;
        }
        if (!m_carpeta.isValid()) {
            m_motivo = QStringLiteral("no se puede crear una carpeta temporal");
            return;
        }
        // QTemporaryDir is owner-only; the extra bits let the postgres user reach the data folder
        // and write the registro log here.
        QFile::setPermissions(m_carpeta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                    QFile::ExeOther | QFile::WriteOther);
        const QString origen = plantilla();
        if (origen.isEmpty())
            return;
        m_datos = m_carpeta.filePath(QStringLiteral("datos"));
        QProcess cp;
        // cp -a keeps ownership and modes, so the copy stays the postgres user's and keeps the
        // access the server checks on its data folder.
        cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), origen, m_datos});
        if (!cp.waitForFinished(60000) || cp.exitCode() != 0) {
            m_motivo = QStringLiteral("no se pudo copiar %1").arg(origen);
            return;
        }
        // The result is not needed here: a failed start has already set m_motivo.
        iniciar();
    }

    QString m_bin;
    QTemporaryDir m_carpeta;
    QString m_datos;
    QString m_motivo;
    bool m_enMarcha = false;
};

// Built on the first call and destroyed at program exit, which stops the server. Every call throws
// while a reason is set, including after a failed restart in detener.
Servidor& servidor()
{
    static Servidor s;
    if (!s.motivo().isEmpty())
        throw std::runtime_error("El servidor PostgreSQL de las pruebas no arranca: " + s.motivo().toStdString());
    return s;
}

} // namespace

QString direccion(const QString& base, const QString& usuario)
{
    return QStringLiteral("postgresql:///%1?host=%2&user=%3").arg(base, servidor().socket(), usuario);
}

QString nuevaBase()
{
    static int numero = 0;
    // Process id plus a counter: the second database of process 4321 is prueba_4321_2, a plain
    // lowercase identifier that needs no quoting.
    const QString nombre = QStringLiteral("prueba_%1_%2").arg(getpid()).arg(++numero);
    // CREATE DATABASE is issued from the postgres database, the one initdb always creates.
    store::Database admin(direccion(QStringLiteral("postgres")));
    admin.exec(QStringLiteral("CREATE DATABASE %1").arg(nombre));
    return direccion(nombre);
}

void detener(bool volver)
{
    servidor().parar();
    // A failed restart throws here and leaves the reason set, so every later servidor() call
    // throws too.
    if (volver && !servidor().iniciar())
        throw std::runtime_error(servidor().motivo().toStdString());
}

} // namespace servidor_postgres

// On the file engine each name is a file in the test's folder. On the server the same name within
// one test returns the same database, and a new test gets fresh ones.
QString PruebaMotores::base(const QString& fichero)
{
    if (!enServidor())
        return dir.file(fichero);
    // Each name of the test is its own database, as each file name is its own file.
    static QHash<QString, QString> porNombre;
    static const ::testing::TestInfo* prueba = nullptr;
    const ::testing::TestInfo* actual = ::testing::UnitTest::GetInstance()->current_test_info();
    // A change of the current test's info pointer marks a new test, which forgets the previous
    // test's databases.
    if (actual != prueba) {
        porNombre.clear();
        prueba = actual;
    }
    auto it = porNombre.constFind(fichero);
    if (it == porNombre.constEnd())
        it = porNombre.insert(fichero, servidor_postgres::nuevaBase());
    return *it;
}

QString disparadorQueFalla(bool servidor, const QString& momento, const QString& tabla, const QString& cuando)
{
    // SQLite form: RAISE(ABORT) with an optional WHEN clause; empty cuando leaves the trigger
    // unconditional.
    if (!servidor)
        return QStringLiteral(
                   "CREATE TRIGGER falla %1 ON %2 %3 BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
            .arg(momento, tabla, cuando.isEmpty() ? QString() : QStringLiteral("WHEN ") + cuando);
    // Server form: a plpgsql function raises SQLSTATE disk_full when the condition holds, with an
    // empty cuando becoming "true". Otherwise it returns NEW, or OLD on a delete where NEW is
    // null, so the row goes ahead.
    return QStringLiteral("CREATE FUNCTION falla() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF %1 THEN RAISE "
                          "EXCEPTION 'could not extend file' USING ERRCODE = 'disk_full'; END IF; RETURN coalesce(NEW, "
                          "OLD); END $$; CREATE TRIGGER falla %2 ON %3 FOR EACH ROW EXECUTE FUNCTION falla()")
        .arg(cuando.isEmpty() ? QStringLiteral("true") : cuando, momento, tabla);
}

QString quitarDisparador(bool servidor, const QString& tabla)
{
    // On the server the function falla exists apart from its trigger, so both are dropped; SQLite
    // needs only the trigger name.
    return servidor ? QStringLiteral("DROP TRIGGER falla ON %1; DROP FUNCTION falla()").arg(tabla)
                    : QStringLiteral("DROP TRIGGER falla");
}

std::string nombreMotor(const ::testing::TestParamInfo<Motor>& info)
{
    return info.param == Motor::Fichero ? "Fichero" : "Servidor";
}
