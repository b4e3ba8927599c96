// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the hostile iCalendar files of the holidays import, for measuring their reading by the batch
// (quorvel-lote --base DIR/Quorvel.abs --importar-festivos FICHERO --anio 2027 --comprobar) under /usr/bin/time -v, and
// reads each once itself, printing the time and what came out. Usage: bench_festivos_ics DIR [NIVELES]  (200000 nested
// calendars by default)
#include "calendars/FicheroFestivos.h"
#include "data/TMD.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

QByteArray calendario(const QByteArray& eventos)
{
    // Each calendar is wrapped with the VCALENDAR header and footer, with CRLF line endings as
    // iCalendar uses.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//ES\r\n" + eventos + "END:VCALENDAR\r\n";
}

QByteArray evento(const QByteArray& lineas)
{
    return "BEGIN:VEVENT\r\n" + lineas + "SUMMARY:Evento\r\nEND:VEVENT\r\n";
}

QByteArray segundos()
{
    // The event covers all of 2027 by dates and repeats every second, so developing it in full
    // would give about 31.5 million occurrences.
    return evento("DTSTART;VALUE=DATE:20270101\r\nDTEND;VALUE=DATE:20280101\r\nRRULE:FREQ=SECONDLY\r\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "Uso: bench_festivos_ics DIR [NIVELES]\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // A non-numeric NIVELES gives 0 from atoi, and anidado.ics is then empty.
    const int niveles = argc > 2 ? std::atoi(argv[2]) : 200000;
    // An empty database beside the files, for the batch.
    TMD(dir.filePath(QStringLiteral("Quorvel.abs"))).Quorvel();

    // niveles opening lines followed by as many closing lines give a nesting depth of niveles.
    // Each level costs 17 + 15 bytes, so 200,000 levels make 6,400,000 bytes.
    QByteArray anidado;
    for (int i = 0; i < niveles; ++i)
        anidado += "BEGIN:VCALENDAR\r\n";
    for (int i = 0; i < niveles; ++i)
        anidado += "END:VCALENDAR\r\n";
    QByteArray diez;
    for (int i = 0; i < 10; ++i)
        diez += segundos();
    QByteArray exdate = "EXDATE;VALUE=DATE:";
    // Adds 599 consecutive daily dates from 2024-01-01, each followed by a comma; 20270101 then
    // closes the list, for 600 excluded dates.
    for (QDate d(2024, 1, 1); d < QDate(2024, 1, 1).addDays(599); d = d.addDays(1))
        exdate += d.toString(QStringLiteral("yyyyMMdd")).toLatin1() + ',';
    exdate += "20270101\r\n";

    const std::pair<const char*, QByteArray> casos[] = {
        {"anidado.ics", anidado},
        {"segundos1.ics", calendario(segundos())},
        {"segundos10.ics", calendario(diez)},
        {"mensual-1.ics", calendario(evento("DTSTART;VALUE=DATE:00010115\r\nRRULE:FREQ=MONTHLY\r\n"))},
        {"domingos-1600.ics", calendario(evento("DTSTART;VALUE=DATE:16000102\r\nRRULE:FREQ=WEEKLY;BYDAY=SU\r\n"))},
        {"diario-1900.ics", calendario(evento("DTSTART;VALUE=DATE:19000101\r\nRRULE:FREQ=DAILY\r\n"))},
        {"exdate600.ics", calendario(evento("DTSTART;VALUE=DATE:20200101\r\nRRULE:FREQ=DAILY\r\n" + exdate))},
    };
    // Each case is written to DIR for the batch. The timing covers only the in-memory read of the
    // same bytes, not the file write.
    for (const auto& [nombre, datos] : casos) {
        QFile f(dir.filePath(QString::fromLatin1(nombre)));
        if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size()) {
            std::fprintf(stderr, "No se puede escribir %s\n", nombre);
            return 1;
        }
        f.close();
        QElapsedTimer reloj;
        reloj.start();
        QString resultado;
        try {
            const ficherofestivos::Lectura l = ficherofestivos::leerIcs(datos, 2027, 2);
            resultado =
                QStringLiteral("%1 días de 2027, %2 sin desarrollar").arg(l.dias.size()).arg(l.sinDesarrollar.size());
        } catch (const ficherofestivos::ErrorFichero& e) {
            // On a read error, the line shows the error's message passed through recortado with
            // 100 instead of the day counts.
            resultado = ficherofestivos::recortado(e.message(), 100);
        }
        std::printf("%-18s %9lld bytes %8.1f ms  %s\n", nombre, static_cast<long long>(datos.size()),
                    reloj.nsecsElapsed() / 1e6, qPrintable(resultado));
    }
    return 0;
}
