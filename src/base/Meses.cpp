// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Meses.h"

namespace meses {

const QString kTextoFueraDeLimites = QStringLiteral("Los meses deben estar entre enero de 1900 y diciembre de 9999");
const QString kTextoFinAnterior = QStringLiteral("El último mes no puede ser anterior al primero");
// Built from kMaximo, a compile-time constant, so this text holds the real limit even during
// static initialisation.
const QString kTextoIntervaloLargo = QStringLiteral("El intervalo no puede pasar de %1 meses").arg(kMaximo);

QDate primero()
{
    return QDate(1900, 1, 1);
}

QDate ultimo()
{
    return QDate(9999, 12, 1);
}

bool permitido(QDate mes)
{
    // The upper bound is exclusive: 1 January 10000, so every day of December 9999 passes while
    // the first day after it fails.
    return mes.isValid() && mes >= primero() && mes < ultimo().addMonths(1);
}

int cuantos(QDate inicio, QDate fin)
{
    // Only year and month count; for example, inicio 15 March 2020 and fin 2 February 2021 give
    // 1*12 + 2 - 3 + 1 = 12.
    return (fin.year() - inicio.year()) * 12 + fin.month() - inicio.month() + 1;
}

QString comprobar(QDate inicio, QDate fin)
{
    if (!permitido(inicio) || !permitido(fin))
        return kTextoFueraDeLimites;
    // Zero or negative whenever the end month comes before the start month.
    if (cuantos(inicio, fin) < 1)
        return kTextoFinAnterior;
    if (cuantos(inicio, fin) > kMaximo)
        return kTextoIntervaloLargo;
    return {};
}

} // namespace meses
