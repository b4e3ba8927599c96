// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its creation and first show, actions, menus and tool bar, and the keys it sees first.
#include "sheets/TFormPral.h"

#include "base/Interaccion.h"
#include "base/ManejadorErrores.h"
#include "base/Ventanas.h"
#include "calendars/Festivos.h"
#include "calendars/TColorCalendar.h"
#include "data/TMD.h"
#include "mail/TFormManEnvios.h"
#include "sheets/TFormAcercade.h"
#include "store/Database.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Static, so the wording can be shown without a window; both texts send the clerk to the "Generar
// PDF" output as the way to get the sheets when printing cannot work.
QString TFormPral::textoSinImpresora()
{
    return QStringLiteral("No hay ninguna impresora predeterminada instalada. Elija \"Generar PDF\" en "
                          "\"Seleccionar salida\" para obtener las hojas en ficheros PDF.");
}

QString TFormPral::textoSinServicioImpresion()
{
    return QStringLiteral("El servicio de impresión no responde: no se puede imprimir. Compruebe que está en "
                          "marcha o elija \"Generar PDF\" en \"Seleccionar salida\" para obtener las hojas en "
                          "ficheros PDF.");
}

// Members initialise in declaration order: m_md, then m_db from it, then the calendar and
// m_colores, so m_db is bound before the body opens the base calendar with it.
TFormPral::TFormPral(TMD& md, QDate hoy, QWidget* parent)
    : QMainWindow(parent), m_md(md), m_db(md.Quorvel()), m_colores(pral::coloresPorCodigo())
{
    setObjectName(QStringLiteral("FormPral"));
    // FormCreate: the base calendar stays open for the month view while the window lives.
    m_calendar = std::make_unique<festivos::CalendarioBaseAbierto>(m_db);

    // The actions come first because the menus and the tool bar add these same QAction pointers,
    // and crearMenus() reads m_envioCorreos's enabled state.
    crearAcciones();
    crearMenus();
    crearBarraHerramientas();

    // The central column stacks the first-step panel, the selection panel (stretch 1, so it takes
    // the spare width) beside the month panel, then the summary and the log.
    auto* central = new QWidget(this);
    auto* columna = new QVBoxLayout(central);
    columna->setContentsMargins(10, 8, 10, 8);
    columna->addWidget(crearPrimerPaso());
    auto* cuerpo = new QHBoxLayout;
    cuerpo->setSpacing(16);
    cuerpo->addWidget(crearPanelSeleccion(), 1);
    cuerpo->addWidget(crearPanelMes());
    columna->addLayout(cuerpo);
    columna->addWidget(crearPanelResumen());
    columna->addWidget(crearPanelLog());
    setCentralWidget(central);
    crearOcultos();

    // The progress text stretches across the status bar; the bar sits at its right edge and stays
    // hidden until a run shows it.
    m_textoProgreso = new QLabel(this);
    m_textoProgreso->setObjectName(QStringLiteral("TextoProgreso"));
    m_progreso = new QProgressBar(this);
    m_progreso->setObjectName(QStringLiteral("Progreso"));
    m_progreso->setMaximumWidth(220);
    m_progreso->hide();
    statusBar()->addWidget(m_textoProgreso, 1);
    statusBar()->addPermanentWidget(m_progreso);
    statusBar()->setSizeGripEnabled(false);

    // Every control that conectar() connects must exist by now, so the panels and the hidden
    // controls are all built before this call.
    conectar();
    // The title joins the version, its date and the database path with the platform's own
    // separators.
    setWindowTitle(QStringLiteral("Quorvel     v.") + Version() + QStringLiteral("    ") + FechaVersion() +
                   QStringLiteral("    ") + QDir::toNativeSeparators(m_md.rutaBaseDatos()));
    // With SetFixedSize the window takes its layout's size hint and cannot be resized by hand; it
    // grows or shrinks as panels such as the log or summary are shown or hidden.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Both month views start on `hoy`, and the first view's reaction is called directly so what
    // depends on it is set up before the window is shown.
    m_colorCalendar1->setDate(hoy);
    m_colorCalendar2->setDate(hoy);
    ColorCalendar1Change();
    // Every key reaches the window before its controls, the open drop-down of a list included.
    qApp->installEventFilter(this);
}

// The filter was installed on the whole application, so it must be removed here, or qApp would
// keep passing events to a destroyed window.
TFormPral::~TFormPral()
{
    qApp->removeEventFilter(this);
}

// Each action is parented to the window, which owns it; its object name also names its tool
// button, "ToolButton" plus that name.
void TFormPral::crearAcciones()
{
    const auto accion = [this](const QString& nombre, const QString& texto) {
        auto* a = new QAction(texto, this);
        a->setObjectName(nombre);
        return a;
    };
    m_salir = accion(QStringLiteral("Salir"), QStringLiteral("Salir"));
    m_manConstantes = accion(QStringLiteral("ManConstantes"), QStringLiteral("Constantes"));
    m_manConstantes->setToolTip(QStringLiteral("Opciones, carpeta de los PDF y cuenta de correo de envío"));
    m_manTablas = accion(QStringLiteral("ManTablas"), QStringLiteral("Empresas/centros/trabajadores"));
    m_manTablas->setIconText(QStringLiteral("Emp/Cent/Trab"));
    m_manTablas->setToolTip(QStringLiteral("Empresas/centros/trabajadores"));
    m_buscarTrabajadores = accion(QStringLiteral("BuscarTrabajadores"), QStringLiteral("Búsqueda trabajadores"));
    m_buscarTrabajadores->setToolTip(QStringLiteral("Búsqueda trabajadores"));
    m_manImportar = accion(QStringLiteral("ManImportar"), QStringLiteral("Importar…"));
    m_manImportar->setToolTip(QStringLiteral("Empresas, centros y trabajadores desde una hoja de cálculo (CSV)"));
    m_manExportar = accion(QStringLiteral("ManExportar"), QStringLiteral("Exportar…"));
    m_manExportar->setToolTip(QStringLiteral("Empresas, centros y trabajadores a una hoja de cálculo (CSV)"));
    m_datosDudosos = accion(QStringLiteral("DatosDudosos"), QStringLiteral("Datos dudosos"));
    m_datosDudosos->setToolTip(QStringLiteral("NIF, CIF, NSS y CCC que no pasan su comprobación o que faltan"));
    // On offer only while the settings keep a calendar per centre (applied with the settings).
    m_manCalendarios = accion(QStringLiteral("ManCalendarios"), QStringLiteral("Mantenimiento Calendarios"));
    m_manCalendarios->setIconText(QStringLiteral("Calendarios"));
    m_acercade = accion(QStringLiteral("Acercade"), QStringLiteral("Acerca de ..."));
    m_acercade->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    m_envioCorreos = accion(QStringLiteral("EnvioCorreos"), QStringLiteral("Enviar ficheros por email"));
    m_envioCorreosAuto = accion(QStringLiteral("EnvioCorreosAuto"), QStringLiteral("Envío mails automático"));
    // The output run offers these once a PDF run has left files to send.
    m_envioCorreos->setToolTip(QStringLiteral("Elegir los PDF de la carpeta y enviar cada uno a su centro"));
    m_envioCorreosAuto->setToolTip(QStringLiteral("Enviar ya todos los PDF de la carpeta, cada uno a su centro"));
    // Both mail actions start disabled; the first one's state is also copied by its menu twin in
    // crearMenus().
    for (QAction* correo : {m_envioCorreos, m_envioCorreosAuto})
        correo->setEnabled(false);
    m_generarFicheroImprimir =
        accion(QStringLiteral("GenerarFicheroImprimir"), QStringLiteral("Generar/Imprimir ficheros"));
    m_generarPlanFestivos = accion(QStringLiteral("GenerarPlanFestivos"), QStringLiteral("Plan festivos"));
}

void TFormPral::crearMenus()
{
    QMenu* archivo = menuBar()->addMenu(QStringLiteral("&Archivo"));
    archivo->setObjectName(QStringLiteral("Archivo"));
    QAction* copiasSeguridad = archivo->addAction(QStringLiteral("Copias de seguridad…"));
    copiasSeguridad->setObjectName(QStringLiteral("CopiasSeguridad"));
    // This item has no member of its own, so it is connected here rather than in conectar().
    errores::conectar(copiasSeguridad, &QAction::triggered, this, [this] { CopiasSeguridadExecute(); });
    archivo->addSeparator();
    archivo->addAction(m_salir);

    QMenu* mantenimiento = menuBar()->addMenu(QStringLiteral("Mantenimiento"));
    mantenimiento->setObjectName(QStringLiteral("Mantenimiento"));
    mantenimiento->setToolTipsVisible(true);
    mantenimiento->addAction(m_manTablas);
    mantenimiento->addAction(m_manCalendarios);
    mantenimiento->addSeparator();
    mantenimiento->addAction(m_manImportar);
    mantenimiento->addAction(m_manExportar);
    mantenimiento->addSeparator();
    mantenimiento->addAction(m_manConstantes);
    QAction* comprobar = mantenimiento->addAction(QStringLiteral("Comprobar la base de datos"));
    comprobar->setObjectName(QStringLiteral("ComprobarBase"));
    errores::conectar(comprobar, &QAction::triggered, this, [this] { ComprobarBaseExecute(); });
    // The register of sent mail; it changes nothing, so nothing is reloaded after it.
    QAction* envios = mantenimiento->addAction(QStringLiteral("Envíos realizados"));
    envios->setObjectName(QStringLiteral("ManEnvios"));
    errores::conectar(envios, &QAction::triggered, this, [this] {
        // A modal dialog on the stack: it is destroyed when the lambda returns.
        TFormManEnvios pantalla(m_db, this);
        pantalla.exec();
    });

    QMenu* procesos = menuBar()->addMenu(QStringLiteral("Procesos"));
    procesos->setObjectName(QStringLiteral("Procesos"));
    procesos->addAction(m_buscarTrabajadores);
    procesos->addAction(m_datosDudosos);
    procesos->addSeparator();
    procesos->addAction(m_generarFicheroImprimir);
    procesos->addSeparator();
    // The menu words this item differently from the action; it follows the action in all else.
    QAction* envio = procesos->addAction(QStringLiteral("Enviar ficheros por email ..."));
    envio->setObjectName(QStringLiteral("MenuEnvioCorreos"));
    // The menu twin copies the action's enabled state now, follows every later change, and
    // forwards its trigger, so EnvioCorreosExecute() runs only through the action's own
    // connection; with the action disabled at start, the twin starts disabled too.
    envio->setEnabled(m_envioCorreos->isEnabled());
    connect(m_envioCorreos, &QAction::enabledChanged, envio, &QAction::setEnabled);
    connect(envio, &QAction::triggered, m_envioCorreos, &QAction::trigger);
    procesos->addAction(m_envioCorreosAuto);

    QMenu* ayuda = menuBar()->addMenu(QStringLiteral("A&yuda"));
    ayuda->setObjectName(QStringLiteral("Ayuda"));
    ayuda->addAction(m_acercade);
}

void TFormPral::crearBarraHerramientas()
{
    QToolBar* barra = addToolBar(QStringLiteral("Herramientas"));
    barra->setObjectName(QStringLiteral("ToolBar1"));
    barra->setMovable(false);
    barra->setFloatable(false);
    // PreventContextMenu keeps the right-click menu from appearing, so the fixed bar cannot be
    // hidden from it.
    barra->setContextMenuPolicy(Qt::PreventContextMenu);
    const auto botonBarra = [barra](QAction* accion, Qt::ToolButtonStyle estilo) {
        auto* b = new QToolButton(barra);
        b->setObjectName(QStringLiteral("ToolButton") + accion->objectName());
        b->setDefaultAction(accion);
        b->setToolButtonStyle(estilo);
        barra->addWidget(b);
    };
    botonBarra(m_manTablas, Qt::ToolButtonTextOnly);
    botonBarra(m_buscarTrabajadores, Qt::ToolButtonTextOnly);
    botonBarra(m_manCalendarios, Qt::ToolButtonTextOnly);
    botonBarra(m_acercade, Qt::ToolButtonIconOnly);

    // The expanding spacer pushes the Cerrar button to the bar's right end.
    auto* hueco = new QWidget(barra);
    hueco->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    barra->addWidget(hueco);
    auto* cerrar = new QToolButton(barra);
    cerrar->setObjectName(QStringLiteral("BotCerrar"));
    cerrar->setText(QStringLiteral("&Cerrar"));
    cerrar->setToolTip(QStringLiteral("Cierra la aplicación"));
    cerrar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barra->addWidget(cerrar);
    // Cerrar calls close() like Salir, so both go through closeEvent() and its check for a run in
    // progress.
    connect(cerrar, &QToolButton::clicked, this, &QWidget::close);
}

void TFormPral::conectar()
{
    using errores::conectar;
    conectar(m_salir, &QAction::triggered, this, [this] { close(); });
    conectar(m_acercade, &QAction::triggered, this, [this] { AcercadeExecute(); });
    conectar(m_generarFicheroImprimir, &QAction::triggered, this, [this] { GenerarFicheroImprimirExecute(); });
    conectar(m_manTablas, &QAction::triggered, this, [this] { ManTablasExecute(); });
    conectar(m_buscarTrabajadores, &QAction::triggered, this, [this] { BuscarTrabajadoresExecute(); });
    conectar(m_manImportar, &QAction::triggered, this, [this] { ManImportarExecute(); });
    conectar(m_manExportar, &QAction::triggered, this, [this] { ManExportarExecute(); });
    conectar(m_datosDudosos, &QAction::triggered, this, [this] { DatosDudososExecute(); });
    conectar(m_botManCentros, &QPushButton::clicked, this, [this] { BotManCentrosClick(); });
    conectar(m_manCalendarios, &QAction::triggered, this, [this] { ManCalendariosExecute(); });
    conectar(m_botCalendarioBase, &QPushButton::clicked, this, [this] { BotCalendarioBaseClick(); });
    conectar(m_botCalendarCentros, &QPushButton::clicked, this, [this] { BotCalendarCentrosClick(); });
    conectar(m_generarPlanFestivos, &QAction::triggered, this, [this] { GenerarPlanFestivosExecute(); });
    conectar(m_manConstantes, &QAction::triggered, this, [this] { ManConstantesExecute(); });
    conectar(m_envioCorreos, &QAction::triggered, this, [this] { EnvioCorreosExecute(); });
    conectar(m_envioCorreosAuto, &QAction::triggered, this, [this] { EnvioCorreosAutoExecute(); });

    // The lambda holds the list pointer, so one reaction serves all three lists and knows which
    // one was typed into.
    for (QComboBox* l : {m_comboEmpresas, m_comboCentros, m_comboTrabajadores})
        conectar(l->lineEdit(), &QLineEdit::textEdited, this, [this, l] { textoEscrito(l); });
    // activated is emitted only when the user picks an entry, not when code sets the index, so
    // reloading a list does not rerun these reactions.
    conectar(m_comboEmpresas, &QComboBox::activated, this, [this] { ComboEmpresasChange(); });
    conectar(m_comboCentros, &QComboBox::activated, this, [this] { ComboCentrosChange(); });
    // Picking a worker runs both reactions, the change first and then the click.
    conectar(m_comboTrabajadores, &QComboBox::activated, this, [this] {
        ComboTrabajadoresChange();
        ComboTrabajadoresClick();
    });

    // The user's clicks run the reactions; code goes through marcar() and seleccionarSalida().
    conectar(m_ckTodosCentros, &QCheckBox::clicked, this, [this] { CKTodosCentrosClick(); });
    conectar(m_ckTodosTrabajadores, &QCheckBox::clicked, this, [this] { CKTodosTrabajadoresClick(); });
    conectar(m_ckSautocentros, &QCheckBox::clicked, this, [this] { CKSautocentrosClick(); });
    // All three shading boxes share one reaction.
    for (QCheckBox* c : {m_ckSSabados, m_ckSDomingos, m_ckSFestivos})
        conectar(c, &QCheckBox::clicked, this, [this] { CKSSabadosClick(); });
    conectar(m_ckGenerarPDF, &QCheckBox::clicked, this, [this] { CKGenerarPDFClick(); });
    conectar(m_ckImpre, &QCheckBox::clicked, this, [this] { CKImpreClick(); });
    conectar(m_ckVariosMeses, &QCheckBox::clicked, this, [this] { CKVariosMesesClick(); });
    // idClicked fires for a click on any output button of the group.
    conectar(m_salidas, &QButtonGroup::idClicked, this, [this] { RSelSalidaClick(); });

    conectar(m_botMas, &QPushButton::clicked, this, [this] { BotMasClick(); });
    conectar(m_botMenos, &QPushButton::clicked, this, [this] { BotMenosClick(); });
    conectar(m_botmas2, &QPushButton::clicked, this, [this] { botmas2Click(); });
    conectar(m_botmenos2, &QPushButton::clicked, this, [this] { botmenos2Click(); });
    conectar(m_colorCalendar1, &TColorCalendar::changed, this, [this] { ColorCalendar1Change(); });
    conectar(m_colorCalendar2, &TColorCalendar::changed, this, [this] { ColorCalendar2Change(); });
    // Only the first month view answers a double click.
    conectar(m_colorCalendar1, &TColorCalendar::doubleClicked, this, [this] { ColorCalendar1DblClick(); });

    conectar(m_botAbrirCarpeta, &QPushButton::clicked, this, [this] { BotAbrirCarpetaClick(); });
    conectar(m_botHojaBlanco, &QPushButton::clicked, this, [this] { BotHojaBlancoClick(); });
}

void TFormPral::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // m_mostrada makes the centring and FormShow() happen on the first show only; later shows,
    // such as after a restore, skip them.
    if (m_mostrada)
        return;
    m_mostrada = true;
    centrarEnPantalla(this);
    errores::protegido(this, [this] { FormShow(); });
}

void TFormPral::FormShow()
{
    // The lists load before the settings, as the class declaration describes for a first show.
    BotCargaEmpresasClick();
    CargarConstantes();
}

void TFormPral::closeEvent(QCloseEvent* event)
{
    // A run in progress is asked to stop first; the window closes once it has.
    if (m_ejecutando) {
        // The flag is the one Interrumpir() hands to the run; m_cerrarAlTerminar tells the run's
        // end that a close was asked for.
        m_interrumpir = true;
        m_cerrarAlTerminar = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// Worked cases: a key in the company list's line edit has this window as window(), so true; a key
// in that list's open drop-down has a Popup window whose parent lies in this window, so true; a
// key in a modal dialog opened from here, such as the sent-mail register, has the dialog as
// window, so false, and +, - and Escape there are left alone. Objects that are not widgets answer
// false.
bool TFormPral::esDeLaVentana(QObject* objeto) const
{
    const auto* w = qobject_cast<const QWidget*>(objeto);
    if (!w)
        return false;
    const QWidget* ventana = w->window();
    if (ventana == this)
        return true;
    // The open drop-down of a list is a window of its own, owned by the list.
    return ventana->windowType() == Qt::Popup && ventana->parentWidget() && ventana->parentWidget()->window() == this;
}

bool TFormPral::eventFilter(QObject* objeto, QEvent* event)
{
    // FormKeyPress() sees every key of the window first; only when it does not take the key does
    // the log get its own keys.
    if (event->type() == QEvent::KeyPress && esDeLaVentana(objeto)) {
        auto* tecla = static_cast<QKeyEvent*>(event);
        if (FormKeyPress(tecla))
            return true;
        // Escape also closes the log: it is the key a clerk tries first on a panel that is in the way.
        if (objeto == m_memoError &&
            (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter || tecla->key() == Qt::Key_Escape)) {
            VerMemoError(false);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && objeto == m_memoError->viewport()) {
        VerMemoError(false);
        return true;
    }
    // Anything not taken above goes on to its target unchanged.
    return QMainWindow::eventFilter(objeto, event);
}

bool TFormPral::FormKeyPress(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        // Returning here also leaves m_interrumpir as it was, so pressing Shift to type + does not
        // clear a pending Escape.
        return false; // not a key of their own: they only shape the next one
    default:
        break;
    }
    // Every other key sets the flag: Escape turns it on, and any later key, a letter say, turns it
    // off again before the run reads it.
    m_interrumpir = event->key() == Qt::Key_Escape;
    const QString texto = event->text();
    // The comparison is on the key's text, so + from the main keys or the keypad both count.
    if (texto != QStringLiteral("+") && texto != QStringLiteral("-"))
        return false;
    // The run took its months when it started; the keys wait until it ends.
    if (m_ejecutando)
        return true;
    // With several months ticked, + and - move the second month view's buttons; otherwise those of
    // the first.
    const bool adelante = texto == QStringLiteral("+");
    errores::protegido(this, [this, adelante] {
        if (m_ckVariosMeses->isChecked())
            adelante ? botmas2Click() : botmenos2Click();
        else
            adelante ? BotMasClick() : BotMenosClick();
    });
    // The key is consumed, so + or - never reaches the list or field that had focus.
    return true;
}

void TFormPral::AcercadeExecute()
{
    // A modal dialog on the stack, given the version, its date and the database path before it is
    // shown.
    TFormAcercade acerca(this);
    acerca.ponerVersion(Version(), FechaVersion());
    acerca.ponerBaseDatos(m_md.rutaBaseDatos());
    acerca.exec();
}

void TFormPral::mensaje(const QString& texto)
{
    // Messages go through the current Interaccion with this window as parent.
    Interaccion::actual().mensaje(this, texto);
}
