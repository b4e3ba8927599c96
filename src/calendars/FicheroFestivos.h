// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calendars/FestivosOficiales.h"
#include "store/ErrorQuorvel.h"

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

// Holidays read from a file a town or a clerk provides: an iCalendar file (.ics) of all-day events, or a
// CSV of "fecha;nombre[;tipo]" rows.
namespace ficherofestivos {

class ErrorFichero : public ErrorQuorvel
{
public:
    using ErrorQuorvel::ErrorQuorvel;
};

struct Lectura
{
    std::vector<oficiales::Festivo> dias; // of the year asked for, in date order, each day once
    int deOtrosAnios = 0;                 // days the file gives for other years
    int conHora = 0;                      // events with a time of day, which are no holidays
    QStringList sinDesarrollar;           // events whose days could not be worked out, each named
    QStringList avisos;                   // other things the clerk should know before applying
    // Of the file's other years with single events, the one with the most days, when compared.
    int anioComparado = 0;
    int diasAnioComparado = 0;
};

// The days of year `anio`; those without a type of their own get `tipo`. Throws ErrorFichero with a
// Spanish text when the file cannot be read, is malformed or holds no day of that year.
Lectura leer(const QString& ruta, int anio, int tipo);
Lectura leerIcs(const QByteArray& datos, int anio, int tipo);
Lectura leerCsv(const QByteArray& datos, int anio, int tipo);

// "El fichero da N días de AAAA…" when the year asked for has fewer days than another year of the file
// (a town's file that stops giving its movable days); empty otherwise.
QString avisoMenosDias(const Lectura& l, int anio);

// Shared by both readers.
bool pareceIcs(const QByteArray& datos);
void sinDias(const Lectura& l, int anio);
// A value of the file quoted in a message: at most `largo` characters, cut with "…".
QString recortado(const QString& texto, int largo);

} // namespace ficherofestivos
