// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/PralPruebas.h"

#include "base/TextHelpers.h"
#include "calendars/TColorCalendar.h"
#include "gui/CalendariosPruebas.h"

#include <QAction>
#include <QButtonGroup>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Expected entries of the first company's centres as the centre list shows them, code, a dash and
// the name, in code order.
const QString kAlmacen = QStringLiteral("0101 - Almacén sur");
const QString kOficinas = QStringLiteral("0102 - OFICINAS CASTELLANA");
const QString kTienda = QStringLiteral("0103 - TIENDA ÑORA");

// Worker entries of the sample centres, written out in Spanish order of the names; `i` is the worker's place
// in the order the sample created them.
QStringList entradasDe(const fixture::Ejemplo& e, const std::vector<std::pair<int, const char*>>& trabajadores)
{
    // Each entry is the id the sample stored at place `i`, a dash and the name, so a test compares
    // against ids and not against places.
    QStringList out;
    for (const auto& [i, nombre] : trabajadores)
        out << QString::number(e.trabajadores.at(i)) + QStringLiteral(" - ") + QString::fromUtf8(nombre);
    return out;
}

QStringList almacenDe(const fixture::Ejemplo& e)
{
    // Almacén takes the places 0, 4, … 36, every fourth worker the sample made; MUÑOZ sits between
    // MOLINA and NAVARRO because the order is by letters as Spanish reads them.
    return entradasDe(e, {{20, "CANO PRIETO, MÓNICA"},
                          {28, "CARRASCO DIEZ, LAURA"},
                          {0, "GARCÍA LÓPEZ, MARÍA"},
                          {24, "HERRERA MÁRQUEZ, SUSANA"},
                          {32, "HERRERO MONTERO, ESTHER"},
                          {16, "IGLESIAS MEDINA, ELENA"},
                          {12, "MOLINA CASTRO, ROCÍO"},
                          {4, "MUÑOZ DÍAZ, CARMEN"},
                          {8, "NAVARRO TORRES, NURIA"},
                          {36, "SANTIAGO BENÍTEZ, ROSA"}});
}

// Obrador takes the places 2, 6, … 38, ten workers; SÁNCHEZ comes after RUBIO although Á is a code
// point beyond every plain capital.
QStringList obradorDe(const fixture::Ejemplo& e)
{
    return entradasDe(e, {{38, "ARIAS CARMONA, ESPERANZA"},
                          {26, "CABRERA CAMPOS, ALICIA"},
                          {18, "CASTILLO SANTOS, NOELIA"},
                          {22, "CRUZ GALLEGO, PATRICIA"},
                          {34, "GIMÉNEZ IBÁÑEZ, MARTA"},
                          {6, "JIMÉNEZ MORENO, INÉS"},
                          {30, "NIETO AGUILAR, PILAR"},
                          {10, "RAMOS GIL, BEGOÑA"},
                          {14, "RUBIO MARÍN, SOFÍA"},
                          {2, "SÁNCHEZ IBÁÑEZ, LUCÍA"}});
}

// Despacho takes the places 3, 7, … 35, nine workers; ÁLVAREZ leads the list, which a plain
// code-point sort would put after VIDAL.
QStringList despachoDe(const fixture::Ejemplo& e)
{
    return entradasDe(e, {{7, "ÁLVAREZ ROMERO, JESÚS"},
                          {3, "FERNÁNDEZ GÓMEZ, ÁNGEL"},
                          {35, "FERRER DURÁN, ADRIÁN"},
                          {19, "LOZANO GUERRERO, VÍCTOR"},
                          {31, "PASCUAL SANTANA, SERGIO"},
                          {15, "SANZ NÚÑEZ, MARTÍN"},
                          {11, "SERRANO BLANCO, IÑAKI"},
                          {27, "VEGA FUENTES, RAMÓN"},
                          {23, "VIDAL LEÓN, TOMÁS"}});
}

} // namespace

TEST_F(PralTest, CreatingTheWindowIsTheFirstAccessToTheDatabase)
{
    // The file sits in a folder made just before, so the folder exists and only the file is
    // missing when the window is built.
    const QString ruta = m_dir.file(QStringLiteral("nueva/Quorvel.abs"));
    ASSERT_TRUE(QDir().mkpath(m_dir.file(QStringLiteral("nueva"))));
    TMD md(ruta);
    ASSERT_FALSE(QFile::exists(ruta)) << "the data module alone must not touch the file";
    TFormPral ventana(md, QDate(2019, 5, 15));
    // Building the window is what creates the database file the data module only knows by path.
    EXPECT_TRUE(QFile::exists(ruta));
    // The title joins program name, version, a date and the full path with fixed runs of spaces;
    // the date is not the one handed to the constructor.
    EXPECT_EQ(ventana.windowTitle(), QStringLiteral("Quorvel     v.1.02    22/05/2019    ") + ruta);
    // Lists and settings wait for the show.
    EXPECT_EQ(ventana.findChild<QComboBox*>(QStringLiteral("ComboEmpresas"))->count(), 0);
    // The sample settings tick Saturdays once shown, so an unticked box here proves the settings
    // have not been read yet.
    EXPECT_FALSE(ventana.findChild<QCheckBox*>(QStringLiteral("CKSSabados"))->isChecked());
    EXPECT_FALSE(ventana.findChild<QWidget*>(QStringLiteral("MemoError"))->isVisible());
}

// The company setting is an index into the company list, so it can only select once the list has
// been filled.
TEST_F(PralTest, ShowLoadsTheListsAndThenTheSettings)
{
    // The settings pick the second company, which only works once the list is there.
    ajustar(QStringLiteral("empresa = 1, todoscentros = 0"));
    abrir();
    EXPECT_EQ(entradas(lista("ComboEmpresas")),
              QStringList({QStringLiteral("TRANSPORTES ÁLAMO, S.L."), QStringLiteral("PANADERÍA LA ESPIGA, S.A.")}));
    // The id list runs parallel to the combo entries, one id per entry in the same order.
    EXPECT_EQ(m_ventana->IdsEmpresas(), QList<qint64>({m_ejemplo.empresa1, m_ejemplo.empresa2}));
    EXPECT_EQ(lista("ComboEmpresas")->currentIndex(), 1);
    EXPECT_EQ(m_ventana->IdEmpresa(), m_ejemplo.empresa2);
    // Selecting the company through the settings also makes it the data module's active company.
    EXPECT_EQ(m_md->IdEmpresaActiva, m_ejemplo.empresa2);
    EXPECT_EQ(entradas(lista("ComboCentros")),
              QStringList({QStringLiteral("0201 - OBRADOR"), QStringLiteral("0202 - DESPACHO PLAZA")}));
    EXPECT_EQ(m_ventana->CodCentro(), QStringLiteral("0201"));
    // The centre and worker lists follow the selected company: its first centre is current and the
    // workers are that centre's.
    EXPECT_EQ(entradas(lista("ComboTrabajadores")), obradorDe(m_ejemplo));
    EXPECT_EQ(lista("ComboTrabajadores")->currentIndex(), 0);
    EXPECT_TRUE(opcion("CKSSabados")->isChecked());
    // The folder comes from the stored settings; the field is read-only, so typing cannot change
    // it.
    EXPECT_EQ(control<QLineEdit>("RutaPDF")->text(), m_rutaPdf);
    EXPECT_TRUE(control<QLineEdit>("RutaPDF")->isReadOnly());
}

TEST_F(PralTest, FirstCompanyPreselectedWithItsCentresAndWorkers)
{
    abrir();
    EXPECT_EQ(lista("ComboEmpresas")->currentText(), QStringLiteral("TRANSPORTES ÁLAMO, S.L."));
    EXPECT_EQ(entradas(lista("ComboCentros")), QStringList({kAlmacen, kOficinas, kTienda}));
    EXPECT_EQ(lista("ComboCentros")->currentText(), kAlmacen);
    const QStringList almacen = almacenDe(m_ejemplo);
    // Stops the test if the expected list is not the ten workers, so the checks below compare
    // against a complete list.
    ASSERT_EQ(almacen.size(), 10);
    EXPECT_EQ(entradas(lista("ComboTrabajadores")), almacen);
    EXPECT_EQ(lista("ComboTrabajadores")->currentText(), almacen.first());
    EXPECT_EQ(m_md->IdEmpresaActiva, m_ejemplo.empresa1);
    EXPECT_TRUE(lista("ComboEmpresas")->isEnabled()) << "Multiempresa is on in the sample settings";
    EXPECT_TRUE(opcion("CKTodosCentros")->isEnabled());
    // With the default settings all workers start ticked and can be unticked.
    EXPECT_TRUE(opcion("CKTodosTrabajadores")->isChecked());
    EXPECT_TRUE(opcion("CKTodosTrabajadores")->isEnabled());
}

TEST_F(PralTest, ChangingTheCompanyReloadsCentresAndWorkers)
{
    abrir();
    // A company change sets the active company, reloads its centres with the first one current,
    // and reloads that centre's workers.
    elegir(lista("ComboEmpresas"), 1);
    EXPECT_EQ(m_ventana->IdEmpresa(), m_ejemplo.empresa2);
    EXPECT_EQ(m_md->IdEmpresaActiva, m_ejemplo.empresa2);
    EXPECT_EQ(entradas(lista("ComboCentros")),
              QStringList({QStringLiteral("0201 - OBRADOR"), QStringLiteral("0202 - DESPACHO PLAZA")}));
    EXPECT_EQ(m_ventana->CodCentro(), QStringLiteral("0201"));
    EXPECT_EQ(entradas(lista("ComboTrabajadores")), obradorDe(m_ejemplo));

    // Then the centre: its workers replace the others.
    elegir(lista("ComboCentros"), 1);
    EXPECT_EQ(m_ventana->CodCentro(), QStringLiteral("0202"));
    EXPECT_EQ(entradas(lista("ComboTrabajadores")), despachoDe(m_ejemplo));
}

TEST_F(PralTest, TypedTextChoosesOnlyAWholeEntryAndTurnsIntoCapitals)
{
    abrir();
    QComboBox* empresas = lista("ComboEmpresas");
    empresas->lineEdit()->selectAll();
    // Lowercase typing is turned into capitals, so the text matches the whole second entry and
    // selects it, with its first centre loaded below.
    escribir(empresas->lineEdit(), QStringLiteral("panadería la espiga, s.a."));
    EXPECT_EQ(empresas->currentText(), QStringLiteral("PANADERÍA LA ESPIGA, S.A."));
    EXPECT_EQ(m_ventana->IdEmpresa(), m_ejemplo.empresa2);
    EXPECT_EQ(m_ventana->CodCentro(), QStringLiteral("0201"));

    // A name that is no company: nothing is current below it, and the active company stays.
    QTest::keyClick(empresas->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(m_ventana->IdEmpresa(), 0);
    EXPECT_EQ(lista("ComboCentros")->count(), 0);
    EXPECT_EQ(lista("ComboTrabajadores")->count(), 0);
    EXPECT_TRUE(m_ventana->CodCentro().isEmpty());
    EXPECT_FALSE(opcion("CKTodosCentros")->isEnabled());
    EXPECT_FALSE(opcion("CKTodosTrabajadores")->isChecked());
    EXPECT_FALSE(opcion("CKTodosTrabajadores")->isEnabled());
    // Leaving the typed entry does not undo the last change, so the data module keeps the company
    // chosen before.
    EXPECT_EQ(m_md->IdEmpresaActiva, m_ejemplo.empresa2);
}

TEST_F(PralTest, NegativeCompanySettingKeepsTheFirstOfEveryList)
{
    // Unlike a setting beyond the list, a negative one leaves the selection the freshly loaded
    // lists already had.
    ajustar(QStringLiteral("empresa = -1"));
    abrir();
    EXPECT_EQ(lista("ComboEmpresas")->currentIndex(), 0);
    EXPECT_EQ(lista("ComboCentros")->currentText(), kAlmacen);
    // The first worker is current although the settings never chose one.
    EXPECT_EQ(lista("ComboTrabajadores")->currentText(), almacenDe(m_ejemplo).value(0));
    EXPECT_EQ(m_ventana->IdEmpresa(), m_ejemplo.empresa1);
    EXPECT_EQ(m_md->IdEmpresaActiva, 0) << "only a company change makes a company active";
    EXPECT_FALSE(opcion("CKTodosCentros")->isEnabled()) << "no centre change has run yet";
}

TEST_F(PralTest, CompanySettingBeyondTheListSelectsNothing)
{
    // Index 5 with two companies is out of range, so the combo ends with no current entry and
    // nothing loads below it.
    ajustar(QStringLiteral("empresa = 5"));
    abrir();
    EXPECT_EQ(lista("ComboEmpresas")->count(), 2);
    EXPECT_EQ(lista("ComboEmpresas")->currentIndex(), -1);
    EXPECT_EQ(lista("ComboCentros")->count(), 0);
    EXPECT_EQ(lista("ComboTrabajadores")->count(), 0);
    EXPECT_EQ(m_md->IdEmpresaActiva, 0);
    // With no company current both tick boxes end unticked and disabled.
    EXPECT_FALSE(opcion("CKTodosCentros")->isChecked());
    EXPECT_FALSE(opcion("CKTodosCentros")->isEnabled());
    EXPECT_FALSE(opcion("CKTodosTrabajadores")->isChecked());
    EXPECT_FALSE(opcion("CKTodosTrabajadores")->isEnabled());
}

TEST_F(PralTest, MoreCompaniesThanTheOldLimitKeepTheirIds)
{
    // The two sample companies come first, then 120 more, in creation order.
    QList<qint64> ids = {m_ejemplo.empresa1, m_ejemplo.empresa2};
    for (int i = 0; i < 120; ++i)
        ids << fixture::empresa(db(), QStringLiteral("EMPRESA %1").arg(i), {}, {});
    ajustar(QStringLiteral("empresa = 110"));
    abrir();
    // 2 sample companies plus 120 made here give 122 entries.
    EXPECT_EQ(lista("ComboEmpresas")->count(), 122);
    EXPECT_EQ(m_ventana->IdsEmpresas(), ids);
    // Setting 110 is a place in the list, not an id; past the two sample companies it lands on the
    // 109th extra one, named "EMPRESA 108".
    EXPECT_EQ(m_ventana->IdEmpresa(), ids.at(110));
    // The combo keeps creation order and not name order, as the sample companies already show:
    // TRANSPORTES ÁLAMO comes before PANADERÍA LA ESPIGA.
    EXPECT_EQ(lista("ComboEmpresas")->currentText(), QStringLiteral("EMPRESA 108"));
}

TEST_F(PralTest, AllCentresLocksTheListsAndTicksAllWorkers)
{
    // Starts with all workers unticked, so the test can see that ticking all centres ticks it.
    ajustar(QStringLiteral("todostrabajadores = 0"));
    abrir();
    QCheckBox* todosCentros = opcion("CKTodosCentros");
    QCheckBox* todosTrabajadores = opcion("CKTodosTrabajadores");
    ASSERT_FALSE(todosTrabajadores->isChecked());

    // A point 8 pixels in lands on the tick box itself; a QCheckBox only reacts to clicks on its
    // box or label, and the centre of a wide one may be neither.
    QTest::mouseClick(todosCentros, Qt::LeftButton, {}, QPoint(8, todosCentros->height() / 2));
    EXPECT_TRUE(todosCentros->isChecked());
    // All centres disables both lists and forces all workers, which then cannot be unticked.
    EXPECT_FALSE(lista("ComboCentros")->isEnabled());
    EXPECT_FALSE(lista("ComboTrabajadores")->isEnabled());
    EXPECT_TRUE(todosTrabajadores->isChecked());
    EXPECT_FALSE(todosTrabajadores->isEnabled());

    QTest::mouseClick(todosCentros, Qt::LeftButton, {}, QPoint(8, todosCentros->height() / 2));
    EXPECT_TRUE(lista("ComboCentros")->isEnabled());
    EXPECT_TRUE(lista("ComboTrabajadores")->isEnabled());
    EXPECT_TRUE(todosTrabajadores->isEnabled());
    EXPECT_TRUE(todosTrabajadores->isChecked()) << "unticking all centres leaves all workers ticked";
}

TEST_F(PralTest, PickingAWorkerUnticksAllWorkers)
{
    abrir();
    ASSERT_TRUE(opcion("CKTodosTrabajadores")->isChecked());
    // Choosing a worker by hand drops the all-workers tick but leaves it free to be ticked again.
    elegir(lista("ComboTrabajadores"), 2);
    EXPECT_EQ(lista("ComboTrabajadores")->currentText(), almacenDe(m_ejemplo).value(2));
    EXPECT_FALSE(opcion("CKTodosTrabajadores")->isChecked());
    EXPECT_TRUE(opcion("CKTodosTrabajadores")->isEnabled());
}

TEST_F(PralTest, CentreWithoutWorkersLeavesAllWorkersAsItWas)
{
    abrir();
    // Place 2 is the shop, a centre with no workers, so the worker list empties.
    elegir(lista("ComboCentros"), 2);
    EXPECT_EQ(m_ventana->CodCentro(), QStringLiteral("0103"));
    EXPECT_EQ(lista("ComboTrabajadores")->count(), 0);
    // An empty worker list does not touch the all-workers box; it stays ticked and usable.
    EXPECT_TRUE(opcion("CKTodosTrabajadores")->isChecked());
    EXPECT_TRUE(opcion("CKTodosTrabajadores")->isEnabled());
}

TEST_F(PralTest, StartMonthCrossesYearEndsAndDragsTheEndMonth)
{
    // Opening on the 20th of January puts the start month on that January and hides the end
    // calendar.
    abrir(QDate(2019, 1, 20));
    auto* inicio = control<TColorCalendar>("ColorCalendar1");
    auto* fin = control<TColorCalendar>("ColorCalendar2");
    EXPECT_FALSE(fin->isVisible());
    EXPECT_EQ(control<QLabel>("LEtiMes")->text(), QStringLiteral("enero / 2019"));

    // One month back crosses into December of the year before, and the day resets to the first.
    QTest::mouseClick(control<QPushButton>("BotMenos"), Qt::LeftButton);
    EXPECT_EQ(inicio->date(), QDate(2018, 12, 1));
    EXPECT_EQ(control<QLabel>("LEtiMes")->text(), QStringLiteral("diciembre / 2018"));
    // The hidden end calendar and its label follow the start month.
    EXPECT_EQ(fin->date(), QDate(2018, 12, 1));
    EXPECT_EQ(control<QLabel>("LEtiMes2")->text(), QStringLiteral("diciembre / 2018"));

    QTest::mouseClick(control<QPushButton>("BotMas"), Qt::LeftButton);
    EXPECT_EQ(inicio->date(), QDate(2019, 1, 1));
    // From January, eleven more clicks reach December of the same year; the next one crosses into
    // the new year and drags the end month along.
    for (int i = 0; i < 11; ++i)
        QTest::mouseClick(control<QPushButton>("BotMas"), Qt::LeftButton);
    EXPECT_EQ(control<QLabel>("LEtiMes")->text(), QStringLiteral("diciembre / 2019"));
    QTest::mouseClick(control<QPushButton>("BotMas"), Qt::LeftButton);
    EXPECT_EQ(inicio->date(), QDate(2020, 1, 1));
    EXPECT_EQ(fin->date(), QDate(2020, 1, 1));
}

TEST_F(PralTest, EndMonthNeverGoesBeforeTheStartMonth)
{
    abrir(QDate(2019, 12, 10));
    QCheckBox* varios = opcion("CKVariosMeses");
    auto* fin = control<TColorCalendar>("ColorCalendar2");
    // These two buttons move only the end month; they stay hidden until a range of months is
    // ticked.
    auto* menos2 = control<QPushButton>("botmenos2");
    auto* mas2 = control<QPushButton>("botmas2");
    EXPECT_FALSE(menos2->isVisible());
    // The ampersand marks H as the box's keyboard shortcut.
    EXPECT_EQ(varios->text(), QStringLiteral(" Imprimir &hasta el mes:"));

    varios->click();
    EXPECT_TRUE(menos2->isVisible());
    EXPECT_TRUE(mas2->isVisible());
    EXPECT_TRUE(control<QLabel>("LEtiMes2")->isVisible());

    // Going back from the start month is refused, and the end keeps its day as long as it has not
    // moved.
    QTest::mouseClick(menos2, Qt::LeftButton);
    EXPECT_EQ(fin->date(), QDate(2019, 12, 10)) << "the end month equals the start month";
    QTest::mouseClick(mas2, Qt::LeftButton);
    QTest::mouseClick(mas2, Qt::LeftButton);
    // Two steps forward from December reach February of the next year, now on the first of the
    // month.
    EXPECT_EQ(fin->date(), QDate(2020, 2, 1));
    EXPECT_EQ(control<QLabel>("LEtiMes2")->text(), QStringLiteral("febrero / 2020"));
    QTest::mouseClick(menos2, Qt::LeftButton);
    // The third step back would go before December, so it is refused and the end stays on
    // December.
    QTest::mouseClick(menos2, Qt::LeftButton);
    QTest::mouseClick(menos2, Qt::LeftButton);
    EXPECT_EQ(fin->date(), QDate(2019, 12, 1));

    QTest::mouseClick(mas2, Qt::LeftButton);
    varios->click();
    EXPECT_FALSE(menos2->isVisible());
    // Unticking the range hides the end buttons but keeps the end month where it was.
    EXPECT_EQ(fin->date(), QDate(2020, 1, 1)) << "unticking keeps the end month";
    QTest::mouseClick(control<QPushButton>("BotMas"), Qt::LeftButton);
    EXPECT_EQ(fin->date(), QDate(2020, 1, 1)) << "a new start month brings the end month to it";
}

TEST_F(PralTest, PlusAndMinusInAListMoveTheMonthInsteadOfTyping)
{
    abrir(QDate(2019, 5, 15));
    QComboBox* trabajadores = lista("ComboTrabajadores");
    const QString antes = trabajadores->currentText();
    trabajadores->setFocus();
    // '+' on a focused list moves the start month forward instead of searching the list, so the
    // worker stays current.
    QTest::keyClick(trabajadores, '+');
    EXPECT_EQ(control<TColorCalendar>("ColorCalendar1")->date(), QDate(2019, 6, 1));
    EXPECT_EQ(trabajadores->currentText(), antes);
    // Two steps back from June give April.
    QTest::keyClick(trabajadores, '-');
    QTest::keyClick(trabajadores, '-');
    EXPECT_EQ(control<TColorCalendar>("ColorCalendar1")->date(), QDate(2019, 4, 1));
    EXPECT_EQ(trabajadores->currentText(), antes);

    // With a range of months the keys move its end.
    opcion("CKVariosMeses")->click();
    QComboBox* centros = lista("ComboCentros");
    centros->setFocus();
    QTest::keyClick(centros, '+');
    EXPECT_EQ(control<TColorCalendar>("ColorCalendar1")->date(), QDate(2019, 4, 1));
    EXPECT_EQ(control<TColorCalendar>("ColorCalendar2")->date(), QDate(2019, 5, 1));
    // The centre list also ignores the key as text.
    EXPECT_EQ(centros->currentText(), kAlmacen);
}

TEST_F(PralTest, EscapeAsksToStopAndAnyOtherKeyTakesItBack)
{
    abrir();
    // Escape anywhere in the window asks a running job to stop.
    QTest::keyClick(m_ventana.get(), Qt::Key_Escape);
    EXPECT_TRUE(m_ventana->Interrumpir());
    QTest::keyClick(m_ventana.get(), Qt::Key_Shift);
    EXPECT_TRUE(m_ventana->Interrumpir()) << "a modifier alone is not a key of its own";
    // Any key that is not a modifier clears the request, even when a child list has the focus.
    QTest::keyClick(lista("ComboTrabajadores"), Qt::Key_Down);
    EXPECT_FALSE(m_ventana->Interrumpir());
}

TEST_F(PralTest, PrinterAndPdfBothStoredMeansPdf)
{
    // When both outputs are stored, PDF wins and the printer tick is cleared.
    ajustar(QStringLiteral("impresora = 1, generarPDF = 1"));
    abrir();
    EXPECT_TRUE(opcion("CKGenerarPDF")->isChecked());
    EXPECT_FALSE(opcion("CKImpre")->isChecked());
    // The first output button is the PDF one.
    EXPECT_TRUE(control<QRadioButton>("RSelSalida0")->isChecked());
    EXPECT_EQ(control<QRadioButton>("RSelSalida0")->text(), QStringLiteral("Generar PDF"));
}

TEST_F(PralTest, OutputSelectorDrivesTheHiddenOptions)
{
    ajustar(QStringLiteral("impresora = 1, generarPDF = 0"));
    abrir();
    // The third button is the printer and the second the preview, which ticks neither hidden
    // option.
    EXPECT_TRUE(control<QRadioButton>("RSelSalida2")->isChecked());
    EXPECT_TRUE(opcion("CKImpre")->isChecked());
    EXPECT_FALSE(opcion("CKGenerarPDF")->isChecked());

    control<QRadioButton>("RSelSalida1")->click();
    EXPECT_FALSE(opcion("CKImpre")->isChecked());
    EXPECT_FALSE(opcion("CKGenerarPDF")->isChecked());

    // A range of months in preview goes to the printer; unticking it goes back to the preview.
    opcion("CKVariosMeses")->click();
    EXPECT_TRUE(opcion("CKImpre")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("RSelSalida2")->isChecked());
    opcion("CKVariosMeses")->click();
    EXPECT_FALSE(opcion("CKImpre")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("RSelSalida1")->isChecked());

    control<QRadioButton>("RSelSalida0")->click();
    EXPECT_TRUE(opcion("CKGenerarPDF")->isChecked());
    opcion("CKVariosMeses")->click();
    EXPECT_FALSE(opcion("CKImpre")->isChecked()) << "PDF keeps its mode over a range";
}

TEST_F(PralTest, OwnCentreCalendarsStayInForceWhileNotOffered)
{
    // Own calendars stored on while per-centre calendars are not allowed.
    ajustar(QStringLiteral("autocentros = 1, Calenxcentros = 0"));
    abrir();
    EXPECT_TRUE(opcion("CKSautocentros")->isChecked());
    EXPECT_FALSE(opcion("CKSautocentros")->isEnabled());
    EXPECT_FALSE(opcion("CKSSabados")->isEnabled());
    EXPECT_FALSE(opcion("CKSDomingos")->isEnabled());
    EXPECT_FALSE(opcion("CKSFestivos")->isEnabled());
    // The three shading switches are disabled while own calendars are in force, but they keep
    // their stored state.
    EXPECT_TRUE(opcion("CKSSabados")->isChecked()) << "disabled switches keep their state";
    EXPECT_FALSE(control<QAction>("ManCalendarios")->isEnabled());
    EXPECT_FALSE(m_md->Calenxcentros);
    // The greyed button and menu entry say which setting turns them on.
    EXPECT_EQ(control<QToolButton>("ToolButtonManCalendarios")->toolTip(),
              QStringLiteral("Se activa marcando «Permitir calendarios diferentes x centros» en Mantenimiento › "
                             "Constantes"));
    // A QMenu does not show action tooltips unless told to, so this lets the menu entry show the
    // same hint as the button.
    EXPECT_TRUE(control<QMenu>("Mantenimiento")->toolTipsVisible());
}

TEST_F(PralTest, PerCentreCalendarsOfferTheOptionAndTheCalendarScreen)
{
    // Turning Multiempresa off leaves one company usable, so the company list is disabled on its
    // first entry.
    ajustar(QStringLiteral("Calenxcentros = 1, Multiempresa = 0"));
    abrir();
    EXPECT_TRUE(opcion("CKSautocentros")->isEnabled());
    EXPECT_TRUE(control<QAction>("ManCalendarios")->isEnabled());
    EXPECT_EQ(control<QToolButton>("ToolButtonManCalendarios")->toolTip(),
              QStringLiteral("Calendarios numerados, uno por centro o por grupo de centros"));
    EXPECT_FALSE(lista("ComboEmpresas")->isEnabled()) << "one company only";
    EXPECT_EQ(lista("ComboEmpresas")->currentIndex(), 0);

    QString titulo;
    // The hook captures the title of the dialog the action opens.
    alAbrirse([&](QDialog* d) { titulo = d->windowTitle(); });
    control<QAction>("ManCalendarios")->trigger();
    EXPECT_EQ(titulo, QStringLiteral("Mantenimiento de calendarios"));
    // No message box was raised while opening the calendar screen.
    EXPECT_TRUE(m_guion.mensajes.isEmpty());

    // Own calendars switch the three shading options off, and back on.
    opcion("CKSautocentros")->click();
    EXPECT_FALSE(opcion("CKSFestivos")->isEnabled());
    opcion("CKSautocentros")->click();
    EXPECT_TRUE(opcion("CKSFestivos")->isEnabled());
}

TEST_F(PralTest, EmptySettingStopsTheLoadAtThatField)
{
    // A NULL setting cannot be read as a boolean, so loading stops at this field and reports it
    // once.
    ajustar(QStringLiteral("festivos = NULL"));
    abrir();
    EXPECT_EQ(m_guion.errores,
              QStringList({QStringLiteral("El campo 'festivos' está vacío y no se puede leer como valor lógico")}));
    // Fields read before festivos, Saturdays and Sundays, keep their loaded values.
    EXPECT_TRUE(opcion("CKSSabados")->isChecked());
    EXPECT_TRUE(opcion("CKSDomingos")->isChecked());
    // Nothing after the field: no output mode, no folder, no switches.
    EXPECT_FALSE(opcion("CKGenerarPDF")->isChecked());
    EXPECT_TRUE(control<QLineEdit>("RutaPDF")->text().isEmpty());
    // Multiempresa is read after festivos, so it stays off and the company list stays disabled.
    EXPECT_FALSE(m_md->Multiempresa);
    EXPECT_FALSE(lista("ComboEmpresas")->isEnabled());
    // The window goes on working.
    QTest::mouseClick(control<QPushButton>("BotMas"), Qt::LeftButton);
    EXPECT_EQ(control<QLabel>("LEtiMes")->text(), QStringLiteral("junio / 2019"));
}

TEST_F(PralTest, StoreFailureInAnActionIsShownAndTheWindowGoesOn)
{
    abrir();
    // Renaming the table makes the next centre query fail inside the company change.
    db().exec(QStringLiteral("ALTER TABLE centros RENAME TO centros_fuera"));
    elegir(lista("ComboEmpresas"), 1);
    // The failure is reported once, with the database's own message, and is not raised out of the
    // handler.
    ASSERT_EQ(m_guion.errores.size(), 1);
    EXPECT_TRUE(m_guion.errores.first().contains(QStringLiteral("no such table: centros")))
        << m_guion.errores.first().toStdString();
    // Once the table is back, changing the company reloads the centres normally and adds no new
    // error.
    db().exec(QStringLiteral("ALTER TABLE centros_fuera RENAME TO centros"));
    elegir(lista("ComboEmpresas"), 0);
    EXPECT_EQ(entradas(lista("ComboCentros")), QStringList({kAlmacen, kOficinas, kTienda}));
    EXPECT_EQ(m_guion.errores.size(), 1);
}
