// SPDX-License-Identifier: GPL-3.0-or-later
// The company, centre and worker lists of the main window: loading them and reacting to the user's choice.
#include "sheets/TFormPral.h"

#include "data/Constantes.h"
#include "data/TMD.h"
#include "sheets/ListasSeleccion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

// Returns the entry the list's text names, or -1. For example, index 2 showing its own text gives
// 2; typed "madrid" finds "MADRID" because a fixed-string match ignores case but needs the whole
// entry; "MAD" gives -1.
int TFormPral::posicion(const QComboBox* lista)
{
    // The list's own choice counts while its text is that entry; typed text counts only when it names a
    // whole entry.
    const QString texto = lista->currentText();
    const int actual = lista->currentIndex();
    if (actual >= 0 && lista->itemText(actual) == texto)
        return actual;
    return lista->findText(texto, Qt::MatchFixedString);
}

QStringList TFormPral::entradas(const QComboBox* lista)
{
    QStringList todas;
    for (int i = 0; i < lista->count(); ++i)
        todas << lista->itemText(i);
    return todas;
}

// Both calls are needed: clearing the items does not by itself guarantee the edit text is empty.
void TFormPral::vaciar(QComboBox* lista)
{
    lista->clear();
    lista->clearEditText();
}

// Leaves no entry chosen and no text; callers pick an index afterwards if they want one.
void TFormPral::llenar(QComboBox* lista, const QStringList& entradas)
{
    vaciar(lista);
    lista->addItems(entradas);
    lista->setCurrentIndex(-1);
    lista->clearEditText();
}

// Loads the chain: the companies, then the first company's centres, then the first centre's
// workers. m_idsEmpresas matches the list entries position by position.
void TFormPral::BotCargaEmpresasClick()
{
    QList<qint64> ids;
    const QStringList nombres = entradasEmpresas(m_db, &ids);
    vaciar(m_comboEmpresas);
    m_idsEmpresas = ids;
    // The company is reset first, so an empty list leaves none chosen and hides nothing below it;
    // verPrimerPaso then shows the first-step panel.
    m_idEmpresa = 0;
    llenar(m_comboEmpresas, nombres);
    verPrimerPaso();
    if (!nombres.isEmpty()) {
        m_comboEmpresas->setCurrentIndex(0);
        m_idEmpresa = m_idsEmpresas.first();
        BotCargaCentrosClick();
    }
}

void TFormPral::BotCargaCentrosClick()
{
    // m_codigosCentros and m_idsCentros are refilled to match the centre entries by position.
    vaciar(m_comboTrabajadores);
    m_codigosCentros.clear();
    m_idsCentros.clear();
    const QStringList centros = entradasCentros(m_db, m_idEmpresa, &m_codigosCentros, &m_idsCentros);
    vaciar(m_comboCentros);
    m_codCentro.clear();
    llenar(m_comboCentros, centros);
    vaciar(m_comboTrabajadores);
    if (!centros.isEmpty()) {
        m_comboCentros->setCurrentIndex(0);
        m_codCentro = codigoCentroEn(0);
        BotCargaTrabajadoresClick();
    }
}

void TFormPral::BotCargaTrabajadoresClick()
{
    vaciar(m_comboTrabajadores);
    const QStringList trabajadores = entradasTrabajadores(m_db, m_codCentro);
    llenar(m_comboTrabajadores, trabajadores);
    if (!trabajadores.isEmpty())
        m_comboTrabajadores->setCurrentIndex(0);
}

// Runs as the user types: it puts the text into capitals, keeping the cursor where it was, then
// chooses a whole matching entry and runs that list's change handler.
void TFormPral::textoEscrito(QComboBox* lista)
{
    // Names are stored in capitals, so typed letters become capitals.
    QLineEdit* edicion = lista->lineEdit();
    const QString mayusculas = edicion->text().toUpper();
    if (mayusculas != edicion->text()) {
        const int cursor = edicion->cursorPosition();
        edicion->setText(mayusculas);
        edicion->setCursorPosition(cursor);
    }
    // Typing a whole entry chooses it, as picking it would.
    const int elegida = posicion(lista);
    if (elegida >= 0 && elegida != lista->currentIndex()) {
        const QString texto = lista->currentText();
        // Choosing the index replaces the edit text with the entry's own text, so the typed text
        // is put back to keep what the user sees.
        lista->setCurrentIndex(elegida);
        lista->setEditText(texto);
    }
    // Any list other than companies and centres is treated as the worker list.
    if (lista == m_comboEmpresas)
        ComboEmpresasChange();
    else if (lista == m_comboCentros)
        ComboCentrosChange();
    else
        ComboTrabajadoresChange();
}

void TFormPral::ComboEmpresasChange()
{
    const int elegida = posicion(m_comboEmpresas);
    // The bound check keeps a position past the stored ids from reading outside them.
    if (elegida >= 0 && elegida < m_idsEmpresas.size()) {
        m_idEmpresa = m_idsEmpresas.at(elegida);
        m_md.IdEmpresaActiva = m_idEmpresa;
        vaciar(m_comboCentros);
        vaciar(m_comboTrabajadores);
        // Loading the centres picks the first one; the centre change then sets the all-centres
        // option from the new list and loads that centre's workers.
        BotCargaCentrosClick();
        ComboCentrosChange();
    } else {
        // No company is current: nothing below it either, and the active company stays as it was.
        m_idEmpresa = 0;
        vaciar(m_comboCentros);
        vaciar(m_comboTrabajadores);
        m_codCentro.clear();
        marcar(m_ckTodosCentros, false);
        m_ckTodosCentros->setEnabled(false);
    }
    if (m_comboTrabajadores->count() == 0) {
        marcar(m_ckTodosTrabajadores, false);
        m_ckTodosTrabajadores->setEnabled(false);
    } else {
        m_ckTodosTrabajadores->setEnabled(true);
    }
}

// The code comes from m_codigosCentros at that position, or from the entry's own text when no
// stored code exists there; outside the list it is empty.
QString TFormPral::codigoCentroEn(int posicion) const
{
    if (posicion < 0 || posicion >= m_comboCentros->count())
        return {};
    return m_codigosCentros.value(posicion, codigoEntrada(m_comboCentros->itemText(posicion)));
}

void TFormPral::ComboCentrosChange()
{
    const int elegida = posicion(m_comboCentros);
    m_codCentro = codigoCentroEn(elegida);
    // Unticking goes through marcar, so the all-centres handler also runs and re-enables the
    // lists.
    if (m_comboCentros->count() == 0) {
        marcar(m_ckTodosCentros, false);
        m_ckTodosCentros->setEnabled(false);
    } else {
        m_ckTodosCentros->setEnabled(true);
    }
    vaciar(m_comboTrabajadores);
    if (!m_codCentro.isEmpty())
        BotCargaTrabajadoresClick();
}

void TFormPral::ComboTrabajadoresChange()
{
    if (m_comboTrabajadores->count() == 0) {
        marcar(m_ckTodosTrabajadores, false);
        m_ckTodosTrabajadores->setEnabled(false);
    } else {
        m_ckTodosTrabajadores->setEnabled(true);
    }
}

void TFormPral::ComboTrabajadoresClick()
{
    // Choosing one worker means printing that worker only.
    marcar(m_ckTodosTrabajadores, false);
}

// Snapshots the choice as stored ids and codes. The options stay unset when their list is empty,
// so recargarListas falls back to the stored settings for them.
TFormPral::Eleccion TFormPral::eleccionActual() const
{
    Eleccion e;
    e.empresa = m_idEmpresa;
    const int centro = m_comboCentros->currentIndex();
    e.centro = centro >= 0 && centro < m_idsCentros.size() ? m_idsCentros.at(centro) : 0;
    const int trabajador = posicion(m_comboTrabajadores);
    if (trabajador >= 0)
        e.trabajador = codigoEntrada(m_comboTrabajadores->itemText(trabajador));
    if (m_comboCentros->count() > 0)
        e.todosCentros = m_ckTodosCentros->isChecked();
    if (m_comboTrabajadores->count() > 0)
        e.todosTrabajadores = m_ckTodosTrabajadores->isChecked();
    return e;
}

// Restores a choice after the lists are reloaded, matching by id or code rather than position,
// since entries may have been added or removed. If an id is gone, the first entry loaded stays
// chosen.
void TFormPral::recargarListas(const Eleccion& antes)
{
    BotCargaEmpresasClick();
    const int empresa = int(m_idsEmpresas.indexOf(antes.empresa));
    if (empresa >= 0)
        m_comboEmpresas->setCurrentIndex(empresa);
    ComboEmpresasChange();
    // For example, a centre with id 7 that is now the third entry gives index 2; centre 0 means
    // none was chosen.
    const int centro = antes.centro == 0 ? -1 : int(m_idsCentros.indexOf(antes.centro));
    if (centro >= 0 && centro != m_comboCentros->currentIndex()) {
        m_comboCentros->setCurrentIndex(centro);
        ComboCentrosChange();
    }
    for (int i = 0; i < m_comboTrabajadores->count() && !antes.trabajador.isEmpty(); ++i) {
        if (codigoEntrada(m_comboTrabajadores->itemText(i)) == antes.trabajador) {
            m_comboTrabajadores->setCurrentIndex(i);
            break;
        }
    }
    // Centres first: ticking every centre ticks every worker.
    const FilaConstantes fila(m_db);
    if (m_ckTodosCentros->isEnabled())
        marcar(m_ckTodosCentros, antes.todosCentros.value_or(fila.logico(QStringLiteral("todoscentros"))));
    if (m_ckTodosTrabajadores->isEnabled())
        marcar(m_ckTodosTrabajadores,
               antes.todosTrabajadores.value_or(fila.logico(QStringLiteral("todostrabajadores"))));
}
