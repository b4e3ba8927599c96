// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/TFormCopias.h"

#include "base/Interaccion.h"
#include "base/ManejadorErrores.h"
#include "data/TMD.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Keeps `md` by reference, so the TMD must outlive the dialog. The table is filled by cargar
// before the dialog is shown.
TFormCopias::TFormCopias(TMD& md, QWidget* parent) : QDialog(parent), m_md(md)
{
    setObjectName(QStringLiteral("FormCopias"));
    setWindowTitle(QStringLiteral("Copias de seguridad"));
    m_labelCarpeta = new QLabel(this);
    m_labelCarpeta->setObjectName(QStringLiteral("LabelCarpeta"));
    m_labelCarpeta->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Starts with no rows; cargar sets the row count from the list of copies.
    m_tabla = new QTableWidget(0, 4, this);
    m_tabla->setObjectName(QStringLiteral("TablaCopias"));
    m_tabla->setHorizontalHeaderLabels(
        {QStringLiteral("Fecha"), QStringLiteral("Copia"), QStringLiteral("Tamaño"), QStringLiteral("Filas")});
    m_tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabla->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabla->verticalHeader()->hide();
    m_tabla->horizontalHeader()->setStretchLastSection(true);
    m_tabla->setMinimumSize(760, 280);

    auto* botones = new QDialogButtonBox(this);
    auto* copiar = botones->addButton(QStringLiteral("Hacer una copia ahora"), QDialogButtonBox::ActionRole);
    copiar->setObjectName(QStringLiteral("BotCopiar"));
    // Kept as a member so that cargar and the selection handler can switch it on and off.
    m_botRestaurar = botones->addButton(QStringLiteral("Restaurar…"), QDialogButtonBox::ActionRole);
    m_botRestaurar->setObjectName(QStringLiteral("BotRestaurar"));
    auto* cerrar = botones->addButton(QStringLiteral("Cerrar"), QDialogButtonBox::RejectRole);
    cerrar->setObjectName(QStringLiteral("BotCerrar"));
    errores::conectar(copiar, &QPushButton::clicked, this, [this] { BotCopiarClick(); });
    errores::conectar(m_botRestaurar, &QPushButton::clicked, this, [this] { BotRestaurarClick(); });
    // Cerrar has the reject role, so it closes the dialog like Esc does. The caller learns of a
    // restore through restaurada(), not through the dialog's result.
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Restaurar is on only while a row is selected.
    connect(m_tabla, &QTableWidget::itemSelectionChanged, this,
            [this] { m_botRestaurar->setEnabled(!m_tabla->selectedItems().isEmpty()); });

    auto* columna = new QVBoxLayout(this);
    columna->addWidget(m_labelCarpeta);
    columna->addWidget(m_tabla);
    columna->addWidget(botones);
    cargar();
}

QString TFormCopias::preguntaDanada()
{
    return QStringLiteral("¿Desea restaurarla? La base de datos dañada se guardará aparte, en la carpeta de copias.");
}

// Three cases. When `aparte` is a copy of class Previa, the text gives its date and says that
// restoring it undoes the change. Otherwise a non-empty path tells where the damaged file went.
// Otherwise only the first sentence remains.
QString TFormCopias::textoRestaurada(const copias::Copia& copia, const copias::Copia& aparte)
{
    QString texto = QStringLiteral("Se ha restaurado la copia del %1.").arg(copias::fechaTexto(copia));
    if (aparte.clase == copias::Clase::Previa)
        texto += QStringLiteral("\n\nLa base de datos anterior se ha guardado como la copia del %1 «antes de "
                                "restaurar»: restáurela para deshacer el cambio.")
                     .arg(copias::fechaTexto(aparte));
    else if (!aparte.ruta.isEmpty())
        texto += QStringLiteral("\n\nLa base de datos dañada se ha guardado aparte en:\n%1")
                     .arg(QDir::toNativeSeparators(aparte.ruta));
    return texto;
}

void TFormCopias::cargar()
{
    // Read again on every load, so the label and the list always match the current setting.
    m_carpeta = m_md.carpetaCopias();
    m_labelCarpeta->setText(QStringLiteral("Carpeta de las copias: %1").arg(QDir::toNativeSeparators(m_carpeta)));
    // Row i of the table shows m_copias[i]; BotRestaurarClick relies on that match between index
    // and row.
    m_copias = copias::listar(m_carpeta, m_md.rutaBaseDatos());
    // A fixed Spanish locale formats the row counts and sizes whatever the system's locale is.
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    m_tabla->setRowCount(int(m_copias.size()));
    for (int i = 0; i < m_copias.size(); ++i) {
        const copias::Copia& c = m_copias.at(i);
        QStringList filas;
        // Each copy's file is read here for its row counts. An empty result shows "no se puede
        // leer" instead of counts.
        for (const auto& [tabla, n] : copias::filasPorTabla(c.ruta))
            filas << QStringLiteral("%1 %2").arg(tabla, es.toString(n));
        const QStringList celdas = {
            copias::fechaTexto(c),
            c.clase == copias::Clase::Previa ? QStringLiteral("Antes de restaurar") : QStringLiteral("Diaria"),
            es.formattedDataSize(c.tamano, 1, QLocale::DataSizeTraditionalFormat),
            filas.isEmpty() ? QStringLiteral("no se puede leer") : filas.join(QStringLiteral(", "))};
        for (int j = 0; j < celdas.size(); ++j) {
            auto* celda = new QTableWidgetItem(celdas.at(j));
            // The first cell's tooltip is the copy's full path. The others repeat the cell's text
            // for when a column is too narrow to show it.
            celda->setToolTip(j == 0 ? QDir::toNativeSeparators(c.ruta) : celdas.at(j));
            m_tabla->setItem(i, j, celda);
        }
    }
    m_tabla->resizeColumnsToContents();
    // The rows were rebuilt, so the button stays off until the user picks a row.
    m_botRestaurar->setEnabled(false);
}

void TFormCopias::BotCopiarClick()
{
    try {
        // The copy is made first, then rotar prunes the folder by today's date, and cargar runs
        // after both so the table shows the result. If either throws ErrorCopia, the error is
        // shown and the table is left as it was.
        const copias::Copia c = copias::hacer(m_md.Quorvel(), m_md.rutaBaseDatos(), m_carpeta, m_md.ahora());
        copias::rotar(m_carpeta, m_md.rutaBaseDatos(), m_md.ahora().date());
        cargar();
        Interaccion::actual().mensaje(this, QStringLiteral("Copia hecha:\n%1").arg(QDir::toNativeSeparators(c.ruta)));
    } catch (const copias::ErrorCopia& e) {
        Interaccion::actual().error(this, e.message());
    }
}

void TFormCopias::BotRestaurarClick()
{
    // currentRow is -1 when no row is current. The bound on m_copias also keeps the index inside
    // the list.
    const int fila = m_tabla->currentRow();
    if (fila < 0 || fila >= m_copias.size())
        return;
    // Taken by value, because cargar replaces m_copias after the restore and the message still
    // needs this copy.
    const copias::Copia copia = m_copias.at(fila);
    if (!Interaccion::actual().confirmar(
            this, QStringLiteral("¿Restaurar la copia del %1?\n\nLo que se haya cambiado después se perderá. La base "
                                 "de datos actual se guardará antes como una copia más, para poder deshacerlo.")
                      .arg(copias::fechaTexto(copia))))
        return;
    try {
        // restaurar returns the copy where the file, as it was before, went; textoRestaurada
        // chooses its wording from it.
        const copias::Copia aparte = m_md.restaurar(copia.ruta);
        // Never cleared, so restaurada() stays true for the rest of the dialog's life. A restore
        // that throws leaves it as it was.
        m_restaurada = true;
        cargar();
        Interaccion::actual().mensaje(this, textoRestaurada(copia, aparte));
    } catch (const copias::BaseOcupada& e) {
        Interaccion::actual().mensaje(this, e.message());
    } catch (const copias::ErrorCopia& e) {
        Interaccion::actual().error(this, e.message());
    }
}
