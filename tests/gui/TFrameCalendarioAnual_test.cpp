// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendars/GestionCalendarios.h"
#include "calendars/TColorCalendar.h"
#include "calendars/TFormManCalen.h"
#include "calendars/TFrameCalendarioAnual.h"
#include "data/TMD.h"
#include "gui/CalendariosPruebas.h"
#include "store/Database.h"
#include "support/Colores.h"
#include "support/Fixture.h"
#include "support/InteraccionGuion.h"
#include "support/Poppler.h"
#include "support/ServidorCups.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

using Filas = QStringList; // "fecha=codreduc"

// Builds an expected list in the same "date=code" shape that filas() returns, so the two compare
// directly with EXPECT_EQ; the literals are read as Latin-1, which is enough for ISO dates and
// digits.
Filas F(std::initializer_list<const char*> filas)
{
    Filas f;
    for (const char* fila : filas)
        f << QString::fromLatin1(fila);
    return f;
}

// Each test gets a fresh database file in its own temporary folder, filled with the sample data
// before any view opens. The members are built in declaration order, so dir exists before md opens
// its file inside it.
class CalendarioAnualTest : public ::testing::Test
{
protected:
    void SetUp() override { e = fixture::crearEjemplo(db()); }
    // Every view and helper works on this one store, the one md holds open.
    store::Database& db() { return md.Quorvel(); }

    // Opens a year view on 2019 as the main window or the management screen would, without blocking.
    template <typename Vista> Vista& abrir(const QString& titulo, const QString& numero = {})
    {
        // The view lives on the heap with WA_DeleteOnClose, so a view closed inside a test (as
        // primera is) deletes itself; m_vistas then holds a null QPointer for it.
        auto* v = new Vista(db());
        v->setAttribute(Qt::WA_DeleteOnClose);
        v->Titulo = titulo;
        // A fixed "today" of 15 May 2019 makes the view open on 2019 whatever the clock says; the
        // first test checks the Any spin box for exactly that year.
        v->Hoy = QDate(2019, 5, 15);
        // Only TFormManCalen2 has NumCalendario, and if constexpr keeps this assignment out of the
        // TFormManCalen instantiation.
        if constexpr (std::is_same_v<Vista, TFormManCalen2>)
            v->NumCalendario = numero;
        v->show();
        // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
        // yields a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(v));
        m_vistas << v;
        return *v;
    }
    // Deletes the views still open; the QPointer of a view that already deleted itself on close
    // reads as null, and deleting null does nothing.
    void TearDown() override
    {
        for (QWidget* v : m_vistas)
            delete v;
    }

    // Finds a month's grid by its object name, such as "Enero"; it yields null if no child has
    // that name.
    static TColorCalendar* mes(QWidget* vista, const char* nombre)
    {
        return vista->findChild<TColorCalendar*>(QString::fromLatin1(nombre));
    }
    // A day with no colour of its own gives an invalid QColor, which is read as white. toRgb makes
    // a colour held in another spec compare equal to the RGB constants of Colores.h.
    static QColor color(TColorCalendar* g, int dia)
    {
        const QColor c = g->dayColor(dia);
        return c.isValid() ? c.toRgb() : QColor(0xFF, 0xFF, 0xFF);
    }
    // Clicks 3 px in from the top-left corner rather than at the centre.
    static void clic(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3)); }

    // What the file holds, read through a connection of its own as another copy of the program would.
    Filas filas(int numero, QDate desde = QDate(2019, 1, 1), QDate hasta = QDate(2019, 12, 31))
    {
        // A second TMD on the same file shows what was committed, not what md's own connection
        // might still hold. For example, marking 9 Jan as Nacional reads back as "2019-01-09=0".
        TMD otra(md.rutaBaseDatos());
        Filas f;
        for (const auto& [dia, codigo] : calendarios::diasCalendario(otra.Quorvel(), numero, desde, hasta))
            f << dia.toString(Qt::ISODate) + u'=' + QString::number(codigo);
        return f;
    }
    // Counts every row of calendar2. The first test takes this count before editing the base
    // calendar and checks it again at the end.
    int filasCalendar2()
    {
        store::Statement st = db().prepare(QStringLiteral("SELECT count(*) FROM calendar2"));
        st.step();
        return int(st.integer(0));
    }

    TempDir dir;
    TMD md{dir.file(QStringLiteral("Quorvel.abs"))};
    fixture::Ejemplo e;
    // Tests set through it whether a printer exists and read back from it the messages, texts,
    // printed images and print titles the views produced.
    InteraccionGuion guion;
    // QPointer so that a view deleted by WA_DeleteOnClose turns null here instead of being deleted
    // twice in TearDown.
    QList<QPointer<QWidget>> m_vistas;
};

} // namespace

TEST_F(CalendarioAnualTest, BaseCalendarMarksReplacesAndUnmarksADayStoredAtOnce)
{
    // The title is kept exactly as given, trailing space included, after "Calendario Laboral:  ".
    auto& vista = abrir<TFormManCalen>(QStringLiteral("BASE "));
    EXPECT_EQ(vista.windowTitle(), QStringLiteral("Calendario Laboral:  BASE "));
    EXPECT_EQ(vista.findChild<QSpinBox*>(QStringLiteral("Any"))->value(), 2019);
    TColorCalendar* enero = mes(&vista, "Enero");
    EXPECT_EQ(color(enero, 1), kRojo) << "national holiday of the file";
    EXPECT_EQ(color(enero, 5), QColor(0xFF, 0xFF, 0xFF)) << "a Saturday without a row";
    // Taken before any edit, to compare with the count at the end.
    const int numerados = filasCalendar2();

    // A double-click with Nacional chosen stores code 0 for that day at once; the row is read back
    // through a separate connection.
    dobleClick(enero, 9); // Nacional is chosen on opening
    EXPECT_EQ(filas(0, QDate(2019, 1, 9), QDate(2019, 1, 9)), F({"2019-01-09=0"}));
    EXPECT_EQ(color(enero, 9), kRojo);

    // The caption beside a colour chooses its type as the colour does.
    clic(vista.findChild<QLabel*>(QStringLiteral("Label14")));
    EXPECT_EQ(vista.findChild<QFrame*>(QStringLiteral("PanelLocal"))->frameShape(), QFrame::Box);
    EXPECT_EQ(vista.findChild<QFrame*>(QStringLiteral("PanelNacional"))->frameShape(), QFrame::NoFrame);
    // Label14 chose Local (PanelLocal now boxed), so double-clicking the same day replaces code 0
    // with 2 and adds no second row.
    dobleClick(enero, 9);
    EXPECT_EQ(filas(0, QDate(2019, 1, 9), QDate(2019, 1, 9)), F({"2019-01-09=2"}));
    EXPECT_EQ(color(enero, 9), kAgua);

    // A third double-click with the same type, Local, removes the row and the day turns white.
    dobleClick(enero, 9);
    EXPECT_TRUE(filas(0, QDate(2019, 1, 9), QDate(2019, 1, 9)).isEmpty());
    EXPECT_EQ(color(enero, 9), QColor(0xFF, 0xFF, 0xFF));

    // January 2019 starts on a Tuesday: the first cell is blank and names no day.
    const Filas antes = filas(0);
    enero->setDate(QDate(2019, 1, 9));
    // The double-click lands on a cell with no day. Comparing the whole year before and after
    // shows no row was added or removed.
    QTest::mouseDClick(enero, Qt::LeftButton, {}, enero->cellRect(0, 1).center());
    EXPECT_EQ(filas(0), antes);
    EXPECT_EQ(filasCalendar2(), numerados) << "numbered calendars untouched";
    EXPECT_TRUE(guion.textos.isEmpty());
}

TEST_F(CalendarioAnualTest, SundaysRedrawSilverUnlessOpenAndLeapYearsShowTheir29th)
{
    auto& vista = abrir<TFormManCalen>(QStringLiteral("BASE "));
    TColorCalendar* enero = mes(&vista, "Enero");
    // 13 Jan 2019 is a Sunday; once marked, it shows the chosen type's red straight away.
    dobleClick(enero, 13);
    EXPECT_EQ(color(enero, 13), kRojo) << "at once, the chosen type's colour";
    clic(vista.findChild<QFrame*>(QStringLiteral("PanelAbierto")));
    dobleClick(enero, 20);
    EXPECT_EQ(color(enero, 20), kLima);
    clic(vista.findChild<QFrame*>(QStringLiteral("PanelProvincial")));
    dobleClick(enero, 19); // a Saturday
    // The codes as stored: Nacional 0, Provincial 1, Local 2 (seen in the first test) and Abierto
    // 3.
    EXPECT_EQ(filas(0, QDate(2019, 1, 13), QDate(2019, 1, 20)), F({"2019-01-13=0", "2019-01-19=1", "2019-01-20=3"}));

    auto* any = vista.findChild<QSpinBox*>(QStringLiteral("Any"));
    // Changing the year redraws every month: 2024 is a leap year, so February has a 29th; in 2023,
    // cellOfDay(29) answers (-1, -1).
    any->setValue(2024);
    EXPECT_EQ(mes(&vista, "Febrero")
                  ->cellText(mes(&vista, "Febrero")->cellOfDay(29).x(), mes(&vista, "Febrero")->cellOfDay(29).y()),
              QStringLiteral("29"));
    any->setValue(2023);
    EXPECT_EQ(mes(&vista, "Febrero")->cellOfDay(29), QPoint(-1, -1));
    // Coming back to 2019 redraws from the stored rows: the Nacional Sunday (13th) and the
    // unmarked Sunday (27th) turn silver, the Abierto Sunday stays lime and the Provincial
    // Saturday is yellow.
    any->setValue(2019);
    EXPECT_EQ(color(enero, 13), kPlata) << "a Nacional Sunday is shaded once redrawn";
    EXPECT_EQ(color(enero, 20), kLima) << "an Abierto Sunday stays lime";
    EXPECT_EQ(color(enero, 19), kAmarillo);
    EXPECT_EQ(color(enero, 27), kPlata);
}

TEST_F(CalendarioAnualTest, NumberedCalendarShowsAndChangesOnlyItsOwnRows)
{
    // Another numbered calendar and the base calendar each get a row in May, so the test can show
    // that neither appears in Madrid's view or is touched by its edits.
    const int otro = int(fixture::calendario(db(), QStringLiteral("OTRO")));
    fixture::festivo(db(), otro, QDate(2019, 5, 2), 2);
    fixture::festivo(db(), 0, QDate(2019, 5, 6), 2);
    const int madrid = e.calendarioMadrid;
    const Filas delOtro = filas(otro);
    const Filas base = filas(0);

    // A type chosen in one view does not carry over into the next one.
    auto& primera = abrir<TFormManCalen2>(QStringLiteral("x"), QString::number(madrid));
    clic(primera.findChild<QFrame*>(QStringLiteral("PanelAbierto")));
    primera.close();
    auto& vista = abrir<TFormManCalen2>(QStringLiteral("02 - OFICINAS CASTELLANA"), QString::number(madrid));
    EXPECT_EQ(vista.windowTitle(), QStringLiteral("Calendario Laboral:  02 - OFICINAS CASTELLANA"));
    EXPECT_EQ(vista.findChild<QFrame*>(QStringLiteral("PanelNacional"))->frameShape(), QFrame::Box);
    TColorCalendar* mayo = mes(&vista, "Mayo");
    // Madrid's own rows from the sample: the 2nd is yellow (Provincial), the 15th aqua (Local) and
    // the 19th lime (Abierto).
    EXPECT_EQ(color(mayo, 2), kAmarillo);
    EXPECT_EQ(color(mayo, 15), kAgua);
    EXPECT_EQ(color(mayo, 19), kLima);
    EXPECT_EQ(color(mayo, 6), QColor(0xFF, 0xFF, 0xFF)) << "the base calendar's day is not this calendar's";

    // With Nacional chosen, the 6th (empty in Madrid) gains code 0 and the 2nd turns from
    // Provincial to 0. The expected May list below reflects both changes.
    dobleClick(mayo, 6);
    dobleClick(mayo, 2);
    const Filas mayoMadrid = filas(madrid, QDate(2019, 5, 1), QDate(2019, 5, 31));
    EXPECT_EQ(mayoMadrid, F({"2019-05-01=0", "2019-05-02=0", "2019-05-06=0", "2019-05-15=2", "2019-05-19=3"}));
    EXPECT_EQ(filas(otro), delOtro);
    EXPECT_EQ(filas(0), base);
}

TEST_F(CalendarioAnualTest, ACalendarGoneOrNumberedZeroIsHandledWithoutHarm)
{
    const int otro = int(fixture::calendario(db(), QStringLiteral("EFÍMERO")));
    // The view is opened on the calendar, which is then deleted through a separate TMD; an empty
    // result from borrarCalendario is what the test expects.
    auto& vista = abrir<TFormManCalen2>(QStringLiteral("EFÍMERO"), QString::number(otro));
    {
        TMD otraCopia(md.rutaBaseDatos());
        EXPECT_TRUE(calendarios::borrarCalendario(otraCopia.Quorvel(), otro).isEmpty());
    }
    // Marking a day in the now orphaned view shows a message saying the calendar is gone, and
    // writes no row for it.
    dobleClick(mes(&vista, "Marzo"), 12);
    EXPECT_EQ(
        guion.mensajes,
        QStringList({QStringLiteral("Este calendario ya no existe: se ha borrado desde otra copia del programa.")}));
    EXPECT_TRUE(filas(otro).isEmpty());

    TFormManCalen2 perdida(db());
    perdida.NumCalendario = QString::number(otro);
    // A dialog opened on a number with no calendar behind it returns Rejected from exec() by
    // itself, after a message naming that number.
    EXPECT_EQ(perdida.exec(), QDialog::Rejected);
    EXPECT_EQ(guion.mensajes.last(), QStringLiteral("No existe el calendario %1.").arg(otro));

    // Number 0 is the base calendar.
    auto& base = abrir<TFormManCalen2>(QStringLiteral("BASE "), QStringLiteral("0"));
    EXPECT_EQ(qobject_cast<TFrameCalendarioAnual2*>(base.FrameCalendarioAnual1()), nullptr);
    dobleClick(mes(&base, "Marzo"), 12);
    EXPECT_EQ(filas(0, QDate(2019, 3, 12), QDate(2019, 3, 12)), F({"2019-03-12=0"}));
}

TEST_F(CalendarioAnualTest, KeyboardWalksAcrossMonthsAndMarksWithEnter)
{
    auto& vista = abrir<TFormManCalen>(QStringLiteral("BASE "));
    vista.activateWindow();
    TColorCalendar* enero = mes(&vista, "Enero");
    TColorCalendar* febrero = mes(&vista, "Febrero");
    // From 30 Jan, two Right presses pass 31 Jan and cross into February on the 1st, and the
    // February grid takes the focus.
    enero->setDate(QDate(2019, 1, 30));
    enero->setFocus();
    QTest::keyClick(enero, Qt::Key_Right);
    QTest::keyClick(enero, Qt::Key_Right);
    EXPECT_EQ(febrero->date(), QDate(2019, 2, 1));
    EXPECT_TRUE(febrero->hasFocus());
    // Down moves one week, from 1 Feb to 8 Feb, and Return marks it with Nacional (code 0).
    QTest::keyClick(febrero, Qt::Key_Down);
    QTest::keyClick(febrero, Qt::Key_Return);
    EXPECT_EQ(filas(0, QDate(2019, 2, 1), QDate(2019, 2, 28)), F({"2019-02-08=0"}));
    EXPECT_EQ(color(febrero, 8), kRojo);

    // The focus coming back into the editor from the window's buttons chooses Nacional again.
    clic(vista.findChild<QFrame*>(QStringLiteral("PanelLocal")));
    vista.findChild<QPushButton*>(QStringLiteral("BotCerrar"))->setFocus();
    febrero->setFocus();
    EXPECT_EQ(vista.findChild<QFrame*>(QStringLiteral("PanelNacional"))->frameShape(), QFrame::Box);
    EXPECT_EQ(vista.findChild<QFrame*>(QStringLiteral("PanelLocal"))->frameShape(), QFrame::NoFrame);
    QTest::keyClick(febrero, Qt::Key_Space);
    EXPECT_TRUE(filas(0, QDate(2019, 2, 1), QDate(2019, 2, 28)).isEmpty()) << "same type: unmarked";
}

TEST_F(CalendarioAnualTest, PrintingSendsThePictureOfTheYearOrSaysThereIsNoPrinter)
{
    auto& vista = abrir<TFormManCalen>(QStringLiteral("BASE "));
    auto* imprimir = vista.findChild<QPushButton*>(QStringLiteral("BotImprimir"));
    EXPECT_EQ(imprimir->toolTip(), QStringLiteral("Imprime el calendario"));
    // With no printer, a message is shown and no image is recorded.
    guion.impresora = false;
    imprimir->click();
    EXPECT_EQ(guion.mensajes, QStringList({QStringLiteral(
                                  "No hay ninguna impresora predeterminada instalada: el calendario no se puede "
                                  "imprimir.")}));
    EXPECT_TRUE(guion.imagenesImpresas.isEmpty());

    guion.impresora = true;
    imprimir->click();
    ASSERT_EQ(guion.imagenesImpresas.size(), 1);
    const QImage imagen = guion.imagenesImpresas.front();
    // The printed picture, divided by its device pixel ratio, has the logical size of the year
    // frame.
    EXPECT_EQ(imagen.size() / imagen.devicePixelRatio(), vista.FrameCalendarioAnual1()->size());
    // The year's first national holiday is on the picture in its colour.
    TColorCalendar* enero = mes(&vista, "Enero");
    // Takes a point 2 px inside the 1 Jan cell, maps it into the frame and scales it by the pixel
    // ratio to find that pixel in the picture.
    const QRect celda = enero->cellRect(enero->cellOfDay(1).x(), enero->cellOfDay(1).y());
    const QPoint donde = enero->mapTo(vista.FrameCalendarioAnual1(), celda.topLeft() + QPoint(2, 2));
    EXPECT_EQ(imagen.pixelColor(donde * imagen.devicePixelRatio()).toRgb(), kRojo);
    EXPECT_TRUE(imprimir->isVisible());
    // The print title is the window title.
    EXPECT_EQ(guion.impresiones, QStringList({QStringLiteral("Calendario Laboral:  BASE ")}));
}

TEST_F(CalendarioAnualTest, ThePictureIsOneA4JobOfThePrintServiceAndARefusalIsTold)
{
    // Needs a CUPS scheduler of the test's own; without one the test is skipped, with the reason.
    ServidorCups cups;
    if (!cups.enMarcha())
        GTEST_SKIP() << "sin planificador CUPS propio: " << cups.motivo().toStdString();
    // A queue left on Letter: the picture still asks for A4.
    ASSERT_TRUE(cups.crearCola(QStringLiteral("Oficina"), QStringLiteral("Letter")))
        << cups.ultimoError().toStdString();
    // Printing goes to the real print system instead of being recorded in guion.
    guion.impresoraReal = true;
    auto& vista = abrir<TFormManCalen>(QStringLiteral("BASE "));
    auto* imprimir = vista.findChild<QPushButton*>(QStringLiteral("BotImprimir"));

    imprimir->click();
    EXPECT_TRUE(guion.mensajes.isEmpty()) << guion.mensajes.join(u'|').toStdString();
    // One job, completed and titled like the window.
    ASSERT_TRUE(cups.esperarTrabajos());
    const auto trabajos = cups.trabajos();
    ASSERT_EQ(trabajos.size(), 1u);
    EXPECT_EQ(trabajos[0].titulo, QStringLiteral("Calendario Laboral:  BASE "));
    EXPECT_EQ(trabajos[0].estado, IPP_JSTATE_COMPLETED);
    const QString doc = cups.documento(trabajos[0].id);
    EXPECT_EQ(poppler::paginas(doc), 1);
    const QString info = poppler::run(QStringLiteral("pdfinfo"), {doc});
    // Lying down: the year is wider than tall.
    const QRegularExpression a4Apaisado(QStringLiteral("Page size:\\s+84[12][.\\d]* x 595[.\\d]* pts \\(A4\\)"));
    EXPECT_TRUE(info.contains(a4Apaisado)) << info.toStdString();

    // cupsreject makes the queue refuse jobs: the click then shows a message naming the queue, and
    // no second job appears.
    ASSERT_TRUE(cups.orden(QStringLiteral("cupsreject"), {QStringLiteral("Oficina")}));
    imprimir->click();
    EXPECT_EQ(guion.mensajes,
              QStringList{QStringLiteral("No se ha impreso: la impresora \"Oficina\" no admite trabajos.")});
    EXPECT_EQ(cups.trabajos().size(), 1u);
}

TEST_F(CalendarioAnualTest, MonthTitlesAndLegendsUseTheApplicationFont)
{
    auto& vista = abrir<TFormManCalen>(QStringLiteral("BASE "));
    const QString familia = QFontInfo(QApplication::font()).family();
    int vistos = 0;
    // Every child widget's resolved font family must match the application font's. More than 12
    // widgets must be checked, the twelve months plus their legend.
    for (const QWidget* control : vista.findChildren<QWidget*>()) {
        EXPECT_EQ(QFontInfo(control->font()).family(), familia)
            << control->metaObject()->className() << " " << control->objectName().toStdString();
        ++vistos;
    }
    EXPECT_GT(vistos, 12) << "the twelve months and their legend";
}
