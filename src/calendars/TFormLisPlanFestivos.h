// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calendars/PlanFestivos.h"

#include <QDateTime>
#include <memory>

namespace reports {
class Band;
class Report;
} // namespace reports

// The holiday plan listing: A4 landscape, a header with the day numbers and weekday letters, one line
// per PlanFestivos row with a cell per day. Positions are those of a 96 dpi screen, in pixels.
class TFormLisPlanFestivos
{
public:
    // `fecha` is the day shown in the month view; only its month and year count. `empresa` names the
    // company in the title (an office prints plans for many clients).
    TFormLisPlanFestivos(store::Database& db, QDate fecha, int diasMes, const QString& empresa = {});
    ~TFormLisPlanFestivos();

    reports::Report& QRLisPlanFestivos() { return *m_report; }
    int filas() const { return int(m_filas.size()); }

    // "Plan festivos centros", the company after a dash when there is one, then "mayo / 2019".
    static QString titulo(QDate fecha, const QString& empresa = {});
    // D L M X J V S, indexed from Sunday.
    static QString letraDia(QDate dia);
    // Pixels of the layout to millimetres.
    static constexpr qreal mm(qreal px) { return px * 25.4 / 96.0; }
    // Left of day d's cell. The days stand as far right as the page allows, so the centre column holds a
    // code and a 20-character name at 10 pt.
    static constexpr int x(int d) { return 230 + 25 * d; }

    // The printing time shown at the top right; the clock by default.
    QDateTime Ahora = QDateTime::currentDateTime();

private:
    void QRLisPlanFestivosBeforePrint();
    void cabeceraBeforePrint(reports::Band& band);
    void DetalleBeforePrint(reports::Band& band);

    std::unique_ptr<reports::Report> m_report;
    std::vector<plan::FilaPlan> m_filas;
    QDate m_fecha;
    QString m_empresa;
    int m_dias = 0;
    int m_fila = 0;
};
