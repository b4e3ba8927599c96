// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Interaccion.h"
#include "base/ManejadorErrores.h"
#include "reports/Report.h"
#include "sheets/TFormAcercade.h"
#include "store/StoreError.h"
#include "support/InteraccionGuion.h"
#include "support/Modales.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

// Each kind of thrown value is turned into its own message: a locked database gets a long
// explanation with the store's text appended, conversion and report errors and std::exception keep
// their text, and anything else, such as a thrown int, becomes "Error inesperado".
TEST(ManejadorErroresTest, EveryKindOfFailureBecomesItsOwnText)
{
    InteraccionGuion guion;
    // The generic lambda throws whatever it is given inside protegido; the test only goes on if
    // protegido catches every one of them.
    const auto falla = [](auto error) { errores::protegido(nullptr, [&] { throw error; }); };
    falla(store::StoreError(QStringLiteral("database is locked")));
    falla(store::ConversionError(QStringLiteral("El campo 'sabados' está vacío")));
    falla(reports::ReportError(QStringLiteral("No se puede crear el fichero /x.pdf")));
    falla(std::runtime_error("disco lleno"));
    falla(42);
    EXPECT_EQ(guion.errores,
              QStringList({QStringLiteral("La base de datos está ocupada por otra copia de Quorvel que está guardando "
                                          "datos. Espere unos segundos y vuelva a intentarlo (database is locked)"),
                           QStringLiteral("El campo 'sabados' está vacío"),
                           QStringLiteral("No se puede crear el fichero /x.pdf"), QStringLiteral("disco lleno"),
                           QStringLiteral("Error inesperado")}));
}

// A slot connected through errores::conectar reports its exception instead of letting it leave the
// signal, and the connection stays live for the next click.
TEST(ManejadorErroresTest, ConnectedSlotsFailWithoutStoppingTheSignal)
{
    InteraccionGuion guion;
    QPushButton boton;
    int veces = 0;
    errores::conectar(&boton, &QPushButton::clicked, &boton, [&] {
        ++veces;
        throw store::StoreError(QStringLiteral("no such table: centros"));
    });
    boton.click();
    boton.click();
    EXPECT_EQ(veces, 2);
    // One error is recorded per click.
    EXPECT_EQ(guion.errores.size(), 2);
}

// Installing an InteraccionGuion makes it current; its destruction puts back whichever was current
// before, so nested scopes unwind in order.
TEST(InteraccionTest, AnInstalledObjectIsCurrentUntilTheOneBeforeItIsPutBack)
{
    Interaccion& normal = Interaccion::actual();
    {
        InteraccionGuion fuera;
        {
            InteraccionGuion dentro;
            EXPECT_EQ(&Interaccion::actual(), &dentro);
            // A question asked without a title is a confirmation.
            Interaccion::actual().confirmar(nullptr, QStringLiteral("¿Borrar?"));
            // With no title given, the recorded text is prefixed with "Confirmación: ".
            EXPECT_EQ(dentro.confirmaciones, QStringList{QStringLiteral("Confirmación: ¿Borrar?")});
        }
        EXPECT_EQ(&Interaccion::actual(), &fuera);
    }
    EXPECT_EQ(&Interaccion::actual(), &normal);
}

// No InteraccionGuion is installed here, so confirmar shows a real QMessageBox; Modales drives the
// two boxes in turn.
TEST(InteraccionTest, TheRealQuestionSaysSiWithItsAccentAndEnterAnswersNo)
{
    // Enter on the box must not delete: the default is "&No", and only clicking "&Sí" says yes.
    QStringList botones;
    QString titulo;
    Modales<QMessageBox> pasos({[&](QMessageBox* caja) {
                                    titulo = caja->windowTitle();
                                    for (QAbstractButton* b : caja->buttons())
                                        botones << b->text();
                                    EXPECT_EQ(caja->defaultButton()->text(), QStringLiteral("&No"));
                                    // Return presses the default button, "&No", so the first
                                    // confirmar returns false.
                                    QTest::keyClick(caja, Qt::Key_Return);
                                },
                                [](QMessageBox* caja) {
                                    // The second box is answered by clicking "&Sí" itself, so the
                                    // second confirmar returns true.
                                    for (QAbstractButton* b : caja->buttons())
                                        if (b->text() == QStringLiteral("&Sí"))
                                            b->click();
                                }});
    EXPECT_FALSE(Interaccion::actual().confirmar(nullptr, QStringLiteral("¿Borrar?")));
    EXPECT_EQ(titulo, QStringLiteral("Confirmación"));
    // Sorted because the test does not depend on the order of buttons().
    botones.sort();
    EXPECT_EQ(botones, QStringList({QStringLiteral("&No"), QStringLiteral("&Sí")}));
    EXPECT_TRUE(Interaccion::actual().confirmar(nullptr, QStringLiteral("¿Borrar?")));
    // Both scripted steps were consumed.
    EXPECT_EQ(pasos.pendientes(), 0);
}

// The links are clicked, but the URLs are only recorded by the scripted interaction, not opened.
TEST(TFormAcercadeTest, ShowsTheVersionGivenAndLinksThroughTheInteraction)
{
    InteraccionGuion guion;
    TFormAcercade acerca;
    acerca.ponerVersion(QStringLiteral("1.02"), QStringLiteral("22/05/2019"));
    acerca.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&acerca));
    EXPECT_EQ(acerca.windowTitle(), QStringLiteral("Acerca de ..."));
    EXPECT_EQ(acerca.findChild<QLabel*>(QStringLiteral("Version"))->text(), QStringLiteral("Versión: 1.02"));
    EXPECT_EQ(acerca.findChild<QLabel*>(QStringLiteral("Fecha"))->text(), QStringLiteral("Fecha: 22/05/2019"));
    auto* correo = acerca.findChild<QLabel*>(QStringLiteral("Correo"));
    // Clicks 6 pixels in, at half height, so the click lands on the label.
    QTest::mouseClick(correo, Qt::LeftButton, {}, QPoint(6, correo->height() / 2));
    EXPECT_EQ(guion.urls, QList<QUrl>({QUrl(QStringLiteral("mailto:soporte@quorvel.es"))}));
    EXPECT_EQ(acerca.findChild<QLabel*>(QStringLiteral("Licencia"))->text(),
              QStringLiteral("Quorvel es software libre: puede redistribuirlo y modificarlo según la Licencia Pública "
                             "General de GNU, versión 3 o posterior. Se distribuye sin ninguna garantía."));
    auto* licencia = acerca.findChild<QLabel*>(QStringLiteral("EnlaceLicencia"));
    QTest::mouseClick(licencia, Qt::LeftButton, {}, QPoint(6, licencia->height() / 2));
    // value(1) is the second recorded URL, after the mail link.
    EXPECT_EQ(guion.urls.value(1), QUrl(QStringLiteral("https://www.gnu.org/licenses/gpl-3.0.html")));
    // OK closes the dialog as accepted.
    QTest::mouseClick(acerca.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(acerca.isVisible());
    EXPECT_EQ(acerca.result(), QDialog::Accepted);
}
