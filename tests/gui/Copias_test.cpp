// SPDX-License-Identifier: GPL-3.0-or-later
#include "PralPruebas.h"
#include "data/Copias.h"
#include "sheets/TFormCopias.h"
#include "shell/Arranque.h"
#include "support/Capturas.h"
#include "support/Modales.h"

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The two fixed instants drive the program's clock. The first copy is taken at kLunes. Moving the
// clock to kMartes stamps every later copy or set-aside file with 05/05/2026 10:00, which in a
// file name is 20260505-100000.
const QDateTime kLunes(QDate(2026, 5, 4), QTime(9, 0));
const QDateTime kMartes(QDate(2026, 5, 5), QTime(10, 0));

// Reads the row count of trabajadores through a single-integer query. It is the probe that shows
// whether a restore really brought the table back to the copied state.
qint64 trabajadores(store::Database& db)
{
    return *db.prepare(QStringLiteral("SELECT count(*) FROM trabajadores")).unicoEntero();
}

} // namespace

class CopiasVentanaTest : public PralTest
{
protected:
    // Path of the database file that the test's TMD opened; the copy functions take it as their
    // source.
    QString ruta() const { return m_md->rutaBaseDatos(); }
    // Copias folder inside the test's temporary directory, where copias::hacer writes and the
    // window lists.
    QString carpeta() const { return m_dir.file(QStringLiteral("Copias")); }
};

TEST_F(CopiasVentanaTest, WindowListsTheCopiesAndRestoresOneOnlyAfterYesKeepingTheFileAside)
{
    // The copy is taken before the worker is added, so it holds exactly `antes` workers.
    const copias::Copia lunes = copias::hacer(db(), ruta(), carpeta(), kLunes);
    const qint64 antes = trabajadores(db());
    // One extra worker after the copy makes a restore observable: the count goes from antes+1 back
    // to antes.
    fixture::trabajador(db(), QStringLiteral("NUEVO"), QString(), QString(), QStringLiteral("C"), QString());
    // The clock must change before the window opens, so that the copy made of the current database
    // on restore is stamped Tuesday and lists above Monday's.
    m_md->fijarReloj([] { return kMartes; });
    abrir();
    InteraccionGuion guion;
    // Answers are used in order: the first confirmation gets No, the second gets Yes.
    guion.respuestas = {false, true};
    const QString pregunta =
        QStringLiteral("Confirmación: ¿Restaurar la copia del 04/05/2026 a las 09:00?\n\nLo que se haya cambiado "
                       "después se perderá. La base de datos actual se guardará antes como una copia más, para "
                       "poder deshacerlo.");
    // Modales runs this step on the TFormCopias window once it is up. The action triggered below
    // opens it, and does not return until BotCerrar closes it.
    Modales<TFormCopias> pasos({[&](TFormCopias* v) {
        auto* tabla = v->findChild<QTableWidget*>(QStringLiteral("TablaCopias"));
        auto* restaurar = v->findChild<QPushButton*>(QStringLiteral("BotRestaurar"));
        EXPECT_EQ(v->windowTitle(), QStringLiteral("Copias de seguridad"));
        ASSERT_EQ(tabla->rowCount(), 1);
        EXPECT_EQ(tabla->item(0, 0)->text(), QStringLiteral("04/05/2026 a las 09:00"));
        EXPECT_EQ(tabla->item(0, 1)->text(), QStringLiteral("Diaria"));
        // Only the start of the summary is fixed; the rest of the counts is not checked.
        EXPECT_TRUE(
            tabla->item(0, 3)->text().startsWith(QStringLiteral("empresas 2, centros 5, trabajadores %1, ").arg(antes)))
            << tabla->item(0, 3)->text().toStdString();
        EXPECT_FALSE(restaurar->isEnabled()); // nothing chosen yet
        tabla->selectRow(0);
        ASSERT_TRUE(restaurar->isEnabled());
        restaurar->click(); // answered No
        EXPECT_EQ(guion.confirmaciones, QStringList{pregunta});
        // After No, the database still has the added worker and the list still has its single row.
        EXPECT_EQ(trabajadores(db()), antes + 1);
        EXPECT_EQ(tabla->rowCount(), 1);
        restaurar->click(); // answered Yes
        EXPECT_EQ(trabajadores(db()), antes);
        EXPECT_EQ(guion.mensajes, QStringList{QStringLiteral(
                                      "Se ha restaurado la copia del 04/05/2026 a las 09:00.\n\nLa base de datos "
                                      "anterior se ha guardado como la copia del 05/05/2026 a las 10:00 «antes "
                                      "de restaurar»: restáurela para deshacer el cambio.")});
        // Restoring adds the set-aside copy of the current database, so two rows show, the newest
        // first.
        ASSERT_EQ(tabla->rowCount(), 2);
        EXPECT_EQ(tabla->item(0, 0)->text(), QStringLiteral("05/05/2026 a las 10:00"));
        EXPECT_EQ(tabla->item(0, 1)->text(), QStringLiteral("Antes de restaurar"));
        capturas::guardar(v, QStringLiteral("copias-seguridad.png"));
        v->findChild<QPushButton*>(QStringLiteral("BotCerrar"))->click();
    }});
    // trigger() blocks in the window's exec(); the step above runs inside it.
    m_ventana->findChild<QAction*>(QStringLiteral("CopiasSeguridad"))->trigger();
    // Zero pending steps proves the window opened and the step ran to its end.
    EXPECT_EQ(pasos.pendientes(), 0);
    EXPECT_EQ(lunes.clase, copias::Clase::Diaria);

    // After the restore, the integrity check from the menu reports the database as sound.
    m_ventana->findChild<QAction*>(QStringLiteral("ComprobarBase"))->trigger();
    EXPECT_EQ(guion.mensajes.last(), QStringLiteral("La base de datos está en buen estado."));
}

TEST(CopiasArranqueTest, DamagedFileAtStartNamesTheLatestGoodCopyAndRestoresItOnlyAfterYes)
{
    TempDir dir;
    const QString ruta = dir.file(QStringLiteral("Quorvel.abs"));
    {
        TMD md(ruta);
        fixture::crearEjemplo(md.Quorvel());
    }
    qint64 copiados = 0;
    {
        // The second opening with a Monday clock makes the day's copy that is later offered for
        // restore, and records how many workers it holds.
        TMD md(ruta);
        md.fijarReloj([] { return kLunes; });
        copiados = trabajadores(md.Quorvel());
        ASSERT_TRUE(md.copiaDelDia().has_value());
    }
    {
        // Overwriting 4096 bytes in the middle of the file damages it. The scope closes the file
        // before the next opening.
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2);
        f.write(QByteArray(4096, 'x'));
    }
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Snapshot of the damaged bytes, used to prove that answering No writes nothing and that the
    // set-aside file is byte-identical.
    const QByteArray danada = f.readAll();
    f.close();
    // With only Monday's copy in the folder, the first listed entry is that copy.
    const QString copia = copias::listar(dir.file(QStringLiteral("Copias")), ruta).first().ruta;
    const QString final = QStringLiteral("\n\nNo se ha escrito nada en ella.\n\nLa última copia buena es la del "
                                         "04/05/2026 a las 09:00:\n%1\n\n¿Desea restaurarla? La base de datos dañada "
                                         "se guardará aparte, en la carpeta de copias.")
                              .arg(copia);
    const QString inicio = QStringLiteral("La base de datos %1 está dañada:\n").arg(ruta);
    // The third opening with a Tuesday clock names the set-aside damaged file
    // Quorvel_20260505-100000_danada.abs.
    TMD md(ruta);
    md.fijarReloj([] { return kMartes; });
    {
        // What the clerk sees: the program's own question box, answered No.
        QString texto;
        // Here the program's real QMessageBox is caught, not the scripted interaction, so the
        // screenshot shows what the clerk sees.
        Modales<QMessageBox> caja({[&](QMessageBox* m) {
            texto = m->text();
            EXPECT_EQ(m->windowTitle(), QStringLiteral("Base de datos dañada"));
            capturas::guardar(m, QStringLiteral("base-danada.png"));
            QTest::keyClick(m, Qt::Key_Return); // the default answer is No
        }});
        // Answering No makes startup give up: no main window, and the damaged file is left as it
        // was.
        EXPECT_EQ(crearVentanaPrincipal(md), nullptr);
        EXPECT_EQ(caja.pendientes(), 0);
        EXPECT_TRUE(texto.startsWith(inicio) && texto.endsWith(final)) << texto.toStdString();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), danada);
        f.close();
    }
    // Second attempt with a scripted Yes. Through this path the confirmation text carries the
    // "Base de datos dañada: " title as a prefix.
    InteraccionGuion guion;
    guion.respuestas = {true};
    const std::unique_ptr<TFormPral> ventana = crearVentanaPrincipal(md);
    ASSERT_NE(ventana, nullptr);
    ASSERT_EQ(guion.confirmaciones.size(), 1);
    EXPECT_TRUE(guion.confirmaciones.first().startsWith(QStringLiteral("Base de datos dañada: ") + inicio));
    const QString aparte = dir.file(QStringLiteral("Copias/Quorvel_20260505-100000_danada.abs"));
    EXPECT_EQ(guion.mensajes, QStringList{QStringLiteral("Se ha restaurado la copia del 04/05/2026 a las 09:00.\n\nLa "
                                                         "base de datos dañada se ha guardado aparte en:\n") +
                                          aparte});
    QFile apartada(aparte);
    ASSERT_TRUE(apartada.open(QIODevice::ReadOnly));
    EXPECT_EQ(apartada.readAll(), danada);
    // The restored database has the worker count recorded when Monday's copy was made.
    EXPECT_EQ(trabajadores(md.Quorvel()), copiados);
}
