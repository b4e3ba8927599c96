// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendars/TFormLisPlanFestivos.h"

#include "calendars/Festivos.h"
#include "reports/Layout.h"
#include "reports/Report.h"

#include <QFontMetricsF>
#include <QImage>

#include <QLocale>

namespace {

reports::FontStyle arial(qreal puntos)
{
    return {QStringLiteral("Arial"), puntos, false, false};
}

// nombre("QRDia", 5) gives "QRDia5". The print-time handlers find each day's elements again
// through these names.
QString nombre(const char* base, int d)
{
    return QString::fromLatin1(base) + QString::number(d);
}

// Measures texts in the layout's pixels, 96 to the inch, whatever screen there is (or none).
const QImage& pantalla()
{
    // The image is built once, on first use. 96 / 0.0254 is about 3779.5 dots per metre, which
    // rounds to 3780, i.e. 96 dpi on both axes, so metrics taken on it match the layout's pixel
    // units.
    static const QImage imagen = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(96 / 0.0254));
        i.setDotsPerMeterY(qRound(96 / 0.0254));
        return i;
    }();
    return imagen;
}

constexpr qreal kPluma = 25.4 / 96.0; // one screen pixel

} // namespace

// The plan rows are read once, here, and the layout is built at once. diasMes is kept within 0 to
// 31, e.g. 35 becomes 31 and -1 becomes 0, which bounds the per-day loops.
TFormLisPlanFestivos::TFormLisPlanFestivos(store::Database& db, QDate fecha, int diasMes, const QString& empresa)
    : m_report(std::make_unique<reports::Report>()), m_filas(plan::leerPlan(db)), m_fecha(fecha), m_empresa(empresa),
      m_dias(qBound(0, diasMes, 31))
{
    QRLisPlanFestivosBeforePrint();
}

TFormLisPlanFestivos::~TFormLisPlanFestivos() = default;

// For May 2019 and empresa " X " this gives "Plan festivos centros — X" followed by eight spaces
// and "mayo / 2019". An empresa that is blank after trimming adds nothing. The year is zero-padded
// to four digits.
QString TFormLisPlanFestivos::titulo(QDate fecha, const QString& empresa)
{
    static const QLocale espanol(QLocale::Spanish, QLocale::Spain);
    const QString quien = empresa.trimmed().isEmpty() ? QString() : QStringLiteral(" — ") + empresa.trimmed();
    return QStringLiteral("Plan festivos centros") + quien + QString(8, u' ') +
           espanol.monthName(fecha.month(), QLocale::LongFormat) + QStringLiteral(" / ") +
           QStringLiteral("%1").arg(fecha.year(), 4, 10, QLatin1Char('0'));
}

// dayOfWeek runs from 1 for Monday to 7 for Sunday, and % 7 turns Sunday into 0. So Sunday gives
// "D", Monday "L" and Saturday "S".
QString TFormLisPlanFestivos::letraDia(QDate dia)
{
    static const QString letras = QStringLiteral("DLMXJVS");
    return letras.mid(dia.dayOfWeek() % 7, 1);
}

// Sets up the page, the header band and the detail band with one set of elements per day. It also
// hooks the handlers that fill those elements in as each band prints, and fetchRow, which walks
// m_filas.
void TFormLisPlanFestivos::QRLisPlanFestivosBeforePrint()
{
    reports::Report& r = *m_report;
    r.title = QStringLiteral("Listado festivos");
    r.previewMaximized = true;
    r.pageLayout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                               QPageLayout::Millimeter);

    reports::Band& c = r.pageHeader.emplace(mm(99));
    // From the centre column's left across the page: a long company name is set smaller, never below 10 pt.
    const qreal ancho = r.pageLayout.paintRect(QPageLayout::Millimeter).width();
    reports::Element& t =
        c.addText(QStringLiteral("QRTitulo"), mm(17), mm(16), titulo(m_fecha, m_empresa), arial(14), ancho - mm(17));
    t.fitWidth = true;
    t.minFitPointSize = 10;
    // Right-aligned at the band's right end: a box across the whole band.
    c.addText(QStringLiteral("QRSysData1"), 0, mm(1), QString(), arial(8),
              r.pageLayout.paintRect(QPageLayout::Millimeter).width(), Qt::AlignRight);
    // Both ends start at the same point. cabeceraBeforePrint sets the real width once m_dias is
    // known for printing.
    reports::Element& linea = c.addHorizontalLine(QStringLiteral("LineaCab"), mm(x(1) + 1), mm(x(1) + 1), mm(92 + 4.5));
    linea.penWidth = 2 * kPluma;
    for (int d = 1; d <= m_dias; ++d) {
        // Each day's number and letter boxes start 2 px left of the cell and are 30 px wide,
        // centred. For day 1, x(1) is 255, so the box spans 253 to 283 px.
        c.addText(nombre("QRDia", d), mm(x(d) - 2), mm(60), QString::number(d), arial(10), mm(30), Qt::AlignHCenter);
        c.addText(nombre("QRLetra", d), mm(x(d) - 2), mm(80), QString(), arial(10), mm(30), Qt::AlignHCenter);
    }
    c.beforePrint = [this](reports::Band& band, int) { cabeceraBeforePrint(band); };

    reports::Band& det = r.detail.emplace(mm(35));
    det.addText(QStringLiteral("QRCentro"), mm(17), mm(9), QString(), arial(10));
    for (int d = 1; d <= m_dias; ++d) {
        reports::Element& arriba = det.addRect(nombre("QRCeldaArriba", d), QRectF(mm(x(d)), mm(-2), mm(30), mm(13)));
        arriba.penWidth = kPluma;
        reports::Element& texto =
            det.addText(nombre("QRCelda", d), mm(x(d)), mm(10), QString(), arial(10), mm(30), Qt::AlignHCenter);
        texto.geometry.setHeight(mm(23));
        // The left line stands at x(d) + 0.5 and the right line at x(d) + 31.5. DetalleBeforePrint
        // enables the right line only for the last day.
        det.addVerticalLine(nombre("QRIzquierda", d), mm(x(d) - 4 + 4.5), mm(-2), mm(32)).penWidth = kPluma;
        det.addVerticalLine(nombre("QRDerecha", d), mm(x(d) + 27 + 4.5), mm(-2), mm(32)).penWidth = kPluma;
        det.addHorizontalLine(nombre("QRAbajo", d), mm(x(d)), mm(x(d) + 31), mm(31)).penWidth = kPluma;
    }
    det.beforePrint = [this](reports::Band& band, int) { DetalleBeforePrint(band); };

    // Records the row about to print for DetalleBeforePrint, and stops the report when rows run
    // out: with 3 rows it returns true for 0, 1 and 2 and false at 3.
    r.fetchRow = [this](int row) {
        m_fila = row;
        return row < int(m_filas.size());
    };
}

// Fills in the print time from Ahora and sets each day's weekday letter. It also stretches the
// header line to end where the last cell ends: with 31 days that is x(31) - x(1) + 30 = 1005 - 255
// + 30 = 780 px.
void TFormLisPlanFestivos::cabeceraBeforePrint(reports::Band& band)
{
    band.setText(QStringLiteral("QRSysData1"), Ahora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    reports::Element& linea = band.element(QStringLiteral("LineaCab"));
    linea.geometry.setWidth(mm(x(m_dias) - x(1) + 30));
    for (int d = 1; d <= m_dias; ++d)
        band.setText(nombre("QRLetra", d), letraDia(QDate(m_fecha.year(), m_fecha.month(), d)));
}

void TFormLisPlanFestivos::DetalleBeforePrint(reports::Band& band)
{
    // If the report asks for a row beyond the plan, the band is left out instead of indexing past
    // m_filas.
    if (m_fila >= int(m_filas.size())) {
        band.printBand = false;
        return;
    }
    const plan::FilaPlan& fila = m_filas[std::size_t(m_fila)];
    reports::Element& centro = band.element(QStringLiteral("QRCentro"));
    centro.text = fila.codcentro + QStringLiteral(" - ") + fila.nomcentro;
    // A name that does not fit on one line before the first cell takes two, at the same size; only what
    // would not fit in two (no name of the allowed length) is set smaller, never below 8 pt, and cut with "…".
    centro.font = arial(10);
    // The room before the first cell: 255 - 17 - 4 = 234 px.
    const qreal hueco = x(1) - 17 - 4;
    // Built anew on each call because the loop below changes the point size between measurements.
    const auto metrica = [&] { return QFontMetricsF(reports::fontFor(centro.font), &pantalla()); };
    // Line count of the name wrapped into hueco. Comparing against 2.5 and not 2 keeps a two-line
    // result from tipping over on rounding.
    const auto lineas = [&] {
        return metrica().boundingRect(QRectF(0, 0, hueco, 1000), Qt::TextWordWrap, centro.text).height() /
               metrica().lineSpacing();
    };
    // Font, wrap and geometry are reset for each row because the band's elements are reused from
    // row to row. A long name would otherwise leave its smaller size and two-line box to the next
    // one.
    centro.wordWrap = false;
    centro.geometry = QRectF(mm(17), mm(9), 0, 0);
    if (metrica().horizontalAdvance(centro.text) > hueco) {
        while (centro.font.pointSize > 8 && lineas() > 2.5)
            centro.font.pointSize -= 0.5;
        if (lineas() > 2.5)
            centro.text =
                metrica().elidedText(centro.text, Qt::ElideRight, 2 * hueco - metrica().averageCharWidth() * 4);
        centro.wordWrap = true;
        centro.geometry = QRectF(mm(17), mm(2), mm(hueco), mm(31));
    }
    for (int d = 1; d <= m_dias; ++d) {
        band.setEnabled(nombre("QRDerecha", d), d == m_dias);
        const QDate dia(m_fecha.year(), m_fecha.month(), d);
        const bool finDeSemana = dia.dayOfWeek() >= Qt::Saturday;
        reports::Element& texto = band.element(nombre("QRCelda", d));
        reports::Element& arriba = band.element(nombre("QRCeldaArriba", d));
        // Weekends start blank, but the mark decides the final text. An "X" keeps the day number
        // on weekdays (blank at weekends) with a shaded cell, an "A" shows "A", and any other mark
        // leaves the cell blank.
        texto.text = finDeSemana ? QStringLiteral(" ") : QString::number(d);
        const QString marca = fila.dias[std::size_t(d - 1)];
        QColor color = festivos::colorBlanco();
        if (marca == QStringLiteral("X")) {
            color = festivos::colorSombreado();
        } else if (marca == QStringLiteral("A")) {
            texto.text = QStringLiteral("A");
        } else {
            texto.text = QStringLiteral(" ");
        }
        texto.background = color;
        // The top rectangle takes the same colour for its pen and its fill, so it prints as one
        // block with the cell below it.
        arriba.color = color;
        arriba.background = color;
    }
}
