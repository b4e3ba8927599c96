// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendars/FestivosOficiales.h"
#include "calendars/GestionCalendarios.h"
#include "calendars/TColorCalendar.h"
#include "calendars/TFormAltaCalendario.h"
#include "calendars/TFormFestivos.h"
#include "calendars/TFormManCalen.h"
#include "calendars/TFormManCalendarios.h"
#include "calendars/TFrameCalendarioAnual.h"
#include "data/TMD.h"
#include "gui/CalendariosPruebas.h"
#include "store/Database.h"
#include "support/Fixture.h"
#include "support/InteraccionGuion.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Fixture for the yearly calendar window and its official-holiday and import buttons. Members are
// built in declaration order, so dir exists before md opens its database file inside it. m_vista
// is declared last, so it is destroyed first, while the database it was given is still open.
class FestivosVistaTest : public ::testing::Test
{
protected:
    store::Database& db() { return md.Quorvel(); }

    // Builds a fresh window for calendar numero, destroying any earlier one. Hoy is set to 1 June
    // of anio, so the window shows that year and the holiday buttons work on it, as the 2027 in
    // the expected notice shows.
    TFormManCalen2& abrir(int numero, int anio)
    {
        m_vista = std::make_unique<TFormManCalen2>(db());
        m_vista->NumCalendario = QString::number(numero);
        m_vista->Titulo = QStringLiteral("prueba");
        m_vista->Hoy = QDate(anio, 6, 1);
        m_vista->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_vista.get()));
        return *m_vista;
    }
    void pulsar(const char* boton)
    {
        // The button is looked up by object name among the open window's children. ASSERT_TRUE
        // returns only from this helper, so the calling test goes on after a failed lookup, with
        // the failure recorded.
        auto* b = m_vista->findChild<QPushButton*>(QString::fromLatin1(boton));
        ASSERT_TRUE(b) << boton;
        b->click();
    }
    // One year of a calendar, 1 January to 31 December inclusive, as "MM-dd=code". The preview
    // texts below show code 0 as Nacional, 1 as CC.AA., 2 as Local and 3 as Abierto.
    QStringList dias(int numero, int anio)
    {
        QStringList d;
        for (const auto& [dia, codigo] :
             calendarios::diasCalendario(db(), numero, QDate(anio, 1, 1), QDate(anio, 12, 31)))
            d << dia.toString(QStringLiteral("MM-dd")) + u'=' + QString::number(codigo);
        return d;
    }
    // The preview's rows as "fecha | festivo | tipo | efecto".
    static QStringList filas(QDialog* d)
    {
        auto* rejilla = d->findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
        QStringList f;
        // A missing grid gives an empty list rather than a failure. Each row reads exactly the
        // first four columns.
        for (int r = 0; rejilla && r < rejilla->rowCount(); ++r) {
            QStringList celdas;
            for (int c = 0; c < 4; ++c)
                celdas << rejilla->item(r, c)->text();
            f << celdas.join(QStringLiteral(" | "));
        }
        return f;
    }
    // This is the colour the annual frame paints for one day. In these tests a Nacional day is
    // red, a CC.AA. day yellow and a Local day cyan.
    QColor color(QDate dia) { return m_vista->FrameCalendarioAnual1()->Mes(dia)->dayColor(dia.day()); }

    TempDir dir;
    TMD md{dir.file(QStringLiteral("Quorvel.abs"))};
    InteraccionGuion guion;
    std::unique_ptr<TFormManCalen2> m_vista;
};

TEST_F(FestivosVistaTest, OfficialHolidaysOfTheYearShownArePreviewedAppliedAndRemembered)
{
    const int numero = int(fixture::calendario(db(), QStringLiteral("Getafe")));
    // The two days are stored beforehand so the preview must show both outcomes: a Local day that
    // the table types as CC.AA. is kept, and a day stored as CC.AA. is turned into Nacional.
    fixture::festivo(db(), numero, QDate(2027, 3, 19), 2); // the town keeps San José as its own day
    fixture::festivo(db(), numero, QDate(2027, 1, 6), 1);  // wrongly typed regional
    abrir(numero, 2027);

    QString aviso;
    QStringList previstas;
    bool aplicable = false;
    // The callback runs against the dialog the button opens, before pulsar returns. It picks
    // Madrid by its data code, captures the notice, the preview rows and whether Aplicar is
    // enabled, and then applies.
    alAbrirse([&](QDialog* d) {
        auto* comunidad = d->findChild<QComboBox*>(QStringLiteral("ComboComunidad"));
        ASSERT_TRUE(comunidad);
        EXPECT_EQ(comunidad->count(), 19);
        comunidad->setCurrentIndex(comunidad->findData(QStringLiteral("MD")));
        aviso = d->findChild<QLabel*>(QStringLiteral("LabelAviso"))->text();
        previstas = filas(d);
        auto* aplicar = d->findChild<QPushButton*>(QStringLiteral("BotAplicar"));
        aplicable = aplicar->isEnabled();
        aplicar->click();
    });
    pulsar("BotFestivosOficiales");

    EXPECT_EQ(aviso, QStringLiteral("Los festivos de 2027 son provisionales: siguen las reglas habituales, pero aún "
                                    "no se han contrastado con la resolución del BOE de ese año. Revíselos antes de "
                                    "usarlos."));
    // There are twelve rows, and twelve days are stored afterwards. San José is among them, but it
    // keeps its Local code 2 instead of the CC.AA. the table offers.
    ASSERT_EQ(previstas.size(), 12);
    EXPECT_EQ(previstas.at(0), QStringLiteral("01/01/2027 | Año Nuevo | Nacional | nuevo"));
    EXPECT_EQ(previstas.at(1),
              QStringLiteral("06/01/2027 | Epifanía del Señor | Nacional | cambia: CC.AA. → Nacional"));
    EXPECT_EQ(previstas.at(2), QStringLiteral("19/03/2027 | San José | CC.AA. | se queda: Local"));
    EXPECT_TRUE(aplicable);
    // After applying, 01-06 has gone from 1 to 0 and 03-19 is still 2, as the preview's effect
    // column announced for each.
    EXPECT_EQ(dias(numero, 2027).join(u' '),
              QStringLiteral("01-01=0 01-06=0 03-19=2 03-25=1 03-26=0 05-01=0 05-03=1 10-12=0 11-01=0 12-06=0 "
                             "12-08=0 12-25=0"));
    // The chosen community is stored with the calendar, and the second opening below finds it
    // already selected.
    EXPECT_EQ(oficiales::comunidadCalendario(db(), numero), QStringLiteral("MD"));
    // The year on screen is redrawn at once.
    EXPECT_EQ(color(QDate(2027, 5, 3)), QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(color(QDate(2027, 3, 19)), QColor(0x00, 0xFF, 0xFF));

    // Next time the community is already chosen and there is nothing left to apply.
    QString elegida;
    bool otraVez = true;
    // Nothing is clicked this time; the dialog is only inspected. Aplicar is expected to be
    // disabled now that the calendar already holds every day the table gives.
    alAbrirse([&](QDialog* d) {
        elegida = d->findChild<QComboBox*>(QStringLiteral("ComboComunidad"))->currentText();
        otraVez = d->findChild<QPushButton*>(QStringLiteral("BotAplicar"))->isEnabled();
    });
    pulsar("BotFestivosOficiales");
    EXPECT_EQ(elegida, QStringLiteral("Comunidad de Madrid"));
    EXPECT_FALSE(otraVez);
    // Neither opening may have raised a message box. If one did, the joined texts are printed.
    EXPECT_TRUE(guion.mensajes.isEmpty()) << guion.mensajes.join(u'\n').toStdString();
}

// The official tables have nothing for 2031, so the button only reports it. No alAbrirse callback
// is set, and the single message is the whole outcome.
TEST_F(FestivosVistaTest, AYearWithoutTableSaysSoAndOpensNothing)
{
    abrir(int(fixture::calendario(db(), QStringLiteral("Vacío"))), 2031);
    pulsar("BotFestivosOficiales");
    EXPECT_EQ(guion.mensajes, QStringList{QStringLiteral("No hay festivos oficiales de 2031; puede importarlos de un "
                                                         "fichero")});
}

TEST_F(FestivosVistaTest, ImportedFileIsPreviewedWithTheTypeChosenAndAMalformedOneWritesNothing)
{
    const int numero = int(fixture::calendario(db(), QStringLiteral("Getafe")));
    // 9 September is stored as code 3 beforehand, giving the import a day it must leave alone.
    fixture::festivo(db(), numero, QDate(2027, 9, 9), 3);
    const QString ics = dir.file(QStringLiteral("getafe.ics"));
    QFile f(ics);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file has a yearly San Isidro starting in 2019. It has three days of 2027, because DTEND
    // is exclusive: 8, 9 and 10 September. It also has five days of 2023, 6 to 10 April. The
    // yearly rule adds one day in 2027 and one in 2023. That gives the notice's 6 days of 2023, 4
    // of 2027 and 5 from other years that are not imported.
    f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20190515\r\nRRULE:FREQ=YEARLY\r\n"
            "SUMMARY:San Isidro\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270908\r\n"
            "DTEND;VALUE=DATE:20270911\r\nSUMMARY:Fiestas\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\n"
            "DTSTART;VALUE=DATE:20230406\r\nDTEND;VALUE=DATE:20230411\r\nSUMMARY:Semana Santa\r\nEND:VEVENT\r\n"
            "END:VCALENDAR\r\n");
    f.close();
    abrir(numero, 2027);

    QStringList local;
    QStringList nacional;
    QString aviso;
    // The queued path answers the file dialog that BotImportarFestivos opens. It is queued again
    // below for the second import.
    guion.ficherosElegidos << ics;
    alAbrirse([&](QDialog* d) {
        local = filas(d);
        aviso = d->findChild<QLabel*>(QStringLiteral("LabelAviso"))->text();
        auto* tipo = d->findChild<QComboBox*>(QStringLiteral("ComboTipo"));
        // Imported days start as Local. Index 0 of ComboTipo is Nacional, as the row read after
        // the change shows.
        EXPECT_EQ(tipo->currentText(), QStringLiteral("Local"));
        // The clerk leaves the last day out; it stays out when the type changes.
        d->findChild<QTableWidget*>(QStringLiteral("DBGrid1"))->item(3, 0)->setCheckState(Qt::Unchecked);
        tipo->setCurrentIndex(0);
        nacional = filas(d);
        EXPECT_EQ(d->findChild<QTableWidget*>(QStringLiteral("DBGrid1"))->item(3, 0)->checkState(), Qt::Unchecked);
        d->findChild<QPushButton*>(QStringLiteral("BotAplicar"))->click();
    });
    pulsar("BotImportarFestivos");
    EXPECT_EQ(local, QStringList({QStringLiteral("15/05/2027 | San Isidro | Local | nuevo"),
                                  QStringLiteral("08/09/2027 | Fiestas | Local | nuevo"),
                                  QStringLiteral("09/09/2027 | Fiestas | Local | se queda: Abierto"),
                                  QStringLiteral("10/09/2027 | Fiestas | Local | nuevo")}));
    EXPECT_EQ(aviso, QStringLiteral("El fichero da 6 días de 2023 y solo 4 de 2027: quizá no traiga los festivos de "
                                    "2027 que cambian de fecha cada año. 5 día(s) del fichero son de otros años y no "
                                    "se importan."));
    EXPECT_EQ(nacional.at(0), QStringLiteral("15/05/2027 | San Isidro | Nacional | nuevo"));
    // 05-15 and 09-08 arrive as 0 because the type was switched to Nacional before Aplicar. 09-09
    // keeps its 3, as its row announced.
    EXPECT_EQ(dias(numero, 2027).join(u' '), QStringLiteral("05-15=0 09-08=0 09-09=3"));
    EXPECT_EQ(color(QDate(2027, 9, 8)), QColor(0xFF, 0x00, 0x00));

    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // An event with no DTSTART makes the whole file fail. The message names the event, no preview
    // callback is set, and the stored days stay as they were after the first import.
    f.write("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:Sin fecha\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    f.close();
    guion.ficherosElegidos << ics;
    pulsar("BotImportarFestivos");
    EXPECT_EQ(guion.mensajes, QStringList{QStringLiteral("El evento «Sin fecha» no tiene una fecha de inicio válida "
                                                         "(DTSTART).\nNo se ha marcado ningún día.")});
    EXPECT_EQ(dias(numero, 2027).join(u' '), QStringLiteral("05-15=0 09-08=0 09-09=3"));
}

TEST_F(FestivosVistaTest, ManagementWindowAppliesEachCalendarItsCommunityAtOnce)
{
    const int barcelona = int(fixture::calendario(db(), QStringLiteral("Barcelona")));
    const int sinMarcar = int(fixture::calendario(db(), QStringLiteral("Sin marcar")));
    // This is the calendar management window, not the per-calendar view. A Hoy in March 2026 makes
    // 2026 the year that is applied.
    TFormManCalendarios gestion(db());
    gestion.Hoy = QDate(2026, 3, 1);
    gestion.show();
    alAbrirse(
        [&](QDialog* d) {
            auto* rejilla = d->findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
            // There are three rows, and row 1 is Barcelona. Only rows 0 and 1 are checked, so the
            // calendar in row 2 gets no community.
            ASSERT_EQ(rejilla->rowCount(), 3);
            EXPECT_EQ(rejilla->item(1, 0)->text(), QStringLiteral("%1 - Barcelona").arg(barcelona));
            // This checks a row and picks a community code in the combo held in column 1. The
            // static_cast relies on that cell widget being a QComboBox.
            const auto elegir = [&](int fila, const char* codigo) {
                rejilla->item(fila, 0)->setCheckState(Qt::Checked);
                auto* c = static_cast<QComboBox*>(rejilla->cellWidget(fila, 1));
                c->setCurrentIndex(c->findData(QString::fromLatin1(codigo)));
            };
            elegir(0, "MD");
            elegir(1, "CT");
            d->findChild<QPushButton*>(QStringLiteral("BotAplicar"))->click();
        },
        &gestion);
    gestion.findChild<QPushButton*>(QStringLiteral("BotFestivosOficiales"))->click();
    // 24 days in 2 calendars is 12 each. The first is the row-0 calendar, which dias(0) shows is
    // number 0, and the second is Barcelona. The unchecked calendar stays empty.
    EXPECT_EQ(guion.mensajes,
              QStringList{QStringLiteral("Festivos oficiales de 2026 aplicados: 24 día(s) marcados en 2 "
                                         "calendario(s).")});
    EXPECT_EQ(dias(0, 2026).size(), 12);
    EXPECT_EQ(dias(barcelona, 2026).join(u' '),
              QStringLiteral("01-01=0 01-06=0 04-03=0 04-06=1 05-01=0 06-24=1 08-15=0 09-11=1 10-12=0 12-08=0 "
                             "12-25=0 12-26=1"));
    EXPECT_EQ(dias(sinMarcar, 2026), QStringList());
    EXPECT_EQ(oficiales::comunidadCalendario(db(), barcelona), QStringLiteral("CT"));
}

// A new calendar can be filled with its community's holidays when it is created. RRelleno0 is the
// empty fill, so every stored day comes from the official table.
TEST_F(FestivosVistaTest, NewCalendarComesWithTheOfficialHolidaysOfItsCommunity)
{
    TFormAltaCalendario alta(db());
    alta.Hoy = QDate(2026, 2, 1);
    alta.show();
    alta.findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->setText(QStringLiteral("Tienda Vigo"));
    alta.findChild<QRadioButton*>(QStringLiteral("RRelleno0"))->click();
    // Ticking CKOficiales enables the community combo, which is checked before Galicia is chosen.
    alta.findChild<QCheckBox*>(QStringLiteral("CKOficiales"))->click();
    auto* comunidad = alta.findChild<QComboBox*>(QStringLiteral("ComboComunidad"));
    ASSERT_TRUE(comunidad->isEnabled());
    comunidad->setCurrentIndex(comunidad->findData(QStringLiteral("GA")));
    alta.findChild<QPushButton*>(QStringLiteral("SpeedButton1"))->click();
    // NuevoCalendario holds the number of the calendar created, and it is greater than 0 once
    // SpeedButton1 has stored it.
    ASSERT_GT(alta.NuevoCalendario, 0);
    // Galicia 2026: San José, Jueves Santo, San Juan (the Letras Galegas fall on a Sunday) and Santiago.
    EXPECT_EQ(dias(alta.NuevoCalendario, 2026).join(u' '),
              QStringLiteral("01-01=0 01-06=0 03-19=1 04-02=1 04-03=0 05-01=0 06-24=1 07-25=1 08-15=0 10-12=0 "
                             "12-08=0 12-25=0"));
    EXPECT_EQ(oficiales::comunidadCalendario(db(), alta.NuevoCalendario), QStringLiteral("GA"));
    EXPECT_TRUE(guion.mensajes.isEmpty());
}

} // namespace
