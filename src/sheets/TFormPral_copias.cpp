// SPDX-License-Identifier: GPL-3.0-or-later
// Copies of the file and its check (menus Archivo and Mantenimiento).
#include "sheets/TFormPral.h"

#include "base/Interaccion.h"
#include "data/TMD.h"
#include "sheets/TFormCopias.h"
#include "store/Copia.h"

// The dialog is scoped so it is destroyed before FormShow reloads the window, and whether it
// restored a copy is read while it still exists.
void TFormPral::CopiasSeguridadExecute()
{
    bool restaurada = false;
    {
        TFormCopias pantalla(m_md, this);
        pantalla.exec();
        restaurada = pantalla.restaurada();
    }
    if (restaurada)
        FormShow();
}

void TFormPral::ComprobarBaseExecute()
{
    // An empty problem text means the check found nothing.
    const QString problemas = store::comprobarBase(m_db, true);
    if (problemas.isEmpty()) {
        mensaje(QStringLiteral("La base de datos está en buen estado."));
        return;
    }
    const QString carpeta = m_md.carpetaCopias();
    const std::optional<copias::Copia> ultima = copias::ultimaBuena(carpeta, m_md.rutaBaseDatos());
    const QString texto = copias::textoDanada(m_md.rutaBaseDatos(), problemas, ultima, carpeta);
    // With no good copy there is nothing to offer, so only the error is shown.
    if (!ultima) {
        Interaccion::actual().error(this, texto);
        return;
    }
    if (!Interaccion::actual().confirmar(this, texto + QStringLiteral("\n\n") + TFormCopias::preguntaDanada(),
                                         QStringLiteral("Base de datos dañada")))
        return;
    // restaurar returns the copy the damaged file was set aside as, and that copy is named in the
    // message; a busy database is reported, not restored.
    try {
        const copias::Copia aparte = m_md.restaurar(ultima->ruta);
        FormShow();
        mensaje(TFormCopias::textoRestaurada(*ultima, aparte));
    } catch (const copias::BaseOcupada& e) {
        mensaje(e.message());
    }
}
