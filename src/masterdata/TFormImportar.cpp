// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/TFormImportar.h"

#include "base/Interaccion.h"
#include "base/ManejadorErrores.h"
#include "base/Ventanas.h"
#include "data/TMD.h"
#include "masterdata/Importacion.h"
#include "masterdata/Maestros.h"
#include "masterdata/ModeloImportacion.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QVBoxLayout>

// Dialog that previews a CSV file of companies, centres and workers, then writes it to the
// database on request. Opening a file, by button or through abrir, reads it with
// importacion::preparar and gives the resulting Vista to the table model. mostrar then fills the
// file label, the totals or error text and the enabled state of the Importar button from that
// Vista. Importing applies the Vista the model holds with importacion::aplicar, reports the
// totals, and reads the same path again so the grid reflects the stored data. m_ruta is shared by
// the preview, the starting point of the file chooser and that reload.
TFormImportar::TFormImportar(TMD& md, QWidget* parent) : QDialog(parent), m_db(md.Quorvel())
{
    setObjectName(QStringLiteral("FormImportar"));
    setWindowTitle(QStringLiteral("Importar empresas, centros y trabajadores"));
    setModal(true);
    auto* columna = new QVBoxLayout(this);

    auto* arriba = new QHBoxLayout();
    m_lFichero =
        new QLabel(QStringLiteral("Elija la hoja de cálculo (CSV) con una fila por trabajador y centro."), this);
    m_lFichero->setObjectName(QStringLiteral("LFichero"));
    arriba->addWidget(m_lFichero, 1);
    auto* botAbrir = new QPushButton(QStringLiteral("Abrir fichero…"), this);
    botAbrir->setObjectName(QStringLiteral("BotAbrir"));
    arriba->addWidget(botAbrir);
    auto* botPlantilla = new QPushButton(QStringLiteral("Guardar plantilla…"), this);
    botPlantilla->setObjectName(QStringLiteral("BotPlantilla"));
    botPlantilla->setToolTip(QStringLiteral("Guarda un fichero vacío con los nombres de las columnas"));
    arriba->addWidget(botPlantilla);
    columna->addLayout(arriba);

    m_modelo = new ModeloImportacion(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("GridVista"));
    m_grid->setModel(m_modelo);
    // The grid is a read-only preview: no cell can be edited, and a click selects the whole row.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setMinimumSize(900, 360);
    columna->addWidget(m_grid, 1);

    m_lTotales = new QLabel(this);
    m_lTotales->setObjectName(QStringLiteral("LTotales"));
    m_lTotales->setWordWrap(true);
    // Room for the totals and the unknown columns, however the window was sized.
    m_lTotales->setMinimumHeight(m_lTotales->fontMetrics().lineSpacing() * 4);
    columna->addWidget(m_lTotales);

    auto* abajo = new QHBoxLayout();
    abajo->addStretch(1);
    m_botImportar = new QPushButton(QStringLiteral("Importar"), this);
    m_botImportar->setObjectName(QStringLiteral("BotImportar"));
    // Stays disabled until mostrar has shown a preview with no error and at least one change.
    m_botImportar->setEnabled(false);
    // Keeps Return from pressing this button, so an import starts only on an explicit click.
    m_botImportar->setAutoDefault(false);
    abajo->addWidget(m_botImportar);
    auto* botCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    botCerrar->setObjectName(QStringLiteral("BotCerrar"));
    botCerrar->setAutoDefault(false);
    abajo->addWidget(botCerrar);
    columna->addLayout(abajo);

    // Each handler runs inside errores::protegido with the dialog as parent, so an exception from
    // opening, saving or importing goes to that helper instead of out of the Qt slot.
    connect(botAbrir, &QPushButton::clicked, this, [this] { errores::protegido(this, [this] { BotAbrirClick(); }); });
    connect(botPlantilla, &QPushButton::clicked, this,
            [this] { errores::protegido(this, [this] { BotPlantillaClick(); }); });
    connect(m_botImportar, &QPushButton::clicked, this,
            [this] { errores::protegido(this, [this] { BotImportarClick(); }); });
    connect(botCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormImportar::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres only on the first show, so showing the dialog again keeps the position the user gave
    // it.
    if (m_mostrado)
        return;
    m_mostrado = true;
    centrarEnPantalla(this);
}

bool TFormImportar::abrir(const QString& ruta)
{
    QFile f(ruta);
    // On failure m_ruta and the current preview stay as they were; only the message is shown.
    if (!f.open(QIODevice::ReadOnly)) {
        Interaccion::actual().mensaje(
            this,
            QStringLiteral("No se puede leer el fichero %1: %2").arg(QDir::toNativeSeparators(ruta), f.errorString()));
        return false;
    }
    // The path is kept only once the file opened, so the reload after an import always uses a path
    // that was readable.
    m_ruta = ruta;
    // preparar reads from the already opened file; the file closes when f goes out of scope on
    // return.
    m_modelo->ponerVista(importacion::preparar(m_db, f));
    mostrar();
    return true;
}

void TFormImportar::mostrar()
{
    const importacion::Vista& v = m_modelo->vista();
    m_lFichero->setText(QStringLiteral("%1 (%2, separador %3)")
                            .arg(QDir::toNativeSeparators(m_ruta), csv::nombreCodificacion(v.codificacion),
                                 csv::nombreSeparador(v.separador)));
    QStringList totales;
    // An error replaces the totals summary, while the list of unknown columns is added in either
    // case, on its own line.
    if (!v.error.isEmpty())
        totales << v.error;
    else
        totales << importacion::resumen(v.totales);
    if (!v.desconocidas.isEmpty())
        totales << QStringLiteral("Columnas desconocidas, no se importan: %1.")
                       .arg(v.desconocidas.join(QStringLiteral(", ")));
    m_lTotales->setText(totales.join(u'\n'));
    // For example, a file whose rows match what is stored leaves the totals with no changes and
    // the button disabled, as does any file that produced an error.
    m_botImportar->setEnabled(v.error.isEmpty() && !v.totales.sinCambios());
    m_grid->resizeColumnsToContents();
}

void TFormImportar::BotAbrirClick()
{
    const QString ruta = Interaccion::actual().elegirFichero(this, QStringLiteral("Abrir hoja de cálculo"),
                                                             textoFiltro(), false, m_ruta);
    // An empty path means the chooser was cancelled, and the current preview is kept.
    if (!ruta.isEmpty())
        abrir(ruta);
}

void TFormImportar::BotPlantillaClick()
{
    const QString ruta = Interaccion::actual().elegirFichero(this, QStringLiteral("Guardar plantilla"), textoFiltro(),
                                                             true, QStringLiteral("plantilla_quorvel.csv"));
    if (ruta.isEmpty())
        return;
    QSaveFile f(ruta);
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
    // open, write or commit leaves any existing file untouched. The first failing step
    // short-circuits the rest, and its errorString is reported.
    if (!f.open(QIODevice::WriteOnly) || f.write(importacion::plantilla()) < 0 || !f.commit()) {
        Interaccion::actual().mensaje(this, QStringLiteral("No se puede escribir el fichero %1: %2")
                                                .arg(QDir::toNativeSeparators(ruta), f.errorString()));
        return;
    }
    Interaccion::actual().mensaje(this, QStringLiteral("Plantilla guardada en %1. Rellénela con una fila por "
                                                       "trabajador y centro y vuelva a Importar.")
                                            .arg(QDir::toNativeSeparators(ruta)));
}

void TFormImportar::BotImportarClick()
{
    // A copy, so the Vista used here stays fixed while abrir, at the end, replaces the model's
    // Vista.
    const importacion::Vista v = m_modelo->vista();
    const int rechazadas = v.totales.filasRechazadas;
    // With rejected rows the user must confirm. Cancelling returns before anything is written and
    // also skips the reload.
    if (rechazadas > 0 &&
        !Interaccion::actual().confirmar(
            this,
            QStringLiteral("%1 filas están rechazadas y no se importarán.\n¿Importar las demás?").arg(rechazadas)))
        return;
    try {
        const importacion::Totales hecho = importacion::aplicar(m_db, v, true);
        Interaccion::actual().mensaje(this, QStringLiteral("Importación terminada. ") + importacion::resumen(hecho));
    } catch (const maestros::Rechazo& r) {
        Interaccion::actual().mensaje(this, r.message());
    } catch (const store::StoreError&) {
        // Told as the general handler tells it, so one cause reads the same wherever it happens.
        errores::mostrar(this, std::current_exception());
    }
    // What is stored now, whether the import went through or not.
    abrir(m_ruta);
}
