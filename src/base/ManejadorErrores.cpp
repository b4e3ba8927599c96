// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ManejadorErrores.h"

#include "base/Interaccion.h"
#include "store/ErrorQuorvel.h"

namespace errores {

// The handlers are tried in order, so the program's own errors give their user text before any
// standard exception is matched; anything else gets a fixed Spanish text.
QString textoDe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ErrorQuorvel& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Error inesperado");
    }
}

void mostrar(QWidget* padre, std::exception_ptr error)
{
    Interaccion::actual().error(padre, textoDe(error));
}

} // namespace errores
