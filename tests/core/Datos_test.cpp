// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Constantes.h"
#include "data/TMD.h"
#include "store/Database.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Mixed case, hyphens, underscores and dots inside the local part, and several domain labels, all
// pass.
TEST(EmailValido, AcceptsPlainAddresses)
{
    EXPECT_TRUE(TMD::emailValido(QStringLiteral("nominas@empresa.es")));
    EXPECT_TRUE(TMD::emailValido(QStringLiteral("Ana.Perez-Gil_2@Mail.Empresa.COM")));
    EXPECT_TRUE(TMD::emailValido(QStringLiteral("a-b@x-y.b-c.es")));
    EXPECT_TRUE(TMD::emailValido(QStringLiteral("a@b.es")));
}

TEST(EmailValido, RefusesWhatTheRulesRefuse)
{
    // Each address is refused for a different reason, and the streamed address names the case that
    // failed in the test output.
    for (const char* address : {"", "sin-arroba.es", "a..b@empresa.es", "a@empresa..es", "a@b.c", "a@abc",
                                "a@empresa.e", "a@.empresa.es", "a@empresa.es.", "a@empresa", "josé@empresa.es",
                                "a+b@empresa.es", "a b@empresa.es", "a@b@empresa.es", "a@empresa.es ", "a@ñu.es",
                                // No one to deliver to, a dot at an edge of the local part, a label that a
                                // host name cannot have.
                                "@empresa.es", "@b.mm", ".@b.mm", ".a@b.mm", "a.@b.mm", ".-m@b-.-m", "a@-b.es",
                                "a@b-.es", "a@b.-es", "a@b.es-"}) {
        // The strings are read as UTF-8 so that "josé" and "ñu" arrive as non-ASCII characters
        // rather than as stray bytes.
        EXPECT_FALSE(TMD::emailValido(QString::fromUtf8(address))) << address;
    }
}

TEST(EmailValido, CharacterTest)
{
    // An empty string passes the character check, so the refusal of "" in emailValido comes from
    // one of its other rules.
    EXPECT_TRUE(TMD::caracteresValidos(QString()));
    EXPECT_TRUE(TMD::caracteresValidos(QStringLiteral("aZ09-._")));
    EXPECT_FALSE(TMD::caracteresValidos(QStringLiteral("a@b")));
    // Accented letters fail, so only ASCII letters count as valid here.
    EXPECT_FALSE(TMD::caracteresValidos(QStringLiteral("\u00e1")));
}

TEST(DataModule, StartsWithItsInitialValuesAndNoConnection)
{
    // Each test gets its own folder, so no database file is shared between tests.
    TempDir dir;
    TMD md(dir.file(QStringLiteral("Quorvel.abs")));
    EXPECT_FALSE(md.Multiempresa);
    EXPECT_FALSE(md.Calenxcentros);
    EXPECT_TRUE(md.VerHoras);
    EXPECT_FALSE(md.CorreoOK);
    EXPECT_EQ(md.IdEmpresaActiva, 0);
    // Building TMD opens nothing. The file appears only when the database is first reached through
    // Quorvel().
    EXPECT_FALSE(QFile::exists(md.rutaBaseDatos())); // created at the first access only
    EXPECT_TRUE(TMD::rutaPorDefecto().endsWith(QStringLiteral("/Quorvel.abs")));
}

class SettingsTest : public ::testing::Test
{
protected:
    TempDir dir;
    // Members are built in declaration order and destroyed in reverse, so dir exists before md
    // takes a path inside it and outlives md.
    TMD md{dir.file(QStringLiteral("Quorvel.abs"))};
    store::Database& db() { return md.Quorvel(); }
};

TEST_F(SettingsTest, NewDatabaseHasSensibleDefaults)
{
    // A newly created database already holds one settings row with these defaults, read through
    // the first Quorvel() call.
    const Constantes c = leerConstantes(db());
    EXPECT_EQ(c.empresa, 0);
    EXPECT_FALSE(c.eOK);
    EXPECT_TRUE(c.VerHoras);
    EXPECT_TRUE(c.generarPDF);
    EXPECT_FALSE(c.impresora);
    // Stored relative, so the file and its folder can move together; used beside the database file.
    EXPECT_EQ(c.RutaPDF, QStringLiteral("PDF"));
    // A relative RutaPDF is resolved against the folder of the database file. Here "PDF" becomes
    // <dir>/PDF.
    EXPECT_EQ(rutaPdfResuelta(md.rutaBaseDatos(), c.RutaPDF), QDir(dir.path()).filePath(QStringLiteral("PDF")));
    EXPECT_TRUE(c.eHost.isEmpty());
    EXPECT_TRUE(c.eUsuario.isEmpty());
    EXPECT_TRUE(c.ePassword.isEmpty());
}

TEST_F(SettingsTest, WrittenRowReadsBack)
{
    Constantes c = leerConstantes(db());
    c.empresa = 2;
    c.sabados = false;
    c.autocentros = true;
    c.eOK = true;
    c.RutaPDF = QStringLiteral("/srv/nóminas/pdf");
    c.eHost = QStringLiteral("smtp.example.com");
    c.ePuerto = QStringLiteral("465");
    c.ePassword = QStringLiteral("contraseña");
    // Non-ASCII text in the path and password must survive the write and read unchanged.
    grabarConstantes(db(), c);
    const Constantes leida = leerConstantes(db());
    EXPECT_EQ(leida.empresa, 2);
    EXPECT_FALSE(leida.sabados);
    EXPECT_TRUE(leida.autocentros);
    EXPECT_TRUE(leida.eOK);
    EXPECT_EQ(leida.RutaPDF, c.RutaPDF);
    EXPECT_EQ(leida.ePuerto, c.ePuerto);
    EXPECT_EQ(leida.ePassword, c.ePassword);
}

TEST_F(SettingsTest, FieldNamesInAnyCase)
{
    // The SQL uses lower-case column names, and "e-ok" needs quoting because of its hyphen. The
    // lookups below then use other cases.
    db().exec(QStringLiteral("UPDATE constantes SET \"e-ok\" = 1, generarpdf = 0, rutapdf = 'D:\\Hojas'"));
    const FilaConstantes fila(db());
    // Field lookup ignores case, so "E-OK" finds the column e-ok.
    EXPECT_TRUE(fila.logico(QStringLiteral("E-OK")));
    EXPECT_FALSE(fila.logico(QStringLiteral("GenerarPDF")));
    EXPECT_EQ(fila.texto(QStringLiteral("RUTAPDF")), QStringLiteral("D:\\Hojas"));
    EXPECT_EQ(fila.texto(QStringLiteral("rutapdf")), QStringLiteral("D:\\Hojas"));
}

TEST_F(SettingsTest, EmptyBooleanOrIntegerFailsWithConversionError)
{
    db().exec(QStringLiteral("UPDATE constantes SET festivos = NULL"));
    try {
        // A NULL in a boolean field is an error, not false, and the message names the field.
        leerConstantes(db());
        FAIL() << "expected a conversion error";
    } catch (const store::ConversionError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("festivos")));
    }
    // The fields before it were readable: a load reads in order and stops at the empty one.
    const FilaConstantes fila(db());
    EXPECT_TRUE(fila.logico(QStringLiteral("domingos")));
    // Reading field by field, domingos still reads while festivos throws. This shows that reading
    // order decides where a load stops.
    EXPECT_THROW(fila.logico(QStringLiteral("festivos")), store::ConversionError);

    db().exec(QStringLiteral("UPDATE constantes SET festivos = 1, empresa = NULL"));
    EXPECT_THROW(leerConstantes(db()), store::ConversionError);
    // An empty folder is just an empty text.
    db().exec(QStringLiteral("UPDATE constantes SET empresa = -1, RutaPDF = NULL"));
    EXPECT_EQ(leerConstantes(db()).RutaPDF, QString());
    EXPECT_EQ(leerConstantes(db()).empresa, -1);
}

TEST_F(SettingsTest, MissingRowIsReported)
{
    db().exec(QStringLiteral("DELETE FROM constantes"));
    // Both reading and writing require the single settings row. Writing does not create the row
    // when it is missing.
    EXPECT_THROW(FilaConstantes{db()}, store::StoreError);
    EXPECT_THROW(grabarConstantes(db(), Constantes{}), store::StoreError);
}

} // namespace

// A portable copy keeps its file beside the program; an installed one, whose folder the user cannot write,
// keeps it in the user's data folder, created for it.
TEST(RutaPorDefecto, BesideTheProgramWhenItsFolderIsWritableElseInTheUsersDataFolder)
{
    TempDir dir;
    const QString programa = dir.file(QStringLiteral("programa"));
    const QString datos = dir.file(QStringLiteral("casa/.local/share/Quorvel"));
    // The program folder now exists and the test user can write to it, so the file goes beside it.
    ASSERT_TRUE(QDir().mkpath(programa));
    EXPECT_EQ(TMD::rutaPorDefecto(programa, datos), programa + QStringLiteral("/Quorvel.abs"));
    // The user data folder is created only when it is needed.
    EXPECT_FALSE(QFileInfo::exists(datos));

    const QString sinCarpeta = dir.file(QStringLiteral("no-existe"));
    // A program folder that does not exist counts as unwritable, so the path falls back to the
    // data folder. That folder is created on the way.
    EXPECT_EQ(TMD::rutaPorDefecto(sinCarpeta, datos), datos + QStringLiteral("/Quorvel.abs"));
    EXPECT_TRUE(QFileInfo(datos).isDir());

    // Root writes anywhere, so the read-only case is only checked for an ordinary user.
    if (geteuid() != 0) {
        // With only read and execute left for the owner, the program folder is no longer writable,
        // which forces the fallback.
        ASSERT_TRUE(QFile::setPermissions(programa, QFile::ReadOwner | QFile::ExeOwner));
        EXPECT_EQ(TMD::rutaPorDefecto(programa, datos), datos + QStringLiteral("/Quorvel.abs"));
        QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}
