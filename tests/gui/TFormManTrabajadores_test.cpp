// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/MaestrosPruebas.h"

#include "masterdata/TFormManCentro2.h"
#include "masterdata/TFormManTrabajadores.h"

#include <QLabel>
#include <QPushButton>

// Exercises the worker editor and the centre picker it opens, on two companies: centres A1 and B2
// under the first, which is the active company, and 01 under the second. Each test stores workers
// and assignments through the fixture, opens the editor on an id with abrir, then checks the
// widgets and also the tables directly with cuenta and valores. Questions and messages go to the
// m_guion script: respuestas holds the answers consumed in order, while confirmaciones and
// mensajes record what was asked and said. Handlers given to alAbrirse act on the picker whenever
// the editor opens it.
class ManTrabajadoresTest : public MaestrosTest
{
protected:
    void SetUp() override
    {
        MaestrosTest::SetUp();
        m_empresa1 = fixture::empresa(db(), QStringLiteral("UNO"), {}, {});
        m_empresa2 = fixture::empresa(db(), QStringLiteral("DOS"), {}, {});
        m_a1 = fixture::centro(db(), m_empresa1, QStringLiteral("A1"), QStringLiteral("ALMACÉN"));
        m_b2 = fixture::centro(db(), m_empresa1, QStringLiteral("B2"), QStringLiteral("OFICINAS"));
        m_obrador = fixture::centro(db(), m_empresa2, QStringLiteral("01"), QStringLiteral("OBRADOR"));
        m_md->IdEmpresaActiva = m_empresa1;
    }

    // An id of 0 opens the editor on a new worker, as the "Alta de trabajador" label shows;
    // IdTrabajadorEdit is assigned before show so the window appears already on that worker.
    std::unique_ptr<TFormManTrabajadores> abrir(qint64 id)
    {
        auto editor = std::make_unique<TFormManTrabajadores>(*m_md);
        editor->IdTrabajadorEdit = id;
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return editor;
    }

    // Returns the count as text; value(0) yields an empty string if the query gave no row.
    QString cuenta(const QString& tabla) { return valores(QStringLiteral("SELECT count(*) FROM ") + tabla).value(0); }

    qint64 m_empresa1 = 0, m_empresa2 = 0;
    fixture::Centro m_a1, m_b2, m_obrador;
};

TEST_F(ManTrabajadoresTest, DeletingAWorkerAsksTwiceAndTakesItsAssignmentsAlong)
{
    const qint64 id = fixture::trabajador(db(), QStringLiteral("GIL, ANA"), {}, {}, QStringLiteral("C"), {});
    // The assignments span both companies, so the delete must remove them whatever the active
    // company is.
    for (const auto& c : {m_a1, m_b2, m_obrador})
        fixture::asignar(db(), id, c.codcentro);
    const QString primera = QStringLiteral("Confirmación: ¿Desea eliminar el registro?");
    const QString segunda = QStringLiteral("Confirmación: ¿Seguro que quiere borrar este trabajador?");

    // Cancel at the first question closes the editor and deletes nothing.
    auto editor = abrir(id);
    // The grid lists all three codes, the second company's 0201 included, in code order.
    EXPECT_EQ(columna(editor.get(), "DBGrid1", QStringLiteral("codcentro")),
              QStringList({QStringLiteral("01A1"), QStringLiteral("01B2"), QStringLiteral("0201")}));
    // A single answer, no, for the first question.
    m_guion.respuestas = {false};
    pulsar(editor.get(), "BotBorrar");
    EXPECT_EQ(m_guion.confirmaciones, QStringList({primera}));
    // No at the first question closes the editor, yet all three assignments remain.
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(cuenta(QStringLiteral("ubicatrabajador")), QStringLiteral("3"));

    // No at the second keeps everything and the editor open.
    m_guion.confirmaciones.clear();
    editor = abrir(id);
    // Yes, then no: both questions are asked and the editor stays open.
    m_guion.respuestas = {true, false};
    pulsar(editor.get(), "BotBorrar");
    EXPECT_EQ(m_guion.confirmaciones, QStringList({primera, segunda}));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(cuenta(QStringLiteral("trabajadores")), QStringLiteral("1"));
    EXPECT_EQ(cuenta(QStringLiteral("ubicatrabajador")), QStringLiteral("3"));

    // Yes to both removes the worker and every assignment, then closes the editor.
    m_guion.respuestas = {true, true};
    pulsar(editor.get(), "BotBorrar");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(cuenta(QStringLiteral("trabajadores")), QStringLiteral("0"));
    EXPECT_EQ(cuenta(QStringLiteral("ubicatrabajador")), QStringLiteral("0"));
}

TEST_F(ManTrabajadoresTest, PlusStoresANewWorkerFirstAndCancelKeepsIt)
{
    auto editor = abrir(0);
    EXPECT_EQ(hijo<QLabel>(editor.get(), "LOperacion")->text(), QStringLiteral("Alta de trabajador"));
    // A worker never stored has nothing to delete.
    EXPECT_FALSE(hijo<QPushButton>(editor.get(), "BotBorrar")->isEnabled());
    // A worker without a name is not stored, not even by "+".
    pulsar(editor.get(), "SpeedButton2");
    // The message is the only effect; the table stays empty.
    EXPECT_EQ(m_guion.mensajes, QStringList({QStringLiteral("Falta el nombre del trabajador")}));
    EXPECT_EQ(cuenta(QStringLiteral("trabajadores")), QStringLiteral("0"));

    // Typed in lower case; the stored row below is in capitals, the NIF's letter included.
    escribir(editor.get(), "DBNOMTRABAJADOR", QStringLiteral("peña ibáñez, íñigo"));
    escribir(editor.get(), "DBNIF", QStringLiteral("12345678z"));
    // This picker is left with SpeedButton1 and gives no centre: afterwards the only assignment is
    // the 01A1 added by the loop below.
    alAbrirse<TFormManCentro2>([](TFormManCentro2* picker) { pulsar(picker, "SpeedButton1"); });
    pulsar(editor.get(), "SpeedButton2");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(valores(QStringLiteral("SELECT nomtrabajador, nif FROM trabajadores")),
              QStringList({QStringLiteral("PEÑA IBÁÑEZ, ÍÑIGO|12345678Z")}));
    // The id field now shows the id the new row received, so the editor works on that stored
    // worker from here on.
    EXPECT_EQ(texto(editor.get(), "DBID"), QString::number(editor->trabajador().id));
    EXPECT_TRUE(hijo<QPushButton>(editor.get(), "BotBorrar")->isEnabled()) << "stored by +, it can be deleted";

    // The same centre twice is refused the second time.
    for (int vez = 0; vez < 2; ++vez) {
        // Each picker closes with SpeedButton2, choosing its current row, 01A1 both times.
        alAbrirse<TFormManCentro2>([](TFormManCentro2* picker) { pulsar(picker, "SpeedButton2"); });
        pulsar(editor.get(), "SpeedButton2");
    }
    // The second choice brings only the message; the grid keeps a single row.
    EXPECT_EQ(m_guion.mensajes.last(), QStringLiteral("ya existe el centro 01A1"));
    EXPECT_EQ(columna(editor.get(), "DBGrid1", QStringLiteral("codcentro")), QStringList({QStringLiteral("01A1")}));

    escribir(editor.get(), "DBALIAS", QStringLiteral("iñi"));
    // Cancel drops the typed alias while the worker and its assignment stay stored.
    pulsar(editor.get(), "BotCancelar");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(valores(QStringLiteral("SELECT nomtrabajador, alias FROM trabajadores")),
              QStringList({QStringLiteral("PEÑA IBÁÑEZ, ÍÑIGO|")}))
        << "the worker stored by + stays; the later change is abandoned";
    EXPECT_EQ(valores(QStringLiteral("SELECT codcentro FROM ubicatrabajador")), QStringList({QStringLiteral("01A1")}));
}

TEST_F(ManTrabajadoresTest, RemovingOneAssignmentLeavesTheOthers)
{
    const qint64 id = fixture::trabajador(db(), QStringLiteral("GIL, ANA"), {}, {}, QStringLiteral("C"), {});
    fixture::asignar(db(), id, m_a1.codcentro);
    fixture::asignar(db(), id, m_b2.codcentro);
    auto editor = abrir(id);
    EXPECT_EQ(hijo<QLabel>(editor.get(), "LOperacion")->text(), QStringLiteral("Modificar datos"));
    // Row 1 is 01B2; SpeedButton3 removes it without asking any question.
    elegirFila(editor.get(), "DBGrid1", 1);
    pulsar(editor.get(), "SpeedButton3");
    EXPECT_TRUE(m_guion.confirmaciones.isEmpty());
    EXPECT_EQ(valores(QStringLiteral("SELECT codcentro FROM ubicatrabajador")), QStringList({QStringLiteral("01A1")}));
    EXPECT_EQ(columna(editor.get(), "DBGrid1", QStringLiteral("codcentro")), QStringList({QStringLiteral("01A1")}));
}

TEST_F(ManTrabajadoresTest, CentrePickerOffersTheActiveCompanyUnlessTheFilterIsOff)
{
    // The picker is opened directly with the second company active, so the ticked filter shows
    // OBRADOR alone.
    m_md->IdEmpresaActiva = m_empresa2;
    TFormManCentro2 picker(*m_md);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Seleccionar centro:"));
    auto* filtro = hijo<QCheckBox>(&picker, "CKFiltrarEmpresaActiva");
    EXPECT_TRUE(filtro->isChecked());
    EXPECT_EQ(filtro->text(), QStringLiteral("Filtrar empresa activa"));
    EXPECT_EQ(columna(&picker, "DBGrid1", QStringLiteral("codcentro")), QStringList({m_obrador.codcentro}));
    // Unticked, the centres of both companies appear together in code order.
    filtro->click();
    EXPECT_EQ(columna(&picker, "DBGrid1", QStringLiteral("codcentro")),
              QStringList({m_a1.codcentro, m_b2.codcentro, m_obrador.codcentro}));
    elegirFila(&picker, "DBGrid1", 1);
    // The picker's grid cells are not editable.
    EXPECT_FALSE(modelo(&picker, "DBGrid1")->flags(modelo(&picker, "DBGrid1")->index(1, 0)) & Qt::ItemIsEditable);
    filtro->click();
    EXPECT_EQ(columna(&picker, "DBGrid1", QStringLiteral("codcentro")), QStringList({m_obrador.codcentro}));
    // A double click on row 0 chooses that centre and accepts the dialog.
    dobleClic(&picker, "DBGrid1", 0, 1);
    EXPECT_EQ(picker.CentroElegido, m_obrador.codcentro);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
}

TEST_F(ManTrabajadoresTest, ACentreOrWorkerThatAnotherCopyChangedMeanwhileGetsNoAssignment)
{
    // A second TMD on the same database file plays another running copy, changing rows behind the
    // editor.
    TMD otraCopia(m_md->rutaBaseDatos());
    const qint64 id = fixture::trabajador(db(), QStringLiteral("GIL, ANA"), {}, {}, QStringLiteral("C"), {});
    auto editor = abrir(id);
    escribir(editor.get(), "DBALIAS", QStringLiteral("anita"));

    // The picker listed 01A1; another copy gave that centre another code before the choice.
    alAbrirse<TFormManCentro2>([&](TFormManCentro2* picker) {
        // Run inside the handler, after the picker has listed 01A1 and before SpeedButton2 chooses
        // it: the other copy gives A1 the short code A9 and rebuilds its full code, so the chosen
        // code no longer exists.
        maestros::Centro c = *maestros::leerCentro(otraCopia.Quorvel(), m_a1.id);
        c.codcentro2 = QStringLiteral("A9");
        c.codcentro = maestros::codigoCentro(QString::number(m_empresa1), c.codcentro2);
        maestros::grabarCentro(otraCopia.Quorvel(), c);
        pulsar(picker, "SpeedButton2");
    });
    pulsar(editor.get(), "SpeedButton2");
    EXPECT_EQ(m_guion.mensajes,
              QStringList({QStringLiteral("El centro 01A1 ya no existe: otra copia lo ha cambiado o borrado")}));
    EXPECT_TRUE(editor->isVisible());
    // The typed alias survives the refused assignment, shown in capitals.
    EXPECT_EQ(texto(editor.get(), "DBALIAS"), QStringLiteral("ANITA"));
    EXPECT_EQ(cuenta(QStringLiteral("ubicatrabajador")), QStringLiteral("0"));

    // The worker itself, deleted by another copy while its form was open.
    m_guion.mensajes.clear();
    // Once the other copy deletes the worker, it cannot receive an assignment either, and the
    // message names its id.
    maestros::borrarTrabajador(otraCopia.Quorvel(), id);
    alAbrirse<TFormManCentro2>([](TFormManCentro2* picker) { pulsar(picker, "SpeedButton2"); });
    pulsar(editor.get(), "SpeedButton2");
    EXPECT_EQ(m_guion.mensajes,
              QStringList({QStringLiteral("El trabajador %1 ya no existe: otra copia lo ha borrado").arg(id)}));
    EXPECT_EQ(cuenta(QStringLiteral("ubicatrabajador")), QStringLiteral("0"));
}
