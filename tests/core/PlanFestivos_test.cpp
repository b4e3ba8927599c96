// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendars/PlanFestivos.h"
#include "calendars/TFormLisPlanFestivos.h"
#include "data/TMD.h"
#include "reports/Layout.h"
#include "reports/PdfExport.h"
#include "store/Database.h"
#include "support/Fixture.h"
#include "support/Poppler.h"
#include "support/ServidorPostgres.h"
#include "support/TempDir.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using Marcas = std::map<int, const char*>;

// Every test here is a TEST_P, so the fixture runs once for each parameter the suite is
// instantiated with below. Each run gets a new TMD and new sample data.
class PlanFestivosTest : public PruebaMotores
{
protected:
    void SetUp() override
    {
        // The sample ids in e are what every test looks its rows up by: companies, centres, the
        // Madrid calendar. The holiday added next is why day 22 reads X for the base-calendar
        // centres in the first test.
        e = fixture::crearEjemplo(db());
        // A base holiday that the Madrid calendar does not have.
        fixture::festivo(db(), 0, QDate(2019, 5, 22), 2);
    }
    // Every plan call goes through this one connection. The test that needs a second connection
    // builds its own TMD.
    store::Database& db() { return md.Quorvel(); }

    // Every day's mark of one row, checked against the days given; the rest must be empty.
    static void comprobar(const plan::FilaPlan& fila, const Marcas& marcas)
    {
        // Days run from 1 to 31 whatever the month, so in a 29-day February days 30 and 31 must
        // come back empty. A day absent from marcas is expected as an empty QString. dias is
        // zero-based, hence d - 1.
        for (int d = 1; d <= 31; ++d) {
            const QString esperada = marcas.count(d) ? QString::fromLatin1(marcas.at(d)) : QString();
            EXPECT_EQ(fila.dias[std::size_t(d - 1)], esperada) << fila.codcentro.toStdString() << " day " << d;
        }
    }

    // Generates the plan for the company and month and lays it out with as many day columns as the
    // month has. It then writes the PDF into dir under the name plan::nombreFichero gives and
    // returns that path.
    QString pdf(qint64 empresa, QDate mes)
    {
        plan::GenerarPlanFestivos(db(), empresa, mes);
        TFormLisPlanFestivos listado(db(), mes, mes.daysInMonth(), plan::nombreEmpresa(db(), empresa));
        // Fixed so the printed time reads 20/05/2019 09:30:00, which the PDF test looks for.
        listado.Ahora = QDateTime(QDate(2019, 5, 20), QTime(9, 30));
        const QString fichero = dir.file(plan::nombreFichero(empresa, mes));
        // A non-throwing EXPECT, so the caller still gets the path if exportPdf returns something
        // other than 1.
        EXPECT_EQ(reports::exportPdf(listado.QRLisPlanFestivos(), fichero), 1);
        return fichero;
    }

    TMD md{base()};
    fixture::Ejemplo e;
};
// Instantiates the parameterized suite; without it none of the TEST_P cases below would run.
QUORVEL_EN_LOS_DOS_MOTORES(PlanFestivosTest);

// Left of day d's cell and top of detail line `linea` on the page, in pixels at 96 dpi.
int xCelda(int d)
{
    // 10 mm at 96 dpi is 37.8 px, which rounds to 38, so day 1's cell starts at 38 + x(1).
    return qRound(10 / 25.4 * 96) + TFormLisPlanFestivos::x(d);
}
int yLinea(int linea)
{
    return qRound(10 / 25.4 * 96) + 99 + 35 * linea;
}

} // namespace

TEST_P(PlanFestivosTest, EachCentreFollowsItsOwnCalendarAndWeekendClosing)
{
    // A mid-month date is passed, yet every day of May is checked below, so the plan covers the
    // whole month of the date given.
    plan::GenerarPlanFestivos(db(), e.empresa1, QDate(2019, 5, 15));
    const auto filas = plan::leerPlan(db());
    ASSERT_EQ(filas.size(), 3u);
    EXPECT_EQ(filas[0].codcentro, QStringLiteral("01"));
    EXPECT_EQ(filas[0].nomcentro, QStringLiteral("Almacén sur"));
    // The base calendar is stored as the text "0", and the Madrid centre stores its calendar id as
    // text.
    EXPECT_EQ(filas[0].calendario, QStringLiteral("0"));
    EXPECT_EQ(filas[1].calendario, QString::number(e.calendarioMadrid));
    // May 2019 starts on a Wednesday: weekends are 4-5, 11-12, 18-19, 25-26.
    const Marcas finesDeSemana = {{4, "X"}, {5, "X"}, {11, "X"}, {12, "X"}, {18, "X"}, {19, "X"}, {25, "X"}, {26, "X"}};
    // The rows on the base calendar add the holiday on the 1st and, from SetUp, the one on the
    // 22nd to their closed weekends.
    Marcas almacen = finesDeSemana;
    almacen[1] = "X";
    almacen[22] = "X";
    comprobar(filas[0], almacen);
    // Madrid's calendar only; open on Saturdays; the open Sunday 19 reads "A" though Sundays are closed.
    comprobar(filas[1], {{1, "X"}, {2, "X"}, {5, "X"}, {12, "X"}, {15, "X"}, {19, "A"}, {26, "X"}});
    // The third centre gets the same marks as the first, so it too uses the base calendar and
    // closes at weekends.
    comprobar(filas[2], almacen);
}

TEST_P(PlanFestivosTest, HolidayFlagPlaysNoPartAndShortMonthsLeaveTheLastDaysEmpty)
{
    const qint64 empresa = fixture::empresa(db(), QStringLiteral("FERIA"), QString(), QString());
    // The centre is created with its last three arguments false. Per the expected row, no weekend
    // day is marked, yet the base holiday on 29 February still reads X.
    fixture::centro(db(), empresa, QStringLiteral("B1"), QStringLiteral("ABIERTO SIEMPRE"), 0, false, false, false);
    fixture::festivo(db(), 0, QDate(2024, 2, 29), 1);
    // February 2024 has 29 days; comprobar still checks days 30 and 31 and needs them empty.
    plan::GenerarPlanFestivos(db(), empresa, QDate(2024, 2, 10));
    const auto filas = plan::leerPlan(db());
    ASSERT_EQ(filas.size(), 1u);
    comprobar(filas[0], {{29, "X"}});
}

TEST_P(PlanFestivosTest, AnUnreadableCentreIsNamedAndTheOthersAreListed)
{
    // The sheets' rule: an empty calendar or a flag that is neither 0 nor 1 cannot be read; an empty flag is
    // "not closed".
    db().prepare(QStringLiteral("UPDATE centros SET calendario = NULL WHERE id = ?")).bind(1, e.despacho.id).run();
    const auto raro = fixture::centro(db(), e.empresa2, QStringLiteral("03"), QStringLiteral("RARO"));
    // A domingos value of 2 breaks the 0-or-1 rule, so this centre must be reported by name
    // instead of printed.
    db().prepare(QStringLiteral("UPDATE centros SET domingos = 2 WHERE id = ?")).bind(1, raro.id).run();
    const auto abierto = fixture::centro(db(), e.empresa2, QStringLiteral("04"), QStringLiteral("SIN CIERRES"));
    // Both weekend flags are NULL, so this centre should print with no closed day.
    db().prepare(QStringLiteral("UPDATE centros SET sabados = NULL, domingos = NULL WHERE id = ?"))
        .bind(1, abierto.id)
        .run();
    // GenerarPlanFestivos returns one message per centre it leaves out, and the other centres
    // still get rows. Note the two spaces before "no impreso".
    const QStringList noIncluidos = plan::GenerarPlanFestivos(db(), e.empresa2, QDate(2019, 6, 1));
    EXPECT_EQ(
        noIncluidos,
        (QStringList{QStringLiteral("Centro: %1 - DESPACHO PLAZA  no impreso: el campo 'calendario' está vacío")
                         .arg(e.despacho.codcentro),
                     QStringLiteral("Centro: %1 - RARO  no impreso: el campo 'domingos' vale «2», que no es 0 ni 1")
                         .arg(raro.codcentro)}));
    const auto filas = plan::leerPlan(db());
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0].nomcentro, QStringLiteral("OBRADOR"));
    EXPECT_EQ(filas[1].nomcentro, QStringLiteral("SIN CIERRES"));
    // With both weekend flags NULL, not even Saturdays or Sundays are marked, so the row is wholly
    // empty.
    comprobar(filas[1], {}); // June 2019 has no national holiday
}

TEST_P(PlanFestivosTest, TwoConnectionsNeverSeeEachOthersPlan)
{
    // A second TMD on the same base gives a second connection, which keeps a plan of its own.
    TMD otra(base());
    plan::GenerarPlanFestivos(db(), e.empresa1, QDate(2019, 5, 1));
    plan::GenerarPlanFestivos(otra.Quorvel(), e.empresa2, QDate(2019, 5, 1));
    EXPECT_EQ(plan::leerPlan(db()).size(), 3u);
    const auto suyas = plan::leerPlan(otra.Quorvel());
    ASSERT_EQ(suyas.size(), 2u);
    EXPECT_EQ(suyas[0].nomcentro, QStringLiteral("OBRADOR"));
    // Nothing of either plan reaches the shared file.
    store::Statement st = db().prepare(QStringLiteral("SELECT count(*) FROM main.PlanFestivos"));
    ASSERT_TRUE(st.step());
    // Both connections have just generated plans, yet main.PlanFestivos holds no row, so each plan
    // lives only where its own connection reads it.
    EXPECT_EQ(st.integer(0), 0);
}

TEST_P(PlanFestivosTest, LeapFebruaryLaysOutTwentyNineColumnsAndARuleOf730Pixels)
{
    plan::GenerarPlanFestivos(db(), e.empresa1, QDate(2024, 2, 1));
    // The day count of 29 is passed explicitly, and the layout builds its day columns and rules
    // from it.
    TFormLisPlanFestivos listado(db(), QDate(2024, 2, 1), 29);
    const auto paginas = reports::LayoutEngine::layoutAll(listado.QRLisPlanFestivos());
    ASSERT_EQ(paginas.size(), 1u);
    const reports::Page& p = paginas.front();
    const auto regla = p.named(QStringLiteral("LineaCab"));
    ASSERT_EQ(regla.size(), 1u);
    // The header rule spans mm(730) and starts one unit right of day 1's x, plus the 10 margin
    // used throughout.
    EXPECT_NEAR(regla[0]->rect.width(), TFormLisPlanFestivos::mm(730), 1e-6);
    EXPECT_NEAR(regla[0]->rect.left(), 10 + TFormLisPlanFestivos::mm(TFormLisPlanFestivos::x(1) + 1), 1e-6);
    EXPECT_EQ(p.named(QStringLiteral("QRDia29")).size(), 1u);
    EXPECT_TRUE(p.named(QStringLiteral("QRDia30")).empty());
    // The closing rule stands after day 29 only, once per centre.
    EXPECT_EQ(p.named(QStringLiteral("QRDerecha29")).size(), 3u);
    EXPECT_TRUE(p.named(QStringLiteral("QRDerecha28")).empty());
    // Letters follow the Spanish weekday initials: J for Thursday the 1st, D for Sunday the 4th.
    EXPECT_EQ(p.named(QStringLiteral("QRLetra1"))[0]->text, QStringLiteral("J")) << "1 Feb 2024 is a Thursday";
    EXPECT_EQ(p.named(QStringLiteral("QRLetra4"))[0]->text, QStringLiteral("D"));
}

TEST_P(PlanFestivosTest, PdfShowsTheMarkTableCellsAsAPersonSeesThem)
{
    // Prints the same May 2019 rows of empresa1 that the first test reads.
    const QString fichero = pdf(e.empresa1, QDate(2019, 5, 15));
    EXPECT_EQ(poppler::paginas(fichero), 1);
    const QString texto = poppler::texto(fichero);
    EXPECT_TRUE(texto.contains(QStringLiteral("Plan festivos centros — TRANSPORTES ÁLAMO, S.L.")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("mayo / 2019")));
    EXPECT_TRUE(texto.contains(QStringLiteral("20/05/2019 09:30:00")));
    EXPECT_TRUE(texto.contains(QStringLiteral("01 - Almacén sur")));
    EXPECT_TRUE(texto.contains(QStringLiteral("02 - OFICINAS CASTELLANA")));

    // The words of each detail line, by the day cell they stand in.
    const auto palabras = poppler::palabras(fichero);
    // Collects the words whose centre falls inside day dia's cell on detail line linea. Word
    // coordinates are divided by 25.4/96, so they are taken as millimetres and turned into 96-dpi
    // pixels, the units of xCelda and yLinea. The window runs 5 to 25 px right of the cell's left
    // and 0 to 33 px below the line top.
    const auto enCelda = [&](int linea, int dia) {
        QStringList dentro;
        const double mm = 25.4 / 96;
        for (const auto& w : palabras) {
            const double cx = (w.x + w.x2) / 2 / mm;
            const double cy = (w.y + w.y2) / 2 / mm;
            if (cx > xCelda(dia) + 5 && cx < xCelda(dia) + 25 && cy > yLinea(linea) && cy < yLinea(linea) + 33)
                dentro << w.texto;
        }
        return dentro.join(u' ');
    };
    EXPECT_EQ(enCelda(0, 1), QStringLiteral("1")) << "weekday holiday carries its number";
    EXPECT_EQ(enCelda(0, 4), QString()) << "closed Saturday is blank";
    EXPECT_EQ(enCelda(0, 2), QString()) << "working day is blank";
    // Row 1 is the Madrid centre: its open Sunday prints A, and its own holiday on the 15th prints
    // 15.
    EXPECT_EQ(enCelda(1, 19), QStringLiteral("A"));
    EXPECT_EQ(enCelda(1, 15), QStringLiteral("15"));
    EXPECT_EQ(enCelda(1, 4), QString()) << "open Saturday";

    // Renders the page at 96 dpi into plan.png so that pixel positions match xCelda and yLinea.
    // run returns an empty string when pdftoppm succeeds.
    ASSERT_EQ(poppler::run(QStringLiteral("pdftoppm"),
                           {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
                            QStringLiteral("-singlefile"), fichero, dir.file(QStringLiteral("plan"))}),
              QString());
    const QImage imagen(dir.file(QStringLiteral("plan.png")));
    ASSERT_FALSE(imagen.isNull());
    // Samples 12 px into the cell and 4 px below the line top, which lies inside the cell's fill.
    const auto color = [&](int linea, int dia) { return imagen.pixelColor(xCelda(dia) + 12, yLinea(linea) + 4); };
    const QColor plata(0xC0, 0xC0, 0xC0);
    const QColor blanco(0xFF, 0xFF, 0xFF);
    // Closed and holiday days are filled silver, working and open days white. On row 1, Sunday the
    // 19th is white because the centre opens that day, and the 2nd is silver because it is
    // Madrid's holiday.
    EXPECT_EQ(color(0, 1), plata);
    EXPECT_EQ(color(0, 4), plata);
    EXPECT_EQ(color(0, 5), plata);
    EXPECT_EQ(color(0, 2), blanco);
    EXPECT_EQ(color(1, 4), blanco);
    EXPECT_EQ(color(1, 19), blanco);
    EXPECT_EQ(color(1, 2), plata);
}

TEST_P(PlanFestivosTest, CompanyWithoutCentresPrintsTheHeaderOnly)
{
    // With no centres, the header and day columns print but no detail line does.
    const qint64 vacia = fixture::empresa(db(), QStringLiteral("SIN CENTROS"), QString(), QString());
    const QString fichero = pdf(vacia, QDate(2019, 2, 1));
    EXPECT_EQ(poppler::paginas(fichero), 1);
    const QString texto = poppler::texto(fichero);
    EXPECT_TRUE(texto.contains(QStringLiteral("febrero / 2019")));
    // February 2019 has 28 days, so the day header ends at 28 and no 29 appears. The absence of "
    // - " means no centre line was printed.
    EXPECT_TRUE(texto.contains(QStringLiteral("28"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("29")));
    EXPECT_FALSE(texto.contains(QStringLiteral(" - ")));
}

TEST_P(PlanFestivosTest, CentreNamesOfTheFullAllowedLengthPrintWholeAtTenPoints)
{
    const qint64 empresa = fixture::empresa(db(), QStringLiteral("LARGA"), QStringLiteral("B1"), QStringLiteral("1"));
    // Names of rising length; the last is 20 wide M glyphs.
    fixture::centro(db(), empresa, QStringLiteral("01"), QStringLiteral("ALMACÉN"));
    fixture::centro(db(), empresa, QStringLiteral("02"), QStringLiteral("DELEGACIÓN TORREJÓN ARDOZ"));
    fixture::centro(db(), empresa, QStringLiteral("03"), QStringLiteral("DELEGACIÓN BARCELONA"));
    fixture::centro(db(), empresa, QStringLiteral("04"), QStringLiteral("MMMMMMMMMMMMMMMMMMMM"));
    plan::GenerarPlanFestivos(db(), empresa, QDate(2019, 5, 1));
    TFormLisPlanFestivos listado(db(), QDate(2019, 5, 1), 31);
    const auto paginas = reports::LayoutEngine::layoutAll(listado.QRLisPlanFestivos());
    ASSERT_EQ(paginas.size(), 1u);
    const auto centros = paginas.front().named(QStringLiteral("QRCentro"));
    ASSERT_EQ(centros.size(), 4u);
    EXPECT_EQ(centros[0]->text, QStringLiteral("01 - ALMACÉN"));
    EXPECT_EQ(centros[1]->text, QStringLiteral("02 - DELEGACIÓN TORREJÓN ARDOZ"));
    EXPECT_EQ(centros[2]->text, QStringLiteral("03 - DELEGACIÓN BARCELONA"));
    EXPECT_EQ(centros[3]->text, QStringLiteral("04 - MMMMMMMMMMMMMMMMMMMM"));
    // Each name must keep 10 points rather than shrink to fit, and must still end before day 1's
    // cell.
    for (const auto* c : centros) {
        EXPECT_EQ(c->font.pointSize, 10) << c->text.toStdString();
        // Nothing of the name reaches the first day's cell.
        EXPECT_LE(c->rect.right(), 10 + TFormLisPlanFestivos::mm(TFormLisPlanFestivos::x(1))) << c->text.toStdString();
    }
}
