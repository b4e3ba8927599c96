// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/PralPruebas.h"

#include "mail/TFormManConstantes.h"
#include "masterdata/TFormManCentros.h"
#include "masterdata/TFormManTablas.h"
#include "masterdata/TFormManTrabajadores2.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Runs `accion` on the next modal window of class T once it is shown.
template <typename T> void alAbrirse(std::function<void(T*)> accion)
{
    // The timer has no parent and polls every 5 ms. It must be started before the click that opens
    // the window, because that click blocks in the modal window's event loop and the timer keeps
    // firing inside it.
    auto* reloj = new QTimer;
    reloj->setInterval(5);
    QObject::connect(reloj, &QTimer::timeout, [reloj, accion] {
        // Only a visible modal window of type T counts. Any other modal window, or none, leaves
        // the timer polling.
        if (auto* ventana = qobject_cast<T*>(QApplication::activeModalWidget()); ventana && ventana->isVisible()) {
            // The timer is stopped and scheduled for deletion before accion runs, so the action
            // runs once even if it spins the event loop or closes the window.
            reloj->stop();
            reloj->deleteLater();
            accion(ventana);
        }
    });
    reloj->start();
}

} // namespace

TEST_F(PralTest, MasterDataEntriesAreAvailableWithTheirHints)
{
    abrir();
    EXPECT_TRUE(control<QAction>("ManTablas")->isEnabled());
    // The action's tooltip keeps the full name, while the tool bar button shows a short caption.
    EXPECT_EQ(control<QAction>("ManTablas")->toolTip(), QStringLiteral("Empresas/centros/trabajadores"));
    EXPECT_EQ(control<QToolButton>("ToolButtonManTablas")->text(), QStringLiteral("Emp/Cent/Trab"));
    EXPECT_TRUE(control<QAction>("BuscarTrabajadores")->isEnabled());
    EXPECT_EQ(control<QAction>("BuscarTrabajadores")->toolTip(), QStringLiteral("Búsqueda trabajadores"));
    EXPECT_TRUE(control<QPushButton>("BotManCentros")->isEnabled());
    EXPECT_EQ(control<QPushButton>("BotManCentros")->toolTip(), QStringLiteral("Mantenimiento centros"));
}

TEST_F(PralTest, CentreButtonEditsTheSelectedCentreAndTheListsShowTheChange)
{
    abrir();
    // Index 1 of the centre list is centre 0102, as the next assertion confirms.
    elegir(lista("ComboCentros"), 1);
    ASSERT_EQ(m_ventana->CodCentro(), QStringLiteral("0102"));
    // Set up before the click, since the click blocks while the centre editor is open.
    alAbrirse<TFormManCentros>([](TFormManCentros* editor) {
        EXPECT_EQ(editor->findChild<QLabel*>(QStringLiteral("LOperacion"))->text(), QStringLiteral("Modificar datos"));
        auto* codigo = editor->findChild<QLineEdit*>(QStringLiteral("DBCODCENTRO2"));
        // z9 is typed over the whole field, yet the test expects the code 01Z9. So the first two
        // characters stay and the letters end up in upper case.
        codigo->selectAll();
        QTest::keyClicks(codigo, QStringLiteral("z9"));
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("BotGrabar")), Qt::LeftButton);
    });
    QTest::mouseClick(control<QPushButton>("BotManCentros"), Qt::LeftButton);
    // Saving gave no error text.
    EXPECT_TRUE(m_guion.textos.isEmpty()) << m_guion.textos.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lista("ComboCentros")->currentText().left(4), QStringLiteral("01Z9"));
    EXPECT_EQ(m_ventana->CodCentro(), QStringLiteral("01Z9"));
    // The worker list is not empty after the code change, so the workers are found under 01Z9.
    EXPECT_FALSE(entradas(lista("ComboTrabajadores")).isEmpty()) << "the workers went with the new code";
}

TEST_F(PralTest, ClosingTheBrowserOrTheSearchReloadsTheLists)
{
    abrir();
    alAbrirse<TFormManTablas>([this](TFormManTablas* tablas) {
        // Meanwhile another copy of the program adds a company.
        fixture::empresa(db(), QStringLiteral("NUEVA, S.L."), {}, {});
        // The company was written straight to the database while the browser was open. Only a
        // reload when the browser closes can bring it into the list.
        tablas->reject();
    });
    control<QAction>("ManTablas")->trigger();
    EXPECT_EQ(entradas(lista("ComboEmpresas")).last(), QStringLiteral("NUEVA, S.L."));
    // The reload keeps the first company selected rather than moving to the new one.
    EXPECT_EQ(lista("ComboEmpresas")->currentIndex(), 0);

    // The same reload must happen when the worker search closes.
    alAbrirse<TFormManTrabajadores2>([this](TFormManTrabajadores2* busqueda) {
        fixture::empresa(db(), QStringLiteral("OTRA MÁS, S.A."), {}, {});
        busqueda->reject();
    });
    control<QAction>("BuscarTrabajadores")->trigger();
    EXPECT_EQ(entradas(lista("ComboEmpresas")).last(), QStringLiteral("OTRA MÁS, S.A."));
}

TEST_F(PralTest, TheClerksChoicesOutliveTheImportTheEditorsAndTheSettingsScreen)
{
    // One centre, all workers, Saturdays shaded and several companies are the starting settings.
    ajustar(QStringLiteral("todoscentros = 0, todostrabajadores = 1, sabados = 1, Multiempresa = 1"));
    abrir();
    // The clerk picks the second company, its second centre and one worker of it.
    elegir(lista("ComboEmpresas"), 1);
    elegir(lista("ComboCentros"), 1);
    ASSERT_GE(lista("ComboTrabajadores")->count(), 1);
    // The click at (4, 4) hits the box's indicator and turns all workers off, so that a single
    // worker can be chosen.
    QTest::mouseClick(opcion("CKTodosTrabajadores"), Qt::LeftButton, {}, QPoint(4, 4));
    elegir(lista("ComboTrabajadores"), lista("ComboTrabajadores")->count() - 1);
    // Five values: the three list texts, then the all-centres and all-workers boxes as 0 or 1.
    const auto eleccion = [this] {
        return QStringList{lista("ComboEmpresas")->currentText(), lista("ComboCentros")->currentText(),
                           lista("ComboTrabajadores")->currentText(),
                           QString::number(opcion("CKTodosCentros")->isChecked()),
                           QString::number(opcion("CKTodosTrabajadores")->isChecked())};
    };
    const QStringList elegido = eleccion();
    // Position 4 is the all-workers box, which must be off after the click above.
    ASSERT_EQ(elegido.at(4), QStringLiteral("0"));

    alAbrirse<TFormManTablas>([](TFormManTablas* tablas) { tablas->reject(); });
    control<QAction>("ManTablas")->trigger();
    EXPECT_EQ(eleccion(), elegido) << "after the browser";
    alAbrirse<TFormManTrabajadores2>([](TFormManTrabajadores2* busqueda) { busqueda->reject(); });
    control<QAction>("BuscarTrabajadores")->trigger();
    EXPECT_EQ(eleccion(), elegido) << "after the search";

    // The settings screen: Cancelar changes nothing; Grabar applies only what was changed in it.
    alAbrirse<TFormManConstantes>([](TFormManConstantes* constantes) {
        // Sundays are toggled and then cancelled, which must leave the selection as it was.
        constantes->findChild<QCheckBox*>(QStringLiteral("DBCKDOMINGOS"))->click();
        constantes->findChild<QAbstractButton*>(QStringLiteral("DBNavigator1Cancel"))->click();
    });
    control<QAction>("ManConstantes")->trigger();
    EXPECT_EQ(eleccion(), elegido) << "after Cancelar";
    alAbrirse<TFormManConstantes>([](TFormManConstantes* constantes) {
        // Saturdays was on in the settings. Toggling it and saving must turn off CKSSabados while
        // every other choice stays.
        constantes->findChild<QCheckBox*>(QStringLiteral("DBCKSABADOS"))->click();
        constantes->findChild<QAbstractButton*>(QStringLiteral("DBNavigator1Post"))->click();
    });
    control<QAction>("ManConstantes")->trigger();
    EXPECT_EQ(eleccion(), elegido) << "after Grabar";
    EXPECT_FALSE(opcion("CKSSabados")->isChecked()) << "the one option changed is applied";
}
