// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendars/FicheroFestivos.h"

#include "base/LectorCsv.h"
#include "calendars/Festivos.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace ficherofestivos {

namespace {

void terminar(Lectura& l)
{
    // Orders the days by date; the sort is stable, so rows giving the same date keep their file
    // order.
    std::stable_sort(l.dias.begin(), l.dias.end(),
                     [](const oficiales::Festivo& a, const oficiales::Festivo& b) { return a.fecha < b.fecha; });
}

} // namespace

QString recortado(const QString& texto, int largo)
{
    // Cuts after largo characters and adds one ellipsis character, so 45 characters with largo 40
    // give 41.
    return texto.size() <= largo ? texto : texto.left(largo) + u'…';
}

void sinDias(const Lectura& l, int anio)
{
    // Throws only when no day of anio was read.
    if (!l.dias.empty())
        return;
    QString texto = QStringLiteral("El fichero no tiene ningún festivo de %1.").arg(anio);
    // The hint about timed events is added only when the file gave no days of other years, since
    // the times are then the likely cause. The messages of rules that could not be expanded
    // follow.
    if (l.conHora > 0 && l.deOtrosAnios == 0)
        texto += QStringLiteral(" Sus eventos tienen hora: un festivo es un evento de día completo.");
    for (const QString& s : l.sinDesarrollar)
        texto += u' ' + s;
    throw ErrorFichero(texto);
}

bool pareceIcs(const QByteArray& datos)
{
    // Only the first 64 bytes, trimmed, are inspected. A UTF-8 byte-order mark is skipped, and the
    // markers are compared upper-cased.
    QByteArray inicio = datos.left(64).trimmed();
    if (inicio.startsWith("\xEF\xBB\xBF"))
        inicio = inicio.mid(3).trimmed();
    return inicio.toUpper().startsWith("BEGIN:VCALENDAR") || inicio.toUpper().startsWith("BEGIN:VEVENT");
}

QString avisoMenosDias(const Lectura& l, int anio)
{
    // Example: 12 days in 2026 against 9 asked for in 2027 give the warning. No compared year (0),
    // or no more days than the year asked for, gives an empty string.
    if (l.anioComparado == 0 || l.diasAnioComparado <= int(l.dias.size()))
        return {};
    return QStringLiteral("El fichero da %1 días de %2 y solo %3 de %4: quizá no traiga los festivos de %4 que "
                          "cambian de fecha cada año.")
        .arg(l.diasAnioComparado)
        .arg(l.anioComparado)
        .arg(l.dias.size())
        .arg(anio);
}

Lectura leerCsv(const QByteArray& datos, int anio, int tipo)
{
    std::vector<csv::Fila> filas;
    try {
        filas = csv::leer(datos).filas;
    } catch (const csv::ErrorCsv& e) {
        throw ErrorFichero(e.message());
    }
    Lectura l;
    for (const csv::Fila& fila : filas) {
        const QStringList& c = fila.campos;
        const QDate d = oficiales::fechaDeTexto(c.at(0));
        if (!d.isValid()) {
            // Only the first row may be a header, and only when its first field is "fecha"; any
            // other unreadable date throws.
            if (&fila == &filas.front() && c.at(0).compare(QStringLiteral("fecha"), Qt::CaseInsensitive) == 0)
                continue; // the header
            throw ErrorFichero(QStringLiteral("Fila %1: «%2» no es una fecha (dd/mm/aaaa o aaaa-mm-dd).")
                                   .arg(fila.numero)
                                   .arg(recortado(c.at(0), 40)));
        }
        int tipoDia = tipo;
        // An absent or empty third column keeps the caller's tipo.
        if (c.size() > 2 && !c.at(2).isEmpty()) {
            bool ok = false;
            tipoDia = c.at(2).toInt(&ok);
            // The type is checked before the year filter, so a bad type in a row of another year
            // still fails the file.
            if (!ok || tipoDia < 0 || tipoDia > festivos::kAbierto)
                throw ErrorFichero(QStringLiteral("Fila %1: el tipo «%2» no es 0, 1, 2 ni 3.")
                                       .arg(fila.numero)
                                       .arg(recortado(c.at(2), 40)));
        }
        if (d.year() != anio) {
            ++l.deOtrosAnios;
            continue;
        }
        // A missing name becomes "Festivo"; longer names are cut at 80 characters.
        const QString nombre = c.size() > 1 && !c.at(1).isEmpty() ? recortado(c.at(1), 80) : QStringLiteral("Festivo");
        l.dias.push_back({d, tipoDia, nombre});
    }
    sinDias(l, anio);
    terminar(l);
    return l;
}

Lectura leer(const QString& ruta, int anio, int tipo)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorFichero(QStringLiteral("No se puede leer el fichero %1: %2").arg(ruta, f.errorString()));
    const QByteArray datos = f.readAll();
    // The content decides first, and a .ics suffix alone also sends the data to leerIcs, which
    // refuses it when the content lacks the iCalendar start.
    if (pareceIcs(datos) || QFileInfo(ruta).suffix().compare(QStringLiteral("ics"), Qt::CaseInsensitive) == 0)
        return leerIcs(datos, anio, tipo);
    return leerCsv(datos, anio, tipo);
}

} // namespace ficherofestivos
