// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/MaestrosPruebas.h"

#include "masterdata/TFormImportar.h"
#include "masterdata/TFormManCentro2.h"
#include "masterdata/TFormManCentros.h"
#include "masterdata/TFormManEmpresas.h"
#include "masterdata/TFormManTablas.h"
#include "masterdata/TFormManTrabajadores.h"
#include "sheets/TFormPral.h"
#include "support/Poppler.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

// The exact text the window must report when printing is asked for before any company exists. It
// is compared whole against what the scripted interaction recorded, so any change to the window's
// wording has to be made here too.
const QString kSinEmpresa =
    QStringLiteral("No hay ninguna empresa. Tráigalas de un fichero con Mantenimiento › Importar… o dé de alta la "
                   "primera en Mantenimiento › Empresas/centros/trabajadores.");

// Collects the text of every item of a combo in index order. An empty combo gives an empty list.
QStringList entradas(const QComboBox* combo)
{
    QStringList todas;
    for (int i = 0; i < combo->count(); ++i)
        todas << combo->itemText(i);
    return todas;
}

} // namespace

// Adds the main window and a folder for the printed sheets to MaestrosTest's setup.
class PrimerUsoTest : public MaestrosTest
{
protected:
    // The base setup runs first, because the UPDATE below needs db() to be open already. RutaPDF
    // is pointed at a folder that does not exist yet, so a refused print can be checked by that
    // folder still being absent.
    void SetUp() override
    {
        MaestrosTest::SetUp();
        m_rutaPdf = m_dir.file(QStringLiteral("PDF"));
        db().prepare(QStringLiteral("UPDATE constantes SET RutaPDF = ?")).bind(1, m_rutaPdf).run();
    }

    // The fixed date puts the window on May 2019. The file name of the printed sheets takes its
    // "201905" part from that month.
    TFormPral& abrir()
    {
        m_ventana = std::make_unique<TFormPral>(*m_md, QDate(2019, 5, 15));
        m_ventana->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_ventana.get()));
        return *m_ventana;
    }

    // The window is destroyed explicitly at tear-down, before the data it was built on goes away.
    void TearDown() override { m_ventana.reset(); }

    // A new worker typed into the editor and assigned, through the picker, to the first centre offered.
    static void altaTrabajador(TFormManTablas* tablas, const QString& nombre, const QString& jornada)
    {
        // The editor's handler has to be registered before BotManTrabajadores is pressed, because
        // it must already be waiting when the editor opens.
        alAbrirse<TFormManTrabajadores>([&](TFormManTrabajadores* editor) {
            EXPECT_EQ(hijo<QLabel>(editor, "LOperacion")->text(), QStringLiteral("Alta de trabajador"));
            escribir(editor, "DBNOMTRABAJADOR", nombre);
            auto* tipo = hijo<QComboBox>(editor, "DBTIPOJORNADA");
            // The work-day type is chosen by item data ("C" or "P"), not by visible text. If that
            // data is absent, findData gives -1 and the combo is left with nothing selected.
            tipo->setCurrentIndex(tipo->findData(jornada));
            escribir(editor, "DBCONTRATO", QStringLiteral("40 horas"));
            // Registered before the editor's SpeedButton2 opens the picker. Pressing the picker's
            // SpeedButton2 takes the first centre it offers, which is the only centre in this
            // test.
            alAbrirse<TFormManCentro2>([](TFormManCentro2* picker) { pulsar(picker, "SpeedButton2"); });
            pulsar(editor, "SpeedButton2");
            pulsar(editor, "BotGrabar");
        });
        pulsar(tablas, "BotManTrabajadores");
    }

    QString m_rutaPdf;
    std::unique_ptr<TFormPral> m_ventana;
};

// Every step goes through buttons and editors, never through direct database writes, so the whole
// first-use path is exercised as a user meets it.
TEST_F(PrimerUsoTest, FromAnEmptyFileToPrintedSheetsThroughTheWindowsOnly)
{
    TFormPral& pral = abrir();
    // The window says at once what comes first, naming the entry as the menu shows it.
    auto* primerPaso = pral.findChild<QWidget*>(QStringLiteral("PanelPrimerPaso"));
    ASSERT_TRUE(primerPaso);
    EXPECT_TRUE(primerPaso->isVisible());
    EXPECT_EQ(hijo<QLabel>(&pral, "TextoPrimerPaso")->text(),
              QStringLiteral("Para empezar, traiga la empresa, sus centros y sus trabajadores de un fichero con "
                             "Mantenimiento › Importar…, o dé de alta cada uno en "
                             "Mantenimiento › Empresas/centros/trabajadores."));
    auto* menu = pral.findChild<QMenu*>(QStringLiteral("Mantenimiento"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), QStringLiteral("Mantenimiento"));
    EXPECT_TRUE(menu->actions().contains(pral.findChild<QAction*>(QStringLiteral("ManTablas"))));
    EXPECT_EQ(pral.findChild<QAction*>(QStringLiteral("ManTablas"))->text(),
              QStringLiteral("Empresas/centros/trabajadores"));
    // An empty list means the window opened no box of its own at start.
    EXPECT_TRUE(m_guion.textos.isEmpty()) << "no box to close first";
    EXPECT_EQ(hijo<QPushButton>(&pral, "BotPrimerPaso")->text(), QStringLiteral("Abrir Empresas/centros/trabajadores"));
    // The other way in, named beside it, opens the import as the menu entry does.
    EXPECT_EQ(hijo<QPushButton>(&pral, "BotPrimerPasoImportar")->text(), QStringLiteral("Importar…"));
    // The flag proves that the button really opened the import window. Rejecting that window
    // leaves the file as empty as before.
    bool importar = false;
    alAbrirse<TFormImportar>([&](TFormImportar* ventana) {
        importar = true;
        ventana->reject();
    });
    pulsar(&pral, "BotPrimerPasoImportar");
    EXPECT_TRUE(importar);

    // With no company the print is refused with one message, and nothing is written.
    pulsar(&pral, "BotImprimir");
    EXPECT_EQ(m_guion.mensajes, QStringList({kSinEmpresa}));
    EXPECT_FALSE(QDir(m_rutaPdf).exists()) << "a refused run touches nothing";
    // Both lists are emptied so that the later "no messages" checks only see what happens from
    // here on.
    m_guion.mensajes.clear();
    m_guion.textos.clear();

    // The whole data entry runs inside the handler for the tables window. That handler ends with
    // reject(), which lets the press on BotPrimerPaso return.
    alAbrirse<TFormManTablas>([&](TFormManTablas* tablas) {
        alAbrirse<TFormManEmpresas>([](TFormManEmpresas* editor) {
            EXPECT_EQ(hijo<QLabel>(editor, "LOperacion")->text(), QStringLiteral("Alta de empresa"));
            // Typed in lower case on purpose. The check below expects the stored name in upper
            // case.
            escribir(editor, "DBNOMEMPRESA", QStringLiteral("transportes núñez, s.l."));
            escribir(editor, "DBCIF", QStringLiteral("b12345678"));
            pulsar(editor, "BotGrabar");
        });
        pulsar(tablas, "BotManEmpresas");
        EXPECT_EQ(columna(tablas, "DBEmpresas", QStringLiteral("nomempresa")),
                  QStringList({QStringLiteral("TRANSPORTES NÚÑEZ, S.L.")}));

        alAbrirse<TFormManCentros>([](TFormManCentros* editor) {
            EXPECT_EQ(hijo<QLabel>(editor, "LOperacion")->text(), QStringLiteral("Alta de centro"));
            // The company just saved, id 1, is already filled in for the new centre.
            EXPECT_EQ(texto(editor, "DBIDEMPRESA"), QStringLiteral("1"));
            escribir(editor, "DBCODCENTRO2", QStringLiteral("a1"));
            // Typing "a1" shows "A1", and the full centre code is filled in from it, here "01A1".
            EXPECT_EQ(texto(editor, "DBCODCENTRO2"), QStringLiteral("A1"));
            EXPECT_EQ(texto(editor, "DBCODCENTRO"), QStringLiteral("01A1"));
            escribir(editor, "DBNOMCENTRO", QStringLiteral("almacén sur"));
            EXPECT_EQ(texto(editor, "DBCALENDARIO"), QStringLiteral("0"));
            pulsar(editor, "BotGrabar");
        });
        pulsar(tablas, "BotManCentros");

        // María is saved first and gets id 1, then José gets id 2. The list sorts by name, so José
        // comes first.
        altaTrabajador(tablas, QStringLiteral("benítez ocaña, maría"), QStringLiteral("C"));
        altaTrabajador(tablas, QStringLiteral("álvarez núñez, josé"), QStringLiteral("P"));
        EXPECT_EQ(columna(tablas, "DBTrabajadores", QStringLiteral("nomtrabajador")),
                  QStringList({QStringLiteral("ÁLVAREZ NÚÑEZ, JOSÉ"), QStringLiteral("BENÍTEZ OCAÑA, MARÍA")}));
        tablas->reject();
    });
    pulsar(&pral, "BotPrimerPaso");
    EXPECT_TRUE(m_guion.textos.isEmpty()) << m_guion.textos.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(primerPaso->isVisible()) << "done once the file has a company";

    // The rows are read straight from the database to confirm what the editors stored, including
    // the upper-case conversion of the name and the CIF.
    EXPECT_EQ(valores(QStringLiteral("SELECT id, nomempresa, cif FROM empresas")),
              QStringList({QStringLiteral("1|TRANSPORTES NÚÑEZ, S.L.|B12345678")}));
    EXPECT_EQ(valores(QStringLiteral("SELECT codcentro, codcentro2, nomcentro, idempresa, calendario, sabados, "
                                     "domingos, festivos FROM centros")),
              QStringList({QStringLiteral("01A1|A1|ALMACÉN SUR|1|0|1|1|1")}));
    EXPECT_EQ(
        valores(QStringLiteral("SELECT t.nomtrabajador, t.tipojornada, u.codcentro FROM trabajadores t "
                               "JOIN ubicatrabajador u ON u.idtrabajador = t.id ORDER BY t.id")),
        QStringList({QStringLiteral("BENÍTEZ OCAÑA, MARÍA|C|01A1"), QStringLiteral("ÁLVAREZ NÚÑEZ, JOSÉ|P|01A1")}));

    // The main window shows what was entered, without a restart.
    auto* empresas = pral.findChild<QComboBox*>(QStringLiteral("ComboEmpresas"));
    auto* centros = pral.findChild<QComboBox*>(QStringLiteral("ComboCentros"));
    auto* trabajadores = pral.findChild<QComboBox*>(QStringLiteral("ComboTrabajadores"));
    // The combos are refilled as soon as the tables window closes. The worker list is ordered by
    // name and labelled with the worker's id.
    EXPECT_EQ(entradas(empresas), QStringList({QStringLiteral("TRANSPORTES NÚÑEZ, S.L.")}));
    EXPECT_EQ(entradas(centros), QStringList({QStringLiteral("01A1 - ALMACÉN SUR")}));
    EXPECT_EQ(entradas(trabajadores),
              QStringList({QStringLiteral("2 - ÁLVAREZ NÚÑEZ, JOSÉ"), QStringLiteral("1 - BENÍTEZ OCAÑA, MARÍA")}));
    EXPECT_EQ(m_md->IdEmpresaActiva, 1);

    auto* todos = pral.findChild<QCheckBox*>(QStringLiteral("CKTodosTrabajadores"));
    ASSERT_TRUE(todos->isEnabled());
    // click() toggles the box, so it is clicked only when it is not already checked.
    if (!todos->isChecked())
        todos->click();
    pulsar(&pral, "BotImprimir");
    EXPECT_TRUE(m_guion.textos.isEmpty()) << m_guion.textos.join(QLatin1Char('|')).toStdString();
    // The file name is made of the centre code and the shown year and month.
    const QString pdf = QDir(m_rutaPdf).filePath(QStringLiteral("Quorvel_01A1_201905.pdf"));
    ASSERT_EQ(poppler::paginas(pdf), 2);
    const QString primera = poppler::texto(pdf, 1);
    const QString segunda = poppler::texto(pdf, 2);
    // The pages follow the order of the names. José, saved with type "P", comes first and shows
    // TIEMPO PARCIAL; María, with "C", shows TIEMPO COMPLETO.
    EXPECT_TRUE(primera.contains(QStringLiteral("ÁLVAREZ NÚÑEZ, JOSÉ"))) << primera.toStdString();
    EXPECT_TRUE(primera.contains(QStringLiteral("TIEMPO PARCIAL")));
    EXPECT_TRUE(segunda.contains(QStringLiteral("BENÍTEZ OCAÑA, MARÍA"))) << segunda.toStdString();
    EXPECT_TRUE(segunda.contains(QStringLiteral("TIEMPO COMPLETO")));
    for (const QString& pagina : {primera, segunda}) {
        EXPECT_TRUE(pagina.contains(QStringLiteral("TRANSPORTES NÚÑEZ, S.L.")));
        EXPECT_TRUE(pagina.contains(QStringLiteral("A1 - ALMACÉN SUR")));
    }
}

// A company exists but has no centre, so the print is refused with the next step to take, and the
// PDF folder is still not created.
TEST_F(PrimerUsoTest, ACompanyWithoutCentresIsToldWhatComesNext)
{
    fixture::empresa(db(), QStringLiteral("SOLA, S.A."), QStringLiteral("A1"), QStringLiteral("1"));
    TFormPral& pral = abrir();
    pulsar(&pral, "BotImprimir");
    EXPECT_EQ(m_guion.mensajes, QStringList({QStringLiteral("La empresa no tiene ningún centro. Dé de alta el primero "
                                                            "en Mantenimiento › Empresas/centros/trabajadores.")}));
    EXPECT_FALSE(QDir(m_rutaPdf).exists());
}
