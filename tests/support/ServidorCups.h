// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/TempDir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <vector>

// A CUPS scheduler of the test's own: configuration, spool, logs and socket in a temporary folder, so the
// machine's printers are never touched. The process talks to it while the object lives. Queues print to
// files (file:/// devices), and the spooled documents are kept, so a test can read back what was printed.
class ServidorCups
{
public:
    // Saves the caller's CUPS variables before arrancar() overwrites them, so the destructor can
    // put them back.
    ServidorCups()
    {
        // qgetenv gives a null array for an unset variable, and restaurar() uses that to unset the
        // variable instead of setting it to empty.
        m_anteriorServidor = qgetenv("CUPS_SERVER");
        m_anteriorRaiz = qgetenv("CUPS_SERVERROOT");
        arrancar();
    }

    ~ServidorCups()
    {
        // The scheduler is stopped before the environment is restored. cupsSetServer(nullptr) then
        // sends libcups in this process back to its default server.
        parar();
        restaurar("CUPS_SERVER", m_anteriorServidor);
        restaurar("CUPS_SERVERROOT", m_anteriorRaiz);
        cupsSetServer(nullptr);
    }

    // Not copyable, because the object owns the scheduler process, its folder and the process-wide
    // CUPS settings.
    ServidorCups(const ServidorCups&) = delete;
    ServidorCups& operator=(const ServidorCups&) = delete;

    // An empty `m_motivo` matters because arrancar() records a reason whenever the start fails.
    bool enMarcha() const { return m_proceso.state() == QProcess::Running && m_motivo.isEmpty(); }
    // True only on a machine without the cups package: the one case a printing test may skip.
    bool faltaCups() const { return m_faltaCups; }
    // Why it could not start.
    const QString& motivo() const { return m_motivo; }

    // A file-backed queue. `conA4` false leaves a printer whose only paper is Letter.
    bool crearCola(const QString& cola, const QString& papel = QStringLiteral("A4"), bool conA4 = true,
                   bool predeterminada = true)
    {
        const QString ppd = carpeta(QStringLiteral("ppd-origen/") + cola + QStringLiteral(".ppd"));
        QFile f(ppd);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(textoPpd(papel, conA4));
        f.close();
        QStringList args{QStringLiteral("-p"),
                         cola,
                         QStringLiteral("-E"),
                         QStringLiteral("-v"),
                         QStringLiteral("file://") + salida(cola),
                         QStringLiteral("-P"),
                         ppd};
        if (!orden(QStringLiteral("lpadmin"), args))
            return false;
        // When `predeterminada` is false, the short-circuit returns true without running lpadmin
        // -d.
        return !predeterminada || orden(QStringLiteral("lpadmin"), {QStringLiteral("-d"), cola});
    }

    // Runs a CUPS command (lpadmin, cupsreject, cupsdisable...) against this scheduler.
    bool orden(const QString& programa, const QStringList& args)
    {
        QProcess p;
        // The child is pointed at this scheduler's socket and client folder. LPDEST and PRINTER
        // are removed so the user's own default destination cannot reach the command.
        p.setProcessEnvironment(entorno());
        p.start(programa, args);
        // Success needs all three: the command ends within 20 s, exits normally, and returns 0.
        // Only a failure overwrites `m_ultimoError`, so a success leaves the previous error in
        // place.
        const bool bien = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!bien)
            m_ultimoError = QString::fromLocal8Bit(p.readAllStandardError());
        return bien;
    }
    const QString& ultimoError() const { return m_ultimoError; }

    void parar()
    {
        // Returns at once when the process is not running, as after a failed start. Otherwise it
        // asks the process to terminate, then kills it if it has not ended after 10 s.
        if (m_proceso.state() == QProcess::NotRunning)
            return;
        m_proceso.terminate();
        if (!m_proceso.waitForFinished(10000)) {
            m_proceso.kill();
            m_proceso.waitForFinished(5000);
        }
    }

    struct Trabajo
    {
        int id;
        QString cola;
        QString titulo;
        // The job's IPP state as libcups reports it (pending, held, processing, completed…).
        ipp_jstate_t estado;
    };

    // Every job the scheduler knows, oldest first.
    std::vector<Trabajo> trabajos() const
    {
        cups_job_t* jobs = nullptr;
        // CUPS_HTTP_DEFAULT uses the server set in arrancar(). A null destination with myjobs 0
        // lists every queue and user, and WHICHJOBS_ALL includes finished jobs. A negative count
        // on error leaves the list empty.
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
        std::vector<Trabajo> todos;
        for (int i = 0; i < n; ++i)
            todos.push_back(
                {jobs[i].id, QString::fromUtf8(jobs[i].dest), QString::fromUtf8(jobs[i].title), jobs[i].state});
        // The strings have been copied into QStrings by now, so the array can be freed.
        cupsFreeJobs(n, jobs);
        // Job ids grow as jobs are submitted, so sorting by id puts the oldest first.
        std::sort(todos.begin(), todos.end(), [](const Trabajo& a, const Trabajo& b) { return a.id < b.id; });
        return todos;
    }

    // Waits until no job is pending or printing (a held job on a paused queue never finishes).
    bool esperarTrabajos(int ms = 20000) const
    {
        // Polls for active jobs every 50 ms and returns false when the deadline passes first, for
        // example with a job held on a paused queue.
        QDeadlineTimer plazo(ms);
        while (!plazo.hasExpired()) {
            cups_job_t* jobs = nullptr;
            const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
            cupsFreeJobs(n, jobs);
            if (n == 0)
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    // The document as the program handed it to the queue.
    QString documento(int idTrabajo) const
    {
        // The spool file is "d", the job id padded to five digits, then the document number, so
        // job 7 is spool/d00007-001. It is only kept because cupsd.conf sets PreserveJobFiles.
        return carpeta(QStringLiteral("spool/d%1-001").arg(idTrabajo, 5, 10, QLatin1Char('0')));
    }
    // What the queue's device received after the print system's filters, as a PDF file (the printer's
    // job-control wrapper removed).
    QString impreso(const QString& cola) const
    {
        QFile f(salida(cola));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray datos = f.readAll();
        // Keeps the bytes from the first "%PDF" to the end of the last "%%EOF" (+5 is its length).
        // With "%PDF" at 120 and "%%EOF" at 9000, 8885 bytes are written starting at 120.
        const qsizetype desde = datos.indexOf("%PDF");
        const qsizetype hasta = datos.lastIndexOf("%%EOF");
        // Returns empty when there is no output file, no markers, or when the markers are out of
        // order; otherwise it rewrites impreso-<queue>.pdf each time.
        if (desde < 0 || hasta < desde)
            return {};
        const QString pdf = carpeta(QStringLiteral("impreso-") + cola + QStringLiteral(".pdf"));
        QFile out(pdf);
        if (!out.open(QIODevice::WriteOnly))
            return {};
        out.write(datos.mid(desde, hasta + 5 - desde));
        return pdf;
    }

    // For a test's SetUp: skips where CUPS is not installed, fails where it is but did not start.
    void exigir() const
    {
        // Both macros return only from exigir(), but gtest still skips the test body after a skip
        // or fatal failure recorded during SetUp.
        if (m_faltaCups)
            GTEST_SKIP() << m_motivo.toStdString();
        ASSERT_TRUE(enMarcha()) << "cupsd está instalado pero no arranca: " << m_motivo.toStdString();
    }

private:
    // Every name used below is relative to the temporary folder, matching the roots written into
    // cups-files.conf.
    QString carpeta(const QString& nombre) const { return m_dir.file(nombre); }
    QString salida(const QString& cola) const
    {
        return carpeta(QStringLiteral("salida/") + cola + QStringLiteral(".prn"));
    }
    // The same socket path is the scheduler's only Listen address and the client's ServerName.
    QString socket() const { return carpeta(QStringLiteral("cups.sock")); }

    QProcessEnvironment entorno() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("CUPS_SERVER"), socket());
        e.insert(QStringLiteral("CUPS_SERVERROOT"), carpeta(QStringLiteral("cliente")));
        e.remove(QStringLiteral("LPDEST"));
        e.remove(QStringLiteral("PRINTER"));
        return e;
    }

    static void restaurar(const char* variable, const QByteArray& valor)
    {
        if (valor.isNull())
            qunsetenv(variable);
        else
            qputenv(variable, valor);
    }

    // A PDF printer: the queue hands the filtered PDF to its device, so page sizes can be read back.
    static QByteArray textoPpd(const QString& papel, bool conA4)
    {
        // The cupsFilter line "application/vnd.cups-pdf 0 -" passes the filtered PDF to the device
        // without another filter, which is what lets impreso() read page sizes back.
        QByteArray t = "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                       "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"PRUEBA.PPD\"\n"
                       "*Manufacturer: \"Pruebas\"\n*Product: \"(Impresora PDF)\"\n*ModelName: \"Impresora PDF\"\n"
                       "*ShortNickName: \"Impresora PDF\"\n*NickName: \"Impresora PDF\"\n"
                       "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
                       "*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n"
                       "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
                       "*cupsFilter: \"application/vnd.cups-pdf 0 -\"\n";
        struct Papel
        {
            const char* nombre;
            const char* puntos;
        };
        // Letter is always offered, and A4 only when `conA4` is set; sizes are in points (612×792,
        // 595×842).
        std::vector<Papel> papeles{{"Letter", "612 792"}};
        if (conA4)
            papeles.push_back({"A4", "595 842"});
        const QByteArray defecto = papel.toLatin1();
        // PageSize and PageRegion get identical option blocks, each with `papel` as its default.
        for (const char* clave : {"PageSize", "PageRegion"}) {
            t += "*OpenUI *" + QByteArray(clave) + ": PickOne\n*OrderDependency: 10 AnySetup *" + clave + "\n";
            t += "*Default" + QByteArray(clave) + ": " + defecto + "\n";
            for (const Papel& p : papeles)
                t += "*" + QByteArray(clave) + " " + p.nombre + ": \"\"\n";
            t += "*CloseUI: *" + QByteArray(clave) + "\n";
        }
        t += "*DefaultImageableArea: " + defecto + "\n";
        // The imageable area is the whole sheet, from 0 0 to the paper's width and height.
        for (const Papel& p : papeles)
            t += "*ImageableArea " + QByteArray(p.nombre) + ": \"0 0 " + p.puntos + "\"\n";
        t += "*DefaultPaperDimension: " + defecto + "\n";
        for (const Papel& p : papeles)
            t += "*PaperDimension " + QByteArray(p.nombre) + ": \"" + p.puntos + "\"\n";
        return t;
    }

    void arrancar()
    {
        // Only the two sbin folders are searched, not PATH.
        const QString cupsd = QStandardPaths::findExecutable(
            QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
        // This is the only place `m_faltaCups` is set, so every other failure makes exigir() fail
        // rather than skip.
        if (cupsd.isEmpty()) {
            m_faltaCups = true;
            m_motivo = QStringLiteral("no hay cupsd (tools/paquetes.sh instala el paquete cups)");
            return;
        }
        // The filters run as the scheduler's own user, which must reach the spool inside our folder.
        QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ReadGroup | QFile::ExeGroup |
                                                QFile::ReadOther | QFile::ExeOther);
        for (const char* sub : {"etc", "spool/tmp", "cache", "state", "log", "salida", "ppd-origen", "cliente"})
            QDir().mkpath(carpeta(QString::fromLatin1(sub)));
        // In Qt's flag values 0x7777 grants read, write and execute to owner, user, group and
        // others, so the scheduler's user can write temporary files.
        QFile::setPermissions(carpeta(QStringLiteral("spool/tmp")), QFile::Permissions(0x7777));
        // No browsing, no web interface, no authentication, and every request is allowed.
        // PreserveJobFiles keeps the spooled documents for documento(), and MaxJobTime limits each
        // job to 60 s.
        escribir(QStringLiteral("etc/cupsd.conf"),
                 "Listen " + socket().toUtf8() +
                     "\nLogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                     "PreserveJobFiles Yes\nMaxJobTime 60\n"
                     "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                     "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n");
        const QByteArray raiz = m_dir.path().toUtf8();
        // Every directory and log the scheduler uses is inside the folder. FileDevice Yes allows
        // the file: device URIs that crearCola() gives its queues.
        escribir(QStringLiteral("etc/cups-files.conf"),
                 "ServerRoot " + raiz + "/etc\nRequestRoot " + raiz + "/spool\nTempDir " + raiz +
                     "/spool/tmp\nCacheDir " + raiz + "/cache\nStateDir " + raiz + "/state\nErrorLog " + raiz +
                     "/log/error_log\nAccessLog " + raiz + "/log/access_log\nPageLog " + raiz +
                     "/log/page_log\nPrintcap " + raiz + "/printcap\nFileDevice Yes\n");
        escribir(QStringLiteral("cliente/client.conf"), "ServerName " + socket().toUtf8() + "\n");

        // Merging the two output channels lets the failure report below read stdout and stderr
        // together.
        m_proceso.setProcessChannelMode(QProcess::MergedChannels);
        // -f keeps cupsd in the foreground so this QProcess owns it and parar() can stop it.
        m_proceso.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), carpeta(QStringLiteral("etc/cupsd.conf")),
                                QStringLiteral("-s"), carpeta(QStringLiteral("etc/cups-files.conf"))});
        // A cupsd that is present but cannot be started records a reason but is not treated as
        // missing, so exigir() fails.
        if (!m_proceso.waitForStarted(10000)) {
            m_motivo = QStringLiteral("cupsd no arranca: ") + m_proceso.errorString();
            return;
        }
        // This process, and Qt's print support in it, talk to our scheduler from now on.
        qputenv("CUPS_SERVER", socket().toUtf8());
        qputenv("CUPS_SERVERROOT", carpeta(QStringLiteral("cliente")).toUtf8());
        // libcups in this process keeps its own server setting, so it is set here as well as in
        // the environment.
        cupsSetServer(socket().toUtf8().constData());
        QDeadlineTimer plazo(15000);
        // Tries to connect for up to 15 s, each attempt with a 1 s timeout, and gives up early if
        // cupsd exits; a server starting with "/" is taken by libcups as a local socket.
        while (!plazo.hasExpired() && m_proceso.state() == QProcess::Running) {
            if (http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED,
                                            1, 1000, nullptr)) {
                httpClose(http);
                return;
            }
            QThread::msleep(50);
        }
        // Waits briefly so the output of a process that has just exited can be read, then adds the
        // scheduler's error_log to the reason.
        m_proceso.waitForFinished(100);
        QFile log(carpeta(QStringLiteral("log/error_log")));
        log.open(QIODevice::ReadOnly);
        m_motivo = QStringLiteral("cupsd no responde: ") + QString::fromLocal8Bit(m_proceso.readAll()) +
                   QString::fromLocal8Bit(log.readAll());
        parar();
    }

    // A file that cannot be opened is skipped without a report; a bad configuration then shows up
    // as a scheduler that does not respond.
    void escribir(const QString& nombre, const QByteArray& texto)
    {
        QFile f(carpeta(nombre));
        if (f.open(QIODevice::WriteOnly))
            f.write(texto);
    }

    // Members are destroyed in reverse order, so the process object goes before the folder it runs
    // in.
    TempDir m_dir;
    QProcess m_proceso;
    QString m_motivo;
    bool m_faltaCups = false;
    QString m_ultimoError;
    QByteArray m_anteriorServidor;
    QByteArray m_anteriorRaiz;
};
