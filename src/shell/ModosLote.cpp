// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ModosLote.h"

#include "base/CopiasLote.h"
#include "calendars/FestivosLote.h"
#include "calendars/PlanFestivosLote.h"
#include "mail/EnvioLote.h"
#include "masterdata/ImportacionLote.h"
#include "sheets/Lote.h"

#include <QTextStream>

std::vector<lote::Modo> modosLote()
{
    return {modoPlanFestivos(), modoImportacion(), modoFestivos(), modoEnvio(), modoHojas()};
}

int ejecutarLote(const QStringList& argumentos, const QString& baseDefecto, QTextStream& salida, QTextStream& errores)
{
    // Creating, copying and restoring handle the file itself rather than an open base (creating must not find
    // one, a restore must be alone with it), so they stand before the modes, which all open theirs.
    if (esCopiasLote(argumentos))
        return argumentos.contains(QStringLiteral("--copia"))
                   ? ejecutarCopiaLote(argumentos, baseDefecto, salida, errores)
                   : ejecutarRestaurarLote(argumentos, baseDefecto, salida, errores);
    const bool ayuda = argumentos.contains(QStringLiteral("--help"));
    if (lote::pide(argumentos, QStringLiteral("crear")) && !ayuda)
        return lote::crearBase(argumentos, baseDefecto, salida, errores);
    const int estado = lote::ejecutar(modosLote(), argumentos, baseDefecto, salida, errores);
    // The general help ends with the copies' lines.
    if (ayuda && argumentos.size() == 1)
        salida << Qt::endl << kAyudaCopias;
    return estado;
}
