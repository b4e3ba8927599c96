// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/TFormDatosDudosos.h"

#include "base/Ventanas.h"
#include "masterdata/DatosDudosos.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormDatosDudosos::TFormDatosDudosos(store::Database& db, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDatosDudosos"));
    setWindowTitle(QStringLiteral("Datos dudosos"));
    setModal(true);
    auto* columna = new QVBoxLayout(this);
    // The list is read once, here; the dialog shows that moment and is not refreshed while it
    // stays open.
    const QStringList lineas = datosDudosos(db);
    // The count in the summary is the number of lines returned. With no lines the label takes
    // textoSinDudas and the memo stays empty.
    auto* rotulo = new QLabel(lineas.isEmpty() ? textoSinDudas()
                                               : QStringLiteral("%1 registros con un identificador que no pasa su "
                                                                "comprobación o que falta en la hoja:")
                                                     .arg(lineas.size()),
                              this);
    rotulo->setObjectName(QStringLiteral("LResumen"));
    columna->addWidget(rotulo);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("MemoDudosos"));
    m_memo->setReadOnly(true);
    m_memo->setPlainText(lineas.join(u'\n'));
    m_memo->setMinimumSize(720, 360);
    // Stretch factor 1 gives the memo all extra height above its 720 by 360 minimum.
    columna->addWidget(m_memo, 1);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Close, this);
    botones->button(QDialogButtonBox::Close)->setText(QStringLiteral("Cerrar"));
    // The Close button has the reject role, so pressing it ends the dialog through reject, as
    // Escape does.
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    columna->addWidget(botones);
    // Centred only after every widget is in place, so the size used is the final one.
    centrarEnPantalla(this);
}
