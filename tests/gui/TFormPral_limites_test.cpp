// SPDX-License-Identifier: GPL-3.0-or-later
// The main window at the edges: the first and last months a run accepts, ranges too long to run, and the
// PDF folder shown as the run will use it.
#include "gui/PralPruebas.h"

#include "calendars/TColorCalendar.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Day 1 of the month the view shows, so the comparisons ignore which day within the month is
// selected.
QDate mes(TColorCalendar* vista)
{
    return QDate(vista->date().year(), vista->date().month(), 1);
}

} // namespace

TEST_F(PralTest, MonthViewsStopAtTheFirstAndLastMonths)
{
    abrir(QDate(9999, 12, 15));
    auto* inicio = control<TColorCalendar>("ColorCalendar1");
    auto* fin = control<TColorCalendar>("ColorCalendar2");
    // Both the forward button and the + key on the worker list are tried at the last month, and
    // neither may move the view past it.
    QTest::mouseClick(control<QPushButton>("BotMas"), Qt::LeftButton);
    QTest::keyClick(lista("ComboTrabajadores"), '+');
    EXPECT_EQ(mes(inicio), QDate(9999, 12, 1));
    EXPECT_EQ(control<QLabel>("LEtiMes")->text(), QStringLiteral("diciembre / 9999"));

    // With the range option on, the end view and its own button are checked the same way; the
    // option is then turned off again.
    opcion("CKVariosMeses")->click();
    QTest::mouseClick(control<QPushButton>("botmas2"), Qt::LeftButton);
    QTest::keyClick(lista("ComboTrabajadores"), '+');
    EXPECT_EQ(mes(fin), QDate(9999, 12, 1));
    opcion("CKVariosMeses")->click();

    QTest::mouseClick(control<QPushButton>("BotMenos"), Qt::LeftButton);
    EXPECT_EQ(mes(inicio), QDate(9999, 11, 1));

    // A fresh window is opened at the first month. The old pointers belonged to the destroyed
    // window, so inicio is fetched again.
    m_ventana.reset();
    abrir(QDate(1900, 1, 31));
    inicio = control<TColorCalendar>("ColorCalendar1");
    QTest::mouseClick(control<QPushButton>("BotMenos"), Qt::LeftButton);
    QTest::keyClick(lista("ComboTrabajadores"), '-');
    EXPECT_EQ(mes(inicio), QDate(1900, 1, 1));
    EXPECT_EQ(control<QLabel>("LEtiMes")->text(), QStringLiteral("enero / 1900"));
    QTest::mouseClick(control<QPushButton>("BotMas"), Qt::LeftButton);
    EXPECT_EQ(mes(inicio), QDate(1900, 2, 1));
    // Neither edge produced any error text.
    EXPECT_TRUE(m_guion.textos.isEmpty()) << m_guion.textos.join(u'|').toStdString();
}

TEST_F(PralTest, RangeLongerThan120MonthsIsRefusedAndTouchesNothing)
{
    QDir().mkpath(m_rutaPdf);
    const QString anterior = QDir(m_rutaPdf).filePath(QStringLiteral("Quorvel_0101_201801.pdf"));
    {
        QFile f(anterior);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("de la vez anterior");
    }
    abrir(QDate(2019, 5, 15));
    opcion("CKVariosMeses")->click();
    // Back to PDF output, which ticking the range option left for the printer.
    control<QAbstractButton>("RSelSalida0")->click();
    // 120 clicks put the end month 120 months after the start. Counted inclusively that is 121
    // months, one over the limit.
    for (int i = 0; i < 120; ++i)
        QTest::mouseClick(control<QPushButton>("botmas2"), Qt::LeftButton);
    EXPECT_EQ(mes(control<TColorCalendar>("ColorCalendar2")), QDate(2029, 5, 1));
    // A snapshot of the folder's files, compared after the refused run to show nothing was written
    // or removed.
    const auto antes = QDir(m_rutaPdf).entryList(QDir::Files);
    QTest::mouseClick(control<QPushButton>("BotImprimir"), Qt::LeftButton);
    EXPECT_EQ(m_guion.mensajes, QStringList{QStringLiteral("El intervalo no puede pasar de 120 meses")});
    EXPECT_EQ(QDir(m_rutaPdf).entryList(QDir::Files), antes);
    EXPECT_TRUE(QFile::exists(anterior));
    // The button stays enabled after the refusal, so the window is not left locked.
    EXPECT_TRUE(control<QPushButton>("BotImprimir")->isEnabled());
}

TEST_F(PralTest, PdfFolderBoxShowsTheFolderBesideTheDatabase)
{
    // A relative folder setting.
    ajustar(QStringLiteral("RutaPDF = 'hojas'"));
    const QString antes = QDir::currentPath();
    // The working directory is moved elsewhere while the window opens. Resolving the relative
    // setting against it would then give a path other than the one expected next to the database.
    // It is restored straight after, so later tests are unaffected.
    ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
    abrir();
    QDir::setCurrent(antes);
    EXPECT_EQ(control<QLineEdit>("RutaPDF")->text(), m_dir.file(QStringLiteral("hojas")));
    QTest::mouseClick(control<QPushButton>("BotAbrirCarpeta"), Qt::LeftButton);
    // The folder button hands the desktop the same resolved path that the box shows.
    EXPECT_EQ(m_guion.carpetasAbiertas, QStringList{m_dir.file(QStringLiteral("hojas"))});
}
