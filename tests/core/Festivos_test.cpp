// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendars/Festivos.h"
#include "data/TMD.h"
#include "store/Database.h"
#include "support/Fixture.h"
#include "support/ServidorPostgres.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace festivos;

namespace {

TEST(DayTypes, CodesNamesAndColours)
{
    // tiposDia is indexed by day code: entry 0 is the national type, entry 1 the regional one with
    // a longer label for the editor, and entry 3 the open day. There are exactly four entries, so
    // codes run from 0 to 3.
    ASSERT_EQ(tiposDia().size(), 4u);
    EXPECT_EQ(tiposDia()[0].nombre, QStringLiteral("Nacional"));
    EXPECT_EQ(tiposDia()[1].nombre, QStringLiteral("CC.AA."));
    EXPECT_EQ(tiposDia()[1].nombreEditor, QStringLiteral("Comunidad Autón."));
    EXPECT_EQ(tiposDia()[3].pista, QStringLiteral("Festivo abierto"));
    EXPECT_EQ(colorCodigo(0), QColor(0xFF0000));
    EXPECT_EQ(colorCodigo(1), QColor(0xFFFF00));
    EXPECT_EQ(colorCodigo(2), QColor(0x00FFFF));
    EXPECT_EQ(colorCodigo(3), QColor(0x00FF00));
    // A code outside 0 to 3 gets a default, invalid QColor rather than a fallback colour, so a
    // caller must check isValid before painting with it.
    EXPECT_FALSE(colorCodigo(4).isValid());
    // The shading colour is one fixed value that does not depend on any day code.
    EXPECT_EQ(colorSombreado(), QColor(0xC0C0C0));
}

TEST(SheetShading, WeekendSwitchesThenCalendar)
{
    // These dates fall on a Saturday, a Sunday and a Tuesday, and every check below relies on
    // those weekdays.
    const QDate sabado(2019, 5, 4), domingo(2019, 5, 5), martes(2019, 5, 7);
    // The three switches are, in order, sabados, domingos and festivos. The field checks in
    // WhichCalendar confirm this order. nada leaves all three false.
    const Sombreado todo{true, true, true};
    const Sombreado nada{};
    // With no code for the date (nullopt), only the weekend switches can shade it.
    EXPECT_TRUE(diaSombreado(sabado, todo, std::nullopt));
    EXPECT_TRUE(diaSombreado(domingo, todo, std::nullopt));
    EXPECT_FALSE(diaSombreado(martes, todo, std::nullopt));
    // With every switch off, even a holiday that falls on a Saturday stays white.
    EXPECT_FALSE(diaSombreado(sabado, nada, 0));
    // Each weekend switch governs its own day only.
    EXPECT_TRUE(diaSombreado(sabado, {true, false, false}, std::nullopt));
    EXPECT_FALSE(diaSombreado(domingo, {true, false, false}, std::nullopt));
    EXPECT_FALSE(diaSombreado(sabado, {false, true, false}, std::nullopt));
    EXPECT_TRUE(diaSombreado(domingo, {false, true, false}, std::nullopt));
    // A national holiday on a Tuesday: shaded only with the holiday switch.
    EXPECT_TRUE(diaSombreado(martes, {false, false, true}, 0));
    // The weekend switches never shade a weekday, whether or not it is a holiday.
    EXPECT_FALSE(diaSombreado(martes, {true, true, false}, 0));
    // Regional and local holidays shade the same way.
    EXPECT_TRUE(diaSombreado(martes, {false, false, true}, 1));
    EXPECT_TRUE(diaSombreado(martes, {false, false, true}, 2));
    // A Saturday holiday with the Saturday switch off is still shaded by the holiday switch.
    EXPECT_TRUE(diaSombreado(sabado, {false, true, true}, 0));
    // An open Sunday: white with holidays shaded, grey when only Sundays are.
    EXPECT_FALSE(diaSombreado(domingo, {true, true, true}, 3));
    // Code 3 marks an open day. With the holiday switch on, it un-shades even a Sunday. Without
    // that switch, the Sunday switch applies as usual.
    EXPECT_TRUE(diaSombreado(domingo, {true, true, false}, 3));
    // An open weekday stays white under every switch.
    EXPECT_FALSE(diaSombreado(martes, {true, true, true}, 3));
}

TEST(HolidayPlan, Marks)
{
    // No code gives an empty mark. Each holiday code from 0 to 2 gives X, and the open code 3
    // gives A.
    EXPECT_EQ(marcaPlan(std::nullopt), QString());
    EXPECT_EQ(marcaPlan(0), QStringLiteral("X"));
    EXPECT_EQ(marcaPlan(2), QStringLiteral("X"));
    EXPECT_EQ(marcaPlan(3), QStringLiteral("A"));
}

TEST(WhichCalendar, CentreCalendarOnlyWhenAskedAndNotForTheTemplate)
{
    const Sombreado ventana{true, false, true};
    const Sombreado centro{false, true, false};
    // With the second flag set and the third clear, the sheet uses the centre's own number 5 and
    // the centre's switches: sabados is false and domingos is true, as in centro.
    const auto propio = calendarioParaHoja(5, true, false, ventana, centro);
    EXPECT_EQ(propio.numero, 5);
    EXPECT_FALSE(propio.sombreado.sabados);
    EXPECT_TRUE(propio.sombreado.domingos);
    // Clearing the second flag falls back to base calendar 0 with the window's switches, which is
    // where sabados = true comes from.
    const auto base = calendarioParaHoja(5, false, false, ventana, centro);
    EXPECT_EQ(base.numero, 0);
    EXPECT_TRUE(base.sombreado.sabados);
    // Setting the third flag also gives calendar 0 with the window's switches, even though the
    // second flag is set.
    const auto plantilla = calendarioParaHoja(0, true, true, ventana, centro);
    EXPECT_EQ(plantilla.numero, 0);
    EXPECT_TRUE(plantilla.sombreado.festivos);
    // A centre on the base calendar with its own switches.
    const auto base0 = calendarioParaHoja(0, true, false, ventana, centro);
    EXPECT_EQ(base0.numero, 0);
    EXPECT_TRUE(base0.sombreado.domingos);
}

class CalendarStoreTest : public PruebaMotores
{
protected:
    // Each test gets a fresh TMD opened on base(), the storage that PruebaMotores provides for the
    // engine being tested. db() is the Quorvel store inside that TMD.
    TMD md{base()};
    store::Database& db() { return md.Quorvel(); }
};
// Instantiates every TEST_P of this fixture once for each engine the macro lists.
QUORVEL_EN_LOS_DOS_MOTORES(CalendarStoreTest);

TEST_P(CalendarStoreTest, FindADayInTheBaseOrANumberedCalendar)
{
    // crearEjemplo fills the store with sample data. e carries the identifiers used below, such as
    // the Madrid calendar's number.
    const auto e = fixture::crearEjemplo(db());
    // Calendar 0 is the base calendar. buscarDia returns the code stored for the date, or nullopt
    // when that calendar has no row for it.
    EXPECT_EQ(buscarDia(db(), 0, QDate(2019, 5, 1)), 0);
    EXPECT_EQ(buscarDia(db(), 0, QDate(2019, 5, 2)), std::nullopt);
    EXPECT_EQ(buscarDia(db(), e.calendarioMadrid, QDate(2019, 5, 2)), 1);
    // The Madrid calendar stores open days (code 3) as well as holidays.
    EXPECT_EQ(buscarDia(db(), e.calendarioMadrid, QDate(2019, 5, 19)), 3);
    // Another calendar marking the same date with another code keeps its own.
    const int otro = int(fixture::calendario(db(), QStringLiteral("OTRO")));
    fixture::festivo(db(), otro, QDate(2019, 5, 2), 2);
    EXPECT_EQ(buscarDia(db(), otro, QDate(2019, 5, 2)), 2);
    // Codes are kept per calendar number, so writing 2 into calendar otro leaves Madrid's code 1
    // for the same date untouched.
    EXPECT_EQ(buscarDia(db(), e.calendarioMadrid, QDate(2019, 5, 2)), 1);
    const int vacio = int(fixture::calendario(db(), QStringLiteral("VACÍO")));
    // A calendar that exists but has no days loads as empty, not as an error.
    EXPECT_TRUE(Calendario::cargar(db(), vacio).isEmpty());
}

TEST_P(CalendarStoreTest, LoadedCalendarCoversItsPeriodOnly)
{
    const auto e = fixture::crearEjemplo(db());
    // Passing a from/to range keeps only the days inside it. As a result, 9 November reads as
    // having no code.
    const Calendario mayo = Calendario::cargar(db(), e.calendarioMadrid, QDate(2019, 5, 1), QDate(2019, 5, 31));
    EXPECT_EQ(mayo.codigo(QDate(2019, 5, 15)), 2);
    EXPECT_EQ(mayo.codigo(QDate(2019, 11, 9)), std::nullopt);
    // Without a range the whole calendar loads, so a base date years ahead is still found.
    const Calendario base = Calendario::cargar(db(), 0);
    EXPECT_EQ(base.codigo(QDate(2026, 12, 25)), 0);
    EXPECT_EQ(base.codigo(QDate(2026, 5, 2)), std::nullopt);
    // The May 2019 sheet of the numbered calendar, Saturdays open.
    QList<int> grises;
    // May 2019 with the Saturday switch off: Sundays 5, 12 and 26 plus holidays 1, 2 and 15 are
    // shaded. Sunday 19 carries open code 3, so the holiday switch keeps it white.
    for (int d = 1; d <= 31; ++d) {
        if (diaSombreado(QDate(2019, 5, d), {false, true, true}, mayo))
            grises << d;
    }
    EXPECT_EQ(grises, (QList<int>{1, 2, 5, 12, 15, 26}));
}

} // namespace

TEST_P(CalendarStoreTest, TheMonthViewsOpenBaseCalendarAndTheCalendarEachCentreNames)
{
    const auto e = fixture::crearEjemplo(db());
    // The open base calendar reads the store at each look-up rather than keeping a snapshot, as
    // the checks after the inserts below show.
    CalendarioBaseAbierto base(db());
    EXPECT_EQ(base.codigo(QDate(2019, 5, 1)), 0);
    // 15 May is a holiday only in the Madrid calendar.
    EXPECT_EQ(base.codigo(QDate(2019, 5, 15)), std::nullopt) << "a numbered calendar's day is not the base's";
    // What is stored while it stays open shows at the next look-up.
    fixture::festivo(db(), 0, QDate(2019, 5, 2), 2);
    EXPECT_EQ(base.codigo(QDate(2019, 5, 2)), 2);
    // A raw row whose codreduc is not a number, written directly to the base calendar's table.
    db().prepare(QStringLiteral("INSERT INTO calendar (fecha, codreduc) VALUES (?, ?)"))
        .bindAll(QDate(2019, 5, 6), QStringLiteral("X"))
        .run();
    EXPECT_EQ(base.codigo(QDate(2019, 5, 6)), std::nullopt) << "a code that is not a number is no code";
    EXPECT_EQ(base.codigo(QDate(2019, 5, 1)), 0);

    // A centre on the base calendar and an unknown centre code both map to 0.
    EXPECT_EQ(calendarioDeCentro(db(), e.oficinas.codcentro), e.calendarioMadrid);
    EXPECT_EQ(calendarioDeCentro(db(), e.almacen.codcentro), 0);
    EXPECT_EQ(calendarioDeCentro(db(), QStringLiteral("9999")), 0);
    // A second centre with the same code does not take the first one's place.
    fixture::centro(db(), e.empresa1, QStringLiteral("02"), QStringLiteral("REPETIDO"), 0);
    EXPECT_EQ(calendarioDeCentro(db(), e.oficinas.codcentro), e.calendarioMadrid);
}
