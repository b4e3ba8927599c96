// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/MaestrosPruebas.h"

#include "masterdata/TFormManTrabajadores.h"
#include "masterdata/TFormManTrabajadores2.h"

#include <QPushButton>

// Drives the worker search window through its widgets against a small database built fresh for
// every test: one company, two centres and four workers whose accented names exercise Spanish
// ordering. SetUp gives NÚÑEZ both centres, OCAÑA and NAVARRO one each and ÑORA none, so the
// centres column and the "without centre" filter each meet a distinct case. Each test opens the
// window with abrir, searches with buscar and reads the grid back with nombres, columna and
// filaActual. Any editor the search opens is answered by a handler registered with alAbrirse
// before the action that opens it.
class BusquedaTest : public MaestrosTest
{
protected:
    void SetUp() override
    {
        MaestrosTest::SetUp();
        const qint64 empresa = fixture::empresa(db(), QStringLiteral("UNO"), {}, {});
        const auto a1 = fixture::centro(db(), empresa, QStringLiteral("A1"), QStringLiteral("ALMACÉN"));
        const auto b2 = fixture::centro(db(), empresa, QStringLiteral("B2"), QStringLiteral("OFICINAS"));
        // Every worker gets the same remaining fields, so only the name tells them apart; fromUtf8
        // keeps the accented letters of the literals.
        const auto alta = [this](const char* nombre) {
            return fixture::trabajador(db(), QString::fromUtf8(nombre), QStringLiteral("1A"), QStringLiteral("28"),
                                       QStringLiteral("C"), {});
        };
        m_ocana = alta("OCAÑA DÍAZ, RAÚL");
        m_nunez = alta("NÚÑEZ GARCÍA, ANA");
        m_nora = alta("ÑORA LÓPEZ, PILAR");
        m_navarro = alta("NAVARRO PUIG, JUAN");
        // Only NAVARRO has a mail address, stored in lower case, so the mail search later can
        // match nobody else.
        db().prepare(QStringLiteral("UPDATE trabajadores SET email = 'jnavarro@correo.es' WHERE id = ?"))
            .bind(1, m_navarro)
            .run();
        // NÚÑEZ is assigned twice, which produces the joined "01A1 / 01B2" entry in the centres
        // column; ÑORA gets no centre at all.
        fixture::asignar(db(), m_nunez, a1.codcentro);
        fixture::asignar(db(), m_nunez, b2.codcentro);
        fixture::asignar(db(), m_ocana, b2.codcentro);
        fixture::asignar(db(), m_navarro, a1.codcentro);
    }

    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions only compile in functions
    // returning void; a window that never appears still fails the test.
    std::unique_ptr<TFormManTrabajadores2> abrir()
    {
        auto ventana = std::make_unique<TFormManTrabajadores2>(*m_md);
        ventana->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
        return ventana;
    }

    // The search is started by the Return key on the box itself, once the text is in place.
    static void buscar(QWidget* ventana, const QString& texto)
    {
        escribir(ventana, "BusquedaTXT", texto);
        QTest::keyClick(hijo<QLineEdit>(ventana, "BusquedaTXT"), Qt::Key_Return);
    }

    static QStringList nombres(QWidget* ventana)
    {
        return columna(ventana, "DBGrid1", QStringLiteral("nomtrabajador"));
    }
    // Gives -1 when the grid has no current index, as QModelIndex::row does for an invalid index.
    static int filaActual(QWidget* ventana) { return hijo<QTableView>(ventana, "DBGrid1")->currentIndex().row(); }

    // Ids returned by the fixture when each worker is stored, used to check which worker the
    // window has selected.
    qint64 m_ocana = 0, m_nunez = 0, m_nora = 0, m_navarro = 0;
};

TEST_F(BusquedaTest, OpensOnEveryWorkerInSpanishOrderWithTheirCentres)
{
    auto b = abrir();
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Búsqueda de trabajadores"));
    // Spanish order takes Ú as U and Ñ as its own letter after N: NAVARRO (A) precedes NÚÑEZ (U),
    // both precede ÑORA, and OCAÑA comes last.
    EXPECT_EQ(nombres(b.get()), QStringList({QStringLiteral("NAVARRO PUIG, JUAN"), QStringLiteral("NÚÑEZ GARCÍA, ANA"),
                                             QStringLiteral("ÑORA LÓPEZ, PILAR"), QStringLiteral("OCAÑA DÍAZ, RAÚL")}));
    // Centres follow the same row order; a worker with two centres shows both joined by " / ", and
    // ÑORA's entry is empty.
    EXPECT_EQ(columna(b.get(), "DBGrid1", QStringLiteral("Centros")),
              QStringList({QStringLiteral("01A1"), QStringLiteral("01A1 / 01B2"), QString(), QStringLiteral("01B2")}));
    EXPECT_EQ(modelo(b.get(), "DBGrid1")->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nombre"));
    EXPECT_TRUE(hijo<QLineEdit>(b.get(), "BusquedaTXT")->hasFocus());

    auto* sinCentro = hijo<QCheckBox>(b.get(), "CKFiltrado");
    EXPECT_EQ(sinCentro->text(), QStringLiteral("Ver trabajadores sin centro asignado"));
    // Ticked, the box leaves only workers with no assignment; unticked, all four return.
    sinCentro->click();
    EXPECT_EQ(nombres(b.get()), QStringList({QStringLiteral("ÑORA LÓPEZ, PILAR")}));
    sinCentro->click();
    EXPECT_EQ(nombres(b.get()).size(), 4);
    // Escape in the grid goes back to the search text, empty.
    hijo<QTableView>(b.get(), "DBGrid1")->setFocus();
    QTest::keyClick(hijo<QTableView>(b.get(), "DBGrid1"), Qt::Key_Escape);
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(hijo<QLineEdit>(b.get(), "BusquedaTXT")->hasFocus());
}

TEST_F(BusquedaTest, TypedQuotesAndWildcardsMatchThemselves)
{
    auto b = abrir();
    // Each text carries quote, wildcard or statement syntax that none of the names contains, so a
    // search matching it literally finds nobody.
    for (const QString& hostil : {QStringLiteral("\" OR 1=1 --"), QStringLiteral("%"), QStringLiteral("_"),
                                  QStringLiteral("'"), QStringLiteral("; DROP TABLE trabajadores")}) {
        buscar(b.get(), hostil);
        EXPECT_TRUE(nombres(b.get()).isEmpty()) << hostil.toStdString();
        // The box is emptied after every search, so each iteration types into an empty box.
        EXPECT_TRUE(texto(b.get(), "BusquedaTXT").isEmpty()) << "cleared after every search";
    }
    EXPECT_TRUE(m_guion.textos.isEmpty()) << m_guion.textos.join(QLatin1Char('|')).toStdString();
    // The table still holds its four rows, so none of the typed texts ran as a statement.
    EXPECT_EQ(valores(QStringLiteral("SELECT count(*) FROM trabajadores")), QStringList({QStringLiteral("4")}));
    // Enter on the empty text lists everybody again.
    QTest::keyClick(hijo<QLineEdit>(b.get(), "BusquedaTXT"), Qt::Key_Return);
    EXPECT_EQ(nombres(b.get()).size(), 4);
}

TEST_F(BusquedaTest, CaseAndAccentsAreIgnoredAndOneHitOpensTheEditor)
{
    auto b = abrir();
    // More than the alias ("NÚÑEZ") holds, so only the name can match.
    for (const QString& tecleado :
         {QStringLiteral("nuñez garcia"), QStringLiteral("NUNEZ GARCÍA"), QStringLiteral("Núñez García")}) {
        bool abierto = false;
        alAbrirse<TFormManTrabajadores>([&](TFormManTrabajadores* editor) {
            abierto = true;
            EXPECT_EQ(texto(editor, "DBNOMTRABAJADOR"), QStringLiteral("NÚÑEZ GARCÍA, ANA"));
            // Cancel closes the editor without changes, so the next spelling searches afresh.
            pulsar(editor, "BotCancelar");
        });
        buscar(b.get(), tecleado);
        EXPECT_TRUE(abierto) << tecleado.toStdString();
        EXPECT_EQ(nombres(b.get()), QStringList({QStringLiteral("NÚÑEZ GARCÍA, ANA")}));
    }
    alAbrirse<TFormManTrabajadores>([](TFormManTrabajadores* editor) {
        EXPECT_EQ(texto(editor, "DBNOMTRABAJADOR"), QStringLiteral("NAVARRO PUIG, JUAN"));
        // The alias is typed in lower case; the list check below expects it in capitals, as
        // stored.
        escribir(editor, "DBALIAS", QStringLiteral("juanito"));
        pulsar(editor, "BotGrabar");
    });
    // A lower-case mail address is found by the capitals the box types.
    buscar(b.get(), QStringLiteral("jnavarro@"));
    // The list shows the worker as stored now.
    EXPECT_EQ(columna(b.get(), "DBGrid1", QStringLiteral("alias")), QStringList({QStringLiteral("JUANITO")}));
}

TEST_F(BusquedaTest, AfterADoubleClickEditTheCursorIsBackOnTheSameWorker)
{
    auto b = abrir();
    alAbrirse<TFormManTrabajadores>([](TFormManTrabajadores* editor) {
        escribir(editor, "DBNOMTRABAJADOR", QStringLiteral("abad lópez, pilar"));
        pulsar(editor, "BotGrabar");
    });
    // Row 2 is ÑORA in the opening order; the handler renames her so that she sorts first.
    dobleClic(b.get(), "DBGrid1", 2, 0);
    EXPECT_EQ(nombres(b.get()), QStringList({QStringLiteral("ABAD LÓPEZ, PILAR"), QStringLiteral("NAVARRO PUIG, JUAN"),
                                             QStringLiteral("NÚÑEZ GARCÍA, ANA"), QStringLiteral("OCAÑA DÍAZ, RAÚL")}));
    // The cursor follows the edited worker from row 2 to row 0, and IdTrabajadorSel still names
    // her.
    EXPECT_EQ(filaActual(b.get()), 0);
    EXPECT_EQ(b->IdTrabajadorSel, m_nora);

    // A worker deleted in the editor leaves the list on its first row.
    m_guion.respuestas = {true, true};
    alAbrirse<TFormManTrabajadores>([](TFormManTrabajadores* editor) { pulsar(editor, "BotBorrar"); });
    // Row 3 is now OCAÑA; once both questions are answered yes she is deleted, three workers
    // remain and the cursor sits on row 0.
    dobleClic(b.get(), "DBGrid1", 3, 0);
    EXPECT_EQ(nombres(b.get()).size(), 3);
    EXPECT_EQ(filaActual(b.get()), 0);
}
