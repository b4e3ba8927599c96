// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendars/GestionCalendarios.h"
#include "data/TMD.h"
#include "store/Database.h"
#include "support/Fixture.h"
#include "support/ServidorPostgres.h"
#include "support/TempDir.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

namespace {

class GestionCalendariosTest : public PruebaMotores
{
protected:
    // Fills the sample data before each test; e keeps its identifiers.
    void SetUp() override { e = fixture::crearEjemplo(db()); }
    store::Database& db() { return md.Quorvel(); }
    int filas(int numero)
    {
        // Counts a calendar's days over a range wide enough to cover every stored year.
        return int(calendarios::diasCalendario(db(), numero, QDate(1900, 1, 1), QDate(2999, 12, 31)).size());
    }

    TMD md{base()};
    fixture::Ejemplo e;
};
QUORVEL_EN_LOS_DOS_MOTORES(GestionCalendariosTest);

} // namespace

TEST_P(GestionCalendariosTest, AFailedYearCopyLeavesEveryCalendarAsItWas)
{
    const int segundo = int(fixture::calendario(db(), QStringLiteral("SEGUNDO")));
    fixture::festivo(db(), segundo, QDate(2019, 6, 24), 2);
    const int madrid = filas(e.calendarioMadrid);
    // The second calendar's rows cannot be written: the copy fails half-way.
    db().exec(disparadorQueFalla(enServidor(), QStringLiteral("BEFORE INSERT"), QStringLiteral("calendar2"),
                                 QStringLiteral("NEW.num = %1").arg(segundo)));
    // The copy throws. Madrid's unchanged count shows the rows written before the failure were
    // undone too.
    EXPECT_THROW(calendarios::copiarAnyoBase(db(), 2019), store::StoreError);
    EXPECT_EQ(filas(e.calendarioMadrid), madrid);
    EXPECT_EQ(filas(segundo), 1);
    db().exec(quitarDisparador(enServidor(), QStringLiteral("calendar2")));
    calendarios::copiarAnyoBase(db(), 2019);
    // Once the trigger is removed, the same copy succeeds and segundo holds 10 rows in all.
    EXPECT_EQ(filas(segundo), 10);
}

TEST_P(GestionCalendariosTest, CentresNameTheirCalendarAsTextAndYearsMustBeYears)
{
    const int n = int(fixture::calendario(db(), QStringLiteral("TEXTO")));
    fixture::centro(db(), e.empresa2, QStringLiteral("05"), QStringLiteral("CERO DELANTE"), 0);
    // Stores the calendar number as text with a leading zero.
    db().prepare(QStringLiteral("UPDATE centros SET calendario = ? WHERE codcentro2 = '05'"))
        .bind(1, QStringLiteral("0%1").arg(n))
        .run();
    // The centre is still matched to calendar n despite the leading zero.
    EXPECT_EQ(calendarios::centrosConCalendario(db(), n), QStringList({QStringLiteral("0205 - CERO DELANTE")}));
    // Deleting a calendar that a centre still names returns one entry, and the calendar still
    // exists afterward.
    EXPECT_EQ(calendarios::borrarCalendario(db(), n).size(), 1);
    EXPECT_TRUE(calendarios::existeCalendario(db(), n));
    EXPECT_EQ(calendarios::centrosConCalendario(db(), 0).size(), 4) << "the base calendar's centres";

    // Surrounding spaces are trimmed. Only four-digit years from 1900 to 2999 pass.
    EXPECT_EQ(calendarios::anyoValido(QStringLiteral(" 2019 ")), 2019);
    for (const char* malo : {"219", "20190", "abcd", "1899", "3000", "-201", ""})
        EXPECT_FALSE(calendarios::anyoValido(QString::fromLatin1(malo))) << malo;

    calendarios::ModeloListaCalendarios modelo(db());
    // The tester reports breaches of the model contract as warnings instead of failing the test.
    QAbstractItemModelTester tester(&modelo, QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(modelo.rowCount(), 2);
    EXPECT_EQ(modelo.data(modelo.index(0, 1)).toString(), QStringLiteral("MADRID CAPITAL"));
    // After recargar, fila finds calendar n at row 1.
    modelo.recargar();
    EXPECT_EQ(modelo.fila(n), 1);
}

TEST_P(GestionCalendariosTest, RenamingACalendarChangesItsNameOnly)
{
    const int otro = int(fixture::calendario(db(), QStringLiteral("OTRO")));
    const int dias = filas(e.calendarioMadrid);
    calendarios::renombrarCalendario(db(), e.calendarioMadrid, QStringLiteral("MADRID, AÑO NUEVO"));
    calendarios::ModeloListaCalendarios lista(db());
    lista.recargar();
    // fila maps a calendar number to its row, and descripcion reads that row's name.
    EXPECT_EQ(lista.descripcion(lista.fila(e.calendarioMadrid)), QStringLiteral("MADRID, AÑO NUEVO"));
    EXPECT_EQ(lista.descripcion(lista.fila(otro)), QStringLiteral("OTRO"));
    // Renaming leaves the calendar's days as they were.
    EXPECT_EQ(filas(e.calendarioMadrid), dias);
}
