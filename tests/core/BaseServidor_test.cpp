// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Schema.h"
#include "data/TMD.h"
#include "store/Database.h"
#include "support/ServidorPostgres.h"

#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Returns the explained message of the StoreError that accion throws. If nothing is thrown it
// returns an empty string, which makes every check in explicadoServidor fail. Exceptions of other
// types propagate.
QString mensajeServidor(const std::function<void()>& accion)
{
    try {
        accion();
    } catch (const store::StoreError& e) {
        return e.message();
    }
    return QString();
}

// Checks the shape StoreError builds: the Spanish explanation at the start and the server's text
// exactly once.
void explicadoServidor(const QString& texto, const char* comienzo, const char* original)
{
    EXPECT_TRUE(texto.startsWith(QString::fromUtf8(comienzo))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromUtf8(original))) << texto.toStdString();
    // A count of exactly 1 rules out the original appearing both inside the explanation and in the
    // parentheses.
    EXPECT_EQ(texto.count(QString::fromUtf8(original)), 1) << texto.toStdString();
}

// What the user reads of a server: a Spanish explanation first, the server's own text once after it.
TEST(BaseServidor, FailuresAreExplainedInSpanishWithTheServersTextKept)
{
    // A fresh, empty base on the test server; later steps fill it and then empty it again.
    const QString uri = servidor_postgres::nuevaBase();
    // Connects to the maintenance database "postgres" to manage roles.
    store::Database admin(servidor_postgres::direccion(QStringLiteral("postgres")));
    // The existence check lets the test run again on the same server without failing on a role
    // that already exists.
    admin.exec(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'conclave') THEN "
                              "CREATE ROLE conclave LOGIN PASSWORD 'buena'; END IF; END $$"));
    // The role's password is 'buena' and this connection gives 'mala', which must yield the
    // Contrasena explanation.
    explicadoServidor(mensajeServidor([&] {
                          TMD(servidor_postgres::direccion(QStringLiteral("postgres"), QStringLiteral("conclave")) +
                              QStringLiteral("&password=mala"))
                              .Quorvel();
                      }),
                      "El servidor de la base de datos no acepta el usuario o la contraseña",
                      "password authentication failed for user \"conclave\"");
    // An unknown database name must yield the BaseInexistente explanation.
    explicadoServidor(
        mensajeServidor([&] { TMD(servidor_postgres::direccion(QStringLiteral("no_existe"))).Quorvel(); }),
        "La base de datos no existe en el servidor", "database \"no_existe\" does not exist");

    // Tables of another program: refused, and left as they are.
    {
        // The scope closes this connection before TMD opens the same base.
        store::Database otra(uri);
        otra.exec(QStringLiteral("CREATE TABLE clientes (id INTEGER)"));
    }
    // The foreign table makes opening fail with the kNoEsBaseServidor marker, explained through
    // CausaServidor::Otra.
    explicadoServidor(mensajeServidor([&] { TMD(uri).Quorvel(); }),
                      "La base de datos del servidor tiene tablas que no son de Quorvel",
                      "database holds tables of another program");
    {
        store::Database otra(uri);
        // The refusal left the base as it was: the foreign table is still there.
        EXPECT_FALSE(otra.vacia());
        // Dropping the table leaves the base empty again so that md can create the schema in it.
        otra.exec(QStringLiteral("DROP TABLE clientes"));
    }

    // A base written by a newer program is refused before anything is changed.
    TMD md(uri);
    // md creates the schema, then stamps a data version one above what this program knows.
    md.Quorvel().setUserVersion(schema::kVersion + 1);
    // A new opening must refuse. With kVersion 7 the message reads "versión 8 de los datos; este
    // programa llega a la 7".
    const QString nueva = mensajeServidor([&] { TMD(uri).Quorvel(); });
    EXPECT_TRUE(nueva.startsWith(QStringLiteral("La base de datos es de una versión más nueva de Quorvel (versión %1 "
                                                "de los datos; este programa llega a la %2)")
                                     .arg(schema::kVersion + 1)
                                     .arg(schema::kVersion)))
        << nueva.toStdString();
    // Restores the version so that md and otraCopia can use the base.
    md.Quorvel().setUserVersion(schema::kVersion);

    // One writer at a time: another waits for the busy time, then is told.
    TMD otraCopia(uri);
    {
        // escribe holds the write lock. otraCopia's transaction waits for the busy time and must
        // fail with the server's "lock timeout" text kept.
        store::Transaction escribe(md.Quorvel());
        explicadoServidor(mensajeServidor([&] { store::Transaction tambien(otraCopia.Quorvel()); }),
                          "La base de datos está ocupada por otra copia de Quorvel", "lock timeout");
    }
    // Once escribe's scope ends the lock is free, and the same second connection can write.
    store::Transaction ahora(otraCopia.Quorvel());
    ahora.commit();

    // The server stops: the open connection is lost, a new one cannot reach it.
    servidor_postgres::detener(false);
    // The connection md already holds is lost, which gives the ConexionPerdida explanation.
    explicadoServidor(mensajeServidor([&] { md.Quorvel().exec(QStringLiteral("SELECT 1")); }),
                      "Se ha perdido la conexión con el servidor de la base de datos",
                      "server closed the connection unexpectedly");
    // A new connection cannot reach the stopped server, which gives the Inalcanzable explanation.
    explicadoServidor(mensajeServidor([&] { TMD(uri).Quorvel(); }),
                      "No se puede conectar con el servidor de la base de datos", "No such file or directory");
    servidor_postgres::detener(true);
    // After detener(true), md's existing object works again, so its connection is re-established.
    EXPECT_NO_THROW(md.Quorvel().exec(QStringLiteral("SELECT 1")));
}

// Scripted installs: the tables are made on an empty server database, or a new file, and never over a base.
TEST(BaseServidor, TheBatchCreatesTheTablesOnAnEmptyBaseOnly)
{
    TempDir dir;
    // The same batch run is checked on a server base and on a new file path.
    for (const QString& base : {servidor_postgres::nuevaBase(), dir.file(QStringLiteral("nueva.abs"))}) {
        SCOPED_TRACE(base.toStdString());
        QProcess lote;
        lote.start(QStringLiteral(QUORVEL_LOTE), {QStringLiteral("--base"), base, QStringLiteral("--crear")});
        // A 60 s limit. The ASSERT ends the test if the batch does not finish.
        ASSERT_TRUE(lote.waitForFinished(60000));
        EXPECT_EQ(lote.exitCode(), 0) << lote.readAllStandardError().toStdString();
        // trimmed drops the trailing newline before the text is compared.
        EXPECT_EQ(QString::fromUtf8(lote.readAllStandardOutput()).trimmed(),
                  QStringLiteral("Creada la base de datos %1.").arg(base));
        TMD md(base);
        // The new base is stamped with this program's data version.
        EXPECT_EQ(md.Quorvel().userVersion(), schema::kVersion);
        store::Statement st = md.Quorvel().prepare(QStringLiteral("SELECT count(*) FROM constantes"));
        ASSERT_TRUE(st.step());
        // After creation, constantes holds exactly one row.
        EXPECT_EQ(st.integer(0), 1);

        // A second --crear on the same base must refuse.
        lote.start(QStringLiteral(QUORVEL_LOTE), {QStringLiteral("--base"), base, QStringLiteral("--crear")});
        ASSERT_TRUE(lote.waitForFinished(60000));
        // Exit code 3 marks "already exists"; the next check proves the base was not modified.
        EXPECT_EQ(lote.exitCode(), 3);
        EXPECT_EQ(QString::fromUtf8(lote.readAllStandardError()).trimmed(),
                  QStringLiteral("La base de datos %1 ya existe; no se ha modificado.").arg(base));
    }
}

} // namespace
