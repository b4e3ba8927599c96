// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendars/FicheroFestivos.h"
#include "support/Textos.h"

#include <gtest/gtest.h>

using namespace ficherofestivos;

namespace {

// "fecha=tipo nombre" of each day read.
QStringList leidos(const Lectura& l)
{
    QStringList d;
    // Days are listed in the order the reader returns them, which the expected lists show sorted
    // by date.
    for (const oficiales::Festivo& f : l.dias)
        d << f.fecha.toString(Qt::ISODate) + u'=' + QString::number(f.tipo) + u' ' + f.nombre;
    return d;
}

QString errorDe(const std::function<void()>& leer)
{
    // Turns an ErrorFichero into its message so the tests can compare the exact Spanish text. Any
    // other exception propagates, and a call that does not throw returns the marker "(sin error)".
    try {
        leer();
    } catch (const ErrorFichero& e) {
        return e.message();
    }
    return QStringLiteral("(sin error)");
}

// A town's calendar as town halls publish it: folded lines, CRLF, a yearly day since 2019 with one year
// left out, the patron's fair over three days, a meeting with a time of day, and a one-day event without
// DTEND.
const QByteArray kAyuntamiento = "BEGIN:VCALENDAR\r\n"
                                 "VERSION:2.0\r\n"
                                 "PRODID:-//Ayuntamiento de Ejemplo//Festivos//ES\r\n"
                                 "BEGIN:VEVENT\r\n"
                                 "UID:isidro@ayto\r\n"
                                 "DTSTART;VALUE=DATE:20190515\r\n"
                                 "DTEND;VALUE=DATE:20190516\r\n"
                                 "RRULE:FREQ=YEARLY\r\n"
                                 "EXDATE;VALUE=DATE:20260515\r\n"
                                 "SUMMARY:San Isidro Labr\r\n"
                                 " ador\r\n"
                                 "END:VEVENT\r\n"
                                 "BEGIN:VEVENT\r\n"
                                 "UID:fiestas@ayto\r\n"
                                 "DTSTART;VALUE=DATE:20270908\r\n"
                                 "DTEND;VALUE=DATE:20270911\r\n"
                                 "SUMMARY:Fiestas patronales\r\n"
                                 "END:VEVENT\r\n"
                                 "BEGIN:VEVENT\r\n"
                                 "UID:pleno@ayto\r\n"
                                 "DTSTART:20270301T100000Z\r\n"
                                 "DTEND:20270301T120000Z\r\n"
                                 "SUMMARY:Pleno\r\n"
                                 "END:VEVENT\r\n"
                                 "BEGIN:VEVENT\r\n"
                                 "UID:carmen@ayto\r\n"
                                 "DTSTART;VALUE=DATE:20270716\r\n"
                                 "SUMMARY:Virgen del Carmen\r\n"
                                 "END:VEVENT\r\n"
                                 "END:VCALENDAR\r\n";

TEST(FicheroFestivosTest, IcsGivesRecurringAndMultiDayEventsOfTheYearAsked)
{
    // The third argument is the type given to every day read: 2 here, and 1 in the 2020 call
    // below.
    const Lectura l2027 = leerIcs(kAyuntamiento, 2027, 2);
    // The folded SUMMARY line is joined back into "San Isidro Labrador". The fair's DTEND is
    // exclusive, so 8 to 11 September gives three days. The event without DTEND gives only its
    // start day.
    EXPECT_EQ(leidos(l2027), lista({"2027-05-15=2 San Isidro Labrador", "2027-07-16=2 Virgen del Carmen",
                                    "2027-09-08=2 Fiestas patronales", "2027-09-09=2 Fiestas patronales",
                                    "2027-09-10=2 Fiestas patronales"}));
    // The meeting with a time of day is not imported as a day; it is only counted in conHora.
    EXPECT_EQ(l2027.conHora, 1);
    // 2026 is left out of the yearly day and has no other event.
    EXPECT_EQ(errorDe([] { leerIcs(kAyuntamiento, 2026, 2); }),
              QStringLiteral("El fichero no tiene ningún festivo de 2026."));
    // EXDATE removes only 2026, so the yearly rule still gives the day in 2020.
    EXPECT_EQ(leidos(leerIcs(kAyuntamiento, 2020, 1)), lista({"2020-05-15=1 San Isidro Labrador"}));
}

TEST(FicheroFestivosTest, CsvWithSpanishDatesAndOptionalType)
{
    // The first row is a header, fields are separated by ';', and the type column may be missing,
    // in which case the default type passed in is used.
    const QByteArray csv = "fecha;nombre;tipo\n"
                           "15/05/2027;San Isidro\n"
                           "\n"
                           "9/9/2027;\"Fiestas; día grande\";3\n"
                           "2027-09-10;Fiestas;1\n"
                           "15/05/2028;San Isidro\n";
    // The blank line is skipped, and the quoted name keeps its ';'. Dates can be d/m/yyyy without
    // leading zeros or ISO. The 2028 row is left out and counted in deOtrosAnios.
    const Lectura l = leerCsv(csv, 2027, 2);
    EXPECT_EQ(leidos(l),
              lista({"2027-05-15=2 San Isidro", "2027-09-09=3 Fiestas; día grande", "2027-09-10=1 Fiestas"}));
    EXPECT_EQ(l.deOtrosAnios, 1);
    // A comma separator and a file without a header row are both accepted.
    EXPECT_EQ(leidos(leerCsv("01/11/2027,Todos los Santos\n", 2027, 0)), lista({"2027-11-01=0 Todos los Santos"}));
}

TEST(FicheroFestivosTest, MalformedFilesAreRefusedInSpanish)
{
    // 31 February is refused rather than rolled over into March. Rows are numbered from 1 and
    // include the header, so the bad date is row 2.
    EXPECT_EQ(errorDe([] { leerCsv("fecha;nombre\n31/02/2027;Nada\n", 2027, 2); }),
              QStringLiteral("Fila 2: «31/02/2027» no es una fecha (dd/mm/aaaa o aaaa-mm-dd)."));
    EXPECT_EQ(errorDe([] { leerCsv("15/05/2027;San Isidro;7\n", 2027, 2); }),
              QStringLiteral("Fila 1: el tipo «7» no es 0, 1, 2 ni 3."));
    // An unclosed quote is reported by line rather than by row, because a quoted field can span
    // lines.
    EXPECT_EQ(errorDe([] { leerCsv("15/05/2027;\"San Isidro\n", 2027, 2); }),
              QStringLiteral("Línea 1: unas comillas se abren y no se cierran antes del final del fichero."));
    EXPECT_EQ(errorDe([] {
                  // The error names the event by its SUMMARY.
                  leerIcs("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:2027XX15\r\nSUMMARY:Roto\r\n"
                          "END:VEVENT\r\nEND:VCALENDAR\r\n",
                          2027, 2);
              }),
              QStringLiteral("El evento «Roto» no tiene una fecha de inicio válida (DTSTART)."));
    const QString regla = errorDe([] {
        // FREQ=ANUAL is not a valid frequency; the message quotes the offending RRULE value.
        leerIcs("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270515\r\nRRULE:FREQ=ANUAL\r\n"
                "SUMMARY:Mal\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                2027, 2);
    });
    // In our words, not libical's English note.
    EXPECT_EQ(regla, QStringLiteral("El evento «Mal» tiene una línea que no se entiende (RRULE: «FREQ=ANUAL»)."));
    // A calendar with no VEVENT is an error, distinct from having no day in the year asked.
    EXPECT_EQ(errorDe([] { leerIcs("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n", 2027, 2); }),
              QStringLiteral("El calendario no tiene ningún evento (VEVENT)."));
    EXPECT_EQ(errorDe([] { leerIcs("esto no es un calendario", 2027, 2); }),
              QStringLiteral("El fichero no es un calendario iCalendar: no empieza por BEGIN:VCALENDAR."));
    // Only the opening of the message is compared; what follows the path is not fixed by this
    // test.
    EXPECT_EQ(errorDe([] { leer(QStringLiteral("/no/existe.ics"), 2027, 2); }).left(32),
              QStringLiteral("No se puede leer el fichero /no/"));
}

} // namespace

namespace {

// One all-day event per rule, in a calendar of its own.
QByteArray calendario(const QList<QByteArray>& eventos)
{
    // Wraps each body in BEGIN/END:VEVENT inside a minimal VCALENDAR. Each body must already end
    // in CRLF.
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (const QByteArray& e : eventos)
        ics += "BEGIN:VEVENT\r\n" + e + "END:VEVENT\r\n";
    return ics + "END:VCALENDAR\r\n";
}

QByteArray regla(const QByteArray& inicio, const QByteArray& rrule, const QByteArray& nombre = "Regla")
{
    // Builds an all-day event with no DTEND, starting on inicio (yyyyMMdd) and carrying the given
    // rule and SUMMARY.
    return "DTSTART;VALUE=DATE:" + inicio + "\r\nRRULE:" + rrule + "\r\nSUMMARY:" + nombre + "\r\n";
}

} // namespace

TEST(FicheroFestivosTest, RulesGiveTheirDaysOfTheYearAskedHoweverLongAgoTheyStarted)
{
    struct Caso
    {
        QByteArray inicio, rrule;
        std::size_t dias;
        const char* primero;
        const char* ultimo;
    };
    // Each case gives a start date, a rule, the number of days expected in 2027, and the first and
    // last of them. The very early starts check that expansion still reaches 2027. For example,
    // COUNT=3000 yearly from year 1 includes 2027 because 2027 < 3000, and BYDAY=-1SU in March
    // 2027 is the 28th.
    const Caso casos[] = {
        {"00010115", "FREQ=MONTHLY", 12, "2027-01-15", "2027-12-15"},
        {"16000102", "FREQ=WEEKLY;BYDAY=SU", 52, "2027-01-03", "2027-12-26"},
        {"16000102", "FREQ=WEEKLY;INTERVAL=3;BYDAY=SU", 17, "2027-01-10", "2027-12-12"},
        {"19000101", "FREQ=DAILY", 365, "2027-01-01", "2027-12-31"},
        {"00010101", "FREQ=YEARLY;COUNT=3000;BYMONTH=5;BYMONTHDAY=15", 1, "2027-05-15", "2027-05-15"},
        {"20000101", "FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU", 1, "2027-03-28", "2027-03-28"},
    };
    for (const Caso& c : casos) {
        const Lectura l = leerIcs(calendario({regla(c.inicio, c.rrule)}), 2027, 2);
        // ASSERT stops this case before front() and back() are called on a list of the wrong size.
        ASSERT_EQ(l.dias.size(), c.dias) << c.rrule.constData() << " desde " << c.inicio.constData();
        EXPECT_EQ(l.dias.front().fecha.toString(Qt::ISODate), QString::fromLatin1(c.primero)) << c.rrule.constData();
        EXPECT_EQ(l.dias.back().fecha.toString(Qt::ISODate), QString::fromLatin1(c.ultimo)) << c.rrule.constData();
        // sinDesarrollar lists the rules that could not be expanded, and every case here must
        // expand.
        EXPECT_TRUE(l.sinDesarrollar.isEmpty()) << c.rrule.constData();
    }
    // A stay over New Year that began the year before reaches into the year; a year-long daily event gives
    // each day once, and two events on one day give it once, named by the first.
    EXPECT_EQ(leidos(leerIcs(calendario({"DTSTART;VALUE=DATE:20101231\r\nDTEND;VALUE=DATE:20110102\r\n"
                                         "RRULE:FREQ=YEARLY\r\nSUMMARY:Nochevieja\r\n",
                                         regla("20270101", "FREQ=YEARLY;COUNT=1", "Otro")}),
                             2027, 2)),
              lista({"2027-01-01=2 Nochevieja", "2027-12-31=2 Nochevieja"}));
    // A daily rule whose DTEND is a year after its start covers each day many times over, yet
    // yields 365 distinct days.
    const Lectura anio = leerIcs(
        calendario(
            {"DTSTART;VALUE=DATE:20270101\r\nDTEND;VALUE=DATE:20280101\r\nRRULE:FREQ=DAILY\r\nSUMMARY:Todo\r\n"}),
        2027, 2);
    EXPECT_EQ(anio.dias.size(), 365u);
}

TEST(FicheroFestivosTest, RulesThatCannotBeExpandedAreNamedAndNeverGiveUnboundedDays)
{
    const QByteArray segundos = "DTSTART;VALUE=DATE:20270101\r\nDTEND;VALUE=DATE:20280101\r\nRRULE:FREQ=SECONDLY\r\n"
                                "SUMMARY:Cada segundo\r\n";
    // Three events: a per-second rule, a rule combining weekly with a day of the month, and a
    // plain yearly day.
    const Lectura l = leerIcs(calendario({segundos, regla("20270101", "FREQ=WEEKLY;BYMONTHDAY=3", "Mezcla"),
                                          regla("20270506", "FREQ=YEARLY", "Fiesta")}),
                              2027, 2);
    // Only the yearly day is imported; the other two events go to sinDesarrollar, each with its
    // reason.
    EXPECT_EQ(leidos(l), lista({"2027-05-06=2 Fiesta"}));
    EXPECT_EQ(l.sinDesarrollar,
              lista({"La repetición (RRULE) del evento «Cada segundo» se repite por horas, minutos o segundos, y un "
                     "festivo se repite por días, semanas, meses o años: sus días no se importan.",
                     "La repetición (RRULE) del evento «Mezcla» combina sus partes de una forma que no se puede "
                     "desarrollar: sus días no se importan."}));
    // Alone, the file says why it has no day rather than only that it has none.
    EXPECT_EQ(errorDe([&] { leerIcs(calendario({segundos}), 2027, 2); }),
              QStringLiteral("El fichero no tiene ningún festivo de 2027. La repetición (RRULE) del evento «Cada "
                             "segundo» se repite por horas, minutos o segundos, y un festivo se repite por días, "
                             "semanas, meses o años: sus días no se importan."));
    // Daily from year 1 to 2027 runs to about 740,000 occurrences, more than the 200000 limit
    // named in the message. The rule is refused rather than walked.
    EXPECT_EQ(errorDe([] { leerIcs(calendario({regla("00010101", "FREQ=DAILY;COUNT=1000000", "Cuenta")}), 2027, 2); }),
              QStringLiteral("El fichero no tiene ningún festivo de 2027. La repetición (RRULE) del evento «Cuenta» "
                             "cuenta sus repeticiones (COUNT) desde 01/01/0001 y son más de 200000 hasta 2027: sus "
                             "días no se importan."));
}

TEST(FicheroFestivosTest, LongExdatesAreReadWholeAndHugeValuesAreQuotedCut)
{
    // 600 excluded days, the last one New Year's Day of the year asked.
    QByteArray exdate = "EXDATE;VALUE=DATE:";
    // Writes 599 consecutive dates from 1 January 2024, each followed by a comma. The final
    // 20270101 brings the list to 600 dates.
    for (QDate d(2024, 1, 1); d < QDate(2024, 1, 1).addDays(599); d = d.addDays(1))
        exdate += d.toString(QStringLiteral("yyyyMMdd")).toLatin1() + ',';
    exdate += "20270101\r\n";
    const Lectura l = leerIcs(calendario({regla("20200101", "FREQ=DAILY", "Diario") + exdate}), 2027, 2);
    // 2027 has 365 days; without 1 January it has 364, so the first day kept is 2 January.
    EXPECT_EQ(l.dias.size(), 364u);
    EXPECT_EQ(l.dias.front().fecha, QDate(2027, 1, 2));

    // In a 100000-character value, the error quotes only the first 40 characters of the bad EXDATE
    // value, followed by an ellipsis.
    const QByteArray largo(100000, 'A');
    EXPECT_EQ(errorDe([&] {
                  leerIcs(
                      calendario({regla("20270101", "FREQ=YEARLY") + "EXDATE;VALUE=DATE:20270101," + largo + "\r\n"}),
                      2027, 2);
              }),
              QStringLiteral("El evento «Regla» excluye una fecha que no se entiende (EXDATE): «%1…».")
                  .arg(QString(40, u'A')));
    // A DTSTART of "2027" is not a date. An oversized SUMMARY is cut to 80 characters when it
    // names the event.
    EXPECT_EQ(errorDe([&] { leerIcs(calendario({"DTSTART;VALUE=DATE:2027\r\nSUMMARY:" + largo + "\r\n"}), 2027, 2); }),
              QStringLiteral("El evento «%1…» no tiene una fecha de inicio válida (DTSTART).").arg(QString(80, u'A')));
}

TEST(FicheroFestivosTest, NestingIsBoundedAndWalkedWithoutRecursion)
{
    const auto anidado = [](int niveles) {
        QByteArray ics = "BEGIN:VCALENDAR\r\n";
        for (int i = 1; i < niveles - 1; ++i)
            ics += "BEGIN:X-CAJA\r\n";
        ics += "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270515\r\nSUMMARY:Hondo\r\nEND:VEVENT\r\n";
        for (int i = 1; i < niveles - 1; ++i)
            ics += "END:X-CAJA\r\n";
        return ics + "END:VCALENDAR\r\n";
    };
    EXPECT_EQ(leidos(leerIcs(anidado(10), 2027, 2)), lista({"2027-05-15=2 Hondo"}));
    EXPECT_EQ(errorDe([&] { leerIcs(anidado(11), 2027, 2); }),
              QStringLiteral("Línea 11: el calendario pone más de 10 componentes (BEGIN:) unos dentro de otros; no es "
                             "un calendario que se pueda leer."));
}

TEST(FicheroFestivosTest, AYearWithFewerDaysThanTheFilesOtherYearsIsSaid)
{
    // Yearly fixed days, and the movable ones given only up to 2023.
    const QByteArray ics =
        calendario({regla("20190515", "FREQ=YEARLY", "San Isidro"),
                    "DTSTART;VALUE=DATE:20220414\r\nDTEND;VALUE=DATE:20220416\r\nSUMMARY:Semana Santa\r\n",
                    "DTSTART;VALUE=DATE:20230406\r\nDTEND;VALUE=DATE:20230408\r\nSUMMARY:Semana Santa\r\n"});
    const Lectura l = leerIcs(ics, 2027, 2);
    // 2022 and 2023 each give 3 days (San Isidro plus two Holy Week days), while 2027 gives only
    // San Isidro. The warning names 2023.
    EXPECT_EQ(avisoMenosDias(l, 2027), QStringLiteral("El fichero da 3 días de 2023 y solo 1 de 2027: quizá no traiga "
                                                      "los festivos de 2027 que cambian de fecha cada año."));
    // No year in the file gives more days than 2023, so there is no warning.
    EXPECT_EQ(avisoMenosDias(leerIcs(ics, 2023, 2), 2023), QString());
}
