// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/PralPruebas.h"

#include "calendars/TColorCalendar.h"
#include "support/Poppler.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// The two lines every log ends with. The tests compare whole logs with these appended.
const QString kSeparador = QStringLiteral("----------------------------------");
const QString kCierre = QStringLiteral("Para cerrar: doble clic, Intro, Esc o «Cerrar»");

// Writes one byte. ASSERT_TRUE here returns only from this helper, so a failed open is reported
// but the caller carries on.
void tocar(const QString& ruta)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

class SalidaPralTest : public PralTest
{
protected:
    void SetUp() override
    {
        PralTest::SetUp();
        // The folder must exist before the two files below are written into it.
        ASSERT_TRUE(QDir().mkpath(m_rutaPdf));
        // A previous run's file, which is ours, and someone else's file, which is not.
        tocar(QDir(m_rutaPdf).filePath(QStringLiteral("Quorvel_0202_201801.pdf")));
        tocar(QDir(m_rutaPdf).filePath(QStringLiteral("nomina.pdf")));
    }

    QStringList ficherosPdf() const
    {
        // Sorted by name, so the expected lists below are in alphabetical order with nomina.pdf
        // last.
        return QDir(m_rutaPdf).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }

    void imprimir() { QTest::mouseClick(control<QPushButton>("BotImprimir"), Qt::LeftButton); }

    // Whether the mail actions are enabled, which tells which runs offer mail.
    bool correo() { return control<QAction>("EnvioCorreos")->isEnabled(); }
    bool correoAuto() { return control<QAction>("EnvioCorreosAuto")->isEnabled(); }
    QStringList log() { return control<QPlainTextEdit>("MemoError")->toPlainText().split(QLatin1Char('\n')); }
};

TEST_F(SalidaPralTest, AllCentresAsPdfLogsTheCentreWithoutWorkers)
{
    abrir(QDate(2019, 5, 15));
    // The window must be active for the later check that the log has focus.
    m_ventana->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_ventana.get()));
    // Centre index 1 is chosen before ticking all centres, so the test can check that the run
    // returns to it.
    elegir(lista("ComboCentros"), 1);
    opcion("CKTodosCentros")->click();
    EXPECT_FALSE(correo());
    EXPECT_FALSE(correoAuto());
    EXPECT_EQ(control<QPushButton>("BotImprimir")->text(), QStringLiteral("Generar/Imprimir ficheros"));

    imprimir();

    // There is one file for each centre with workers in the opened month. The earlier run's file
    // is gone, and nomina.pdf is kept.
    EXPECT_EQ(ficherosPdf(), QStringList({QStringLiteral("Quorvel_0101_201905.pdf"),
                                          QStringLiteral("Quorvel_0102_201905.pdf"), QStringLiteral("nomina.pdf")}));
    EXPECT_TRUE(m_guion.textos.isEmpty()) << m_guion.textos.join(QLatin1Char('|')).toStdString();
    auto* memo = control<QPlainTextEdit>("MemoError");
    EXPECT_TRUE(memo->isVisible());
    // The log names only 0103, which has no workers, followed by the two closing lines.
    EXPECT_EQ(log(), QStringList({QStringLiteral("Centro: 0103  no tiene trabajadores"), kSeparador, kCierre}));
    // Below the body, inside the window: the month view and its buttons stay in sight and in reach.
    const auto dondeEsta = [this](QWidget* w) { return QRect(w->mapTo(m_ventana.get(), QPoint(0, 0)), w->size()); };
    const QRect panel = dondeEsta(control<QWidget>("PanelLog"));
    EXPECT_TRUE(m_ventana->rect().contains(panel));
    for (const char* nombre : {"ColorCalendar1", "BotMenos", "BotMas", "LEtiMes", "Panel1", "Panel4", "CKVariosMeses",
                               "BotCalendarioBase", "BotCalendarCentros", "BotImprimir", "BotPlanFestivos"})
        EXPECT_FALSE(panel.intersects(dondeEsta(control<QWidget>(nombre)))) << nombre;
    // Focus moves to the log once it is shown; QTRY keeps checking until it does.
    QTRY_VERIFY(memo->hasFocus());
    EXPECT_TRUE(correo());
    EXPECT_TRUE(correoAuto());
    EXPECT_TRUE(m_ventana->correoDisponible());
    // A PDF run opens the folder once.
    EXPECT_EQ(m_guion.carpetasAbiertas, QStringList({m_rutaPdf}));
    // Back on the centre chosen before the run, with its workers.
    EXPECT_EQ(lista("ComboCentros")->currentIndex(), 1);
    EXPECT_EQ(m_ventana->CodCentro(), QStringLiteral("0102"));
    // The 11 workers of centre 0102 are back in the list.
    EXPECT_EQ(lista("ComboTrabajadores")->count(), 11);

    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_FALSE(memo->isVisible());
    EXPECT_TRUE(memo->toPlainText().contains(kCierre)) << "Enter hides the log, it does not type into it";
}

TEST_F(SalidaPralTest, DoubleClickHidesTheLogAndANewRunEmptiesIt)
{
    abrir(QDate(2019, 5, 15));
    opcion("CKTodosCentros")->click();
    imprimir();
    auto* memo = control<QPlainTextEdit>("MemoError");
    ASSERT_TRUE(memo->isVisible());
    // A double-click inside the viewport, where the text is, hides the log.
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(memo->isVisible());
    // Each new run shows the log again, because 0103 is logged every time.
    imprimir();
    ASSERT_TRUE(memo->isVisible());
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_FALSE(memo->isVisible()) << "Escape closes it as well";
    imprimir();
    ASSERT_TRUE(memo->isVisible());
    QTest::mouseClick(control<QPushButton>("BotCerrarLog"), Qt::LeftButton);
    EXPECT_FALSE(memo->isVisible()) << "and so does its button";
    EXPECT_EQ(control<QPushButton>("BotCerrarLog")->text(), QStringLiteral("Cerrar"));

    // A path has nowhere to break: it goes on over the next lines instead of past the edge.
    m_ventana->VerMemoError(true);
    memo->appendPlainText(QStringLiteral("/home/gestoria/Documentos/Quorvel/PDF/") + QString(120, u'x') +
                          QStringLiteral(".pdf"));
    // More than one line and no horizontal scroll range mean the path wrapped instead of running
    // past the edge.
    EXPECT_GT(memo->document()->lastBlock().layout()->lineCount(), 1);
    EXPECT_EQ(memo->horizontalScrollBar()->maximum(), 0);
    m_ventana->VerMemoError(false);

    // One centre with workers: nothing to log, the old lines go.
    opcion("CKTodosCentros")->click();
    imprimir();
    EXPECT_FALSE(memo->isVisible());
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_EQ(ficherosPdf(), QStringList({QStringLiteral("Quorvel_0101_201905.pdf"), QStringLiteral("nomina.pdf")}));
}

TEST_F(SalidaPralTest, APdfRunSaysWhatItWroteAndWhereWithAButtonToTheFolder)
{
    abrir(QDate(2019, 5, 15));
    auto* panel = control<QWidget>("PanelResumen");
    auto* texto = control<QLabel>("TextoResumen");
    auto* abrirCarpeta = control<QPushButton>("BotResumenCarpeta");
    EXPECT_FALSE(panel->isVisible()) << "nothing done yet";
    // The panel shows the folder with native separators, so the expectations use them too.
    const QString carpeta = QDir::toNativeSeparators(QDir(m_rutaPdf).absolutePath());

    // One worker: one file of one sheet, in the singular.
    elegir(lista("ComboCentros"), 1);
    elegir(lista("ComboTrabajadores"), 2);
    imprimir();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(texto->text(), QStringLiteral("1 fichero PDF (1 hoja) en ") + carpeta);
    // The tooltip repeats the text in full.
    EXPECT_EQ(texto->toolTip(), texto->text());

    // Every centre: the sheets are the pages the files hold, over two months.
    opcion("CKTodosCentros")->click();
    opcion("CKVariosMeses")->click();
    QTest::mouseClick(control<QPushButton>("botmas2"), Qt::LeftButton);
    // PDF output is chosen again, since ticking the range option switches the output to the
    // printer.
    control<QRadioButton>("RSelSalida0")->click();
    imprimir();
    const QString rango0101 = QDir(m_rutaPdf).filePath(QStringLiteral("Quorvel_0101_201905-201906.pdf"));
    const QString rango0102 = QDir(m_rutaPdf).filePath(QStringLiteral("Quorvel_0102_201905-201906.pdf"));
    // The summary's sheet count is the total number of pages in both files, read back with
    // poppler.
    const int hojas = poppler::paginas(rango0101) + poppler::paginas(rango0102);
    // More than two pages, so the plural is exercised and the count cannot be mistaken for the
    // file count.
    ASSERT_GT(hojas, 2);
    EXPECT_EQ(texto->text(), QStringLiteral("2 ficheros PDF (%1 hojas) en %2").arg(hojas).arg(carpeta));
    EXPECT_TRUE(panel->isVisible());
    // 0103 still goes to the log, which shows beside the summary.
    EXPECT_TRUE(control<QPlainTextEdit>("MemoError")->isVisible()) << "the summary and the log side by side";

    // The button opens the folder; a desktop that cannot says where the files are.
    m_guion.carpetasAbiertas.clear();
    QTest::mouseClick(abrirCarpeta, Qt::LeftButton);
    EXPECT_EQ(m_guion.carpetasAbiertas, QStringList({m_rutaPdf}));
    // From here on the desktop refuses to open folders, so the summary button must show the path
    // in a message instead.
    m_guion.escritorioAbreCarpetas = false;
    QTest::mouseClick(abrirCarpeta, Qt::LeftButton);
    EXPECT_EQ(m_guion.mensajes,
              QStringList({QStringLiteral("No se ha podido abrir la carpeta. Los ficheros PDF están en ") + carpeta}));

    // A run that writes no PDF takes the summary away: it would name files of another run.
    control<QRadioButton>("RSelSalida1")->click();
    imprimir();
    EXPECT_FALSE(panel->isVisible());

    // A folder longer than the window loses its middle on screen, not the window its size; the hint says it all.
    const QString larga = m_dir.file(QStringLiteral("hojas de registro horario de todos los centros de trabajo de "
                                                    "la empresa, de enero a diciembre/PDF"));
    ASSERT_TRUE(QDir().mkpath(larga));
    // The ? placeholder takes larga, and generarPDF is turned back on so the run writes there.
    ajustar(QStringLiteral("RutaPDF = ?, generarPDF = 1"), larga);
    // The settings are reloaded into the open window.
    m_ventana->CargarConstantes();
    const int ancho = m_ventana->width();
    imprimir();
    ASSERT_TRUE(panel->isVisible());
    // Everything before " en " is the file and sheet count, so the checks below do not depend on
    // its value.
    const QString cuantos = texto->toolTip().section(QStringLiteral(" en "), 0, 0);
    EXPECT_EQ(texto->toolTip(), cuantos + QStringLiteral(" en ") + QDir::toNativeSeparators(larga));
    EXPECT_TRUE(texto->text().startsWith(cuantos + QStringLiteral(" en "))) << texto->text().toStdString();
    // U+2026 is the ellipsis that stands in for the middle of the path on screen.
    EXPECT_TRUE(texto->text().contains(QChar(0x2026))) << texto->text().toStdString();
    EXPECT_TRUE(texto->text().endsWith(QStringLiteral("/PDF"))) << texto->text().toStdString();
    // The long text leaves the window's width unchanged.
    EXPECT_EQ(m_ventana->width(), ancho);
}

TEST_F(SalidaPralTest, RangeOfMonthsNamesBothInTheFile)
{
    abrir(QDate(2019, 5, 15));
    opcion("CKVariosMeses")->click();
    // Two clicks put the end view two months after the start, so the file name carries the start
    // and end months joined by a hyphen.
    QTest::mouseClick(control<QPushButton>("botmas2"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>("botmas2"), Qt::LeftButton);
    imprimir();
    EXPECT_EQ(ficherosPdf(),
              QStringList({QStringLiteral("Quorvel_0101_201905-201907.pdf"), QStringLiteral("nomina.pdf")}));
}

TEST_F(SalidaPralTest, MailActionsFollowTheLastUninterruptedRun)
{
    abrir(QDate(2019, 5, 15));
    imprimir();
    ASSERT_TRUE(correo());
    ASSERT_TRUE(correoAuto());

    // On offer, though an account that has not passed its test still refuses.
    QTest::mouseClick(control<QPushButton>("BotXMail"), Qt::LeftButton);
    EXPECT_EQ(m_guion.mensajes, QStringList({QStringLiteral("La cuenta de correo de envío no está comprobada\n"
                                                            "    configúrela y compruébela en Constantes")}));
    EXPECT_EQ(control<QPushButton>("BotEnvioAuto")->text(), QStringLiteral("Envío mails automático"));

    // Preview output writes no PDF, so after this run the mail actions go off.
    control<QRadioButton>("RSelSalida1")->click();
    imprimir();
    EXPECT_EQ(m_guion.previsualizaciones.size(), 1);
    EXPECT_FALSE(correo());
    EXPECT_FALSE(correoAuto());
    EXPECT_FALSE(control<QPushButton>("BotXMail")->isEnabled());
    // The folder list still holds only the entry from the earlier PDF run.
    EXPECT_EQ(m_guion.carpetasAbiertas, QStringList({m_rutaPdf})) << "only the PDF run opens the folder";

    // Without a file manager the clerk is told where the files are.
    m_guion.mensajes.clear();
    m_guion.escritorioAbreCarpetas = false;
    QTest::mouseClick(control<QPushButton>("BotAbrirCarpeta"), Qt::LeftButton);
    EXPECT_EQ(m_guion.mensajes,
              QStringList{QStringLiteral("No se ha podido abrir la carpeta. Los ficheros PDF están en ") + m_rutaPdf});
    // The preview run removed the files the PDF run had written; only the foreign file remains.
    EXPECT_EQ(ficherosPdf(), QStringList({QStringLiteral("nomina.pdf")})) << "a preview run still empties the folder";
}

TEST_F(SalidaPralTest, EscapeDuringAPrintStopsBeforeTheNextCentre)
{
    abrir(QDate(2019, 5, 15));
    // A first PDF run turns mail on, so the test can see that an interrupted run leaves it on.
    imprimir();
    ASSERT_TRUE(correo());

    control<QRadioButton>("RSelSalida1")->click();
    opcion("CKTodosCentros")->click();
    // The user presses Escape on the main window while the first centre is in the preview. The key waits in
    // the queue, as one from the window system does, until the run lets events through.
    m_guion.alSalir = [this] {
        // The event is posted rather than sent, so the key is handled only when the run next lets
        // events through.
        QCoreApplication::postEvent(m_ventana.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    };
    imprimir();
    EXPECT_EQ(m_guion.previsualizaciones.size(), 1);
    EXPECT_EQ(m_guion.mensajes, QStringList({QStringLiteral("Se ha interrumpido el proceso de impresión")}));
    EXPECT_TRUE(correo()) << "an interrupted run leaves the mail actions as they were";
    EXPECT_FALSE(m_ventana->Interrumpir()) << "the request is cleared once acted on";
    // After the interruption, the centre list is back on its first entry.
    EXPECT_EQ(lista("ComboCentros")->currentIndex(), 0);

    // The next run starts afresh.
    m_guion.alSalir = nullptr;
    imprimir();
    // Two more previews, one for each centre with workers, are added to the first: 1 + 2 = 3.
    EXPECT_EQ(m_guion.previsualizaciones.size(), 3);
    // A preview run turns the mail actions off.
    EXPECT_FALSE(correo());
}

TEST_F(SalidaPralTest, RunShowsTheCentreBeingPrintedAndLocksTheWindow)
{
    abrir(QDate(2019, 5, 15));
    control<QRadioButton>("RSelSalida1")->click();
    opcion("CKTodosCentros")->click();
    QStringList vistos;
    // Each time the hook runs, it records the progress text and checks that the window is locked.
    m_guion.alSalir = [&] {
        vistos << control<QLabel>("TextoProgreso")->text();
        EXPECT_TRUE(control<QProgressBar>("Progreso")->isVisible());
        EXPECT_FALSE(control<QPushButton>("BotImprimir")->isEnabled());
        EXPECT_TRUE(m_ventana->ejecutando());
    };
    imprimir();
    // Two entries, because 0103 has no workers and gets no preview, though the count still says 3
    // centres.
    EXPECT_EQ(vistos, QStringList({QStringLiteral("Imprimiendo el centro 0101 (1 de 3)... Esc para interrumpir"),
                                   QStringLiteral("Imprimiendo el centro 0102 (2 de 3)... Esc para interrumpir")}));
    // After the run the bar is hidden, the text cleared and the button enabled again.
    EXPECT_FALSE(control<QProgressBar>("Progreso")->isVisible());
    EXPECT_TRUE(control<QLabel>("TextoProgreso")->text().isEmpty());
    EXPECT_TRUE(control<QPushButton>("BotImprimir")->isEnabled());
    EXPECT_FALSE(lista("ComboCentros")->isEnabled()) << "all centres still locks the list after the run";
}

TEST_F(SalidaPralTest, ClosingDuringARunStopsItAndThenCloses)
{
    abrir(QDate(2019, 5, 15));
    control<QRadioButton>("RSelSalida1")->click();
    opcion("CKTodosCentros")->click();
    // The window is closed from inside the hook, during the first preview.
    m_guion.alSalir = [this] { m_ventana->close(); };
    imprimir();
    // Only one preview: closing stops the run before the second centre.
    EXPECT_EQ(m_guion.previsualizaciones.size(), 1);
    EXPECT_FALSE(m_ventana->isVisible());
}

TEST_F(SalidaPralTest, CentreWithoutWorkersIsRefusedAndTouchesNothing)
{
    abrir(QDate(2019, 5, 15));
    // Centre index 2 has no workers, so the run is refused before the folder is touched.
    elegir(lista("ComboCentros"), 2);
    ASSERT_EQ(lista("ComboTrabajadores")->count(), 0);
    imprimir();
    EXPECT_EQ(m_guion.mensajes, QStringList({QStringLiteral("No hay trabajadores en este centro")}));
    // Both files that SetUp wrote are still there.
    EXPECT_EQ(ficherosPdf(), QStringList({QStringLiteral("Quorvel_0202_201801.pdf"), QStringLiteral("nomina.pdf")}));
    EXPECT_TRUE(m_guion.carpetasAbiertas.isEmpty());
    EXPECT_FALSE(correo());
}

TEST_F(SalidaPralTest, PrinterModeNeedsADefaultPrinter)
{
    ajustar(QStringLiteral("impresora = 1, generarPDF = 0"));
    abrir(QDate(2019, 5, 15));
    // m_guion now reports no default printer.
    m_guion.impresora = false;
    imprimir();
    EXPECT_EQ(m_guion.mensajes, QStringList({TFormPral::textoSinImpresora()}));
    // The text points the user to PDF output.
    EXPECT_TRUE(TFormPral::textoSinImpresora().contains(QStringLiteral("Generar PDF")));
    EXPECT_EQ(ficherosPdf(), QStringList({QStringLiteral("Quorvel_0202_201801.pdf"), QStringLiteral("nomina.pdf")}));

    m_guion.impresora = true;
    m_guion.mensajes.clear();
    opcion("CKTodosCentros")->click();
    imprimir();
    // Two prints, one for each centre with workers.
    EXPECT_EQ(m_guion.impresiones.size(), 2);
    EXPECT_FALSE(correo());
    // Printer runs open no folder.
    EXPECT_TRUE(m_guion.carpetasAbiertas.isEmpty());
}

TEST_F(SalidaPralTest, BlankTemplateCarriesOnlyTheStartMonth)
{
    abrir(QDate(2019, 5, 15));
    opcion("CKVariosMeses")->click();
    QTest::mouseClick(control<QPushButton>("botmas2"), Qt::LeftButton);
    // Only the start month goes into the blank sheet's name, not the range. The earlier run's file
    // is removed here as well.
    QTest::mouseClick(control<QPushButton>("BotHojaBlanco"), Qt::LeftButton);
    EXPECT_EQ(ficherosPdf(), QStringList({QStringLiteral("Quorvel_blanco_201905.pdf"), QStringLiteral("nomina.pdf")}));
    EXPECT_EQ(m_guion.carpetasAbiertas, QStringList({m_rutaPdf}));
    EXPECT_FALSE(correo()) << "the template does not offer mail";
}

TEST_F(SalidaPralTest, EachCentreOwnCalendarOnlyWhileTheOptionIsTicked)
{
    // The window's switches shade Saturdays alone; each centre's own flags say more.
    ajustar(QStringLiteral("Calenxcentros = 1, autocentros = 1, sabados = 1, domingos = 0, festivos = 0, "
                           "todoscentros = 1, generarPDF = 1, impresora = 0"));
    abrir(QDate(2019, 5, 15));
    ASSERT_TRUE(opcion("CKSautocentros")->isChecked());
    // The greyed days of a written PDF, read with poppler.
    const auto grises = [&](const char* nombre) {
        return poppler::diasGrises(QDir(m_rutaPdf).filePath(QString::fromLatin1(nombre)));
    };
    // The Saturdays of the opened month, which are all the window's switches shade.
    const QList<int> sabados{4, 11, 18, 25};
    // With autocentros ticked, each file follows its own centre's flags. 0101's file greys
    // Saturdays, Sundays and the 1st.
    imprimir();
    // May 2019: the 1st is a national holiday; the Madrid calendar adds the 2nd and 15th and opens Sunday 19.
    EXPECT_EQ(grises("Quorvel_0101_201905.pdf"), (QList<int>{1, 4, 5, 11, 12, 18, 19, 25, 26}));
    // 0102's file greys the 1st, 2nd and 15th and every Sunday except the 19th, with no Saturdays.
    EXPECT_EQ(grises("Quorvel_0102_201905.pdf"), (QList<int>{1, 2, 5, 12, 15, 26}));
    QTest::mouseClick(control<QPushButton>("BotHojaBlanco"), Qt::LeftButton);
    EXPECT_EQ(grises("Quorvel_blanco_201905.pdf"), sabados) << "the template has no centre of its own";

    // Unticking autocentros makes both centres follow the window's switches, so both files grey
    // only Saturdays.
    opcion("CKSautocentros")->click();
    imprimir();
    EXPECT_EQ(grises("Quorvel_0101_201905.pdf"), sabados);
    EXPECT_EQ(grises("Quorvel_0102_201905.pdf"), sabados);
    EXPECT_TRUE(m_guion.textos.isEmpty()) << m_guion.textos.join(QLatin1Char('|')).toStdString();
}

TEST_F(SalidaPralTest, WithoutAFolderSettingPreviewAndPrinterDeleteNothingAnywhere)
{
    // Where an empty setting could be taken to point: the current folder and the database's.
    ajustar(QStringLiteral("RutaPDF = '', generarPDF = 0, impresora = 0"));
    // A second temporary folder, used as the working directory.
    TempDir aqui;
    // Names that match a run's files, placed in both folders an empty setting might resolve to.
    const QStringList nuestros{QStringLiteral("Quorvel_0101_201801.pdf"), QStringLiteral("Quorvel_blanco_201801.pdf")};
    for (const QString& nombre : nuestros) {
        tocar(aqui.file(nombre));
        tocar(m_dir.file(nombre));
    }
    const QString antes = QDir::currentPath();
    QDir::setCurrent(aqui.path());
    abrir(QDate(2019, 5, 15));
    // Preview and then printer, each with a centre run and a blank sheet, giving two previews and
    // two prints in all.
    for (const char* modo : {"RSelSalida1", "RSelSalida2"}) {
        control<QRadioButton>(modo)->click();
        imprimir();
        QTest::mouseClick(control<QPushButton>("BotHojaBlanco"), Qt::LeftButton);
    }
    QDir::setCurrent(antes);
    EXPECT_EQ(m_guion.previsualizaciones.size(), 2);
    EXPECT_EQ(m_guion.impresiones.size(), 2);
    EXPECT_TRUE(m_guion.textos.isEmpty()) << m_guion.textos.join(QLatin1Char('|')).toStdString();
    // Both folders keep exactly the files placed in them.
    EXPECT_EQ(QDir(aqui.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name), nuestros);
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name), nuestros);
}

TEST_F(SalidaPralTest, UnwritablePdfIsReportedAndTheWindowGoesOn)
{
    // The folder setting names something under a plain file: no folder can be made there.
    const QString fichero = m_dir.file(QStringLiteral("no-es-carpeta"));
    tocar(fichero);
    // The ? placeholder takes a PDF folder under the plain file.
    ajustar(QStringLiteral("RutaPDF = ?"), QDir(fichero).filePath(QStringLiteral("PDF")));
    abrir(QDate(2019, 5, 15));
    opcion("CKTodosCentros")->click();
    elegir(lista("ComboEmpresas"), 1);
    imprimir();
    // No error dialog: the failure is reported as a message.
    EXPECT_TRUE(m_guion.errores.isEmpty());
    EXPECT_EQ(m_guion.mensajes,
              QStringList{QStringLiteral("No se puede crear la carpeta de los PDF «%1». Compruebe que existe la "
                                         "carpeta que la contiene y que tiene permiso para escribir en ella.")
                              .arg(QDir(fichero).filePath(QStringLiteral("PDF")))});
    EXPECT_FALSE(control<QPlainTextEdit>("MemoError")->isVisible());
    EXPECT_FALSE(correo());
    // The run is no longer marked as in progress.
    EXPECT_FALSE(m_ventana->ejecutando());
    EXPECT_TRUE(control<QPushButton>("BotImprimir")->isEnabled()) << "the window is usable again";
    QTest::mouseClick(control<QPushButton>("BotMas"), Qt::LeftButton);
    // The window still responds: moving forward from the 15th lands on the first day of the next
    // month.
    EXPECT_EQ(control<TColorCalendar>("ColorCalendar1")->date(), QDate(2019, 6, 1));
}

TEST_F(SalidaPralTest, OpenFolderButtonHandsTheFolderToTheDesktop)
{
    abrir();
    auto* abrirCarpeta = control<QPushButton>("BotAbrirCarpeta");
    EXPECT_EQ(abrirCarpeta->toolTip(), QStringLiteral("Abrir la carpeta PDF,s"));
    QTest::mouseClick(abrirCarpeta, Qt::LeftButton);
    // One click hands the PDF folder to the desktop once.
    EXPECT_EQ(m_guion.carpetasAbiertas, QStringList({m_rutaPdf}));
}
