// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/TFormEditor.h"

#include "base/Interaccion.h"
#include "base/ManejadorErrores.h"
#include "base/Ventanas.h"
#include "data/TMD.h"
#include "masterdata/Maestros.h"
#include "store/Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Derived editors add their fields after this body runs, through campo and casilla, which rely on
// m_formulario being built here.
TFormEditor::TFormEditor(TMD& md, const QString& titulo, QWidget* parent)
    : QDialog(parent), m_md(md), m_db(md.Quorvel())
{
    setWindowTitle(titulo);
    setModal(true);
    auto* columna = new QVBoxLayout(this);
    m_lOperacion = new QLabel(this);
    m_lOperacion->setObjectName(QStringLiteral("LOperacion"));
    QFont negrita = m_lOperacion->font();
    negrita.setBold(true);
    negrita.setPointSizeF(negrita.pointSizeF() * 1.2);
    m_lOperacion->setFont(negrita);
    m_lOperacion->setStyleSheet(QStringLiteral("color: #0000ff"));
    columna->addWidget(m_lOperacion);
    m_formulario = new QFormLayout();
    m_formulario->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    columna->addLayout(m_formulario);

    // The navigator's layout is created on m_navegador before any button, because botonNavegador
    // adds each button through m_navegador->layout(); the leading stretch pushes the buttons to
    // the right.
    m_navegador = new QWidget(this);
    m_navegador->setObjectName(QStringLiteral("DBNavigator1"));
    auto* botones = new QHBoxLayout(m_navegador);
    botones->setContentsMargins(0, 6, 0, 0);
    botones->addStretch(1);
    m_botGrabar = botonNavegador(QStringLiteral("BotGrabar"), QStringLiteral("&Grabar"));
    m_botCancelar = botonNavegador(QStringLiteral("BotCancelar"), QStringLiteral("Cancelar"));
    columna->addWidget(m_navegador);
    // The dialog takes the size its layout asks for and cannot be resized by hand, so rows that
    // aviso shows or hides make it grow or shrink.
    columna->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_botGrabar, &QPushButton::clicked, this, [this] { BotGrabarClick(); });
    connect(m_botCancelar, &QPushButton::clicked, this, [this] { BotCancelarClick(); });
}

QLineEdit* TFormEditor::campo(const QString& nombre, const QString& texto, int ancho, bool mayusculas)
{
    QLineEdit* e = nuevoCampo(nombre, ancho, mayusculas);
    // The label is named "Label" followed by `nombre` and is the field's buddy, so its mnemonic
    // moves focus to the field.
    m_formulario->addRow(etiqueta(nombre, texto, e), e);
    return e;
}

QLabel* TFormEditor::etiqueta(const QString& nombre, const QString& texto, QWidget* campo)
{
    auto* rotulo = new QLabel(texto, this);
    rotulo->setObjectName(QStringLiteral("Label") + nombre);
    rotulo->setBuddy(campo);
    return rotulo;
}

QLabel* TFormEditor::aviso(QLineEdit* campo, QString (*comprobar)(const QString&))
{
    auto* nota = new QLabel(this);
    nota->setObjectName(QStringLiteral("LAviso") + campo->objectName());
    nota->setStyleSheet(QStringLiteral("color: #b00000"));
    int fila = -1;
    QFormLayout::ItemRole papel;
    m_formulario->getWidgetPosition(campo, &fila, &papel);
    // The note gets a new row of its own right below the field's row, with an empty label.
    m_formulario->insertRow(fila + 1, QString(), nota);
    // The whole row goes, so a passing field leaves no gap under it.
    m_formulario->setRowVisible(nota, false);
    // textChanged also fires on a programmatic setText, so values put in by cargar are checked as
    // well as typed ones.
    connect(campo, &QLineEdit::textChanged, nota, [this, nota, comprobar](const QString& texto) {
        const QString problema = comprobar(texto);
        nota->setText(problema);
        m_formulario->setRowVisible(nota, !problema.isEmpty());
    });
    return nota;
}

QLabel* TFormEditor::contador(QLineEdit* campo, int limite, const QString& rotulo)
{
    // 32767 is QLineEdit's default maximum; it lifts any limit nuevoCampo set from `ancho`, so an
    // over-long paste is kept whole and only flagged.
    campo->setMaxLength(32767);
    auto* nota = new QLabel(this);
    nota->setObjectName(QStringLiteral("LQuedan") + campo->objectName());
    int fila = -1;
    QFormLayout::ItemRole papel;
    m_formulario->getWidgetPosition(campo, &fila, &papel);
    // Only a field placed directly in a field cell is moved; otherwise the note is left unplaced
    // for the caller.
    if (fila >= 0 && papel == QFormLayout::FieldRole) {
        // Beside the field rather than under it, so an editor with many limited fields keeps its height.
        QLayoutItem* solo = m_formulario->itemAt(fila, QFormLayout::FieldRole);
        m_formulario->removeItem(solo);
        // Deleting the removed layout item frees only its wrapper, not the field, which goes on
        // into the new row layout.
        delete solo;
        auto* junto = new QHBoxLayout();
        junto->addWidget(campo);
        junto->addWidget(nota);
        junto->addStretch(1);
        m_formulario->setLayout(fila, QFormLayout::FieldRole, junto);
    }
    const auto poner = [nota, limite](const QString& texto) {
        const auto largo = texto.size();
        // With limit 40, 35 typed characters give "Quedan 5 de 40 caracteres" in gray and 45 give
        // "Sobran 5 caracteres (caben 40)" in red.
        if (largo <= limite) {
            nota->setText(QStringLiteral("Quedan %1 de %2 caracteres").arg(limite - largo).arg(limite));
            nota->setStyleSheet(QStringLiteral("color: gray"));
        } else {
            nota->setText(QStringLiteral("Sobran %1 caracteres (caben %2)").arg(largo - limite).arg(limite));
            nota->setStyleSheet(QStringLiteral("color: #b00000"));
        }
    };
    // Run once now, since textChanged only reports later changes.
    poner(campo->text());
    connect(campo, &QLineEdit::textChanged, nota, poner);
    // Kept so BotGrabarClick can refuse an over-long value before anything is stored.
    m_limites.push_back({campo, limite, rotulo});
    return nota;
}

QLineEdit* TFormEditor::nuevoCampo(const QString& nombre, int ancho, bool mayusculas)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(nombre);
    // Widths count in the width of a "W"; at 10 px per letter, ancho 2 gives 10*3+16 = 46 px and
    // ancho 5 gives 66 px.
    const int letra = e->fontMetrics().horizontalAdvance(QLatin1Char('W'));
    if (ancho > 0 && ancho <= 10) {
        // Short codes get a short box, so its size tells how much it takes.
        e->setMaxLength(ancho);
        e->setFixedWidth(letra * std::max(ancho, 3) + 16);
    } else if (ancho > 0) {
        e->setMaxLength(ancho);
        // Longer fields start at three quarters of their length, capped at 40 letters: ancho 60 at
        // 10 px gives 10*40*3/4+12 = 312 px. With no ancho a field is 30 letters wide and has no
        // length limit.
        e->setMinimumWidth(letra * std::min(ancho, 40) * 3 / 4 + 12);
    } else {
        e->setMinimumWidth(letra * 30);
    }
    if (mayusculas) {
        // textEdited fires only for the user's own edits, so the setText below does not trigger it
        // again; the cursor is restored because setText moves it to the end.
        connect(e, &QLineEdit::textEdited, e, [e](const QString& texto) {
            const QString capitales = maestros::mayusculas(texto);
            if (capitales != texto) {
                const int cursor = e->cursorPosition();
                e->setText(capitales);
                e->setCursorPosition(cursor);
            }
        });
    }
    return e;
}

void TFormEditor::soloLectura(QLineEdit* campo, Qt::FocusPolicy foco)
{
    campo->setReadOnly(true);
    campo->setFocusPolicy(foco);
    QPalette paleta = campo->palette();
    // The base colour becomes the window colour, so the field looks like shown text rather than a
    // box to type in.
    paleta.setColor(QPalette::Base, paleta.color(QPalette::Window));
    campo->setPalette(paleta);
}

QCheckBox* TFormEditor::casilla(const QString& nombre, const QString& texto)
{
    auto* c = new QCheckBox(texto, this);
    c->setObjectName(nombre);
    m_formulario->addRow(QString(), c);
    return c;
}

QPushButton* TFormEditor::botonNavegador(const QString& nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, m_navegador);
    b->setObjectName(nombre);
    // Enter in a field must never press a button by itself.
    b->setAutoDefault(false);
    m_navegador->layout()->addWidget(b);
    return b;
}

void TFormEditor::ponerOperacion(const QString& texto)
{
    m_lOperacion->setText(texto);
}

QWidget* TFormEditor::controlDe(const QString&)
{
    // Without an override no control gets the focus after a refusal.
    return nullptr;
}

void TFormEditor::mostrarMensaje(const QString& texto)
{
    Interaccion::actual().mensaje(this, texto);
}

bool TFormEditor::intentarPaso(const std::function<void()>& paso)
{
    try {
        paso();
        return true;
    } catch (const maestros::Rechazo& r) {
        mostrarMensaje(r.message());
        // Focus moves only when controlDe gives an enabled control for the refused field.
        if (QWidget* w = controlDe(r.campo()); w && w->isEnabled())
            w->setFocus();
    } catch (const store::StoreError&) {
        // Told as the general handler tells it, so one cause reads the same wherever it happens.
        errores::mostrar(this, std::current_exception());
    }
    return false;
}

void TFormEditor::BotGrabarClick()
{
    // With no record loaded nothing is stored; the window just closes.
    if (!m_hayRegistro) {
        accept();
        return;
    }
    // Limits are checked in the order contador registered them; the first over-long field is
    // named, as in "El nombre del centro tiene 45 caracteres y caben 40", and takes the focus,
    // with nothing stored.
    for (const Limite& l : m_limites) {
        if (l.campo->text().size() > l.limite) {
            mostrarMensaje(QStringLiteral("%1 tiene %2 caracteres y caben %3")
                               .arg(l.rotulo)
                               .arg(l.campo->text().size())
                               .arg(l.limite));
            l.campo->setFocus();
            return;
        }
    }
    errores::protegido(this, [this] {
        // Only a successful grabar closes the window; after a refusal or store error it stays open
        // with what was typed.
        if (intentar([this] { grabar(); }))
            accept();
    });
}

void TFormEditor::BotCancelarClick()
{
    reject();
}

QStringList TFormEditor::estadoCampos() const
{
    QStringList estado;
    // The snapshot is ordered by kind, then by child order; checkboxes count as "1" or "0". Two
    // snapshots are equal only when every value matches.
    for (const QLineEdit* e : findChildren<QLineEdit*>())
        estado << e->text();
    for (const QCheckBox* c : findChildren<QCheckBox*>())
        estado << QString::number(c->isChecked());
    for (const QComboBox* c : findChildren<QComboBox*>())
        estado << c->currentText();
    return estado;
}

void TFormEditor::marcarSinCambios()
{
    m_estadoGuardado = estadoCampos();
}

bool TFormEditor::hayCambios() const
{
    // Without a loaded record nothing counts as changed, so closing an editor whose record was not
    // found asks nothing.
    return m_hayRegistro && estadoCampos() != m_estadoGuardado;
}

void TFormEditor::reject()
{
    if (!hayCambios()) {
        QDialog::reject();
        return;
    }
    // Yes goes through BotGrabarClick, which closes only when storing succeeds; Cancel leaves the
    // window open as it is.
    switch (Interaccion::actual().preguntar(this, textoGuardarCambios())) {
    case Interaccion::Respuesta::Si:
        BotGrabarClick();
        break;
    case Interaccion::Respuesta::No:
        QDialog::reject();
        break;
    case Interaccion::Respuesta::Cancelar:
        break;
    }
}

void TFormEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog shown again after being hidden keeps its typed values instead of loading again.
    if (m_cargado)
        return;
    m_cargado = true;
    centrarEnPantalla(this);
    errores::protegido(this, [this] {
        m_hayRegistro = cargar();
        // The baseline is taken after loading, so the loaded values themselves do not count as
        // changes.
        marcarSinCambios();
        if (!m_hayRegistro) {
            mostrarMensaje(textoNoEncontrada());
            // Only the line edits and Grabar are disabled; checkboxes and combo boxes stay as they
            // are.
            for (QLineEdit* e : findChildren<QLineEdit*>())
                e->setEnabled(false);
            m_botGrabar->setEnabled(false);
        }
    });
}

void TFormEditor::keyPressEvent(QKeyEvent* event)
{
    // Enter moves on to the next field, as a clerk expects; it neither stores nor closes.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Returning here also keeps QDialog from pressing a default button on Enter.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
