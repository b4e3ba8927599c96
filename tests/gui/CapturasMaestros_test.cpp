// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/MaestrosPruebas.h"

#include "masterdata/TFormManCentros.h"
#include "masterdata/TFormManTablas.h"
#include "masterdata/TFormManTrabajadores.h"
#include "masterdata/TFormManTrabajadores2.h"
#include "support/Capturas.h"

#include <QDir>
#include <QHeaderView>
#include <QPushButton>

// What the user sees of the master data screens on the sample database. With QUORVEL_CAPTURAS naming a
// folder, the windows are also saved there as PNG files (the pictures of the docs folder come from here).
class CapturasMaestrosTest : public MaestrosTest
{
protected:
    // The base setup runs first so that m_md exists; the sample data is then written into its
    // database.
    void SetUp() override
    {
        MaestrosTest::SetUp();
        m_ejemplo = fixture::crearEjemplo(db());
    }

    // Every visible button shows its whole caption, inside the window.
    static void botonesEnteros(QWidget* ventana)
    {
        for (QPushButton* b : ventana->findChildren<QPushButton*>()) {
            // Hidden buttons are skipped because the layout does not place them, so their geometry
            // means nothing.
            if (!b->isVisible())
                continue;
            const QRect donde(b->mapTo(ventana, QPoint(0, 0)), b->size());
            EXPECT_TRUE(ventana->rect().contains(donde)) << b->objectName().toStdString();
            // The ampersand only marks the mnemonic and is not drawn. The 8 pixels allow for the
            // button's frame: a caption 60 pixels wide needs a button at least 68 wide.
            const QString rotulo = QString(b->text()).remove(QLatin1Char('&'));
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(rotulo) + 8)
                << b->objectName().toStdString() << " is squeezed";
        }
    }

    fixture::Ejemplo m_ejemplo;
};

TEST_F(CapturasMaestrosTest, BrowserShowsTheThreeLevels)
{
    TFormManTablas tablas(*m_md);
    tablas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tablas));
    EXPECT_LE(tablas.frameGeometry().width(), 1024);
    EXPECT_LE(tablas.frameGeometry().height(), 768);
    botonesEnteros(&tablas);
    // The names fit their column.
    auto* trabajadores = hijo<QTableView>(&tablas, "DBTrabajadores");
    // Section 3 is the column that holds nomtrabajador, and every name's text width must fit
    // within that section's size.
    const int nombre = trabajadores->horizontalHeader()->sectionSize(3);
    for (const QString& n : columna(&tablas, "DBTrabajadores", QStringLiteral("nomtrabajador")))
        EXPECT_LE(trabajadores->fontMetrics().horizontalAdvance(n), nombre) << n.toStdString();
    capturas::guardar(&tablas, QStringLiteral("mantenimiento-tablas.png"));
}

TEST_F(CapturasMaestrosTest, CentreEditorShowsItsFieldsAndCalendar)
{
    TFormManCentros editor(*m_md);
    // The id is set before show, and once the editor is shown its DBCODCENTRO field must hold that
    // centre's code.
    editor.IdCentroEdit = m_ejemplo.oficinas.id;
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    botonesEnteros(&editor);
    EXPECT_EQ(texto(&editor, "DBCODCENTRO"), m_ejemplo.oficinas.codcentro);
    capturas::guardar(&editor, QStringLiteral("mantenimiento-centro.png"));
}

TEST_F(CapturasMaestrosTest, SearchListsWorkersWithTheirCentres)
{
    TFormManTrabajadores2 busqueda(*m_md);
    busqueda.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&busqueda));
    botonesEnteros(&busqueda);
    // More than ten rows means the search lists the sample's workers without any filter applied.
    EXPECT_GT(modelo(&busqueda, "DBGrid1")->rowCount(), 10);
    capturas::guardar(&busqueda, QStringLiteral("busqueda-trabajadores.png"));
}

TEST_F(CapturasMaestrosTest, WorkerEditorShowsItsCentres)
{
    TFormManTrabajadores editor(*m_md);
    // The sample worker with two centres must show exactly two grid rows, and the DBFALTA field
    // stays hidden for this worker.
    editor.IdTrabajadorEdit = m_ejemplo.trabajadorDosCentros;
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    botonesEnteros(&editor);
    EXPECT_EQ(modelo(&editor, "DBGrid1")->rowCount(), 2);
    EXPECT_FALSE(hijo<QLineEdit>(&editor, "DBFALTA")->isVisible());
    capturas::guardar(&editor, QStringLiteral("mantenimiento-trabajador.png"));
}
