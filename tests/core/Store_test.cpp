// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/TMD.h"
#include "store/Database.h"
#include "support/Fixture.h"
#include "support/ServidorPostgres.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Hashes the file's whole content with SHA-256, so a test can compare its bytes before and after
// an attempt to open it. If the file cannot be opened, EXPECT_TRUE records a failure but the
// function still returns the hash of the empty read, so the calling loop keeps running.
QByteArray hashOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs once per engine. md is built from whatever base() returns, and db() gives the test md's
// Quorvel connection.
class StoreTest : public PruebaMotores
{
protected:
    // Members are initialised after the PruebaMotores base, so base() can rely on everything that
    // base sets up.
    TMD md{base()};
    // Every call goes through md.Quorvel(). The first call is the one that opens or creates the
    // store, and the next test depends on that.
    store::Database& db() { return md.Quorvel(); }
};
// Instantiates every TEST_P of StoreTest on both engines. Inside a test, enServidor() tells which
// engine it is running on.
QUORVEL_EN_LOS_DOS_MOTORES(StoreTest);

TEST_P(StoreTest, FirstAccessCreatesEncryptedFileWithSchemaAndSettingsRow)
{
    // Called only for its side effect, which is the store's first opening.
    db();
    // Only the file engine leaves a file under dir. The server run checks just the settings row.
    if (!enServidor()) {
        const QString path = dir.file(QStringLiteral("Quorvel.abs"));
        ASSERT_TRUE(QFile::exists(path));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // An unencrypted SQLite file starts with this header text. If the first 16 bytes do not
        // start with it, the file is not stored as plain SQLite.
        EXPECT_FALSE(f.read(16).startsWith("SQLite format 3"));
    }

    store::Statement st = db().prepare(QStringLiteral("SELECT count(*) FROM constantes"));
    ASSERT_TRUE(st.step());
    // A newly created store holds exactly one row in constantes.
    EXPECT_EQ(st.integer(0), 1);
}

TEST_P(StoreTest, NamesMatchWithoutRegardToCase)
{
    fixture::empresa(db(), QStringLiteral("ACME"), QStringLiteral("B1"), QStringLiteral("C1"));
    // The SQL spells the columns NomEmpresa and ID, but the reads below ask for NOMEMPRESA and id.
    // This shows that column lookup by name ignores case.
    store::Statement st = db().prepare(QStringLiteral("SELECT NomEmpresa, ID FROM Empresas WHERE Id = :par1"));
    st.bind(QStringLiteral(":par1"), 1);
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(QStringLiteral("NOMEMPRESA")), QStringLiteral("ACME"));
    EXPECT_EQ(st.integer(QStringLiteral("id")), 1);
    // Positional ? parameters are bound by a 1-based index. The test expects no centre row for
    // company 1.
    store::Statement c = db().prepare(QStringLiteral("SELECT * FROM Centros WHERE idEmpresa = ?"));
    c.bind(1, 1);
    EXPECT_FALSE(c.step());
}

TEST_P(StoreTest, TypedReadingAndParameters)
{
    fixture::festivo(db(), 0, QDate(2019, 5, 1), 0);
    store::Statement st =
        db().prepare(QStringLiteral("SELECT fecha, codreduc, NULL, 'x' FROM calendar WHERE fecha = ?"));
    // A QDate parameter matches the date column. The same column then reads back both as a QDate
    // and as its ISO text, 2019-05-01.
    st.bind(1, QDate(2019, 5, 1));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.date(0), QDate(2019, 5, 1));
    EXPECT_EQ(st.text(0), QStringLiteral("2019-05-01"));
    EXPECT_EQ(st.integer(1), 0);
    // NULL reads as null and as an invalid QDate. Reading NULL as an integer or boolean throws,
    // and so does reading the text 'x' as an integer, instead of returning a default.
    EXPECT_TRUE(st.isNull(2));
    EXPECT_FALSE(st.date(2).isValid());
    EXPECT_THROW(st.integer(2), store::ConversionError);
    EXPECT_THROW(st.boolean(2), store::ConversionError);
    EXPECT_THROW(st.integer(3), store::ConversionError);
    // An unknown column name is a StoreError, not a ConversionError.
    EXPECT_THROW(st.text(QStringLiteral("nope")), store::StoreError);
    st.reset();
    // A text compared with the integer column reads by value, as the join queries need.
    fixture::asignar(db(), 3, QStringLiteral("0101"));
    store::Statement u =
        db().prepare(QStringLiteral("SELECT count(*) FROM ubicatrabajador WHERE idtrabajador = :par1"));
    // The id is bound as the text "3" against the integer column idtrabajador. It still counts the
    // one row that fixture::asignar added.
    u.bind(QStringLiteral(":par1"), QStringLiteral("3"));
    ASSERT_TRUE(u.step());
    EXPECT_EQ(u.integer(0), 1);
}

TEST_P(StoreTest, StoreErrorsCarryTheStoresText)
{
    try {
        // The server checks a statement when it first runs.
        db().prepare(QStringLiteral("SELECT * FROM tabla_que_no_existe")).step();
        // step() returned without throwing, which means the error was never raised.
        FAIL();
    } catch (const store::StoreError& e) {
        // Each engine's own wording must survive in the message. PostgreSQL quotes the missing
        // relation's name, and SQLite says "no such table".
        EXPECT_TRUE(e.message().contains(enServidor() ? QStringLiteral("\"tabla_que_no_existe\" does not exist")
                                                      : QStringLiteral("no such table")))
            << e.message().toStdString();
    }
}

TEST_P(StoreTest, NewIdExistsOnlyAfterStoring)
{
    {
        // Leaving the block destroys tx without any commit being called.
        store::Transaction tx(db());
        fixture::empresa(db(), QStringLiteral("A"), QString(), QString());
        // Rolled back: the id is not kept.
    }
    store::Statement count = db().prepare(QStringLiteral("SELECT count(*) FROM empresas"));
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.integer(0), 0);
    // The count statement is reset before the next inserts run on the same connection.
    count.reset();
    const qint64 first = fixture::empresa(db(), QStringLiteral("B"), QString(), QString());
    const qint64 second = fixture::empresa(db(), QStringLiteral("C"), QString(), QString());
    EXPECT_GT(first, 0);
    // Two stores in a row get consecutive ids. Only first > 0 is asserted, not any particular
    // value.
    EXPECT_EQ(second, first + 1);
}

TEST_P(StoreTest, LongTextsAreCutToTheFieldWidth)
{
    // The centre name is 40 characters long, and the read below expects only 25 N's back.
    const auto c = fixture::centro(db(), 1, QStringLiteral("01"), QString(40, u'N'), 0);
    // The postcode is given six characters and comes back as 28001, which is five.
    db().prepare(QStringLiteral("UPDATE centros SET cp = ? WHERE id = ?"))
        .bindAll(QStringLiteral("280010"), c.id)
        .run();
    // "CCC" comes back as "CC" in tipojornada. The 35 é come back as 30, which would be 60 bytes
    // in UTF-8, so the cut counts characters, not bytes.
    const qint64 t = fixture::trabajador(db(), QStringLiteral("ÑÚÑEZ"), QString(), QString(), QStringLiteral("CCC"),
                                         QString(35, u'é'));
    store::Statement st = db().prepare(QStringLiteral("SELECT nomcentro, cp FROM centros WHERE id = ?"));
    st.bind(1, c.id);
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), QString(25, u'N'));
    EXPECT_EQ(st.text(1), QStringLiteral("28001"));
    store::Statement w = db().prepare(QStringLiteral("SELECT tipojornada, contrato FROM trabajadores WHERE id = ?"));
    w.bind(1, t);
    ASSERT_TRUE(w.step());
    EXPECT_EQ(w.text(0), QStringLiteral("CC"));
    EXPECT_EQ(w.text(1), QString(30, u'é'));
}

TEST(StoreOpen, FileThatCannotBeOpenedIsLeftUntouched)
{
    TempDir dir;
    const QString otra = dir.file(QStringLiteral("otra.abs"));
    {
        // Same schema, another password.
        store::Database db(otra);
        db.create();
        db.exec(QStringLiteral("CREATE TABLE t (a INTEGER)"));
        db.exec(QStringLiteral("PRAGMA rekey = 'otraclave'"));
    }
    // Five thousand 'x' bytes: no header of any kind.
    const QString basura = dir.file(QStringLiteral("basura.abs"));
    {
        QFile f(basura);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'x'));
    }
    // The first 1500 bytes of a real sample store, cut off mid-file.
    const QString truncada = dir.file(QStringLiteral("truncada.abs"));
    {
        // crearEjemplo fills a good store. Its file is then reached through rutaBaseDatos() and
        // copied in part.
        TMD buena(dir.file(QStringLiteral("buena.abs")));
        fixture::crearEjemplo(buena.Quorvel());
        QFile f(buena.rutaBaseDatos());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QFile t(truncada);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(f.read(1500));
    }
    // A zero-length file.
    const QString vacia = dir.file(QStringLiteral("vacia.abs"));
    {
        QFile f(vacia);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // For each of the four files, opening must throw and the hash must be the same afterwards. A
    // failed open must not write to, repair or initialise the file; for example, the empty file
    // must not become a new store.
    for (const QString& path : {otra, basura, truncada, vacia}) {
        // Tags every failure inside the loop with the path that caused it.
        SCOPED_TRACE(path.toStdString());
        const QByteArray before = hashOf(path);
        TMD md(path);
        EXPECT_THROW(md.Quorvel(), store::StoreError);
        EXPECT_EQ(hashOf(path), before);
    }
}

// What the user reads: a Spanish explanation first, the store's own text after it for support.
TEST(StoreOpen, FailuresAreExplainedInSpanishWithTheStoresTextKept)
{
    TempDir dir;
    // Runs the action and returns the StoreError's message. If nothing was thrown it returns an
    // empty string, which then fails every startsWith check.
    const auto mensaje = [](const std::function<void()>& accion) {
        try {
            accion();
        } catch (const store::StoreError& e) {
            return e.message();
        }
        return QString();
    };
    // A message counts as explained when it starts with the Spanish text and ends with the store's
    // text in parentheses, for example "... (unable to open database file)".
    const auto explicado = [](const QString& texto, const char* comienzo, const char* original) {
        EXPECT_TRUE(texto.startsWith(QString::fromUtf8(comienzo))) << texto.toStdString();
        EXPECT_TRUE(texto.endsWith(QStringLiteral(" (%1)").arg(QString::fromUtf8(original)))) << texto.toStdString();
    };

    const QString otra = dir.file(QStringLiteral("otra.abs"));
    {
        store::Database db(otra);
        db.create();
        db.exec(QStringLiteral("CREATE TABLE t (a INTEGER)"));
        db.exec(QStringLiteral("PRAGMA rekey = 'otraclave'"));
    }
    // SQLite's text for it changed: SQLCipher 4 (Debian 13) says only "file is not a database".
    const QString otraClave = mensaje([&] { TMD(otra).Quorvel(); });
    EXPECT_TRUE(otraClave.startsWith(
        QStringLiteral("El fichero no es una base de datos de Quorvel o está protegido con otra contraseña")))
        << otraClave.toStdString();
    // Either ending passes, because the original text differs between SQLCipher releases.
    EXPECT_TRUE(otraClave.endsWith(QStringLiteral(" (file is encrypted or is not a database)")) ||
                otraClave.endsWith(QStringLiteral(" (file is not a database)")))
        << otraClave.toStdString();

    // This store is made with the program's key but holds only table t. It can be read, but it is
    // refused as not being the program's database.
    const QString ajena = dir.file(QStringLiteral("ajena.abs"));
    {
        store::Database db(ajena);
        db.create();
        db.exec(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    }
    explicado(mensaje([&] { TMD(ajena).Quorvel(); }), "El fichero es una base de datos, pero no de Quorvel",
              "file is not a Quorvel database");

    // The folders in this path do not exist, so the file cannot be created.
    explicado(mensaje([&] { store::Database(dir.file(QStringLiteral("no/existe/Quorvel.abs"))).create(); }),
              "No se puede abrir el fichero de la base de datos", "unable to open database file");

    TMD md(dir.file(QStringLiteral("Quorvel.abs")));
    store::Database& db = md.Quorvel();
    // query_only makes the next write fail as a readonly database. It is switched back off
    // afterwards so the later steps can write.
    db.exec(QStringLiteral("PRAGMA query_only = 1"));
    explicado(mensaje([&] { db.exec(QStringLiteral("DELETE FROM empresas")); }),
              "No se puede escribir en la base de datos", "attempt to write a readonly database");
    db.exec(QStringLiteral("PRAGMA query_only = 0"));

    // Another copy in the middle of a write; this one does not wait.
    TMD otraCopia(md.rutaBaseDatos());
    // The other copy holds an exclusive lock until the ROLLBACK below, so even a read on db is
    // refused.
    otraCopia.Quorvel().exec(QStringLiteral("BEGIN EXCLUSIVE"));
    db.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    explicado(mensaje([&] { db.exec(QStringLiteral("SELECT count(*) FROM empresas")); }),
              "La base de datos está ocupada por otra copia de Quorvel", "database is locked");
    // The lock is released before the later steps, which need the database free.
    otraCopia.Quorvel().exec(QStringLiteral("ROLLBACK"));

    // A value over the store's size limit, and a folder where the store must write its journal.
    explicado(mensaje([&] { db.exec(QStringLiteral("SELECT zeroblob(2000000000)")); }),
              "El dato es demasiado grande para guardarlo en la base de datos", "string or blob too big");
    // A directory with the rollback journal's name stops the journal file from being created, so
    // the DELETE below fails with a disk I/O error.
    ASSERT_TRUE(QDir().mkpath(md.rutaBaseDatos() + QStringLiteral("-journal")));
    explicado(mensaje([&] { db.exec(QStringLiteral("DELETE FROM empresas")); }),
              "Ha fallado la lectura o la escritura en el disco", "disk I/O error");
    // Removing the folder lets the journal be created again.
    QDir().rmdir(md.rutaBaseDatos() + QStringLiteral("-journal"));

    // The code decides, whatever words a release of the store uses; without one, the text does.
    EXPECT_TRUE(store::explicarError(QStringLiteral("some other wording"), 13)
                    .startsWith(QStringLiteral("El disco de la base de datos está lleno")));
    EXPECT_TRUE(store::explicarError(QStringLiteral("database disk image is malformed"))
                    .startsWith(QStringLiteral("El fichero de la base de datos está dañado")));
    EXPECT_TRUE(store::explicarError(QStringLiteral("disk I/O error"))
                    .startsWith(QStringLiteral("Ha fallado la lectura o la escritura en el disco")));
    // Texts the user cannot act on stay as the store wrote them.
    EXPECT_EQ(store::explicarError(QStringLiteral("no such table: x")), QStringLiteral("no such table: x"));
}

// An empty fixture. It exists only so the test below can be instantiated on both engines.
class StoreConcurrency : public PruebaMotores
{
};
QUORVEL_EN_LOS_DOS_MOTORES(StoreConcurrency);

TEST_P(StoreConcurrency, TwoProcessesWritingLoseNoRow)
{
    const QString path = base();
    TMD md(path);
    // Opens the store once so it exists before the two writer processes start.
    md.Quorvel();
    QProcess a;
    QProcess b;
    const QString writer = QStringLiteral(QUORVEL_STORE_WRITER);
    // Two writer processes write to the same store at once. Each one is given its tag letter and a
    // count of 500.
    a.start(writer, {path, QStringLiteral("a"), QStringLiteral("500")});
    b.start(writer, {path, QStringLiteral("b"), QStringLiteral("500")});
    // Meanwhile this process writes too, as a third copy of the program would.
    for (int i = 0; i < 100; ++i) {
        md.Quorvel()
            .prepare(QStringLiteral("INSERT INTO Listado (e_nombre, mes) VALUES (?, '201905')"))
            .bind(1, QStringLiteral("c%1").arg(i))
            .run();
    }
    // Each writer gets up to two minutes. A timeout fails the test before the counts are checked.
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    // Groups rows by their first letter and counts the distinct names in each group. A lost insert
    // would show up as a count under 500 or under 100.
    store::Statement st = md.Quorvel().prepare(
        QStringLiteral("SELECT substr(e_nombre, 1, 1), count(DISTINCT e_nombre) FROM Listado GROUP BY 1 ORDER BY 1"));
    QStringList counts;
    while (st.step())
        counts << st.text(0) + QString::number(st.integer(1));
    EXPECT_EQ(counts, (QStringList{QStringLiteral("a500"), QStringLiteral("b500"), QStringLiteral("c100")}));
}

} // namespace

TEST_P(StoreTest, SpanishOrderAndAccentFreeSearchOnTheConnection)
{
    // A TEMP table exists only on this connection, so the ESPANOL collation and PLEGAR are tested
    // on the connection that defines them.
    db().exec(QStringLiteral("CREATE TEMP TABLE nombres (n TEXT)"));
    const QStringList mezclados = {QStringLiteral("OCAÑA"),   QStringLiteral("ÑORA"),    QStringLiteral("vidal"),
                                   QStringLiteral("NÚÑEZ"),   QStringLiteral("ÁLVAREZ"), QStringLiteral("NAVARRO"),
                                   QStringLiteral("BENÍTEZ"), QStringLiteral("alonso")};
    for (const QString& n : mezclados)
        db().prepare(QStringLiteral("INSERT INTO nombres VALUES (?)")).bind(1, n).run();

    QStringList orden;
    // Case is ignored in the order. Accented vowels sort with their plain letter, and Ñ is a
    // letter of its own after N, so the order is NAVARRO, NÚÑEZ, ÑORA.
    store::Statement st = db().prepare(QStringLiteral("SELECT n FROM nombres ORDER BY n COLLATE ESPANOL"));
    while (st.step())
        orden << st.text(0);
    EXPECT_EQ(orden, (QStringList{QStringLiteral("alonso"), QStringLiteral("ÁLVAREZ"), QStringLiteral("BENÍTEZ"),
                                  QStringLiteral("NAVARRO"), QStringLiteral("NÚÑEZ"), QStringLiteral("ÑORA"),
                                  QStringLiteral("OCAÑA"), QStringLiteral("vidal")}));

    // Case and accents are ignored; the text is a parameter, so quotes and wildcards match only themselves.
    const auto encontrados = [this](const QString& buscado) {
        store::Statement b =
            db().prepare(QStringLiteral("SELECT count(*) FROM nombres WHERE instr(PLEGAR(n), PLEGAR(:par1)) > 0"));
        b.bind(QStringLiteral(":par1"), buscado);
        // count(*) always yields one row, so the result of step() is not checked.
        b.step();
        return b.integer(0);
    };
    EXPECT_EQ(encontrados(QStringLiteral("nuñez")), 1);
    EXPECT_EQ(encontrados(QStringLiteral("NUNEZ")), 1);
    EXPECT_EQ(encontrados(QStringLiteral("Álv")), 1);
    EXPECT_EQ(encontrados(QStringLiteral("ocana")), 1);
    // Under LIKE, % and _ would match every name. As plain text searched with instr they match
    // none.
    EXPECT_EQ(encontrados(QStringLiteral("%")), 0);
    EXPECT_EQ(encontrados(QStringLiteral("_")), 0);
    // A quote-and-comment string is searched for as literal text and found nowhere.
    EXPECT_EQ(encontrados(QStringLiteral("\" OR 1=1 --")), 0);
}
