// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/ModoLote.h"

#include <QString>
#include <QStringList>
#include <vector>

class QTextStream;

// Every mode of quorvel-lote, in the order they are asked for: the first whose option is given runs; the PDF run
// of the sheets, which has none, runs when no other is asked for.
std::vector<lote::Modo> modosLote();

// The unattended batch: runs the mode the arguments ask for and returns the process exit status: 0 done,
// 1 the run failed or was refused, 2 bad arguments, 3 database, company, centre or calendar not available.
int ejecutarLote(const QStringList& argumentos, const QString& baseDefecto, QTextStream& salida, QTextStream& errores);
