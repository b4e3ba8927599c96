// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/TFormAcercade.h"

#include "base/Interaccion.h"
#include "base/ManejadorErrores.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Builds a label whose rich text is a single anchor. The target and the visible text are both
// HTML-escaped, so an "&" or "<" in either cannot break the markup. The label belongs to `padre`.
QLabel* enlace(const QString& direccion, const QString& texto, QWidget* padre)
{
    auto* label = new QLabel(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(direccion.toHtmlEscaped(), texto.toHtmlEscaped()), padre);
    label->setTextFormat(Qt::RichText);
    // The link goes through the interaction object, not straight to the desktop.
    label->setOpenExternalLinks(false);
    // Without these flags a rich-text label ignores clicks and Tab on its anchor, and
    // linkActivated would never fire.
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

// Builds a dialog of fixed size: a raised panel with the product, version, date, contact links,
// database path and licence notice, and one OK button under it. The version and date lines hold
// only their captions until the caller calls ponerVersion. The database line stays empty until
// ponerBaseDatos.
TFormAcercade::TFormAcercade(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAcercade"));
    setWindowTitle(QStringLiteral("Acerca de ..."));
    QFont letra(QStringLiteral("Arial"));
    letra.setItalic(true);
    // Set on the dialog, the italic Arial passes to every child widget without a font of its own.
    // The product label takes a copy and changes it.
    setFont(letra);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    // Kept so that mousePressEvent can tell a click on the panel from a click on the dialog's
    // margin around it.
    m_panel = panel;

    auto* producto = new QLabel(QStringLiteral("Quorvel"), panel);
    producto->setObjectName(QStringLiteral("ProductName"));
    QFont grande = letra;
    grande.setBold(true);
    // 1.8 times the base size, so a 12 pt base gives 21.6 pt bold.
    grande.setPointSizeF(letra.pointSizeF() * 1.8);
    producto->setFont(grande);

    m_version = new QLabel(panel);
    m_version->setObjectName(QStringLiteral("Version"));
    m_fecha = new QLabel(panel);
    m_fecha->setObjectName(QStringLiteral("Fecha"));
    m_baseDatos = new QLabel(panel);
    m_baseDatos->setObjectName(QStringLiteral("BaseDatos"));
    // Selectable so the clerk can copy the path.
    m_baseDatos->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* etiquetaCorreo = new QLabel(QStringLiteral("E-mail : "), panel);
    QLabel* correo = enlace(QStringLiteral("mailto:") + correoContacto(), correoContacto(), panel);
    correo->setObjectName(QStringLiteral("Correo"));
    QLabel* web = enlace(paginaWeb(), paginaWeb(), panel);
    web->setObjectName(QStringLiteral("Web"));

    // Free software tells its user so, and where the terms are.
    auto* licencia = new QLabel(QStringLiteral("Quorvel es software libre: puede redistribuirlo y modificarlo según "
                                               "la Licencia Pública General de GNU, versión 3 o posterior. Se "
                                               "distribuye sin ninguna garantía."),
                                panel);
    licencia->setObjectName(QStringLiteral("Licencia"));
    licencia->setWordWrap(true);
    // Without a minimum width the word-wrapped notice could shrink to a tall, narrow column in the
    // fixed-size layout.
    licencia->setMinimumWidth(360);
    QLabel* textoLicencia = enlace(direccionLicencia(), QStringLiteral("GNU GPL, versión 3"), panel);
    textoLicencia->setObjectName(QStringLiteral("EnlaceLicencia"));

    // Column 0 holds the e-mail caption and column 1 the values; most rows span both columns. The
    // web link sits under the address with no caption of its own.
    auto* rejilla = new QGridLayout(panel);
    rejilla->setContentsMargins(24, 16, 24, 16);
    rejilla->setVerticalSpacing(8);
    rejilla->addWidget(producto, 0, 0, 1, 2);
    rejilla->addWidget(m_version, 1, 0, 1, 2);
    rejilla->addWidget(m_fecha, 2, 0, 1, 2);
    rejilla->addWidget(etiquetaCorreo, 3, 0);
    rejilla->addWidget(correo, 3, 1);
    rejilla->addWidget(web, 4, 1);
    rejilla->addWidget(m_baseDatos, 5, 0, 1, 2);
    rejilla->addWidget(licencia, 6, 0, 1, 2);
    rejilla->addWidget(textoLicencia, 7, 0, 1, 2);
    rejilla->setColumnStretch(1, 1);

    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    botones->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    botones->setCenterButtons(true);

    auto* columna = new QVBoxLayout(this);
    columna->addWidget(panel);
    columna->addWidget(botones);
    // The dialog takes its layout's size hint and cannot be resized by the user.
    columna->setSizeConstraint(QLayout::SetFixedSize);

    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // All three links go through abrirEnlace, and so share the one route to the interaction
    // object.
    errores::conectar(correo, &QLabel::linkActivated, this, [this](const QString& e) { abrirEnlace(e); });
    errores::conectar(textoLicencia, &QLabel::linkActivated, this, [this](const QString& e) { abrirEnlace(e); });
    errores::conectar(web, &QLabel::linkActivated, this, [this](const QString& e) { abrirEnlace(e); });
    ponerVersion(QString(), QString());
}

void TFormAcercade::ponerVersion(const QString& version, const QString& fecha)
{
    m_version->setText(QStringLiteral("Versión: ") + version);
    m_fecha->setText(QStringLiteral("Fecha: ") + fecha);
}

void TFormAcercade::ponerBaseDatos(const QString& ruta)
{
    // Native separators show the path as the platform writes it, for example with backslashes on
    // Windows.
    m_baseDatos->setText(QStringLiteral("Base de datos: ") + QDir::toNativeSeparators(ruta));
}

// Used both as the mailto target and as the visible text of the link.
QString TFormAcercade::correoContacto()
{
    return QStringLiteral("soporte@quorvel.es");
}

QString TFormAcercade::paginaWeb()
{
    return QStringLiteral("https://www.quorvel.es");
}

QString TFormAcercade::direccionLicencia()
{
    return QStringLiteral("https://www.gnu.org/licenses/gpl-3.0.html");
}

void TFormAcercade::mousePressEvent(QMouseEvent* event)
{
    // The panel is a direct child of the dialog, so its geometry and the click position share the
    // dialog's coordinates. A click outside the panel accepts the dialog and returns before the
    // base class sees the event.
    if (!m_panel->geometry().contains(event->position().toPoint())) {
        accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void TFormAcercade::abrirEnlace(const QString& enlace)
{
    Interaccion::actual().abrirUrl(QUrl(enlace));
}
