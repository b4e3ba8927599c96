// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ModosLote.h"

#include "calendars/FestivosLote.h"
#include "calendars/PlanFestivosLote.h"
#include "mail/EnvioLote.h"
#include "masterdata/ImportacionLote.h"
#include "sheets/Lote.h"

std::vector<lote::Modo> modosLote()
{
    return {modoPlanFestivos(), modoImportacion(), modoFestivos(), modoEnvio(), modoHojas()};
}

int ejecutarLote(const QStringList& argumentos, const QString& baseDefecto, QTextStream& salida, QTextStream& errores)
{
    // Creating a base is the one run that must not find one, so it stands before the modes, which all open theirs.
    if (lote::pide(argumentos, QStringLiteral("crear")) && !argumentos.contains(QStringLiteral("--help")))
        return crearBase(argumentos, baseDefecto, salida, errores);
    return lote::ejecutar(modosLote(), argumentos, baseDefecto, salida, errores);
}
