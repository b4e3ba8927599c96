// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/ModoLote.h"

#include <QString>

// quorvel-lote --festivos-oficiales --comunidad XX --anio AAAA [--calendario N] [--comprobar] and
// quorvel-lote --importar-festivos FICHERO --anio AAAA [--calendario N] [--tipo 0..3] [--reemplazar]
// [--comprobar]: the days are printed, then written in one transaction unless --comprobar is given.
// Exit status: 0 done, 1 failed, 2 bad arguments (unknown community or year included), 3 database or
// calendar not available.
lote::Modo modoFestivos();

extern const QString kAyudaFestivos;
