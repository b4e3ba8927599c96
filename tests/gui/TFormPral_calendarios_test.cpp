// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/CalendariosPruebas.h"
#include "gui/PralPruebas.h"

#include "calendars/PlanFestivos.h"
#include "calendars/TFormLisPlanFestivos.h"
#include "reports/ReportPrinter.h"

#include <QAction>
#include <QPushButton>

// Checks the calendar and holiday-plan buttons of the main window on the PralTest example data:
// which calendar a centre's button opens, which plan the shown month yields for the chosen
// company, and where the plan preview and the year views appear. Dialogs opened by a click are
// caught by handlers registered with alAbrirse before that click.
TEST_F(PralTest, CentreCalendarButtonOpensTheCentresNumberedCalendarOnly)
{
    ajustar(QStringLiteral("todoscentros = 0"));
    abrir();
    QStringList titulos;
    // The first centre is on the base calendar: nothing opens and nothing is said.
    control<QPushButton>("BotCalendarCentros")->click();
    elegir(lista("ComboCentros"), 1);
    alAbrirse([&](QDialog* vista) { titulos << vista->windowTitle(); });
    control<QPushButton>("BotCalendarCentros")->click();
    EXPECT_EQ(titulos,
              QStringList(
                  {QStringLiteral("Calendario Laboral:  %1 - OFICINAS CASTELLANA").arg(m_ejemplo.oficinas.codcentro)}));
    EXPECT_TRUE(m_guion.textos.isEmpty());
}

TEST_F(PralTest, HolidayPlanOfTheShownMonthIsPreviewedForTheSelectedCompany)
{
    abrir(QDate(2024, 2, 10));
    elegir(lista("ComboEmpresas"), 1);
    std::vector<plan::FilaPlan> filas;
    // The plan rows are read inside the hook, while the run is under way; if the hook never runs,
    // filas stays empty and the size check fails.
    m_guion.alSalir = [&] { filas = plan::leerPlan(db()); };
    control<QPushButton>("BotPlanFestivos")->click();
    EXPECT_EQ(m_guion.previsualizaciones, QStringList({QStringLiteral("Listado festivos")}));
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0].nomcentro, QStringLiteral("OBRADOR"));
    // dias is indexed from 0 by day of month: dias[28] is 29 February and dias[2] is 3 February;
    // 2024 is a leap year, so only dias[29] and dias[30] lie past the month's end.
    EXPECT_EQ(filas[0].dias[28], QString()) << "29 February 2024, a Thursday";
    EXPECT_EQ(filas[0].dias[2], QStringLiteral("X")) << "3 February, a Saturday";
    EXPECT_EQ(filas[1].dias[3], QString()) << "the despacho opens on Sundays";
    EXPECT_TRUE(filas[0].dias[29].isEmpty() && filas[0].dias[30].isEmpty());
}

TEST_F(PralTest, PlanPreviewFillsTheScreen)
{
    abrir();
    plan::GenerarPlanFestivos(db(), m_ejemplo.empresa1, QDate(2019, 5, 1));
    // 31 is the number of days in May 2019, the month the plan was just generated for.
    TFormLisPlanFestivos listado(db(), QDate(2019, 5, 1), 31);
    bool maximizada = false;
    QString titulo;
    alAbrirse([&](QDialog* vista) {
        titulo = vista->windowTitle();
        maximizada = vista->isMaximized();
    });
    reports::previewReport(listado.QRLisPlanFestivos(), m_ventana.get());
    EXPECT_EQ(titulo, QStringLiteral("Listado festivos"));
    EXPECT_TRUE(maximizada);
}

TEST_F(PralTest, YearViewsOpenCentredAndWhollyInsideTheScreen)
{
    ajustar(QStringLiteral("todoscentros = 0"));
    abrir();
    // The opener far to the lower right, where the views used to follow it off the screen.
    const QRect pantalla = m_ventana->screen()->availableGeometry();
    // Puts the window 200 by 150 pixels inside the bottom-right corner of the available area.
    m_ventana->move(pantalla.bottomRight() - QPoint(200, 150));
    QStringList fuera;
    const auto medir = [&](QDialog* vista) {
        const QRect marco = vista->frameGeometry();
        auto* cerrar = vista->findChild<QPushButton*>(QStringLiteral("BotCerrar"));
        const QRect boton(cerrar->mapToGlobal(QPoint(0, 0)), cerrar->size());
        // A view fails if its frame or its close button leaves the available area or the button is
        // hidden; it is off-centre when its centre lies more than 4 pixels, by Manhattan distance,
        // from the area's centre.
        if (!pantalla.contains(marco) || !pantalla.contains(boton) || !cerrar->isVisible())
            fuera << vista->windowTitle();
        if ((marco.center() - pantalla.center()).manhattanLength() > 4)
            fuera << vista->windowTitle() + QStringLiteral(" descentrada");
    };
    alAbrirse(medir);
    control<QPushButton>("BotCalendarioBase")->click();
    elegir(lista("ComboCentros"), 1);
    alAbrirse(medir);
    control<QPushButton>("BotCalendarCentros")->click();
    EXPECT_EQ(fuera, QStringList()) << pantalla.width() << "x" << pantalla.height();
}
