// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/ElegirCarpeta.h"

#include "base/Interaccion.h"

#include <QDir>

// An empty answer is taken as cancel. Otherwise the folder is made absolute and returned with the
// platform's separators.
bool ElegirCarpeta(QWidget* padre, const QString& titulo, QString& carpeta)
{
    const QString elegida = Interaccion::actual().elegirCarpeta(padre, titulo, QString());
    carpeta = elegida.isEmpty() ? QString() : QDir::toNativeSeparators(QDir(elegida).absolutePath());
    return !carpeta.isEmpty();
}
