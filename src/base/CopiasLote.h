// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QTextStream;

// quorvel-lote --copia [--base FICHERO]: a checked copy of the file now, its path on the output.
// quorvel-lote --restaurar COPIA [--base FICHERO]: the copy in place of the file, the file kept aside first.
// Exit status: 0 done, 1 failed or refused (another copy of the program has the file open), 2 bad arguments,
// 3 database or copy not available (a damaged database included).
bool esCopiasLote(const QStringList& argumentos);
int ejecutarCopiaLote(const QStringList& argumentos, const QString& baseDefecto, QTextStream& salida,
                      QTextStream& errores);
int ejecutarRestaurarLote(const QStringList& argumentos, const QString& baseDefecto, QTextStream& salida,
                          QTextStream& errores);

extern const QString kAyudaCopias;
