// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendars/FestivosOficiales.h"
#include "calendars/GestionCalendarios.h"
#include "data/TMD.h"
#include "shell/ModosLote.h"
#include "store/Database.h"
#include "support/Fixture.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// Each test gets a temporary database holding one calendar, "Getafe", with a local day (code 2) on
// 15 May 2027. The batch is reached in two ways: lote starts the built executable as a child
// process, and enProceso calls ejecutarLote inside this process. dias reopens the file to read
// back what either of them wrote.
class FestivosLoteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // md is built by its member initializer before SetUp runs; the calendar number is kept as
        // an int so it can be passed on the command line.
        calendario = int(fixture::calendario(md->Quorvel(), QStringLiteral("Getafe")));
        // This seeded local day appears as 05-15=2 in every later listing, which shows that
        // official and imported days leave it alone.
        fixture::festivo(md->Quorvel(), calendario, QDate(2027, 5, 15), 2);
        // Destroying the TMD closes the database before the child process or ejecutarLote opens
        // the same file, so this must come before any call to lote or enProceso.
        md.reset(); // the batch opens the file on its own
    }

    // This is the same path md was created with, so both runners work on the file seeded in SetUp.
    QString base() const { return dir.file(QStringLiteral("Quorvel.abs")); }

    // QUORVEL_LOTE is a compile-time definition naming the batch executable. If the process does
    // not end within 60 seconds, only an expectation fails and the test goes on with whatever exit
    // code QProcess reports.
    int lote(const QStringList& args)
    {
        QProcess p;
        // --base is appended after the caller's arguments, so tests never pass it themselves.
        p.start(QStringLiteral(QUORVEL_LOTE), args + QStringList{QStringLiteral("--base"), base()});
        EXPECT_TRUE(p.waitForFinished(60000));
        salida = QString::fromUtf8(p.readAllStandardOutput());
        errores = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }
    // Clearing first means each check sees only this run's text. The streams are destroyed when
    // the function returns, so anything they still buffer reaches salida and errores before the
    // caller reads them.
    int enProceso(const QStringList& args)
    {
        salida.clear();
        errores.clear();
        QTextStream out(&salida);
        QTextStream err(&errores);
        return ejecutarLote(args, base(), out, err);
    }
    // Opens a fresh TMD on every call, so it sees what a child process wrote. Entries read
    // "MM-dd=code" across the whole year, for example "05-15=2".
    QStringList dias(int numero, int anio)
    {
        TMD abierta(base());
        QStringList d;
        for (const auto& [dia, codigo] :
             calendarios::diasCalendario(abierta.Quorvel(), numero, QDate(anio, 1, 1), QDate(anio, 12, 31)))
            d << dia.toString(QStringLiteral("MM-dd")) + u'=' + QString::number(codigo);
        return d;
    }
    // Splits on single spaces only, so literals must not contain double spaces or arguments with
    // spaces inside; paths and numbers are appended as separate list items.
    QStringList args(const char* texto) const { return QString::fromUtf8(texto).split(u' '); }

    TempDir dir;
    // Declared after dir because members initialize in declaration order, and the temporary
    // directory must exist before the file is created.
    std::unique_ptr<TMD> md = std::make_unique<TMD>(dir.file(QStringLiteral("Quorvel.abs")));
    int calendario = 0;
    QString salida;
    QString errores;
};

TEST_F(FestivosLoteTest, OfficialDaysArePrintedCheckedAndWrittenByTheRealProgram)
{
    // The calendar number goes last so that --comprobar can be appended to the same list for a dry
    // run.
    const QStringList madrid =
        args("--festivos-oficiales --comunidad md --anio 2027 --calendario") + QStringList{QString::number(calendario)};
    ASSERT_EQ(lote(madrid + QStringList{QStringLiteral("--comprobar")}), 0) << errores.toStdString();
    // 2027 is a provisional year in the shipped table, so its warning comes before the day list.
    EXPECT_TRUE(salida.startsWith(QStringLiteral("Aviso: Los festivos de 2027 son provisionales")))
        << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("03/05/2027  1 CC.AA.   Lunes siguiente a Fiesta de la Comunidad de "
                                               "Madrid  (nuevo)")))
        << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("No se ha escrito nada (--comprobar).")));
    EXPECT_EQ(dias(calendario, 2027), QStringList{QStringLiteral("05-15=2")});

    // The real write adds 12 official days, and the seeded 15 May day stays, so 13 entries follow.
    ASSERT_EQ(lote(madrid), 0) << errores.toStdString();
    EXPECT_TRUE(salida.endsWith(QStringLiteral("Días escritos: 12.\n"))) << salida.toStdString();
    const QStringList escritos = dias(calendario, 2027);
    EXPECT_EQ(escritos.join(u' '),
              QStringLiteral("01-01=0 01-06=0 03-19=1 03-25=1 03-26=0 05-01=0 05-03=1 05-15=2 10-12=0 11-01=0 "
                             "12-06=0 12-08=0 12-25=0"));
    // The calendar remembers Madrid: next time no community is needed, and nothing changes.
    ASSERT_EQ(
        enProceso(args("--festivos-oficiales --anio 2027 --calendario") + QStringList{QString::number(calendario)}), 0)
        << errores.toStdString();
    // Without --comunidad, the community stored on the calendar by the previous run is used. Every
    // day already matches, so the count is 0.
    EXPECT_TRUE(salida.endsWith(QStringLiteral("Días escritos: 0.\n")));
    EXPECT_EQ(dias(calendario, 2027), escritos);
}

TEST_F(FestivosLoteTest, UnknownCommunityYearOrCalendarEndsWithASpanishMessage)
{
    // Exit code 2 marks a bad argument. Lowercase "md" works in the first test, but "XX" is in no
    // case one of the listed codes.
    EXPECT_EQ(enProceso(args("--festivos-oficiales --comunidad XX --anio 2027")), 2);
    EXPECT_TRUE(errores.startsWith(QStringLiteral("«XX» no es el código de una comunidad autónoma. Códigos: AN, AR, "
                                                  "AS, CB, CE, CL, CM, CN, CT, EX, GA, IB, MC, MD, ML, NC, PV, RI, "
                                                  "VC.")))
        << errores.toStdString();
    // The table has no 2031 rows, so the batch points to importing instead.
    EXPECT_EQ(enProceso(args("--festivos-oficiales --comunidad MD --anio 2031")), 2);
    EXPECT_EQ(errores, QStringLiteral("No hay festivos oficiales de 2031; puede importarlos de un fichero "
                                      "(--importar-festivos).\n"));
    // A year that is not a number also ends with 2; its message is not checked.
    EXPECT_EQ(enProceso(args("--festivos-oficiales --comunidad MD --anio dosmil")), 2);
    // With no --calendario the base calendar 0 is used, and it has no stored community to fall
    // back on.
    EXPECT_EQ(enProceso(args("--festivos-oficiales --anio 2027")), 2);
    EXPECT_EQ(errores, QStringLiteral("Indique la comunidad con --comunidad XX: el calendario base no recuerda "
                                      "ninguna.\n"));
    // A calendar that does not exist gives exit code 3 rather than 2.
    EXPECT_EQ(enProceso(args("--festivos-oficiales --comunidad MD --anio 2027 --calendario 99")), 3);
    EXPECT_EQ(errores, QStringLiteral("No existe el calendario 99.\n"));
    // None of the failed runs wrote anything to the base calendar.
    EXPECT_EQ(dias(0, 2027), QStringList());
}

TEST_F(FestivosLoteTest, ImportWritesTheFileDaysOrNothingWhenItIsMalformed)
{
    const QString csv = dir.file(QStringLiteral("getafe.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Semicolon-separated file with a header row and two dd/mm/yyyy dates.
    f.write("fecha;nombre\n15/05/2027;San Isidro\n07/06/2027;Virgen de los \xc3\x81ngeles\n");
    f.close();
    // Under the default rule, a day that is already marked keeps its code, and --tipo 1 sets the
    // code of the newly added day.
    ASSERT_EQ(enProceso(args("--importar-festivos") + QStringList{csv} + args("--anio 2027 --tipo 1 --calendario") +
                        QStringList{QString::number(calendario)}),
              0)
        << errores.toStdString();
    // The local day already there stays local; the new one takes the type asked for.
    EXPECT_EQ(dias(calendario, 2027), QStringList({QStringLiteral("05-15=2"), QStringLiteral("06-07=1")}));
    // --reemplazar overwrites existing marks with the file's type. Without --tipo, the result
    // shows imported days taking code 2.
    ASSERT_EQ(enProceso(args("--importar-festivos") + QStringList{csv} + args("--anio 2027 --reemplazar --calendario") +
                        QStringList{QString::number(calendario)}),
              0);
    EXPECT_EQ(dias(calendario, 2027), QStringList({QStringLiteral("05-15=2"), QStringLiteral("06-07=2")}));

    // Truncate so that the second content fully replaces the first.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("fecha;nombre\n24/06/2027;San Juan\n2027-13-01;Mal\n");
    f.close();
    // The header counts as row 1, so the bad date is row 3. The whole import is refused with exit
    // 1, and the valid San Juan row is not written either.
    EXPECT_EQ(enProceso(args("--importar-festivos") + QStringList{csv} + args("--anio 2027")), 1);
    EXPECT_EQ(errores, QStringLiteral("Fila 3: «2027-13-01» no es una fecha (dd/mm/aaaa o aaaa-mm-dd).\nNo se ha "
                                      "escrito nada.\n"));
    // No --calendario was given, so the base calendar 0 is the one that must stay empty.
    EXPECT_EQ(dias(0, 2027), QStringList());
}

TEST_F(FestivosLoteTest, IcsRuleThatCannotBeExpandedRefusesTheFileAndFewerDaysAreWarned)
{
    const QString ics = dir.file(QStringLiteral("pueblo.ics"));
    QFile f(ics);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first event is a single day. The second repeats every second for a year, a frequency too
    // fine for a holiday.
    f.write("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270515\r\nSUMMARY:San Isidro\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270101\r\nDTEND;VALUE=DATE:20280101\r\nRRULE:FREQ=SECONDLY\r\n"
            "SUMMARY:Cada segundo\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    f.close();
    // The real program: nothing but our own words on its error output.
    EXPECT_EQ(lote(args("--importar-festivos") + QStringList{ics} + args("--anio 2027")), 1);
    EXPECT_EQ(errores, QStringLiteral("La repetición (RRULE) del evento «Cada segundo» se repite por horas, minutos o "
                                      "segundos, y un festivo se repite por días, semanas, meses o años: sus días no "
                                      "se importan.\nNo se ha escrito nada.\n"));
    // Refusing one event refuses the whole file: the single-day San Isidro event is not written
    // either.
    EXPECT_EQ(dias(0, 2027), QStringList());

    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A yearly event from 2019 and a 2023 event whose DTEND is exclusive, so it covers 6 and 7
    // April.
    f.write("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20190515\r\nRRULE:FREQ=YEARLY\r\n"
            "SUMMARY:San Isidro\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20230406\r\n"
            "DTEND;VALUE=DATE:20230408\r\nSUMMARY:Semana Santa\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    f.close();
    // The warning's counts: for 2023, the yearly 15 May plus 6 and 7 April make 3 days; for 2027,
    // only the yearly 15 May makes 1.
    EXPECT_EQ(enProceso(args("--importar-festivos") + QStringList{ics} + args("--anio 2027 --comprobar")), 0);
    EXPECT_TRUE(salida.startsWith(QStringLiteral("Aviso: El fichero da 3 días de 2023 y solo 1 de 2027: quizá no "
                                                 "traiga los festivos de 2027 que cambian de fecha cada año.\n")))
        << salida.toStdString();
}

} // namespace
