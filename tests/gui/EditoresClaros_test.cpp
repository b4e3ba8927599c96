// SPDX-License-Identifier: GPL-3.0-or-later
// What a new clerk met in the record editors: unsaved changes, the working-time type, name lengths, the
// postal code and the worker's centres, driven through the real windows.
#include "gui/MaestrosPruebas.h"

#include "masterdata/Maestros.h"
#include "masterdata/TFormManCentros.h"
#include "masterdata/TFormManEmpresas.h"
#include "masterdata/TFormManTrabajadores.h"
#include "support/InteraccionGuion.h"
#include "support/Modales.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Every test starts from one company, its centre "01" called "ALMACÉN SUR", and the worker ANA
// assigned to that centre, whose stored working-time type is the letter "X" that the second test
// expects to find.
class EditoresClarosTest : public MaestrosTest
{
protected:
    void SetUp() override
    {
        // Must run first: it creates m_md, and db() below reads through it.
        MaestrosTest::SetUp();
        // The company id returned here is used by the centre fixture and by centro() as the
        // company for new centres.
        m_empresa = fixture::empresa(db(), QStringLiteral("ÁLAMO"), {}, {});
        m_almacen = fixture::centro(db(), m_empresa, QStringLiteral("01"), QStringLiteral("ALMACÉN SUR"));
        m_ana = fixture::trabajador(db(), QStringLiteral("ANA"), {}, {}, QStringLiteral("X"), {});
        fixture::asignar(db(), m_ana, m_almacen.codcentro);
    }
    // Shows the editor and waits until it is on screen; EXPECT rather than ASSERT, so the editor
    // is still returned if exposure fails.
    template <typename T> std::unique_ptr<T> mostrar(std::unique_ptr<T> editor)
    {
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return editor;
    }
    std::unique_ptr<TFormManTrabajadores> trabajador(qint64 id)
    {
        auto e = std::make_unique<TFormManTrabajadores>(*m_md);
        // The id is set before show(), ahead of anything the window does when it is shown.
        e->IdTrabajadorEdit = id;
        return mostrar(std::move(e));
    }
    std::unique_ptr<TFormManCentros> centro(qint64 id)
    {
        auto e = std::make_unique<TFormManCentros>(*m_md);
        e->IdCentroEdit = id;
        // Centres also get the fixture's company for new records.
        e->IdEmpresaAlta = m_empresa;
        return mostrar(std::move(e));
    }
    // Read back from the database rather than the window, so it reports what was actually stored.
    QString nombreTrabajador() { return maestros::leerTrabajador(db(), m_ana)->nomtrabajador; }

    // Constructed after the base class's own m_guion, so by the nesting shown in InteraccionTest
    // this one is current during each test; it records questions and messages and gives the queued
    // answers.
    InteraccionGuion m_guion;
    qint64 m_empresa = 0;
    fixture::Centro m_almacen;
    qint64 m_ana = 0;
};

TEST_F(EditoresClarosTest, ClosingWithTypedChangesAsksWhetherToStoreThem)
{
    // Without changes every way out closes at once.
    auto e = trabajador(m_ana);
    pulsarEscape(e.get());
    EXPECT_FALSE(e->isVisible());
    EXPECT_TRUE(m_guion.preguntas.isEmpty());

    // Cancelar keeps the window and what was typed; No abandons it; Sí stores it.
    e = trabajador(m_ana);
    escribir(e.get(), "DBNOMTRABAJADOR", QStringLiteral("ANA MARÍA"));
    // Two answers queued in order: Cancelar is consumed by the Escape below, No by the later
    // close(), so the question is asked twice.
    m_guion.respuestasPreguntas = {Interaccion::Respuesta::Cancelar, Interaccion::Respuesta::No};
    pulsarEscape(e.get());
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(texto(e.get(), "DBNOMTRABAJADOR"), QStringLiteral("ANA MARÍA"));
    // The second way out asks again; the queued No drops the typed name.
    e->close();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(nombreTrabajador(), QStringLiteral("ANA"));
    // Both questions carry the same text, one per attempt to leave.
    EXPECT_EQ(m_guion.preguntas, QStringList(2, TFormEditor::textoGuardarCambios()));

    e = trabajador(m_ana);
    escribir(e.get(), "DBNOMTRABAJADOR", QStringLiteral("ANA MARÍA"));
    m_guion.respuestasPreguntas = {Interaccion::Respuesta::Si};
    // The Cancelar button with unsaved changes asks too; Sí stores the name before the window
    // closes.
    pulsar(e.get(), "BotCancelar");
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(nombreTrabajador(), QStringLiteral("ANA MARÍA"));
}

TEST_F(EditoresClarosTest, TheWorkersTypeIsChosenFromTwoAndTheirCentresShowTheirNames)
{
    auto e = trabajador(m_ana);
    // The working-time type is a combo box, not a free text field.
    auto* tipo = hijo<QComboBox>(e.get(), "DBTIPOJORNADA");
    QStringList opciones;
    // Collects every entry in display order, including the out-of-range stored letter.
    for (int i = 0; i < tipo->count(); ++i)
        opciones << tipo->itemText(i);
    // A letter stored by other means is shown as it is, flagged, and kept unless the clerk chooses.
    EXPECT_EQ(opciones, (QStringList{QStringLiteral("C — Tiempo completo"), QStringLiteral("P — Tiempo parcial"),
                                     QStringLiteral("X")}));
    EXPECT_EQ(tipo->currentText(), QStringLiteral("X"));
    EXPECT_EQ(hijo<QLabel>(e.get(), "LAvisoDBTIPOJORNADA")->text(),
              QStringLiteral("Tipo de jornada «X» no válido: elija C o P"));
    // The grid lists the worker's assigned centres, giving both code and name for the one
    // assignment made in SetUp.
    EXPECT_EQ(columna(e.get(), "DBGrid1", QStringLiteral("codcentro")), QStringList{m_almacen.codcentro});
    EXPECT_EQ(columna(e.get(), "DBGrid1", QStringLiteral("nomcentro")), QStringList{QStringLiteral("ALMACÉN SUR")});
    // Column 1 of the grid is headed "Centro".
    EXPECT_EQ(modelo(e.get(), "DBGrid1")->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Centro"));
    // Storing without touching the combo keeps the unknown letter as it was.
    pulsar(e.get(), "BotGrabar");
    EXPECT_EQ(maestros::leerTrabajador(db(), m_ana)->tipojornada, QStringLiteral("X"));

    e = trabajador(m_ana);
    tipo = hijo<QComboBox>(e.get(), "DBTIPOJORNADA");
    // Chosen by its displayed text; only the letter "P" reaches the database.
    tipo->setCurrentIndex(tipo->findText(QStringLiteral("P — Tiempo parcial")));
    pulsar(e.get(), "BotGrabar");
    EXPECT_EQ(maestros::leerTrabajador(db(), m_ana)->tipojornada, QStringLiteral("P"));
}

TEST_F(EditoresClarosTest, ANameShowsWhatRemainsAndALongerOneOrALetteredPostcodeIsNamed)
{
    auto c = centro(m_almacen.id);
    auto* quedan = hijo<QLabel>(c.get(), "LQuedanDBNOMCENTRO");
    // "ALMACÉN SUR" has 11 characters, so 20 − 11 = 9 remain.
    EXPECT_EQ(quedan->text(), QStringLiteral("Quedan 9 de 20 caracteres"));
    // Pasted in one go, as from a spreadsheet: kept whole, never cut.
    hijo<QLineEdit>(c.get(), "DBNOMCENTRO")->setText(QStringLiteral("ALMACÉN SUR DE LA CIUDAD"));
    EXPECT_EQ(texto(c.get(), "DBNOMCENTRO"), QStringLiteral("ALMACÉN SUR DE LA CIUDAD"));
    // "ALMACÉN SUR DE LA CIUDAD" has 24 characters: 24 − 20 = 4 too many.
    EXPECT_EQ(quedan->text(), QStringLiteral("Sobran 4 caracteres (caben 20)"));
    pulsar(c.get(), "BotGrabar");
    // The store is refused with a message and the window stays open for correction.
    EXPECT_EQ(m_guion.mensajes.last(), QStringLiteral("El nombre del centro tiene 24 caracteres y caben 20"));
    EXPECT_TRUE(c->isVisible());

    // The name is first brought within its width, so the postcode check is the one that fails
    // next.
    escribir(c.get(), "DBNOMCENTRO", QStringLiteral("ALMACÉN NORTE"));
    escribir(c.get(), "DBCP", QStringLiteral("29abc"));
    pulsar(c.get(), "BotGrabar");
    EXPECT_EQ(m_guion.mensajes.last(), QStringLiteral("El código postal debe ser un número: «29abc»"));
    // Focus moves to the offending field.
    EXPECT_TRUE(hijo<QLineEdit>(c.get(), "DBCP")->hasFocus());
    escribir(c.get(), "DBNOMCENTRO", QString());
    // The postcode is still "29abc", yet the missing name is reported, so the empty-name check
    // comes ahead of the postcode check.
    pulsar(c.get(), "BotGrabar");
    EXPECT_EQ(m_guion.mensajes.last(), QStringLiteral("Falta el nombre del centro"));
    // None of the refused attempts reached the database.
    EXPECT_EQ(maestros::leerCentro(db(), m_almacen.id)->nomcentro, QStringLiteral("ALMACÉN SUR"));
}

// Every field with a width shows what remains of it beside it, takes a pasted longer text whole and refuses to
// store it; none is cut on the way.
TEST_F(EditoresClarosTest, EveryLimitedFieldCountsItsCharactersAndRefusesALongerValue)
{
    // Forty characters is more than every width checked below (35, 30 and 20).
    const QString largo(40, u'X');
    auto c = centro(m_almacen.id);
    for (const char* campo : {"DBDOMICILIO", "DBPOBLACION", "DBCP", "DBTELEFONO", "DBEMAIL"})
        EXPECT_TRUE(hijo<QLabel>(c.get(), QByteArray("LQuedan").append(campo).constData())->isVisible()) << campo;
    hijo<QLineEdit>(c.get(), "DBDOMICILIO")->setText(largo);
    EXPECT_EQ(texto(c.get(), "DBDOMICILIO"), largo);
    // 40 − 35 = 5 characters too many.
    EXPECT_EQ(hijo<QLabel>(c.get(), "LQuedanDBDOMICILIO")->text(), QStringLiteral("Sobran 5 caracteres (caben 35)"));
    pulsar(c.get(), "BotGrabar");
    EXPECT_EQ(m_guion.mensajes.last(), QStringLiteral("El domicilio del centro tiene 40 caracteres y caben 35"));
    EXPECT_TRUE(hijo<QLineEdit>(c.get(), "DBDOMICILIO")->hasFocus());
    EXPECT_TRUE(c->isVisible());

    auto t = trabajador(m_ana);
    // 27 of 30 remaining means the alias currently holds 3 characters.
    EXPECT_EQ(hijo<QLabel>(t.get(), "LQuedanDBALIAS")->text(), QStringLiteral("Quedan 27 de 30 caracteres"));
    for (const char* campo : {"DBNIF", "DBNSS", "DBTELEF", "DBEMAIL", "DBCONTRATO"})
        EXPECT_TRUE(hijo<QLabel>(t.get(), QByteArray("LQuedan").append(campo).constData())->isVisible()) << campo;
    hijo<QLineEdit>(t.get(), "DBCONTRATO")->setText(largo);
    pulsar(t.get(), "BotGrabar");
    EXPECT_EQ(m_guion.mensajes.last(), QStringLiteral("El contrato tiene 40 caracteres y caben 30"));
    // The refused contract never reached the database.
    EXPECT_TRUE(maestros::leerTrabajador(db(), m_ana)->contrato.isEmpty());

    // Companies have no helper in the fixture, so the editor is built here and shown through
    // mostrar().
    auto e = std::make_unique<TFormManEmpresas>(*m_md);
    e->IdEmpresaEdit = m_empresa;
    e = mostrar(std::move(e));
    hijo<QLineEdit>(e.get(), "DBCCC")->setText(largo);
    pulsar(e.get(), "BotGrabar");
    EXPECT_EQ(m_guion.mensajes.last(), QStringLiteral("El CCC de la empresa tiene 40 caracteres y caben 30"));
    // The company was created with no CIF, so the whole width of 20 remains.
    EXPECT_EQ(hijo<QLabel>(e.get(), "LQuedanDBCIF")->text(), QStringLiteral("Quedan 20 de 20 caracteres"));
}

} // namespace
