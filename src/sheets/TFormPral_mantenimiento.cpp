// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's entries into the master data screens.
#include "sheets/TFormPral.h"

#include "base/Interaccion.h"
#include "data/TMD.h"
#include "masterdata/Exportacion.h"
#include "masterdata/Maestros.h"
#include "masterdata/TFormDatosDudosos.h"
#include "masterdata/TFormImportar.h"
#include "masterdata/TFormManCentros.h"
#include "masterdata/TFormManTablas.h"
#include "masterdata/TFormManTrabajadores2.h"
#include "sheets/ListasSeleccion.h"
#include "store/Database.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>

// Snapshots the choice, runs the dialog in its own scope so it is gone before the lists reload,
// then restores the choice. The next two entries follow the same pattern.
void TFormPral::ManTablasExecute()
{
    const Eleccion antes = eleccionActual();
    {
        TFormManTablas tablas(m_md, this);
        tablas.exec();
    }
    recargarListas(antes);
}

void TFormPral::BuscarTrabajadoresExecute()
{
    const Eleccion antes = eleccionActual();
    {
        TFormManTrabajadores2 busqueda(m_md, this);
        busqueda.exec();
    }
    recargarListas(antes);
}

void TFormPral::ManImportarExecute()
{
    const Eleccion antes = eleccionActual();
    {
        TFormImportar importar(m_md, this);
        // The dialog is shown and asked to open a file before its modal loop starts.
        importar.show();
        importar.BotAbrirClick();
        importar.exec();
    }
    recargarListas(antes);
}

void TFormPral::ManExportarExecute()
{
    const QString ruta =
        Interaccion::actual().elegirFichero(this, QStringLiteral("Exportar a hoja de cálculo"),
                                            TFormImportar::textoFiltro(), true, QStringLiteral("quorvel_datos.csv"));
    // An empty path means the file chooser was cancelled.
    if (ruta.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves any existing file as it was.
    QSaveFile f(ruta);
    // The first failing step stops the chain, and errorString reports that step's error.
    if (!f.open(QIODevice::WriteOnly) || f.write(exportacion::exportar(m_db)) < 0 || !f.commit()) {
        mensaje(QStringLiteral("No se puede escribir el fichero %1: %2")
                    .arg(QDir::toNativeSeparators(ruta), f.errorString()));
        return;
    }
    mensaje(QStringLiteral("Empresas, centros y trabajadores exportados a %1.").arg(QDir::toNativeSeparators(ruta)));
}

void TFormPral::DatosDudososExecute()
{
    TFormDatosDudosos dudosos(m_db, this);
    dudosos.exec();
}

void TFormPral::BotManCentrosClick()
{
    // A new centre needs a company to belong to; a centre of company 0 would be listed nowhere.
    if (m_idEmpresa == 0) {
        mensaje(TFormManTablas::textoSinEmpresa());
        return;
    }
    // The id is 0 when no centre is chosen or its code is no longer stored.
    const qint64 id = m_codCentro.isEmpty() ? 0 : maestros::idCentro(m_db, m_codCentro).value_or(0);
    qint64 vuelta = id;
    {
        TFormManCentros editor(m_md, this);
        editor.IdCentroEdit = id;
        editor.IdEmpresaAlta = m_idEmpresa;
        // vuelta keeps the earlier id unless the editor is accepted with a stored centre.
        if (editor.exec() == QDialog::Accepted && editor.centro().id != 0)
            vuelta = editor.centro().id;
    }
    // The lists show the centre as stored now (its code or name may have changed), still selected.
    const QString nuevoCodigo = vuelta == 0 ? QString() : maestros::codigoDeCentro(m_db, vuelta).value_or(QString());
    BotCargaCentrosClick();
    // Selects the centre by its current code; if no entry matches, the first centre picked by the
    // reload stays.
    for (int i = 0; i < m_comboCentros->count(); ++i) {
        if (!nuevoCodigo.isEmpty() && codigoCentroEn(i) == nuevoCodigo) {
            m_comboCentros->setCurrentIndex(i);
            break;
        }
    }
    ComboCentrosChange();
}

// Returns true, after telling the user what to do, when a run cannot proceed: there are no
// companies, or a chosen company has no centres. With no company chosen and no centres, it returns
// false.
bool TFormPral::faltanDatosMaestros()
{
    if (m_idsEmpresas.isEmpty()) {
        mensaje(QStringLiteral("No hay ninguna empresa. Tráigalas de un fichero con Mantenimiento › Importar… "
                               "o dé de alta la primera en Mantenimiento › Empresas/centros/trabajadores."));
        return true;
    }
    if (m_idEmpresa != 0 && m_comboCentros->count() == 0) {
        mensaje(QStringLiteral("La empresa no tiene ningún centro. Dé de alta el primero en "
                               "Mantenimiento › Empresas/centros/trabajadores."));
        return true;
    }
    return false;
}

// m_manImportar and m_manTablas must already exist, because the panel's buttons connect to them.
// The panel starts hidden until verPrimerPaso decides.
QWidget* TFormPral::crearPrimerPaso()
{
    m_panelPrimerPaso = new QFrame(this);
    m_panelPrimerPaso->setObjectName(QStringLiteral("PanelPrimerPaso"));
    m_panelPrimerPaso->setFrameShape(QFrame::StyledPanel);
    auto* fila = new QHBoxLayout(m_panelPrimerPaso);
    auto* texto = new QLabel(QStringLiteral("Para empezar, traiga la empresa, sus centros y sus trabajadores de un "
                                            "fichero con Mantenimiento › Importar…, o dé de alta cada uno en "
                                            "Mantenimiento › Empresas/centros/trabajadores."),
                             m_panelPrimerPaso);
    texto->setObjectName(QStringLiteral("TextoPrimerPaso"));
    texto->setWordWrap(true);
    auto* abrir = new QPushButton(QStringLiteral("Abrir Empresas/centros/trabajadores"), m_panelPrimerPaso);
    abrir->setObjectName(QStringLiteral("BotPrimerPaso"));
    auto* importar = new QPushButton(QStringLiteral("Importar…"), m_panelPrimerPaso);
    importar->setObjectName(QStringLiteral("BotPrimerPasoImportar"));
    fila->addWidget(texto, 1);
    fila->addWidget(importar);
    fila->addWidget(abrir);
    connect(importar, &QPushButton::clicked, m_manImportar, &QAction::trigger);
    // The same action as the menu entry, so the lists are reloaded when the browser closes.
    connect(abrir, &QPushButton::clicked, m_manTablas, &QAction::trigger);
    m_panelPrimerPaso->hide();
    return m_panelPrimerPaso;
}

void TFormPral::verPrimerPaso()
{
    // Shown exactly while no company is loaded.
    m_panelPrimerPaso->setVisible(m_idsEmpresas.isEmpty());
}
