// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/TFormManTrabajadores.h"

#include "base/Interaccion.h"
#include "base/ManejadorErrores.h"
#include "base/TablaConsulta.h"
#include "base/Ventanas.h"
#include "data/TMD.h"
#include "masterdata/Consultas.h"
#include "masterdata/Identificadores.h"
#include "masterdata/TFormManCentro2.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Plain text fields get their own form rows from campo, while the jornada, contract and centres
// rows are assembled here by hand so that extra widgets can sit beside the control. The build
// order is the order the rows appear on the form.
TFormManTrabajadores::TFormManTrabajadores(TMD& md, QWidget* parent)
    : TFormEditor(md, QStringLiteral("Mantenimiento de trabajadores"), parent)
{
    setObjectName(QStringLiteral("FormManTrabajadores"));
    // The id is only displayed; cargar fills it from the stored worker and grabar refreshes it
    // after each save.
    m_dbId = campo(QStringLiteral("DBID"), QStringLiteral("Id"), 10);
    soloLectura(m_dbId);
    m_dbNomTrabajador = campo(QStringLiteral("DBNOMTRABAJADOR"), QStringLiteral("Nombre trab."), 100, true);
    // The name box is made at least as wide as 28 'W' characters in the current font, so long
    // names are visible without scrolling.
    m_dbNomTrabajador->setMinimumWidth(m_dbNomTrabajador->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 28);
    contador(m_dbNomTrabajador, 100, QStringLiteral("El nombre del trabajador"));
    m_dbNif = campo(QStringLiteral("DBNIF"), QStringLiteral("NIF"), 20, true);
    m_dbNss = campo(QStringLiteral("DBNSS"), QStringLiteral("NSS"), 20, true);
    aviso(m_dbNif, identificadores::avisoNif);
    aviso(m_dbNss, identificadores::avisoNss);
    contador(m_dbNif, 20, QStringLiteral("El NIF del trabajador"));
    contador(m_dbNss, 20, QStringLiteral("El NSS del trabajador"));
    m_dbTelef = campo(QStringLiteral("DBTELEF"), QStringLiteral("Teléfono"), 20);
    contador(m_dbTelef, 20, QStringLiteral("El teléfono del trabajador"));

    // Two values only; the sheet's title depends on them.
    m_dbTipoJornada = new QComboBox(this);
    m_dbTipoJornada->setObjectName(QStringLiteral("DBTIPOJORNADA"));
    // The combo and its warning label share one row; the label stays empty unless ponerJornada
    // finds a stored type other than C or P.
    auto* jornada = new QHBoxLayout();
    jornada->addWidget(m_dbTipoJornada);
    m_lAvisoJornada = new QLabel(this);
    m_lAvisoJornada->setObjectName(QStringLiteral("LAvisoDBTIPOJORNADA"));
    m_lAvisoJornada->setStyleSheet(QStringLiteral("color: #b00000"));
    jornada->addWidget(m_lAvisoJornada);
    jornada->addStretch(1);
    m_formulario->addRow(etiqueta(QStringLiteral("DBTIPOJORNADA"), QStringLiteral("Tipo Jornada"), m_dbTipoJornada),
                         jornada);

    // nuevoCampo is used instead of campo because this row is built here, with the counter widget
    // that contador returns and a note placed beside the field.
    m_dbContrato = nuevoCampo(QStringLiteral("DBCONTRATO"), 30);
    auto* contrato = new QHBoxLayout();
    contrato->addWidget(m_dbContrato);
    contrato->addWidget(contador(m_dbContrato, 30, QStringLiteral("El contrato")));
    auto* notaContrato = new QLabel(QStringLiteral("Horas a la semana, etc."), this);
    notaContrato->setObjectName(QStringLiteral("LabelNotaContrato"));
    contrato->addWidget(notaContrato);
    contrato->addStretch(1);
    m_formulario->addRow(etiqueta(QStringLiteral("DBCONTRATO"), QStringLiteral("Contrato"), m_dbContrato), contrato);

    m_dbEmail = campo(QStringLiteral("DBEMAIL"), QStringLiteral("EMail"), 20);
    contador(m_dbEmail, 20, QStringLiteral("El correo del trabajador"));
    m_dbAlias = campo(QStringLiteral("DBALIAS"), QStringLiteral("Alias"), 30, true);
    contador(m_dbAlias, 30, QStringLiteral("El alias del trabajador"));
    // Kept with the row but never shown.
    m_dbFalta = campo(QStringLiteral("DBFALTA"), QStringLiteral("F.Alta"));
    m_dbFbaja = campo(QStringLiteral("DBFBAJA"), QStringLiteral("F.Baja"));
    // The hidden rows still hold the dates: cargar fills them and grabar writes them back, so a
    // save keeps whatever was stored.
    for (QLineEdit* oculto : {m_dbFalta, m_dbFbaja})
        m_formulario->setRowVisible(oculto, false);
    m_dbObservaciones = campo(QStringLiteral("DBOBSERVACIONES"), QStringLiteral("Observ."));

    // The worker's centres, with the buttons that add and remove one.
    m_ubica = new TablaConsulta(m_db,
                                {{QStringLiteral("codcentro"), QStringLiteral("Código")},
                                 {QStringLiteral("nomcentro"), QStringLiteral("Centro")}},
                                this);
    m_dbGrid1 = crearRejilla(QStringLiteral("DBGrid1"), m_ubica, this);
    m_dbGrid1->setFixedHeight(120);
    m_botMas = new QPushButton(QStringLiteral("+"), this);
    m_botMas->setObjectName(QStringLiteral("SpeedButton2"));
    m_botMas->setStyleSheet(QStringLiteral("font-weight: bold; color: teal"));
    m_botQuitar = new QPushButton(QStringLiteral("X"), this);
    m_botQuitar->setObjectName(QStringLiteral("SpeedButton3"));
    m_botQuitar->setStyleSheet(QStringLiteral("font-weight: bold; color: red"));
    auto* rejilla = new QHBoxLayout();
    rejilla->addWidget(m_dbGrid1, 1);
    auto* botones = new QVBoxLayout();
    // Turning off auto-default keeps Enter in a field of the dialog from pressing one of these
    // buttons.
    for (QPushButton* b : {m_botMas, m_botQuitar}) {
        b->setAutoDefault(false);
        b->setFixedWidth(32);
        botones->addWidget(b);
    }
    botones->addStretch(1);
    rejilla->addLayout(botones);
    auto* rotuloCentros = new QLabel(QStringLiteral("Centros:"), this);
    rotuloCentros->setObjectName(QStringLiteral("LabelCentros"));
    m_formulario->addRow(rotuloCentros, rejilla);

    // Eliminar goes at the left end of the navigator; the cast relies on the navigator's layout
    // being a QHBoxLayout.
    m_botBorrar = new QPushButton(QStringLiteral("&Eliminar"), m_navegador);
    m_botBorrar->setObjectName(QStringLiteral("BotBorrar"));
    m_botBorrar->setAutoDefault(false);
    static_cast<QHBoxLayout*>(m_navegador->layout())->insertWidget(0, m_botBorrar);

    errores::conectar(m_botMas, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    errores::conectar(m_botQuitar, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    errores::conectar(m_botBorrar, &QPushButton::clicked, this, [this] { BotBorrarClick(); });
}

bool TFormManTrabajadores::cargar()
{
    // IdTrabajadorEdit must be set before the editor loads; 0 means a new worker, and m_trabajador
    // is reset so its id is 0 as well.
    if (IdTrabajadorEdit == 0) {
        m_trabajador = {};
        ponerOperacion(QStringLiteral("Alta de trabajador"));
        // Nothing stored yet, so nothing to delete: "Cancelar" is how a new worker is dropped.
        m_botBorrar->setEnabled(false);
    } else {
        const auto leido = maestros::leerTrabajador(m_db, IdTrabajadorEdit);
        // When the stored worker cannot be read, every button that would act on it is disabled and
        // false is returned.
        if (!leido) {
            m_botMas->setEnabled(false);
            m_botQuitar->setEnabled(false);
            m_botBorrar->setEnabled(false);
            return false;
        }
        // The stored copy is kept whole so that grabar starts from it and preserves the id and any
        // field that the form does not show.
        m_trabajador = *leido;
        m_dbId->setText(QString::number(m_trabajador.id));
        ponerOperacion(QStringLiteral("Modificar datos"));
    }
    // Both branches continue here; a new worker fills the fields from the reset, empty record.
    const maestros::Trabajador& t = m_trabajador;
    m_dbNomTrabajador->setText(t.nomtrabajador);
    m_dbNif->setText(t.nif);
    m_dbNss->setText(t.nss);
    m_dbTelef->setText(t.telef);
    // The combo items are rebuilt on every load, because the blank item and the extra invalid
    // letter depend on the worker.
    ponerJornada(t.tipojornada);
    m_dbContrato->setText(t.contrato);
    m_dbEmail->setText(t.email);
    m_dbAlias->setText(t.alias);
    m_dbFalta->setText(t.falta);
    m_dbFbaja->setText(t.fbaja);
    m_dbObservaciones->setText(t.observaciones);
    cargarAsignaciones();
    m_dbNomTrabajador->setFocus();
    return true;
}

void TFormManTrabajadores::cargarAsignaciones()
{
    // A worker without an id has no stored assignments, so the grid is closed instead of being
    // queried.
    if (m_trabajador.id == 0) {
        m_ubica->cerrar();
        return;
    }
    consultas::asignaciones(*m_ubica, m_trabajador.id);
}

void TFormManTrabajadores::grabar()
{
    // m_trabajador is replaced only after grabarTrabajador returns. If that call throws, the
    // previous copy remains, including id 0 for a worker who has never been stored.
    maestros::Trabajador t = m_trabajador;
    t.nomtrabajador = m_dbNomTrabajador->text();
    t.nif = m_dbNif->text();
    t.nss = m_dbNss->text();
    t.telef = m_dbTelef->text();
    // The value is "C", "P", a stored other letter kept as it was, or empty when the blank item of
    // a worker without a type is still selected.
    t.tipojornada = m_dbTipoJornada->currentData().toString();
    t.contrato = m_dbContrato->text();
    t.email = m_dbEmail->text();
    t.alias = m_dbAlias->text();
    t.falta = m_dbFalta->text();
    t.fbaja = m_dbFbaja->text();
    t.observaciones = m_dbObservaciones->text();
    maestros::grabarTrabajador(m_db, t);
    m_trabajador = t;
    m_dbId->setText(QString::number(t.id));
    // Once the worker is stored there is a record to delete, so the button is enabled again after
    // an add.
    m_botBorrar->setEnabled(true);
}

QString TFormManTrabajadores::textoJornadaCompleta()
{
    return QStringLiteral("C — Tiempo completo");
}

QString TFormManTrabajadores::textoJornadaParcial()
{
    return QStringLiteral("P — Tiempo parcial");
}

// Examples: "" gives blank, C, P with the blank item selected; "C" gives C, P with index 0; "X"
// gives C, P, X with index 2 and the warning shown.
void TFormManTrabajadores::ponerJornada(const QString& tipo)
{
    m_dbTipoJornada->clear();
    // Nothing is chosen for a worker who has no type yet; a letter stored by other means stays as it is.
    if (tipo.isEmpty())
        m_dbTipoJornada->addItem(QString(), QString());
    m_dbTipoJornada->addItem(textoJornadaCompleta(), QStringLiteral("C"));
    m_dbTipoJornada->addItem(textoJornadaParcial(), QStringLiteral("P"));
    const bool otra = !tipo.isEmpty() && tipo != QStringLiteral("C") && tipo != QStringLiteral("P");
    if (otra)
        m_dbTipoJornada->addItem(tipo, tipo);
    // findData always finds an item, because every case above adds one whose data equals tipo.
    m_dbTipoJornada->setCurrentIndex(m_dbTipoJornada->findData(tipo));
    m_lAvisoJornada->setText(otra ? QStringLiteral("Tipo de jornada «%1» no válido: elija C o P").arg(tipo)
                                  : QString());
}

QWidget* TFormManTrabajadores::controlDe(const QString& campo)
{
    // Only the name field is mapped to a widget; every other field name yields nullptr.
    return campo == QStringLiteral("nomtrabajador") ? m_dbNomTrabajador : nullptr;
}

void TFormManTrabajadores::SpeedButton2Click()
{
    if (!m_hayRegistro)
        return;
    // An assignment needs the worker's id: a new worker is stored first, and stays stored.
    if (m_trabajador.id == 0) {
        // If the save fails, intentar returns false and no centre is offered, so a worker is never
        // assigned before it has an id.
        if (!intentar([this] { grabar(); }))
            return;
        marcarSinCambios();
    }
    TFormManCentro2 selector(m_md, this);
    selector.exec();
    // An empty code means no centre was chosen. The list is still reloaded, because the save above
    // may have just given the worker an id while the grid was closed.
    const QString codigo = selector.CentroElegido;
    if (codigo.isEmpty()) {
        cargarAsignaciones();
        return;
    }
    bool nueva = false;
    // asignar reports false when the worker already has that centre; only a message is shown, and
    // the existing row is selected below.
    if (!intentar([&] { nueva = maestros::asignar(m_db, m_trabajador.id, codigo); }))
        return;
    if (!nueva)
        mostrarMensaje(QStringLiteral("ya existe el centro ") + codigo);
    cargarAsignaciones();
    // buscar gives -1 when the code is not in the reloaded list, and then the selection is left as
    // it is.
    const int fila = m_ubica->buscar(QStringLiteral("codcentro"), codigo);
    if (fila >= 0)
        m_dbGrid1->selectRow(fila);
}

void TFormManTrabajadores::SpeedButton3Click()
{
    const int fila = m_dbGrid1->currentIndex().row();
    // Nothing happens for an unsaved worker (no assignments exist) or when the grid has no current
    // row (row -1).
    if (m_trabajador.id == 0 || fila < 0)
        return;
    const QString codigo = m_ubica->valor(fila, QStringLiteral("codcentro")).toString();
    intentar([&] { maestros::quitarAsignacion(m_db, m_trabajador.id, codigo); });
    // The list is reloaded even when the removal failed, so the grid always matches what is
    // stored.
    cargarAsignaciones();
}

bool TFormManTrabajadores::TrabajadoresBeforeDelete()
{
    return Interaccion::actual().confirmar(this, textoBorrarTrabajador());
}

// The delete button ends the edit as its question was answered: it abandons the change without asking again.
void TFormManTrabajadores::BotBorrarClick()
{
    // Outcomes: no record, a "no" to the first question, or an unsaved worker all close the dialog
    // as cancelled. A "no" to the second question keeps it open. A successful delete closes it as
    // accepted, and a failed one leaves it open.
    if (!m_hayRegistro) {
        QDialog::reject();
        return;
    }
    if (!Interaccion::actual().confirmar(this, textoEliminarRegistro())) {
        QDialog::reject();
        return;
    }
    // For a new worker, confirming drops the unsaved entry, because nothing exists in the database
    // to delete.
    if (m_trabajador.id == 0) {
        QDialog::reject();
        return;
    }
    if (!TrabajadoresBeforeDelete())
        return;
    if (intentar([this] { maestros::borrarTrabajador(m_db, m_trabajador.id); }))
        accept();
}
