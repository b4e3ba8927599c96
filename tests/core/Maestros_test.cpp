// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/TablaConsulta.h"
#include "data/TMD.h"
#include "masterdata/Consultas.h"
#include "masterdata/Maestros.h"
#include "store/Database.h"
#include "support/Fixture.h"
#include "support/ServidorPostgres.h"
#include "support/TempDir.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

namespace {

// Fixture shared by the TEST_P cases below: one company "UNO", its centre A1 "ALMACÉN", and three
// workers T0, T1 and T2, each assigned to that centre. So ubicatrabajador starts every test with 3
// rows.
class MaestrosCoreTest : public PruebaMotores
{
protected:
    void SetUp() override
    {
        // m_empresa keeps the id the fixture returns. It is the company whose deletion is refused
        // later because it has a centre.
        m_empresa = fixture::empresa(db(), QStringLiteral("UNO"), {}, {});
        m_centro = fixture::centro(db(), m_empresa, QStringLiteral("A1"), QStringLiteral("ALMACÉN"));
        // Each worker is assigned right after it is created. The deletion test counts on these
        // three assignments falling 3 → 2 → 0.
        for (int i = 0; i < 3; ++i) {
            m_trabajadores << fixture::trabajador(db(), QStringLiteral("T%1").arg(i), {}, {}, QStringLiteral("C"), {});
            fixture::asignar(db(), m_trabajadores.last(), m_centro.codcentro);
        }
    }

    // Every statement in these tests goes through the database owned by m_md, which is built on
    // the base() of PruebaMotores.
    store::Database& db() { return m_md.Quorvel(); }
    // The table name is appended straight into the SQL, so this helper is meant only for the fixed
    // table names used here.
    qint64 cuenta(const QString& tabla)
    {
        store::Statement st = db().prepare(QStringLiteral("SELECT count(*) FROM ") + tabla);
        st.step();
        return st.integer(0);
    }
    // The store fails on the second step of a deletion, as a full disk or a lost lock would.
    void fallarAlBorrar(const QString& tabla)
    {
        // The trigger stays in place until quitarDisparador removes it. Each test must drop it
        // before expecting a deletion on that table to succeed, as the deletion test does for
        // centros and trabajadores.
        db().exec(disparadorQueFalla(enServidor(), QStringLiteral("BEFORE DELETE"), tabla));
    }

    // Declared first, so it is built before the fields SetUp fills through db().
    TMD m_md{base()};
    qint64 m_empresa = 0;
    fixture::Centro m_centro;
    QList<qint64> m_trabajadores;
};
// Instantiates every TEST_P of this fixture for the parameter set the macro defines; enServidor()
// tells the helpers which one is running.
QUORVEL_EN_LOS_DOS_MOTORES(MaestrosCoreTest);

TEST_P(MaestrosCoreTest, ARefusedOrFailedDeletionLeavesEverythingAsItWas)
{
    // The window asks only about a company without centres; another copy may have given it one since.
    try {
        // borrarEmpresa checks for centres itself, so the refusal comes from the store's current
        // state and not from what the window saw.
        maestros::borrarEmpresa(db(), m_empresa);
        ADD_FAILURE() << "a company with a centre was deleted";
    } catch (const maestros::Rechazo& r) {
        EXPECT_EQ(r.message(), QStringLiteral("Esta empresa tiene 1 centro/s.\nBorre antes los centros"));
    }
    // The refusal deleted nothing.
    EXPECT_EQ(cuenta(QStringLiteral("empresas")), 1);

    fallarAlBorrar(QStringLiteral("centros"));
    // borrarCentro also removes the centre's assignments (at the end of this test they drop to 0).
    // Those assignments must come back when the centre's own deletion fails, so the count stays 3.
    EXPECT_THROW(maestros::borrarCentro(db(), m_centro.id, m_centro.codcentro), store::StoreError);
    EXPECT_EQ(cuenta(QStringLiteral("ubicatrabajador")), 3) << "assignments deleted before the centre failed";
    EXPECT_EQ(cuenta(QStringLiteral("centros")), 1);
    db().exec(quitarDisparador(enServidor(), QStringLiteral("centros")));

    fallarAlBorrar(QStringLiteral("trabajadores"));
    // borrarTrabajador likewise removes the worker's assignments before the worker. A failure on
    // trabajadores must leave all three assignments.
    EXPECT_THROW(maestros::borrarTrabajador(db(), m_trabajadores.first()), store::StoreError);
    EXPECT_EQ(cuenta(QStringLiteral("ubicatrabajador")), 3);
    db().exec(quitarDisparador(enServidor(), QStringLiteral("trabajadores")));

    // With the triggers gone the same calls succeed. Deleting T0 removes its one assignment (3 →
    // 2), and deleting the centre removes the other two (2 → 0) while T1 and T2 remain.
    maestros::borrarTrabajador(db(), m_trabajadores.first());
    EXPECT_EQ(cuenta(QStringLiteral("ubicatrabajador")), 2);
    maestros::borrarCentro(db(), m_centro.id, m_centro.codcentro);
    EXPECT_EQ(cuenta(QStringLiteral("ubicatrabajador")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("trabajadores")), 2);
}

TEST_P(MaestrosCoreTest, CentreCodesAndTheirRules)
{
    // The company id is padded or cut to two characters before the centre's own code is appended:
    // "3" + "A1" gives "03A1", "123" + "01" gives "1201". An empty id gives an empty code.
    EXPECT_EQ(maestros::codigoCentro(QStringLiteral("3"), QStringLiteral("A1")), QStringLiteral("03A1"));
    EXPECT_EQ(maestros::codigoCentro(QStringLiteral("123"), QStringLiteral("01")), QStringLiteral("1201"));
    EXPECT_EQ(maestros::codigoCentro(QString(), QStringLiteral("01")), QString());
    // mayusculas must also upper-case accented letters, ñ and ü.
    EXPECT_EQ(maestros::mayusculas(QStringLiteral("almacén núñez, güell")), QStringLiteral("ALMACÉN NÚÑEZ, GÜELL"));

    // Company 112 keeps only "11" of its id, so its centre A1 would take the code of company 11's A1.
    fixture::centro(db(), 11, QStringLiteral("A1"), QStringLiteral("ONCE"));
    // Company 112 is inserted with a fixed id so that its cut prefix "11" collides with company
    // 11.
    db().exec(QStringLiteral("INSERT INTO empresas (id, nomempresa) VALUES (112, 'CIENTO DOCE')"));
    maestros::Centro c = maestros::centroNuevo(112);
    c.codcentro2 = QStringLiteral("A1");
    // "112" → "11" + "A1" = "11A1", the code already held by company 11's centre.
    c.codcentro = maestros::codigoCentro(QStringLiteral("112"), c.codcentro2);
    c.nomcentro = QStringLiteral("OTRO");
    try {
        // grabarCentro refuses a taken code with a Rechazo that names the holder and gives
        // codcentro2 as the field.
        maestros::grabarCentro(db(), c);
        ADD_FAILURE() << "a taken code was stored";
    } catch (const maestros::Rechazo& r) {
        EXPECT_EQ(r.message(), QStringLiteral("Ya existe un centro con el código 11A1: ONCE"));
        EXPECT_EQ(r.campo(), QStringLiteral("codcentro2"));
    }
    // A refused save leaves the centre unsaved (id still 0) and the table at 2 rows: UNO's A1 and
    // 11A1.
    EXPECT_EQ(c.id, 0);
    EXPECT_EQ(cuenta(QStringLiteral("centros")), 2);
    c.codcentro2 = QStringLiteral("B1");
    c.codcentro = maestros::codigoCentro(QStringLiteral("112"), c.codcentro2);
    // "11B1" is free, so the save succeeds and writes the new id back into c.
    maestros::grabarCentro(db(), c);
    EXPECT_GT(c.id, 0);
    Q_UNUSED(m_empresa);
}

TEST_P(MaestrosCoreTest, GridModelsReadTheirQueriesAgain)
{
    // Each column pairs a field with a header; an empty header shows the field name, as the header
    // checks confirm.
    TablaConsulta t(db(),
                    {{QStringLiteral("codcentro"), QStringLiteral("Cent.")}, {QStringLiteral("nomtrabajador"), {}}});
    // The tester checks the model's consistency on every change and aborts the test on the first
    // violation.
    QAbstractItemModelTester tester(&t, QAbstractItemModelTester::FailureReportingMode::Fatal);
    consultas::trabajadoresDeCentro(t, m_centro.codcentro);
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Cent."));
    EXPECT_EQ(t.headerData(1, Qt::Horizontal).toString(), QStringLiteral("nomtrabajador"));
    EXPECT_EQ(t.data(t.index(0, 1)).toString(), QStringLiteral("T0"));
    // The model keeps the rows it read, so removing T0's assignment shows only after reabrir runs
    // the query again.
    maestros::quitarAsignacion(db(), m_trabajadores.first(), m_centro.codcentro);
    EXPECT_EQ(t.rowCount(), 3) << "until read again";
    t.reabrir();
    EXPECT_EQ(t.rowCount(), 2);
    // buscar returns the first row whose id column holds the value: T2 is row 1 once T0 is gone.
    EXPECT_EQ(t.buscar(QStringLiteral("id"), m_trabajadores.last()), 1);
    EXPECT_FALSE(t.flags(t.index(0, 0)) & Qt::ItemIsEditable);
    // cerrar empties the model.
    t.cerrar();
    EXPECT_EQ(t.rowCount(), 0);
}

// The search list keeps its rows as read and turns them into values as the grid reads them: whatever is read
// first, each row shows what a plain reading of the store gives, centres included, and the next search or a
// second reading shows the store as it is then. A typed text never matches across two fields.
TEST_P(MaestrosCoreTest, TheWorkerSearchShowsEveryRowAsStoredWhateverIsReadFirst)
{
    // A second centre of the same company, so a worker can show two codes.
    const auto b2 = fixture::centro(db(), m_empresa, QStringLiteral("B2"), QStringLiteral("OFICINAS"));
    // The 300 inserts are committed together at the end of the loop.
    store::Transaction tx(db());
    for (int i = 0; i < 300; ++i) {
        // Every third worker (i % 3 == 0) has no name; the others are named "Ñn ÁLVAREZ" with n =
        // 299 - i. i % 4 adds B2 and i % 5 adds A1, so worker i = 0 gets both, B2 first.
        const qint64 id =
            fixture::trabajador(db(), i % 3 ? QStringLiteral("Ñ%1 ÁLVAREZ").arg(299 - i) : QString(),
                                QStringLiteral("%1X").arg(i), QStringLiteral("NSS%1").arg(i), QStringLiteral("C"), {});
        if (i % 4 == 0)
            fixture::asignar(db(), id, b2.codcentro);
        if (i % 5 == 0)
            fixture::asignar(db(), id, m_centro.codcentro);
    }
    tx.commit();
    TablaConsulta t(db(), {{QStringLiteral("nomtrabajador"), {}}, {QStringLiteral("Centros"), {}}});
    QAbstractItemModelTester tester(&t, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // calcularCentros makes the Centros column show each worker's centre codes, which esperado
    // rebuilds joined by " / " in assignment (rowid) order.
    consultas::calcularCentros(t);
    // The reference reading: nameless rows first (IS NOT NULL is false for them), then by name in
    // ESPANOL collation, then by id. Each row is written as "id|name|codes".
    const auto esperado = [this] {
        QStringList filas;
        store::Statement st =
            db().prepare(QStringLiteral("SELECT t.id, t.nomtrabajador FROM trabajadores t "
                                        "ORDER BY t.nomtrabajador IS NOT NULL, t.nomtrabajador COLLATE ESPANOL, t.id"));
        store::Statement centros = db().prepare(
            QStringLiteral("SELECT codcentro FROM ubicatrabajador u WHERE u.idtrabajador = ? ORDER BY u.rowid"));
        while (st.step()) {
            QStringList suyos;
            centros.bind(1, st.integer(0));
            while (centros.step())
                suyos << centros.text(0);
            filas << QStringLiteral("%1|%2|%3").arg(st.integer(0)).arg(st.text(1), suyos.join(QStringLiteral(" / ")));
        }
        return filas;
    };
    // Cells are read in the given order but stored at their own row index, so any reading order
    // must give the same list.
    const auto leido = [&t](const QList<int>& orden) {
        QStringList filas(t.rowCount());
        for (const int f : orden)
            filas[f] = QStringLiteral("%1|%2|%3")
                           .arg(t.id(f))
                           .arg(t.data(t.index(f, 0)).toString(), t.data(t.index(f, 1)).toString());
        return filas;
    };
    QList<int> alReves;
    // An empty text lists every worker: the 3 fixture workers plus the 300 created here.
    consultas::buscarTrabajadores(t, {});
    for (int f = t.rowCount() - 1; f >= 0; --f)
        alReves << f;
    EXPECT_EQ(leido(alReves), esperado());
    // The nameless workers are i = 0, 3, …, 297 in id order. i = 150 is the 51st of them, so it
    // sits at row 50.
    EXPECT_EQ(t.buscar(QStringLiteral("nss"), QStringLiteral("NSS150")), 50) << "the nameless rows come first, by id";

    // What changed in the store shows once the list is read again, and only then.
    maestros::quitarAsignacion(db(), m_trabajadores.first(), m_centro.codcentro);
    fixture::asignar(db(), m_trabajadores.first(), b2.codcentro);
    const int primero = t.buscar(QStringLiteral("id"), m_trabajadores.first());
    // Before reabrir, T0's row still shows only the A1 code it had when the list was read.
    EXPECT_EQ(t.valor(primero, QStringLiteral("Centros")).toString(), m_centro.codcentro);
    t.reabrir();
    // Rows 0, 7, 14, … are read first, then the rest, so values are converted out of order.
    QList<int> saltos;
    for (int f = 0; f < t.rowCount(); f += 7)
        saltos << f;
    for (int f = 0; f < t.rowCount(); ++f)
        if (f % 7)
            saltos << f;
    EXPECT_EQ(leido(saltos), esperado());

    // Field by field, as the search always was.
    const auto porCampo = [this](const QString& texto) {
        store::Statement st = db().prepare(
            QStringLiteral("SELECT count(*) FROM trabajadores WHERE instr(PLEGAR(nomtrabajador), PLEGAR(:par1)) > 0 OR "
                           "instr(PLEGAR(nss), PLEGAR(:par1)) > 0 OR instr(PLEGAR(nif), PLEGAR(:par1)) > 0 OR "
                           "instr(PLEGAR(telef), PLEGAR(:par1)) > 0 OR instr(PLEGAR(alias), PLEGAR(:par1)) > 0 OR "
                           "instr(PLEGAR(email), PLEGAR(:par1)) > 0"));
        st.bind(1, texto);
        st.step();
        return int(st.integer(0));
    };
    // Each text is checked against the per-field count, and must match at least one row.
    for (const QString& texto : {QStringLiteral("ñ29"), QStringLiteral("n291 alvarez"), QStringLiteral("SS15")}) {
        consultas::buscarTrabajadores(t, texto);
        EXPECT_EQ(t.rowCount(), porCampo(texto)) << texto.toStdString();
        EXPECT_GT(t.rowCount(), 0) << texto.toStdString();
    }
    // A name ending in "Z" followed by an NSS starting "NSS1" would match only if the two fields
    // were joined.
    consultas::buscarTrabajadores(t, QStringLiteral("ZNSS1"));
    EXPECT_EQ(t.rowCount(), 0) << "the name's end and the NSS's start are two fields";
    consultas::buscarTrabajadores(t, QStringLiteral("X"));
    // Only the 300 generated workers carry an "X" in one of their fields; T0–T2 do not.
    EXPECT_EQ(t.rowCount(), 300);

    // Each keystroke reuses the places of the last ordering; a name another copy changed meanwhile, and a
    // worker it added, still take their own places, and so does every row after them.
    const auto todoEnOrden = [&] {
        QList<int> enOrden;
        for (int f = 0; f < t.rowCount(); ++f)
            enOrden << f;
        return leido(enOrden);
    };
    consultas::buscarTrabajadores(t, {});
    // Renaming the last row to "A ÚLTIMO" moves it toward the front, so the next search must place
    // it by its new name and not by its old place.
    store::Statement renombrar = db().prepare(QStringLiteral("UPDATE trabajadores SET nomtrabajador = ? WHERE id = ?"));
    renombrar.bindAll(QStringLiteral("A ÚLTIMO"), t.id(t.rowCount() - 1));
    renombrar.run();
    consultas::buscarTrabajadores(t, {});
    EXPECT_EQ(todoEnOrden(), esperado()) << "renamed";
    // A new worker sorts among the "Ñ… ÁLVAREZ" names. Every row after it shifts one place.
    fixture::trabajador(db(), QStringLiteral("ÑB NUEVA ÁLVAREZ"), QStringLiteral("NUEVAX"), {}, QStringLiteral("C"),
                        {});
    consultas::buscarTrabajadores(t, {});
    EXPECT_EQ(todoEnOrden(), esperado()) << "added";
    consultas::buscarTrabajadores(t, QStringLiteral("alvarez"));
    // The search for "alvarez" must match "ÁLVAREZ" and keep the full list's order for the rows it
    // keeps.
    EXPECT_EQ(todoEnOrden(), esperado().filter(QStringLiteral("ÁLVAREZ")));
}

} // namespace

TEST_P(MaestrosCoreTest, ACentreIsFoundByItsCodeAndItsCodeByItsId)
{
    EXPECT_EQ(maestros::idCentro(db(), m_centro.codcentro), m_centro.id);
    EXPECT_EQ(maestros::codigoDeCentro(db(), m_centro.id), m_centro.codcentro);
    // Unknown codes and ids give std::nullopt and no exception.
    EXPECT_EQ(maestros::idCentro(db(), QStringLiteral("ZZZZ")), std::nullopt);
    EXPECT_EQ(maestros::codigoDeCentro(db(), m_centro.id + 100), std::nullopt);
    // Of two centres with one code, the first stored is the one found.
    const fixture::Centro doble = fixture::centro(db(), m_empresa, QStringLiteral("A1"), QStringLiteral("OTRO"));
    EXPECT_EQ(maestros::idCentro(db(), m_centro.codcentro), m_centro.id);
    EXPECT_EQ(maestros::codigoDeCentro(db(), doble.id), m_centro.codcentro);
}
