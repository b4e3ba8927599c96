// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/TMD.h"
#include "sheets/Listado.h"
#include "sheets/ListasSeleccion.h"
#include "store/Database.h"
#include "support/Fixture.h"
#include "support/ServidorPostgres.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Tests GrabarListado, which fills the connection's Listado table with one row per worker and
// month, then reads it back with leerListado and clears it with VaciarListado. Each test builds an
// EntradaListado, usually through entrada(), over the sample data that SetUp writes. It then
// checks the row count, the field values, the append order and the messages gathered in mensajes.
// Other cases cover missing centres, companies or workers, entries that are not numbers, stop
// requests, separate connections and the last months the calendar allows.
class ListadoTest : public PruebaMotores
{
protected:
    // The sample companies, centres and workers go into the database behind db(); the ids and
    // codes kept in e are what the assertions compare against.
    void SetUp() override { e = fixture::crearEjemplo(db()); }
    store::Database& db() { return md.Quorvel(); }

    // Asks for every worker of the centre over the months from inicio to fin, and sends each
    // message into mensajes so a test can compare the exact list of reported errors.
    EntradaListado entrada(const QString& codcentro, QDate inicio, QDate fin)
    {
        EntradaListado in;
        in.mesInicio = inicio;
        in.mesFin = fin;
        in.trabajadores = entradasTrabajadores(db(), codcentro);
        // An empty worker list has nothing to select, so the selection becomes -1 instead of an
        // index.
        in.seleccionado = in.trabajadores.isEmpty() ? -1 : 0;
        in.todosTrabajadores = true;
        in.mensaje = [this](const QString& m) { mensajes << m; };
        return in;
    }

    TMD md{base()};
    fixture::Ejemplo e;
    QStringList mensajes;
};
QUORVEL_EN_LOS_DOS_MOTORES(ListadoTest);

TEST_P(ListadoTest, OneMonthGivesOneRowPerWorkerWithEveryField)
{
    // The end day comes before the start day in the same month, yet the range still covers May
    // 2019 only: 10 workers × 1 month = 10 rows.
    const auto in = entrada(e.almacen.codcentro, QDate(2019, 5, 17), QDate(2019, 5, 3));
    GrabarListado(db(), e.almacen.codcentro, in);
    const auto filas = leerListado(db());
    ASSERT_EQ(in.trabajadores.size(), 10);
    ASSERT_EQ(filas.size(), 10u);
    const FilaListado& f = filas.front();
    EXPECT_EQ(f.idempresa, e.empresa1);
    EXPECT_EQ(f.idcentro, e.almacen.id);
    EXPECT_EQ(f.idcalendario, 0);
    EXPECT_EQ(f.e_nombre, QStringLiteral("TRANSPORTES ÁLAMO, S.L."));
    EXPECT_EQ(f.e_nif, QStringLiteral("B28123456"));
    EXPECT_EQ(f.e_ccc, QStringLiteral("28/1234567/89"));
    // Capitals for a-z only: the accented letter keeps its case.
    EXPECT_EQ(f.e_nomcentro, QStringLiteral("01 - ALMACÉN SUR"));
    // mes holds the year and month of the row as six characters, yyyymm.
    EXPECT_EQ(f.mes, QStringLiteral("201905"));
    // The first worker of the centre in Spanish order, a part-timer.
    EXPECT_EQ(f.t_nombre, QStringLiteral("CANO PRIETO, MÓNICA"));
    EXPECT_EQ(f.t_nif, QStringLiteral("10158380X"));
    EXPECT_EQ(f.t_nss, QStringLiteral("281002094580"));
    EXPECT_EQ(f.t_tipojornada, QStringLiteral("P"));
    EXPECT_EQ(f.t_contrato, QStringLiteral("20 h/semana"));
    EXPECT_TRUE(mensajes.isEmpty());
}

TEST_P(ListadoTest, RangeAcrossTheNewYearWorkerByWorker)
{
    // November 2019 to February 2020 takes in 11, 12, 1 and 2, so 4 months × 11 workers = 44 rows.
    auto in = entrada(e.oficinas.codcentro, QDate(2019, 11, 20), QDate(2020, 2, 1));
    GrabarListado(db(), e.oficinas.codcentro, in);
    const auto filas = leerListado(db());
    ASSERT_EQ(in.trabajadores.size(), 11);
    ASSERT_EQ(filas.size(), 4u * 11);
    EXPECT_EQ(filas.front().idcalendario, e.calendarioMadrid);
    // Gathers the distinct months in the order they first appear, so a gap or a wrong year would
    // show.
    QStringList meses;
    for (const auto& f : filas)
        if (!meses.contains(f.mes))
            meses << f.mes;
    EXPECT_EQ(meses, (QStringList{QStringLiteral("201911"), QStringLiteral("201912"), QStringLiteral("202001"),
                                  QStringLiteral("202002")}));
    // Appended worker by worker, month by month: rowid order shows it.
    store::Statement st = db().prepare(QStringLiteral("SELECT t_nombre, mes FROM Listado ORDER BY rowid LIMIT 5"));
    QStringList orden;
    while (st.step())
        orden << st.text(1);
    // The first five rows are the first worker's four months followed by the second worker's first
    // month.
    EXPECT_EQ(orden, (QStringList{QStringLiteral("201911"), QStringLiteral("201912"), QStringLiteral("202001"),
                                  QStringLiteral("202002"), QStringLiteral("201911")}));
}

TEST_P(ListadoTest, SelectedWorkerOnlyUnlessAnAllOptionIsTicked)
{
    auto in = entrada(e.almacen.codcentro, QDate(2019, 5, 1), QDate(2019, 6, 1));
    in.todosTrabajadores = false;
    in.seleccionado = 2;
    ASSERT_EQ(in.trabajadores.size(), 10);
    GrabarListado(db(), e.almacen.codcentro, in);
    auto filas = leerListado(db());
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0].t_nombre, QStringLiteral("GARCÍA LÓPEZ, MARÍA"));

    VaciarListado(db());
    EXPECT_TRUE(leerListado(db()).empty());
    in.todosCentros = true;
    GrabarListado(db(), e.almacen.codcentro, in);
    EXPECT_EQ(leerListado(db()).size(), 2u * 10);
}

TEST_P(ListadoTest, UnknownCentreStillBuildsRows)
{
    auto in = entrada(e.almacen.codcentro, QDate(2019, 5, 1), QDate(2019, 5, 1));
    // The centre code 9999 does not exist, so one message is reported and the rows are still
    // built, with zero ids and a centre name that is only " - ".
    GrabarListado(db(), QStringLiteral("9999"), in);
    EXPECT_EQ(mensajes, QStringList{QStringLiteral("error: código de centro no encontrado")});
    const auto filas = leerListado(db());
    ASSERT_EQ(filas.size(), 10u);
    EXPECT_EQ(filas[0].e_nomcentro, QStringLiteral(" - "));
    EXPECT_EQ(filas[0].idempresa, 0);
    EXPECT_EQ(filas[0].idcentro, 0);
    EXPECT_EQ(filas[0].idcalendario, 0);
    EXPECT_TRUE(filas[0].e_nombre.isEmpty());
    EXPECT_FALSE(filas[0].t_nombre.isEmpty());
}

TEST_P(ListadoTest, CentreOfAMissingCompany)
{
    // This centre belongs to company 77, which the sample data lacks.
    const auto huerfano = fixture::centro(db(), 77, QStringLiteral("01"), QStringLiteral("HUÉRFANO"));
    auto in = entrada(e.almacen.codcentro, QDate(2019, 5, 1), QDate(2019, 5, 1));
    GrabarListado(db(), huerfano.codcentro, in);
    EXPECT_EQ(mensajes, QStringList{QStringLiteral("error empresa no encontrada")});
    const auto filas = leerListado(db());
    ASSERT_EQ(filas.size(), 10u);
    EXPECT_EQ(filas[0].idcentro, huerfano.id);
    EXPECT_EQ(filas[0].idempresa, 0);
    EXPECT_EQ(filas[0].e_nomcentro, QStringLiteral("01 - HUÉRFANO"));
}

TEST_P(ListadoTest, WorkerIdsWithExtraSpacesAndMissingWorkers)
{
    // Built by hand so that the list holds exactly these two entries.
    EntradaListado in;
    in.mesInicio = in.mesFin = QDate(2019, 5, 1);
    // The first entry has spaces around the id and must still be found. The second names worker
    // 9999, who does not exist.
    in.trabajadores = {QStringLiteral("   %1    -   ALGUIEN").arg(e.trabajadores[4]), QStringLiteral("9999 - NADIE")};
    in.todosTrabajadores = true;
    // Setting mesFin again widens the range to May–June: 2 entries × 2 months = 4 rows. filas[3]
    // is the missing worker's second month.
    in.mesFin = QDate(2019, 6, 1);
    in.mensaje = [this](const QString& m) { mensajes << m; };
    GrabarListado(db(), e.almacen.codcentro, in);
    const auto filas = leerListado(db());
    ASSERT_EQ(filas.size(), 4u);
    EXPECT_EQ(filas[0].t_nombre, QStringLiteral("MUÑOZ DÍAZ, CARMEN"));
    // One message per missing worker and month; the rows are still appended.
    EXPECT_EQ(mensajes, QStringList(2, QStringLiteral("error trabajador no encontrado en listado")));
    EXPECT_TRUE(filas[3].t_nombre.isEmpty());
}

TEST_P(ListadoTest, TypedTextIsUsedWhenTheListIsEmpty)
{
    EntradaListado in;
    in.mesInicio = in.mesFin = QDate(2019, 5, 1);
    // The worker list is empty, so the typed text is parsed instead: 1 worker × 1 month = 1 row.
    in.textoTrabajador = QStringLiteral(" %1 - x").arg(e.trabajadores[0]);
    GrabarListado(db(), e.almacen.codcentro, in);
    EXPECT_EQ(leerListado(db()).size(), 1u);
}

TEST_P(ListadoTest, EntryThatIsNotANumberEndsTheBuildKeepingEarlierRows)
{
    auto in = entrada(e.almacen.codcentro, QDate(2019, 5, 1), QDate(2019, 5, 1));
    // At index 1, after the first worker, so exactly one row is written before the conversion
    // throws.
    in.trabajadores.insert(1, QStringLiteral("ABC - MAL"));
    EXPECT_THROW(GrabarListado(db(), e.almacen.codcentro, in), store::ConversionError);
    EXPECT_EQ(leerListado(db()).size(), 1u);

    in.todosTrabajadores = false;
    in.seleccionado = -1;
    EXPECT_THROW(GrabarListado(db(), e.almacen.codcentro, in), store::ConversionError);
}

TEST_P(ListadoTest, StopRequestIsPolledBeforeEachWorkerAndMonth)
{
    auto in = entrada(e.almacen.codcentro, QDate(2019, 1, 1), QDate(2019, 12, 1));
    int consultas = 0;
    // The sixth call returns true. Of the 12 months × 10 workers, only the first worker's first
    // four months are written.
    in.interrumpir = [&] { return ++consultas > 5; };
    GrabarListado(db(), e.almacen.codcentro, in);
    // Poll 1 before the first worker, 2-5 before its first four months.
    EXPECT_EQ(leerListado(db()).size(), 4u);
}

TEST_P(ListadoTest, EachConnectionBuildsAndReadsOnlyItsOwnRows)
{
    // A second TMD on the same file opens its own connection. Rows written through one connection
    // must stay invisible to the other.
    TMD otraCopia(md.rutaBaseDatos());
    store::Database& otra = otraCopia.Quorvel();
    GrabarListado(db(), e.almacen.codcentro, entrada(e.almacen.codcentro, QDate(2019, 5, 1), QDate(2019, 5, 1)));
    const std::size_t mias = leerListado(db()).size();
    ASSERT_GT(mias, 0u);
    EXPECT_TRUE(leerListado(otra).empty());
    // The other connection writes rows and then clears them; the count seen by the first
    // connection must not change.
    GrabarListado(otra, e.oficinas.codcentro, entrada(e.oficinas.codcentro, QDate(2019, 5, 1), QDate(2019, 6, 1)));
    VaciarListado(otra);
    EXPECT_EQ(leerListado(db()).size(), mias);
    // The shared file's table is never written.
    store::Statement st = db().prepare(QStringLiteral("SELECT count(*) FROM main.Listado"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.integer(0), 0);
    // The private copy is not encrypted: it must live in memory, never in a temporary file.
    for (store::Database* conexion : {&db(), &otra}) {
        if (enServidor())
            break; // the server keeps them as it keeps every table
        store::Statement memoria = conexion->prepare(QStringLiteral("PRAGMA temp_store"));
        ASSERT_TRUE(memoria.step());
        // In SQLite, temp_store 2 means temporary tables live in memory.
        EXPECT_EQ(memoria.integer(0), 2);
    }
}

TEST_P(ListadoTest, TheLastMonthsOfTheCalendarEnd)
{
    // Any day of a month gives that month's code.
    EXPECT_EQ(codigoMes(QDate(2019, 5, 31)), QStringLiteral("201905"));
    // As text the month after 999912 sorts before it; the build must still stop.
    auto in = entrada(e.almacen.codcentro, QDate(9999, 11, 1), QDate(9999, 12, 31));
    GrabarListado(db(), e.almacen.codcentro, in);
    const auto filas = leerListado(db());
    // November and December 9999 make 2 months × 10 workers = 20 rows. The last row is 999912, so
    // the build did not run past it.
    ASSERT_EQ(filas.size(), 2u * 10);
    EXPECT_EQ(filas.front().mes, QStringLiteral("999911"));
    EXPECT_EQ(filas.back().mes, QStringLiteral("999912"));
}

} // namespace
