// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/TMD.h"
#include "sheets/TFormAcercade.h"
#include "sheets/TFormPral.h"
#include "shell/Arranque.h"
#include "support/InteraccionGuion.h"
#include "support/Modales.h"
#include "support/TempDir.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTextStream>
#include <gtest/gtest.h>

// A file filled with one repeated byte must not open: the start gives up, reports exactly one
// error, and leaves the file unchanged down to the last byte.
TEST(ArranqueTest, UnreadableDatabaseIsReportedAndLeftAlone)
{
    TempDir dir;
    const QString ruta = dir.file(QStringLiteral("Quorvel.abs"));
    // Real content rather than an empty file, so the byte comparison at the end can show that the
    // failed open neither truncated nor rewrote it.
    const QByteArray contenido(4096, 'q');
    {
        // The inner scope closes the QFile, flushing its 4096 bytes to disk before TMD opens the
        // same path.
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    // Created before the start is attempted; the test then reads the reported messages from its
    // errores and textos lists.
    InteraccionGuion guion;
    TMD md(ruta);
    // A null result means the start was abandoned and there is no window to show.
    EXPECT_EQ(crearVentanaPrincipal(md), nullptr);
    ASSERT_EQ(guion.errores.size(), 1);
    // The message has the form "No se puede abrir la base de datos <path>:" followed by the
    // driver's reason, which differs between library versions.
    EXPECT_TRUE(guion.errores.first().startsWith(QStringLiteral("No se puede abrir la base de datos ") + ruta + u':'))
        << guion.errores.first().toStdString();
    // SQLCipher 4 (Debian 13) gives SQLite's newer, shorter text.
    EXPECT_TRUE(guion.errores.first().contains(QStringLiteral("file is encrypted or is not a database")) ||
                guion.errores.first().contains(QStringLiteral("(file is not a database)")))
        << guion.errores.first().toStdString();
    // Reopened read-only after the failed start, the contents must equal what was written.
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), contenido);
}

// A path that does not exist yet is a valid start, and the window opens on the new file.
TEST(ArranqueTest, NewDatabaseStartsTheWindow)
{
    TempDir dir;
    InteraccionGuion guion;
    TMD md(dir.file(QStringLiteral("Quorvel.abs")));
    // The window comes back owned by a unique_ptr, which is null when the start fails, as in the
    // first test.
    const std::unique_ptr<TFormPral> ventana = crearVentanaPrincipal(md);
    ASSERT_NE(ventana, nullptr);
    // The file actually opened, in the title and in the about box.
    EXPECT_EQ(ventana->windowTitle(), QStringLiteral("Quorvel     v.1.02    22/05/2019    ") + md.rutaBaseDatos());
    // An empty textos list means a clean start showed the user no message.
    EXPECT_TRUE(guion.textos.isEmpty());
    QString base;
    // Modales takes one handler per expected TFormAcercade dialog. This one reads the BaseDatos
    // label and accepts, so the dialog's modal loop returns to the test.
    Modales<TFormAcercade> acerca({[&](TFormAcercade* d) {
        base = d->findChild<QLabel*>(QStringLiteral("BaseDatos"))->text();
        d->accept();
    }});
    ventana->findChild<QAction*>(QStringLiteral("Acercade"))->trigger();
    // Zero pending handlers proves that the about box really opened and that the handler ran.
    EXPECT_EQ(acerca.pendientes(), 0);
    EXPECT_EQ(base, QStringLiteral("Base de datos: ") + md.rutaBaseDatos());
}

// leerArgumentosVentana returns -1 to go on starting, 0 to stop after printing help, and 2 on a
// usage error.
TEST(ArranqueTest, CommandLineNamesTheDatabaseOrExplainsItself)
{
    // Wrapping the QStrings in QTextStreams lets the test read what would go to standard output
    // and standard error as plain strings.
    const auto leer = [](const QStringList& argumentos, QString& base, QString& salida, QString& errores) {
        QTextStream s(&salida);
        QTextStream e(&errores);
        return leerArgumentosVentana(argumentos, base, s, e);
    };
    QString base, salida, errores;
    EXPECT_EQ(leer({}, base, salida, errores), -1);
    EXPECT_TRUE(base.isEmpty());
    EXPECT_EQ(leer({QStringLiteral("--base"), QStringLiteral("/srv/quorvel/Quorvel.abs")}, base, salida, errores), -1);
    EXPECT_EQ(base, QStringLiteral("/srv/quorvel/Quorvel.abs"));
    EXPECT_TRUE(salida.isEmpty() && errores.isEmpty());

    base.clear();
    // --help prints the usage line to the output stream and returns 0, leaving errores untouched.
    EXPECT_EQ(leer({QStringLiteral("--help")}, base, salida, errores), 0);
    EXPECT_TRUE(salida.startsWith(QStringLiteral("Uso: quorvel [--base FICHERO]\n"))) << salida.toStdString();
    EXPECT_TRUE(errores.isEmpty());

    // A bare file name counts as an unknown option, not as a database path, and a repeated --base
    // is rejected even when both values are valid.
    const QList<std::pair<QStringList, QString>> malos = {
        {{QStringLiteral("--base")}, QStringLiteral("Falta el fichero de --base.\n")},
        {{QStringLiteral("--base"), QStringLiteral("a.abs"), QStringLiteral("--base"), QStringLiteral("b.abs")},
         QStringLiteral("La opción --base aparece dos veces.\n")},
        {{QStringLiteral("Quorvel.abs")}, QStringLiteral("Opción desconocida: «Quorvel.abs».\n")},
    };
    // Each bad line returns 2 and writes its own message followed by the usage line. For example,
    // "--base" alone gives "Falta el fichero de --base.\n" then "Uso: quorvel [--base FICHERO]\n".
    for (const auto& [argumentos, mensaje] : malos) {
        base.clear();
        // Cleared on every round because the stream appends, so each message is compared on its
        // own.
        errores.clear();
        EXPECT_EQ(leer(argumentos, base, salida, errores), 2) << argumentos.join(u' ').toStdString();
        EXPECT_EQ(errores, mensaje + QStringLiteral("Uso: quorvel [--base FICHERO]\n"));
    }
}
