// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/MaestrosPruebas.h"

#include "calendars/GestionCalendarios.h"
#include "calendars/TFormSelCalendario.h"
#include "masterdata/TFormManCentros.h"

#include <QLabel>
#include <QPushButton>

// Starts from one company with two centres, A1 and B2, and two workers placed at A1, so that
// renaming A1 can be checked against the worker placements that point at its code.
class ManCentrosTest : public MaestrosTest
{
protected:
    void SetUp() override
    {
        MaestrosTest::SetUp();
        m_empresa = fixture::empresa(db(), QStringLiteral("TRANSPORTES ÁLAMO, S.L."), {}, {});
        m_a1 = fixture::centro(db(), m_empresa, QStringLiteral("A1"), QStringLiteral("ALMACÉN"));
        m_b2 = fixture::centro(db(), m_empresa, QStringLiteral("B2"), QStringLiteral("OFICINAS"));
        for (const char* nombre : {"RUIZ, EVA", "SOTO, LUIS"}) {
            // Each worker is placed at A1 by its full code, which gives two ubicatrabajador rows
            // that the renaming test expects to move together and stay at two.
            const qint64 id = fixture::trabajador(db(), QString::fromUtf8(nombre), {}, {}, QStringLiteral("C"), {});
            fixture::asignar(db(), id, m_a1.codcentro);
        }
    }

    // Passing idCentro 0 opens the form to add a new centre under idEmpresaAlta; any other id
    // edits that centre. An id that matches no centre, such as 999, opens with an error and saving
    // disabled. The wait for exposure lets the focus and key checks act on a window that is really
    // on screen.
    std::unique_ptr<TFormManCentros> abrir(qint64 idCentro, qint64 idEmpresaAlta = 0)
    {
        auto editor = std::make_unique<TFormManCentros>(*m_md);
        editor->IdCentroEdit = idCentro;
        editor->IdEmpresaAlta = idEmpresaAlta;
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return editor;
    }

    qint64 m_empresa = 0;
    fixture::Centro m_a1, m_b2;
};

// The full code is rebuilt as the short code is typed: "b2" gives "01B2", with the company's "01"
// in front and the letters in upper case. Saving it collides with B2, so the refusal names the
// centre that owns the code.
TEST_F(ManCentrosTest, ATakenCodeIsRefusedAndAChangedCodeTakesTheWorkersAlong)
{
    auto editor = abrir(m_a1.id);
    escribir(editor.get(), "DBCODCENTRO2", QStringLiteral("b2"));
    EXPECT_EQ(texto(editor.get(), "DBCODCENTRO"), QStringLiteral("01B2"));
    pulsar(editor.get(), "BotGrabar");
    EXPECT_EQ(m_guion.mensajes, QStringList({QStringLiteral("Ya existe un centro con el código 01B2: OFICINAS")}));
    // A refused save keeps the form open and puts the focus back in the short code field, where
    // the clash came from.
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(hijo<QLineEdit>(editor.get(), "DBCODCENTRO2")->hasFocus());
    // The refusal writes nothing: both centres keep their codes.
    EXPECT_EQ(valores(QStringLiteral("SELECT codcentro FROM centros ORDER BY id")),
              QStringList({QStringLiteral("01A1"), QStringLiteral("01B2")}));

    escribir(editor.get(), "DBCODCENTRO2", QStringLiteral("c3"));
    pulsar(editor.get(), "BotGrabar");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    // valores joins the columns of each row with "|", so "01C3|C3" means the full code and the
    // short code were both stored.
    EXPECT_EQ(valores(QStringLiteral("SELECT codcentro, codcentro2 FROM centros ORDER BY id")),
              QStringList({QStringLiteral("01C3|C3"), QStringLiteral("01B2|B2")}));
    // The two workers placed at A1 now point at 01C3, and the count of two below shows that no
    // placement was lost or copied.
    EXPECT_EQ(valores(QStringLiteral("SELECT DISTINCT codcentro FROM ubicatrabajador")),
              QStringList({QStringLiteral("01C3")}));
    EXPECT_EQ(valores(QStringLiteral("SELECT count(*) FROM ubicatrabajador")), QStringList({QStringLiteral("2")}));
}

// A new centre starts with calendar 0 and the three day checkboxes ticked.
TEST_F(ManCentrosTest, RequiredFieldsAreNamedAndGetTheFocus)
{
    auto editor = abrir(0, m_empresa);
    EXPECT_EQ(hijo<QLabel>(editor.get(), "LOperacion")->text(), QStringLiteral("Alta de centro"));
    EXPECT_EQ(texto(editor.get(), "DBCALENDARIO"), QStringLiteral("0"));
    for (const char* casilla : {"DBCKSabados", "DBCKDomingos", "DBCKFestivos"})
        EXPECT_TRUE(hijo<QCheckBox>(editor.get(), casilla)->isChecked()) << casilla;
    // Only letters and digits make a code: it becomes part of file names.
    escribir(editor.get(), "DBCODCENTRO2", QStringLiteral("ñ/9"));
    // Typing "ñ/9" drops "ñ" and "/", so only "9" follows the "01" prefix.
    EXPECT_EQ(texto(editor.get(), "DBCODCENTRO"), QStringLiteral("019"));
    pulsar(editor.get(), "BotGrabar");
    EXPECT_EQ(m_guion.mensajes, QStringList({QStringLiteral("Falta el nombre del centro")}));
    // The missing name is reported before anything else, and the focus goes to the name field so
    // it can be typed at once.
    EXPECT_TRUE(hijo<QLineEdit>(editor.get(), "DBNOMCENTRO")->hasFocus());
    // Enter moves on and keeps what was typed; Escape abandons it with nothing stored.
    escribir(editor.get(), "DBNOMCENTRO", QStringLiteral("almacén sur"));
    QTest::keyClick(hijo<QLineEdit>(editor.get(), "DBNOMCENTRO"), Qt::Key_Return);
    EXPECT_TRUE(editor->isVisible());
    // The name is stored in upper case, so "almacén sur" reads "ALMACÉN SUR".
    EXPECT_EQ(texto(editor.get(), "DBNOMCENTRO"), QStringLiteral("ALMACÉN SUR"));
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    // After Escape the table still holds only the two centres from the fixture.
    EXPECT_EQ(valores(QStringLiteral("SELECT count(*) FROM centros")), QStringList({QStringLiteral("2")}));

    // A new centre without a company cannot have a code.
    m_guion.mensajes.clear();
    // Company 0 gives no prefix, so the full code stays empty whatever is typed into the short
    // code.
    auto sinEmpresa = abrir(0, 0);
    escribir(sinEmpresa.get(), "DBCODCENTRO2", QStringLiteral("x1"));
    escribir(sinEmpresa.get(), "DBNOMCENTRO", QStringLiteral("nadie"));
    EXPECT_TRUE(texto(sinEmpresa.get(), "DBCODCENTRO").isEmpty());
    pulsar(sinEmpresa.get(), "BotGrabar");
    EXPECT_EQ(m_guion.mensajes,
              QStringList({QStringLiteral("Falta el código del centro (la empresa no tiene número)")}));
    EXPECT_TRUE(sinEmpresa->isVisible());
}

// When Calenxcentros is false the picker button is disabled. The editor opened for that check is a
// temporary and is destroyed at the end of the statement.
TEST_F(ManCentrosTest, CalendarIsChosenWithThePickerOnlyWhenCentresMayHaveTheirOwn)
{
    const qint64 madrid = fixture::calendario(db(), QStringLiteral("MADRID"));
    fixture::calendario(db(), QStringLiteral("TOLEDO"));
    m_md->Calenxcentros = false;
    EXPECT_FALSE(hijo<QPushButton>(abrir(m_a1.id).get(), "BotSelCalendario")->isEnabled());

    m_md->Calenxcentros = true;
    auto editor = abrir(m_a1.id);
    // The handler is registered before the click that opens the picker, so it runs on that picker
    // while the click is still being handled. SpeedButton1 takes the current row, and the current
    // row is MADRID.
    alAbrirse<TFormSelCalendario>([](TFormSelCalendario* picker) {
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("Calendarios:"));
        EXPECT_EQ(columna(picker, "DBGrid1", QStringLiteral("descripcion")),
                  QStringList({QStringLiteral("MADRID"), QStringLiteral("TOLEDO")}));
        EXPECT_EQ(modelo(picker, "DBGrid1")->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Núm."));
        // A description can be corrected in place.
        TablaConsulta* lista = modelo(picker, "DBGrid1");
        // Row 1, column 1 is TOLEDO's description. The edit reaches the Calendarios table at once,
        // as the query below confirms.
        EXPECT_TRUE(lista->setData(lista->index(1, 1), QStringLiteral("TOLEDO CAPITAL")));
        pulsar(picker, "SpeedButton1");
    });
    pulsar(editor.get(), "BotSelCalendario");
    EXPECT_EQ(texto(editor.get(), "DBCALENDARIO"), QString::number(madrid));
    EXPECT_EQ(valores(QStringLiteral("SELECT descripcion FROM Calendarios ORDER BY id")),
              QStringList({QStringLiteral("MADRID"), QStringLiteral("TOLEDO CAPITAL")}));
    // SpeedButton2 closes the picker and leaves the chosen calendar as it was.
    alAbrirse<TFormSelCalendario>([](TFormSelCalendario* picker) { pulsar(picker, "SpeedButton2"); });
    pulsar(editor.get(), "BotSelCalendario");
    EXPECT_EQ(texto(editor.get(), "DBCALENDARIO"), QString::number(madrid)) << "Salir changes nothing";
    pulsar(editor.get(), "BotGrabar");
    EXPECT_EQ(valores(QStringLiteral("SELECT calendario FROM centros WHERE id = ") + QString::number(m_a1.id)),
              QStringList({QString::number(madrid)}));

    auto otra = abrir(m_a1.id);
    // SpeedButton3 clears the choice, setting the calendar back to 0.
    alAbrirse<TFormSelCalendario>([](TFormSelCalendario* picker) { pulsar(picker, "SpeedButton3"); });
    pulsar(otra.get(), "BotSelCalendario");
    EXPECT_EQ(texto(otra.get(), "DBCALENDARIO"), QStringLiteral("0"));
}

TEST_F(ManCentrosTest, WhatAnotherCopyChangedMeanwhileIsToldAndWhatWasTypedStays)
{
    // A second TMD opened on the same database file acts as another running copy. Its deletions
    // happen while this copy's forms are open.
    TMD otraCopia(m_md->rutaBaseDatos());

    // The company of a new centre, deleted by another copy while the form was open.
    const qint64 vacia = fixture::empresa(db(), QStringLiteral("SIN CENTROS"), {}, {});
    auto alta = abrir(0, vacia);
    escribir(alta.get(), "DBCODCENTRO2", QStringLiteral("c1"));
    escribir(alta.get(), "DBNOMCENTRO", QStringLiteral("tienda"));
    maestros::borrarEmpresa(otraCopia.Quorvel(), vacia);
    pulsar(alta.get(), "BotGrabar");
    EXPECT_EQ(m_guion.mensajes,
              QStringList({QStringLiteral("La empresa %1 ya no existe: otra copia la ha borrado").arg(vacia)}));
    // The form stays open and keeps the typed name, so nothing is lost when the company has gone;
    // no centre is inserted.
    EXPECT_TRUE(alta->isVisible());
    EXPECT_EQ(texto(alta.get(), "DBNOMCENTRO"), QStringLiteral("TIENDA"));
    EXPECT_EQ(valores(QStringLiteral("SELECT count(*) FROM centros")), QStringList({QStringLiteral("2")}));

    // The calendar chosen in the picker, deleted by another copy before the centre was stored.
    m_guion.mensajes.clear();
    const qint64 madrid = fixture::calendario(db(), QStringLiteral("MADRID"));
    auto editor = abrir(m_b2.id);
    escribir(editor.get(), "DBNOMCENTRO", QStringLiteral("oficinas nuevas"));
    alAbrirse<TFormSelCalendario>([](TFormSelCalendario* picker) { pulsar(picker, "SpeedButton1"); });
    pulsar(editor.get(), "BotSelCalendario");
    ASSERT_EQ(texto(editor.get(), "DBCALENDARIO"), QString::number(madrid));
    // borrarCalendario returns an empty text when it succeeds, which is what this expectation
    // reads.
    EXPECT_TRUE(calendarios::borrarCalendario(otraCopia.Quorvel(), int(madrid)).isEmpty());
    pulsar(editor.get(), "BotGrabar");
    EXPECT_EQ(m_guion.mensajes,
              QStringList({QStringLiteral("El calendario %1 ya no existe: otra copia lo ha borrado").arg(madrid)}));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(texto(editor.get(), "DBNOMCENTRO"), QStringLiteral("OFICINAS NUEVAS"));
    // The refused save leaves B2 untouched: its old name and calendar 0 are still stored.
    EXPECT_EQ(
        valores(QStringLiteral("SELECT nomcentro, calendario FROM centros WHERE id = ") + QString::number(m_b2.id)),
        QStringList({QStringLiteral("OFICINAS|0")}));

    // The picker's list was read before another copy deleted a calendar of it: choosing it says so.
    m_guion.mensajes.clear();
    const qint64 toledo = fixture::calendario(db(), QStringLiteral("TOLEDO"));
    alAbrirse<TFormSelCalendario>([&](TFormSelCalendario* picker) {
        // Deleting TOLEDO inside the handler means the picker's list was read while TOLEDO still
        // existed. Choosing it is refused, the picker stays open, and its list is read again; the
        // list is empty because MADRID was already deleted above.
        EXPECT_TRUE(calendarios::borrarCalendario(otraCopia.Quorvel(), int(toledo)).isEmpty());
        pulsar(picker, "SpeedButton1");
        EXPECT_TRUE(picker->isVisible());
        EXPECT_TRUE(columna(picker, "DBGrid1", QStringLiteral("descripcion")).isEmpty());
        pulsar(picker, "SpeedButton3");
    });
    pulsar(editor.get(), "BotSelCalendario");
    EXPECT_EQ(m_guion.mensajes,
              QStringList({QStringLiteral("El calendario %1 ya no existe: otra copia lo ha borrado").arg(toledo)}));
    // SpeedButton3 cleared the choice, so the editor holds calendar 0 rather than the deleted
    // TOLEDO.
    EXPECT_EQ(texto(editor.get(), "DBCALENDARIO"), QStringLiteral("0"));

    // Deleted by another copy while on screen: said, not stored as if nothing happened.
    m_guion.mensajes.clear();
    maestros::borrarCentro(otraCopia.Quorvel(), m_b2.id, m_b2.codcentro);
    pulsar(editor.get(), "BotGrabar");
    EXPECT_EQ(m_guion.mensajes,
              QStringList({QStringLiteral("ERROR: el registro ya no existe; otro usuario lo ha borrado.")}));
    // Only A1 is left once the other copy has deleted B2, and the failed save does not bring B2
    // back.
    EXPECT_EQ(valores(QStringLiteral("SELECT count(*) FROM centros")), QStringList({QStringLiteral("1")}));

    m_guion.mensajes.clear();
    auto ausente = abrir(999);
    EXPECT_EQ(m_guion.mensajes, QStringList({QStringLiteral("ERROR: empresa no encontrada")}));
    EXPECT_FALSE(hijo<QPushButton>(ausente.get(), "BotGrabar")->isEnabled());
}
