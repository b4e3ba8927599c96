// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Arranque.h"

#include "base/Interaccion.h"
#include "data/TMD.h"
#include "sheets/TFormCopias.h"
#include "sheets/TFormPral.h"
#include "store/StoreError.h"

#include <QStringList>
#include <QTextStream>

namespace {

// A damaged file at start: the clerk is told which copy is the latest good one and may put it back. True when
// it was put back, so the window can be tried again.
bool ofrecerCopia(TMD& md, const copias::BaseDanada& danada)
{
    const std::optional<copias::Copia>& ultima = danada.ultimaBuena();
    if (!ultima) {
        Interaccion::actual().error(nullptr, danada.message());
        return false;
    }
    if (!Interaccion::actual().confirmar(nullptr,
                                         danada.message() + QStringLiteral("\n\n") + TFormCopias::preguntaDanada(),
                                         QStringLiteral("Base de datos dañada")))
        return false;
    try {
        const copias::Copia aparte =
            copias::restaurarFichero(md.rutaBaseDatos(), danada.carpeta(), ultima->ruta, md.ahora());
        Interaccion::actual().mensaje(nullptr, TFormCopias::textoRestaurada(*ultima, aparte));
        return true;
    } catch (const copias::ErrorCopia& e) {
        Interaccion::actual().error(nullptr, e.message());
    }
    return false;
}

} // namespace

std::unique_ptr<TFormPral> crearVentanaPrincipal(TMD& md)
{
    bool restaurada = false;
    for (;;) {
        try {
            auto ventana = std::make_unique<TFormPral>(md);
            // The program works without the day's copy, but the clerk must know it was not made.
            if (!md.avisoCopia().isEmpty())
                Interaccion::actual().mensaje(nullptr, md.avisoCopia());
            return ventana;
        } catch (const copias::BaseDanada& e) {
            // One restore only: a copy that passed its check and still fails is a fault of another kind.
            if (restaurada || !ofrecerCopia(md, e))
                return nullptr;
            restaurada = true;
        } catch (const store::StoreError& e) {
            Interaccion::actual().error(
                nullptr,
                QStringLiteral("No se puede abrir la base de datos %1:\n%2").arg(md.rutaBaseDatos(), e.message()));
            return nullptr;
        }
    }
}

int leerArgumentosVentana(const QStringList& argumentos, QString& base, QTextStream& salida, QTextStream& errores)
{
    static const QString uso = QStringLiteral("Uso: quorvel [--base FICHERO]\n");
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& arg = argumentos.at(i);
        if (arg == QStringLiteral("--help") || arg == QStringLiteral("-h") || arg == QStringLiteral("--ayuda")) {
            salida << uso
                   << QStringLiteral("\nAbre Quorvel con la base de datos FICHERO, que se crea si no existe. Sin "
                                     "--base usa Quorvel.abs junto al programa si en esa carpeta se puede "
                                     "escribir; si no, el de la carpeta de datos del usuario "
                                     "(~/.local/share/Quorvel).\n");
            salida.flush();
            return 0;
        }
        if (arg == QStringLiteral("--base") && i + 1 < argumentos.size() && !argumentos.at(i + 1).isEmpty() &&
            base.isEmpty()) {
            base = argumentos.at(++i);
            continue;
        }
        if (arg == QStringLiteral("--base"))
            errores << (base.isEmpty() ? QStringLiteral("Falta el fichero de --base.\n")
                                       : QStringLiteral("La opción --base aparece dos veces.\n"));
        else
            errores << QStringLiteral("Opción desconocida: «%1».\n").arg(arg);
        errores << uso;
        errores.flush();
        return 2;
    }
    return -1;
}
