// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/RutaDatos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString rutaDatos(const QString& nombre)
{
    const QDir programa(QCoreApplication::applicationDirPath());
    // Searched in this order, and the first existing regular file wins: the executable's folder,
    // ../share/quorvel beside it, then the two folders fixed at build time.
    const QStringList carpetas = {programa.path(), programa.filePath(QStringLiteral("../share/quorvel")),
                                  QString::fromUtf8(QUORVEL_DATOS_INSTALADOS), QString::fromUtf8(QUORVEL_DATOS_FUENTE)};
    for (const QString& carpeta : carpetas) {
        const QString ruta = QDir(carpeta).filePath(nombre);
        if (QFileInfo(ruta).isFile())
            return QDir::cleanPath(ruta);
    }
    // An empty string means no folder held the file.
    return {};
}
