// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/Pral.h"

#include <QLocale>

namespace pral {

QDate primerDia(QDate dia)
{
    return QDate(dia.year(), dia.month(), 1);
}

QDate mesSiguiente(QDate dia)
{
    // Goes through the first day so that 31 January gives 1 February, not a clamped end of
    // February; mesAnterior does the same.
    return primerDia(dia).addMonths(1);
}

QDate mesAnterior(QDate dia)
{
    return primerDia(dia).addMonths(-1);
}

QString textoMes(QDate dia)
{
    // Built once, on the first call; the month names stay Spanish whatever the system locale is.
    static const QLocale espanol(QLocale::Spanish, QLocale::Spain);
    return espanol.toString(dia, QStringLiteral("MMMM / yyyy"));
}

Colores coloresPorCodigo()
{
    Colores colores;
    // Fills slots 0-3 in order, so colorDia indexes the array directly by code.
    for (int codigo = 0; codigo < int(colores.size()); ++codigo)
        colores[std::size_t(codigo)] = festivos::colorCodigo(codigo);
    return colores;
}

QColor colorDia(QDate dia, const festivos::Sombreado& sombreado, std::optional<int> codigo, const Colores& colores)
{
    QColor color = festivos::colorBlanco();
    // A Sunday with domingos on and code 2 with festivos on ends as colores[2].
    if ((sombreado.sabados && dia.dayOfWeek() == Qt::Saturday) || (sombreado.domingos && dia.dayOfWeek() == Qt::Sunday))
        color = festivos::colorSombreado();
    // A code outside the table leaves the day as the weekend rules made it.
    if (sombreado.festivos && codigo && *codigo >= 0 && *codigo < int(colores.size()))
        color = colores[std::size_t(*codigo)];
    return color;
}

} // namespace pral
