// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Ventanas.h"

#include <QHeaderView>
#include <QScreen>
#include <QTableView>

QTableView* crearRejilla(const QString& nombre, QAbstractItemModel* modelo, QWidget* padre)
{
    auto* rejilla = new QTableView(padre);
    rejilla->setObjectName(nombre);
    rejilla->setModel(modelo);
    // No user action starts editing. Editing happens only through an explicit edit() call on the
    // view, even when the model marks a column editable.
    rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rejilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    rejilla->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view belongs to `padre`. The model stays owned by the caller.
    rejilla->verticalHeader()->hide();
    rejilla->horizontalHeader()->setStretchLastSection(true);
    return rejilla;
}

void centrarEnPantalla(QWidget* ventana)
{
    // Uses the window's current size, so call it after the window has its final size. Without a
    // screen, the window is not moved.
    if (const QScreen* pantalla = ventana->screen())
        ventana->move(pantalla->availableGeometry().center() - QPoint(ventana->width() / 2, ventana->height() / 2));
}
