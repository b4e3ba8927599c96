// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/ModoLote.h"

#include <QString>

// quorvel-lote --plan-festivos --empresa ID --mes AAAAMM [--base FICHERO] [--carpeta DIR]: the holiday
// plan of a company's centres as one PDF file. Deletes nothing. Exit status as the sheet batch:
// 0 done, 1 failed, 2 bad arguments, 3 database or company not available.
lote::Modo modoPlanFestivos();

extern const QString kAyudaPlanFestivos;
