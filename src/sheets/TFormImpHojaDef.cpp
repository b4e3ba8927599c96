// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/TFormImpHojaDef.h"

#include "base/TextHelpers.h"
#include "data/FilaCentro.h"
#include "reports/Report.h"
#include "store/Database.h"

#include <QLocale>

namespace {

// Arial at the given size, bold only when asked.
reports::FontStyle arial(qreal puntos, bool negrita = false)
{
    return {QStringLiteral("Arial"), puntos, negrita, false};
}

// An A4 page is 210 mm wide. Less the two 10 mm margins, that leaves 190 mm, so every band fills
// the printable width.
constexpr qreal kAnchoBanda = 190.0;

// A value of the sheet's header, kept inside its cell: from x up to `hasta` (the cell's border or the next
// caption, less a margin), set smaller or cut when it is longer.
void campo(reports::Band& banda, const QString& nombre, qreal x, qreal y, qreal hasta,
           Qt::Alignment alineacion = Qt::AlignLeft)
{
    // The cell's width is `hasta - x`: e_nombre runs from 19.1 to 89.4, which gives 70.3 mm.
    banda.addText(nombre, x, y, QString(), arial(10), hasta - x, alineacion).fitWidth = true;
}

} // namespace

// Lays out the report once. The rows and the calendar come later, from AbrirFicheros. `mensaje`
// may be empty; AbrirFicheros checks it before calling.
TFormImpHojaDef::TFormImpHojaDef(store::Database& db, bool verHoras, std::function<void(const QString&)> mensaje)
    : m_db(db), m_verHoras(verHoras), m_mensaje(std::move(mensaje)), m_report(std::make_unique<reports::Report>())
{
    construir();
}

TFormImpHojaDef::~TFormImpHojaDef() = default;

// Only "P" and "C", in capitals, add the kind of working day; any other value, the empty one
// included, gives the base title.
QString TFormImpHojaDef::titulo(const QString& tipoJornada)
{
    const QString base = QStringLiteral("RESUMEN HOJA DE REGISTRO HORARIO.");
    if (tipoJornada == QStringLiteral("P"))
        return base + QStringLiteral(" TRABAJADOR A TIEMPO PARCIAL");
    if (tipoJornada == QStringLiteral("C"))
        return base + QStringLiteral(" TRABAJADOR A TIEMPO COMPLETO");
    return base;
}

QString TFormImpHojaDef::mesAnyo(int anyo, int mes)
{
    // Sheets are laid out on several threads at once; each keeps its own.
    thread_local const QLocale espanol(QLocale::Spanish, QLocale::Spain);
    // The Spanish month name, then " - " and the year, all passed through MayusculasAscii.
    return MayusculasAscii(espanol.monthName(mes, QLocale::LongFormat) + QStringLiteral(" - ") + QString::number(anyo));
}

QString TFormImpHojaDef::letraDia(QDate dia)
{
    // dayOfWeek gives 1 for Monday up to 7 for Sunday, so the index into this string runs from 0
    // to 6.
    static const QString letras = QStringLiteral("LMXJVSD"); // Monday first, as dayOfWeek counts
    return letras.mid(dia.dayOfWeek() - 1, 1);
}

// Three bands: the detail band is the header of each sheet (one per Listado row), the sub-detail
// band is one day line, and the footer holds the signature captions. The callbacks set at the end
// tie each band to the rows read by AbrirFicheros.
void TFormImpHojaDef::construir()
{
    reports::Report& r = *m_report;
    r.title = QStringLiteral("Hojas de registro horario");
    r.pageLayout =
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 5, 10, 5), QPageLayout::Millimeter);
    // The day lines' column rules end 0.3 mm above the next line, under its bottom rule: one rule per
    // column looks the same on paper and keeps each sheet's PDF page small.
    r.joinRuleGapMm = 0.35;

    // Sheet header.
    reports::Band& h = r.detail.emplace(48.2, kAnchoBanda);
    // The title is filled per sheet from the row's working-day type.
    h.addText(QStringLiteral("QRTitulo"), 0, 1.1, QString(), arial(10), 188.6, Qt::AlignHCenter).fitWidth = true;
    h.addHorizontalLine(QStringLiteral("QRShape1"), 0.3, 190.0, 8.3);
    h.addHorizontalLine(QStringLiteral("QRShape2"), 0.3, 189.7, 14.7);
    h.addHorizontalLine(QStringLiteral("QRShape3"), 0.3, 189.7, 21.0);
    h.addHorizontalLine(QStringLiteral("QRShape4"), 0.3, 189.7, 28.2);
    h.addVerticalLine(QStringLiteral("QRShape5"), 0.4, 8.5, 28.0);
    h.addVerticalLine(QStringLiteral("QRShape6"), 90.4, 8.5, 28.0);
    h.addVerticalLine(QStringLiteral("QRShape7"), 189.8, 8.5, 28.0);
    h.addText(QStringLiteral("QRLabel1"), 2.1, 8.5, QStringLiteral("Empresa:"), arial(8));
    campo(h, QStringLiteral("e_nombre"), 19.1, 9.5, 89.4);
    h.addText(QStringLiteral("QRLabel2"), 93.1, 8.5, QStringLiteral("Trabajador/a:"), arial(8));
    campo(h, QStringLiteral("t_nombre"), 112.4, 9.5, 188.8);
    h.addText(QStringLiteral("QRLabel3"), 2.4, 14.8, QStringLiteral("CIF/NIF"), arial(8));
    campo(h, QStringLiteral("e_nif"), 16.1, 15.9, 42.7);
    h.addText(QStringLiteral("QRLabel4"), 43.7, 14.8, QStringLiteral("CCC"), arial(8));
    campo(h, QStringLiteral("e_ccc"), 56.1, 15.9, 89.4);
    h.addText(QStringLiteral("QRLabel5"), 93.4, 14.8, QStringLiteral("NIF"), arial(8));
    campo(h, QStringLiteral("t_nif"), 104.5, 15.9, 134.7);
    h.addText(QStringLiteral("QRLabel6"), 135.7, 14.8, QStringLiteral("Nº S.Soc."), arial(8));
    campo(h, QStringLiteral("t_nss"), 154.5, 15.9, 188.8);
    h.addText(QStringLiteral("QRLabel7"), 2.4, 21.2, QStringLiteral("Centro de trabajo"), arial(8));
    campo(h, QStringLiteral("e_nomcentro"), 29.1, 22.2, 87.0, Qt::AlignHCenter);
    h.addText(QStringLiteral("QRLabel8"), 93.4, 21.2, QStringLiteral("Contrato"), arial(8));
    campo(h, QStringLiteral("t_contrato"), 112.2, 22.2, 188.8);
    // Placed right of the time columns, over the signature column; the text is set per sheet.
    h.addText(QStringLiteral("QRMesAny"), 124.4, 33.6, QString(), arial(12, true));
    // Legible at 7 pt in the free corner left of the time columns: "Nº Calendario:" and the number below it.
    reports::Element& calendario = h.addText(QStringLiteral("QRCalendario"), 2.1, 35.8, QString(), arial(7), 18.6);
    calendario.wordWrap = true;
    // With word wrap, a height of 5.8 mm holds two 7 pt lines: the caption and the number under
    // it.
    calendario.geometry.setHeight(5.8);
    h.addHorizontalLine(QStringLiteral("QRShape8"), 21.2, 100.5, 35.6);
    // These rules bound the MAÑANA pair, from 21.0 to 60.7, and the TARDE pair, from 60.7 to
    // 100.4. The day lines repeat the same x positions.
    for (const qreal x : {21.0, 60.7, 100.4})
        h.addVerticalLine(QStringLiteral("QRShapeTurno"), x, 35.7, 47.9);
    h.addText(QStringLiteral("QRLabel9"), 33.1, 37.0, QStringLiteral("MAÑANA"), arial(10));
    h.addText(QStringLiteral("QRLabel10"), 75.4, 37.0, QStringLiteral("TARDE"), arial(10));
    h.addHorizontalLine(QStringLiteral("QRShape9"), 0.3, 189.7, 41.7);
    h.addHorizontalLine(QStringLiteral("QRShape10"), 0.3, 189.7, 48.0);
    for (const qreal x : {0.4, 40.9, 80.6})
        h.addVerticalLine(QStringLiteral("QRShapeColumna"), x, 41.5, 48.2);
    // Named apart from the other column rules so that DetailBand1BeforePrint can hide it, together
    // with the HORAS caption, when hours are not shown.
    h.addVerticalLine(QStringLiteral("QRVerhoras1"), 120.3, 41.5, 48.2);
    h.addVerticalLine(QStringLiteral("QRShapeColumna"), 189.8, 41.5, 48.2);
    h.addText(QStringLiteral("QRLabel11"), 8.2, 42.6, QStringLiteral("DÍA"), arial(10));
    h.addText(QStringLiteral("QRLabel12"), 25.1, 42.6, QStringLiteral("entrada"), arial(10));
    h.addText(QStringLiteral("QRLabel13"), 45.0, 42.6, QStringLiteral("salida"), arial(10));
    h.addText(QStringLiteral("QRLabel14"), 65.1, 42.6, QStringLiteral("entrada"), arial(10));
    h.addText(QStringLiteral("QRLabel15"), 85.7, 42.6, QStringLiteral("salida"), arial(10));
    h.addText(QStringLiteral("QRLHoras"), 103.7, 42.6, QStringLiteral("HORAS"), arial(10));
    h.addText(QStringLiteral("QRLabel16"), 124.6, 42.6, QStringLiteral("Firma del/de la Trabajador/a"), arial(10));
    // Before each sheet the header is filled from the current row. After it NumDia goes back to 0,
    // so the next sheet's day lines start again at day 1.
    h.beforePrint = [this](reports::Band& band, int) { DetailBand1BeforePrint(band); };
    h.afterPrint = [this](const reports::Band&, int) { NumDia = 0; };

    // One line per day.
    reports::Band& d = r.subDetail.emplace(6.9, kAnchoBanda);
    // Kept so that QRSubDetail1BeforePrint can set this element's text and background directly,
    // without a lookup by name.
    m_qrDia = &d.addText(QStringLiteral("QRDia"), 5.8, 1.1, QString(), arial(10));
    d.addHorizontalLine(QStringLiteral("QRShapeDia"), 0.3, 189.7, 6.7);
    for (const qreal x : {0.4, 21.0, 40.9, 60.7, 80.6, 100.4})
        d.addVerticalLine(QStringLiteral("QRShapeDia"), x, 0, 6.6);
    // The HORAS column's rule in each day line; hidden with the header's when hours are not shown.
    d.addVerticalLine(QStringLiteral("QRVerHoras2"), 120.3, 0, 6.6);
    d.addVerticalLine(QStringLiteral("QRShapeDia"), 189.8, 0, 6.6);
    d.beforePrint = [this](reports::Band& band, int) { QRSubDetail1BeforePrint(band); };

    reports::Band& f = r.footer.emplace(24.9, kAnchoBanda);
    f.addText(QStringLiteral("QRLabel17"), 4.2, 2.4, QStringLiteral("TOTAL HORAS TRABAJADAS POR EL/LA TRABAJADOR/A"),
              arial(8));
    f.addText(QStringLiteral("QRLabel18"), 15.9, 6.6, QStringLiteral("Firmado, el/la trabajador/a"), arial(8));
    f.addText(QStringLiteral("QRLabel19"), 130.2, 2.9, QStringLiteral("Firmado, la Empresa:"), arial(8));

    // Records the row that the header callback reads. Returning false past the last row ends the
    // report, so an empty list prints no sheets.
    r.fetchRow = [this](int row) {
        m_fila = row;
        return row < int(m_filas.size());
    };
    // NeedData: one line per day of the sheet's month.
    r.needSubDetail = [this](int, int) { return NumDia < DiasMes; };
}

void TFormImpHojaDef::AbrirFicheros()
{
    // An empty listing returns here, and the calendar and shading flags keep whatever they held
    // before.
    m_filas = leerListado(m_db);
    if (m_filas.empty())
        return;
    // The base calendar is used unless CalendarioCentro is set. Then the first row's calendar
    // applies, and the centre's own shading flags replace the window's. If the centre is missing,
    // the flags stay as they were and the message is sent.
    int numero = festivos::kCalendarioBase;
    if (CalendarioCentro) {
        numero = int(m_filas.front().idcalendario);
        // The rule every reader of a centre row follows; a run never gets here with a row that breaks it.
        const centros::Lectura centro = centros::leerCentro(m_db, m_filas.front().idcentro);
        if (centro.existe) {
            SombSabados = centro.fila.sabados;
            SombDomingos = centro.fila.domingos;
            SombFestivos = centro.fila.festivos;
        } else if (m_mensaje) {
            m_mensaje(QStringLiteral("Error centro no encontrado"));
        }
    }
    // The sheet names the calendar its shading comes from, never the centre's own when the base was used.
    NumCalendarioHoja = QString::number(numero);
    // True when the number used differs from the first row's own calendar, that is, when the base
    // calendar stood in for the centre's.
    m_calendarioPropio = m_filas.front().idcalendario != numero;
    // Only the months of these sheets are ever looked up.
    const auto& primero = m_filas.front().mes;
    const auto& ultimo = m_filas.back().mes;
    // `mes` is "yyyymm" text. qMax keeps a month part that reads as 0 at 1, so the date stays
    // valid.
    const QDate desde(primero.left(4).toInt(), qMax(1, primero.mid(4, 2).toInt()), 1);
    const QDate ultimoMes(ultimo.left(4).toInt(), qMax(1, ultimo.mid(4, 2).toInt()), 1);
    // The first and last rows are taken as the earliest and latest months. The range runs from the
    // first day of the one to the last day of the other: one month is added and one day taken off.
    m_calendario = festivos::Calendario::cargar(m_db, numero, desde, ultimoMes.addMonths(1).addDays(-1));
}

void TFormImpHojaDef::DetailBand1BeforePrint(reports::Band& band)
{
    // m_fila was set by fetchRow just before this band prints.
    const FilaListado& fila = m_filas.at(std::size_t(m_fila));
    if (!m_verHoras) {
        band.setEnabled(QStringLiteral("QRLHoras"), false);
        band.setEnabled(QStringLiteral("QRVerhoras1"), false);
        // The sub-detail band is reached through m_report, because only the header band is passed
        // in.
        m_report->subDetail->setEnabled(QStringLiteral("QRVerHoras2"), false);
    }
    AnyoHoja = fila.mes.left(4).toInt();
    MesHoja = fila.mes.mid(4, 2).toInt();
    // Left blank only when the number is "0" and the row's own calendar was the one used.
    band.setText(QStringLiteral("QRCalendario"), NumCalendarioHoja != QStringLiteral("0") || m_calendarioPropio
                                                     ? QStringLiteral("Nº Calendario: ") + NumCalendarioHoja
                                                     : QString());
    const QDate primero(AnyoHoja, MesHoja, 1);
    // An invalid month gives DiasMes 0, which stops the day lines and blanks the month title.
    DiasMes = primero.isValid() ? primero.daysInMonth() : 0;
    band.setText(QStringLiteral("QRMesAny"), primero.isValid() ? mesAnyo(AnyoHoja, MesHoja) : QString());
    band.setText(QStringLiteral("QRTitulo"), titulo(fila.t_tipojornada));
    band.setText(QStringLiteral("e_nombre"), fila.e_nombre);
    band.setText(QStringLiteral("e_nif"), fila.e_nif);
    band.setText(QStringLiteral("e_ccc"), fila.e_ccc);
    band.setText(QStringLiteral("e_nomcentro"), fila.e_nomcentro);
    band.setText(QStringLiteral("t_nombre"), fila.t_nombre);
    band.setText(QStringLiteral("t_nif"), fila.t_nif);
    band.setText(QStringLiteral("t_nss"), fila.t_nss);
    band.setText(QStringLiteral("t_contrato"), fila.t_contrato);
}

void TFormImpHojaDef::QRSubDetail1BeforePrint(reports::Band& band)
{
    reports::Element& dia = *m_qrDia;
    // White is the paper: an unpainted band cannot cover the rule above it on coarse renderings.
    band.background = QColor();
    dia.background = band.background;
    // Incremented first, so the first line after the reset in afterPrint is day 1.
    ++NumDia;
    // A line past the month's end gets no day number.
    if (NumDia > DiasMes) {
        dia.text.clear();
        return;
    }
    const QDate fecha(AnyoHoja, MesHoja, NumDia);
    // With the weekday on, day 5 falling on a Friday reads "5 - V".
    dia.text = DiaSemana ? QString::number(NumDia) + QStringLiteral(" - ") + letraDia(fecha) : QString::number(NumDia);
    const festivos::Sombreado sombreado{SombSabados, SombDomingos, SombFestivos};
    // festivos::diaSombreado decides from the three flags and the loaded calendar. Only a shaded
    // day gets the colour; the others keep the paper white.
    if (festivos::diaSombreado(fecha, sombreado, m_calendario))
        band.background = festivos::colorSombreado();
    // Copied to the day's element so that its cell matches the band's background.
    dia.background = band.background;
}
