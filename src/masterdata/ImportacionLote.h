// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/ModoLote.h"

#include <QString>

// quorvel-lote --importar FICHERO [--base FICHERO] [--comprobar] [--parcial] and
// quorvel-lote --exportar FICHERO [--empresa ID] [--base FICHERO]. Exit status as the other modes: 0 done,
// 1 refused rows or a failed step, 2 bad arguments, 3 database, company or file not available.
lote::Modo modoImportacion();

extern const QString kAyudaImportacion;
