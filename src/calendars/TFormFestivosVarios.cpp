// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendars/TFormFestivosVarios.h"

#include "base/Interaccion.h"
#include "base/ManejadorErrores.h"
#include "calendars/FestivosOficiales.h"
#include "calendars/GestionCalendarios.h"
#include "store/Database.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

// Builds one grid row per calendar, with calendar 0 always in the first row and the rest in the
// order the calendar list gives them. m_numeros is filled in the same order as the rows, so row i
// stands for calendar m_numeros[i]; BotAplicarClick depends on that match.
TFormFestivosVarios::TFormFestivosVarios(store::Database& db, int anio, QWidget* parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("FormFestivosVarios"));
    setWindowTitle(QStringLiteral("Festivos oficiales en varios calendarios"));

    auto* etiqueta = new QLabel(QStringLiteral("Año"), this);
    m_anyo = new QSpinBox(this);
    m_anyo->setObjectName(QStringLiteral("EAnyo"));
    // QSpinBox clamps setValue to this range, so a year passed in outside 1900 to 2999 shows as
    // the nearest end.
    m_anyo->setRange(1900, 2999);
    m_anyo->setValue(anio);
    etiqueta->setBuddy(m_anyo);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(etiqueta);
    arriba->addWidget(m_anyo);
    arriba->addStretch(1);

    calendarios::ModeloListaCalendarios lista(db);
    std::vector<QString> nombres{QStringLiteral("0 - Calendario base")};
    // The base calendar is added by hand because it is not among the list's rows: with three
    // listed calendars the grid gets four rows.
    m_numeros.push_back(0);
    for (int fila = 0; fila < lista.rowCount(); ++fila) {
        m_numeros.push_back(lista.id(fila));
        nombres.push_back(QString::number(lista.id(fila)) + QStringLiteral(" - ") + lista.descripcion(fila));
    }
    m_rejilla = new QTableWidget(int(m_numeros.size()), 2, this);
    m_rejilla->setObjectName(QStringLiteral("DBGrid1"));
    m_rejilla->setHorizontalHeaderLabels({QStringLiteral("Calendario"), QStringLiteral("Comunidad")});
    m_rejilla->verticalHeader()->hide();
    m_rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rejilla->setSelectionMode(QAbstractItemView::NoSelection);
    m_rejilla->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int fila = 0; fila < int(m_numeros.size()); ++fila) {
        auto* calendario = new QTableWidgetItem(nombres[std::size_t(fila)]);
        // Without ItemIsSelectable or ItemIsEditable the cell can only be ticked, which goes with
        // NoEditTriggers and NoSelection on the grid.
        calendario->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        const QString recordada = oficiales::comunidadCalendario(db, m_numeros[std::size_t(fila)]);
        // The calendars that already know their community are the ones usually wanted.
        calendario->setCheckState(recordada.isEmpty() ? Qt::Unchecked : Qt::Checked);
        m_rejilla->setItem(fila, 0, calendario);
        auto* comunidad = new QComboBox(m_rejilla);
        for (const oficiales::Comunidad& c : oficiales::comunidades())
            comunidad->addItem(c.nombre, c.codigo);
        // When no item carries the remembered code, findData gives -1 and the combo shows no
        // choice. Its currentData() then turns into an empty string, and BotAplicarClick stops at
        // that row if it is ticked.
        comunidad->setCurrentIndex(comunidad->findData(recordada));
        m_rejilla->setCellWidget(fila, 1, comunidad);
    }
    m_rejilla->resizeColumnToContents(1);
    m_rejilla->setMinimumSize(520, 260);

    auto* aplicar = new QPushButton(QStringLiteral("Aplicar"), this);
    aplicar->setObjectName(QStringLiteral("BotAplicar"));
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("BotCancelar"));
    // Neither button takes Enter as the dialog's default, so Enter in the year box does not apply.
    aplicar->setAutoDefault(false);
    cancelar->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(aplicar);
    botones->addWidget(cancelar);

    auto* columna = new QVBoxLayout(this);
    columna->addLayout(arriba);
    columna->addWidget(m_rejilla, 1);
    columna->addLayout(botones);
    errores::conectar(aplicar, &QPushButton::clicked, this, [this] { BotAplicarClick(); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TFormFestivosVarios::~TFormFestivosVarios() = default;

// Gathers a (calendar, community) pair for each ticked row and runs every check before anything is
// written. Only after those checks does it call aplicarVarios once for all the pairs, store the
// count it returns in Escritos, report and close. Any early return leaves Escritos unchanged and
// the dialog open.
void TFormFestivosVarios::BotAplicarClick()
{
    const int anio = m_anyo->value();
    std::vector<oficiales::Destino> destinos;
    for (int fila = 0; fila < m_rejilla->rowCount(); ++fila) {
        if (m_rejilla->item(fila, 0)->checkState() != Qt::Checked)
            continue;
        // Column 1 of each row holds the QComboBox the constructor placed there.
        const QString codigo = static_cast<QComboBox*>(m_rejilla->cellWidget(fila, 1))->currentData().toString();
        // The first ticked row with no community ends the click at once, so no calendar is
        // written.
        if (codigo.isEmpty()) {
            Interaccion::actual().mensaje(
                this, QStringLiteral("Elija la comunidad de %1").arg(m_rejilla->item(fila, 0)->text()));
            return;
        }
        destinos.push_back({m_numeros[std::size_t(fila)], codigo});
    }
    if (destinos.empty()) {
        Interaccion::actual().mensaje(this, QStringLiteral("Marque los calendarios en los que aplicar los festivos"));
        return;
    }
    try {
        const oficiales::Tabla tabla = oficiales::Tabla::cargarPara(m_db.path());
        // Every destination is checked before writing: if one community lacks the year, the click
        // stops with that message and none of the calendars is marked.
        for (const oficiales::Destino& d : destinos) {
            const QString falta = tabla.falta(d.comunidad, anio);
            if (!falta.isEmpty()) {
                Interaccion::actual().mensaje(this, falta);
                return;
            }
        }
        // Provisional data is only looked for in years after kUltimoAnioContrastado. In earlier
        // years this step is skipped.
        if (anio > oficiales::kUltimoAnioContrastado) {
            for (const oficiales::Destino& d : destinos) {
                if (tabla.provisional(d.comunidad, anio)) {
                    if (!Interaccion::actual().confirmar(this, tabla.aviso(d.comunidad, anio) +
                                                                   QStringLiteral(" ¿Aplicarlos?")))
                        return;
                    // A single confirmation covers all the destinations. The warning shown is that
                    // of the first provisional community found, and the others are not asked
                    // about.
                    break;
                }
            }
        }
        Escritos = oficiales::aplicarVarios(m_db, destinos, anio, tabla);
    } catch (const oficiales::ErrorTabla& e) {
        Interaccion::actual().mensaje(this, e.message());
        return;
    } catch (const calendarios::CalendarioInexistente&) {
        Interaccion::actual().mensaje(this, QStringLiteral("Uno de los calendarios ya no existe: se ha borrado desde "
                                                           "otra copia del programa. No se ha marcado ningún día."));
        return;
    }
    // The calendar count in the message is the number of ticked rows, e.g. three ticked rows and
    // 24 days give "24 día(s) marcados en 3 calendario(s)".
    Interaccion::actual().mensaje(
        this, QStringLiteral("Festivos oficiales de %1 aplicados: %2 día(s) marcados en %3 calendario(s).")
                  .arg(anio)
                  .arg(Escritos)
                  .arg(destinos.size()));
    accept();
}
