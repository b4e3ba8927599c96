// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/ModoLote.h"

#include <QString>

// The unattended batch's first mode: the PDF run of one centre or of every centre of a company, from the
// command line, and with --enviar the mail of what it wrote. Exit status: 0 done, 1 the run failed or was
// refused, 2 bad arguments, 3 database, company or centre not available.
lote::Modo modoHojas();

extern const QString kAyudaLote;
