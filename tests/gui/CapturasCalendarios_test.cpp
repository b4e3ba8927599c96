// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendars/GestionCalendarios.h"
#include "calendars/PlanFestivos.h"
#include "calendars/TColorCalendar.h"
#include "calendars/TFormLisPlanFestivos.h"
#include "calendars/TFormManCalen.h"
#include "calendars/TFormManCalendarios.h"
#include "calendars/TFrameCalendarioAnual.h"
#include "data/TMD.h"
#include "reports/PdfExport.h"
#include "store/Database.h"
#include "support/Fixture.h"
#include "support/InteraccionGuion.h"
#include "support/Poppler.h"
#include "support/TempDir.h"

#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

// What the user sees of the calendar screens. With QUORVEL_CAPTURAS naming a folder, they are also saved
// there as PNG files (the pictures of the docs folder come from here).
class CapturasCalendariosTest : public ::testing::Test
{
protected:
    // Every test starts from the sample data written into a fresh database in a temporary folder,
    // and e keeps the ids that the tests select, such as calendarioMadrid and empresa1.
    void SetUp() override { e = fixture::crearEjemplo(db()); }
    // Forms and fixture helpers all take the store returned by md.Quorvel(), so the rows the
    // fixture writes are the ones the forms read.
    store::Database& db() { return md.Quorvel(); }
    // Read on each call; an unset or empty variable means no pictures are saved.
    static QString carpeta() { return qEnvironmentVariable("QUORVEL_CAPTURAS"); }
    // Without a folder it returns at once, so the tests pass without writing files. With one,
    // mkpath creates any missing parent folders, and a failed save counts as a test failure.
    static void guardar(QWidget* w, const QString& nombre)
    {
        if (carpeta().isEmpty())
            return;
        QDir().mkpath(carpeta());
        EXPECT_TRUE(w->grab().save(QDir(carpeta()).filePath(nombre)));
    }

    // Member order matters: dir is built before md, which takes a path inside it, and destroyed
    // after md, so the folder outlives the database that uses it.
    TempDir dir;
    TMD md{dir.file(QStringLiteral("Quorvel.abs"))};
    fixture::Ejemplo e;
    InteraccionGuion guion;
};

TEST_F(CapturasCalendariosTest, YearViewFitsASmallScreenWithEveryMonthInSight)
{
    TFormManCalen2 vista(db());
    // The public fields are set before show; Hoy is fixed to 15 May 2019 so the picture does not
    // depend on the day the test runs.
    vista.NumCalendario = QString::number(e.calendarioMadrid);
    vista.Titulo = QStringLiteral("%1  -  MADRID CAPITAL").arg(e.calendarioMadrid);
    vista.Hoy = QDate(2019, 5, 15);
    vista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&vista));
    // frameGeometry includes the window decorations, so the whole window, not only its client
    // area, must fit 1024x768.
    EXPECT_LE(vista.frameGeometry().width(), 1024);
    EXPECT_LE(vista.frameGeometry().height(), 768);
    auto* desplazable = vista.findChild<QScrollArea*>();
    ASSERT_NE(desplazable, nullptr);
    // A screen smaller than the year (the test platform's is 800 wide) scrolls instead of hiding its edges.
    const QRect pantalla = vista.screen()->availableGeometry();
    // The window must fit whatever screen is available. Only on a screen of at least 1024x768 must
    // it show the whole year with no scroll bars.
    ASSERT_TRUE(pantalla.contains(vista.frameGeometry()));
    if (pantalla.width() < 1024 || pantalla.height() < 768)
        GTEST_SKIP() << "screen of " << pantalla.width() << "x" << pantalla.height() << " smaller than 1024x768";
    EXPECT_FALSE(desplazable->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(desplazable->verticalScrollBar()->isVisible());
    TFrameCalendarioAnual* frame = vista.FrameCalendarioAnual1();
    // The first month, a middle month, the last month, the legend panel and the year field, each
    // mapped into window coordinates, must lie inside the window.
    for (const char* nombre : {"Enero", "Abril", "Diciembre", "PanelChuleta", "Any"}) {
        auto* w = frame->findChild<QWidget*>(QString::fromLatin1(nombre));
        ASSERT_NE(w, nullptr) << nombre;
        const QRect donde(w->mapTo(&vista, QPoint(0, 0)), w->size());
        EXPECT_TRUE(vista.rect().contains(donde)) << nombre;
    }
    guardar(&vista, QStringLiteral("calendario-anual.png"));
}

TEST_F(CapturasCalendariosTest, ManagementScreenShowsTheCentresThatBlockADeletion)
{
    TFormManCalendarios ventana(db());
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    auto* lista = ventana.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    // The Madrid calendar's row comes from the form's own model, so the test does not depend on
    // sort order; qWait(0) lets the click's pending events and layout run before anything is
    // measured.
    lista->selectRow(ventana.modelo().fila(e.calendarioMadrid));
    ventana.findChild<QPushButton*>(QStringLiteral("SpeedButton2"))->click();
    QTest::qWait(0);
    EXPECT_LE(ventana.frameGeometry().height(), 768);
    // No button may be narrower than its minimum size hint, which would cut its caption.
    for (auto* b : ventana.findChildren<QPushButton*>())
        EXPECT_GE(b->width(), b->minimumSizeHint().width()) << b->objectName().toStdString();
    guardar(&ventana, QStringLiteral("mantenimiento-calendarios.png"));
}

TEST_F(CapturasCalendariosTest, HolidayPlanPage)
{
    // The holiday on 22 May 2019 is written before the plan is generated for empresa1 from 1 May,
    // so the plan includes it.
    fixture::festivo(db(), 0, QDate(2019, 5, 22), 2);
    plan::GenerarPlanFestivos(db(), e.empresa1, QDate(2019, 5, 1));
    TFormLisPlanFestivos listado(db(), QDate(2019, 5, 1), 31);
    // Fixing Ahora keeps the printed timestamp the same on every run, so the page count and the
    // saved picture are stable.
    listado.Ahora = QDateTime(QDate(2019, 5, 20), QTime(9, 30));
    const QString pdf = dir.file(QStringLiteral("plan.pdf"));
    reports::exportPdf(listado.QRLisPlanFestivos(), pdf);
    EXPECT_EQ(poppler::paginas(pdf), 1);
    if (carpeta().isEmpty())
        return;
    // pdftoppm at 80 dpi with -singlefile writes "<prefix>.png" with no page number appended,
    // which is why the check below looks for plan-festivos.png.
    poppler::run(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-singlefile"),
                  pdf, QDir(carpeta()).filePath(QStringLiteral("plan-festivos"))});
    EXPECT_TRUE(QFile::exists(QDir(carpeta()).filePath(QStringLiteral("plan-festivos.png"))));
}
