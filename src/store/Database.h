// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/StoreError.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

struct sqlite3;

namespace store {

class Statement;
class Motor;
class SentenciaMotor;

// The few statements each engine writes its own way, kept in one catalogue per engine.
enum class Sentencia {
    ExisteTabla,      // one row when the table named by the parameter exists (any case)
    CamposTabla,      // the fields of the table %1 (one of ours, quoted): position, name
    ColumnaId,        // what follows the quoted name of an id field
    ColumnaOrden,     // appended to the fields of a table without id, so that ORDER BY rowid keeps insertion order
    RecorteCampo,     // %1 field, %2 width: cuts one field
    RecorteSeparador, // between two of those
    RecorteTabla,     // %1 name for its objects, %2 table, %3 the cuts
    IndiceTemporal,   // %1 index, %2 table, %3 fields: an index on this connection's own copy of a work table
    Funciones,        // created with the schema: what the engine lacks of the file's functions
};

// Conversions shared by statements and in-memory rows; both throw ConversionError naming the field.
qint64 toInteger(const QVariant& value, const QString& field);
bool toBoolean(const QVariant& value, const QString& field);

// A base named by a server address rather than a file path.
bool esDireccionServidor(const QString& base);

// One connection to a base, opened at the first access and kept until destroyed: an encrypted database file,
// or a database on a PostgreSQL server named by its address (postgresql://usuario@servidor:5432/quorvel).
class Database
{
public:
    explicit Database(QString path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return m_path; }
    bool isOpen() const;
    // Opens the file with the fixed key and checks the key; a wrong key or a non-database throws.
    void open();
    // Creates the file when missing; never called on an existing file.
    void create();
    // True for a missing file, or a server database without any table: a new base is created there.
    bool vacia();
    // Throws the explained refusal of a base that holds tables but is not ours.
    [[noreturn]] void rechazarAjena();
    // A file stays readable by older copies; a server database written by a newer program is refused.
    void comprobarVersion(int versionPrograma);

    Statement prepare(const QString& sql);
    // Runs one or more statements that take no parameters.
    void exec(const QString& sql);
    qint64 lastInsertId();
    int changes();
    int userVersion();
    void setUserVersion(int version);
    QString sentencia(Sentencia nombre);

    // The file's own connection, for tests that register functions on it; null on a server.
    sqlite3* handle();
    Motor& motor();

private:
    QString m_path;
    std::unique_ptr<Motor> m_motor;
};

// A prepared statement. Parameters are positional (1-based) or named (":par1"); columns by index or by
// name without regard to case.
class Statement
{
public:
    Statement(Database& db, const QString& sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;

    Statement& bind(int index, const QVariant& value);
    Statement& bind(const QString& name, const QVariant& value);
    // Dates are bound as ISO text, booleans as 0/1, a null QVariant as NULL.
    template <typename... Args> Statement& bindAll(const Args&... args)
    {
        int i = 0;
        (bind(++i, QVariant::fromValue(args)), ...);
        return *this;
    }

    // Advances to the next row; false when done. Statements without rows run at the first step.
    bool step();
    // Runs a statement that returns no rows, then resets it for the next use.
    void run();
    void reset();
    // The first column of the only row: none when there is no row, or more than one (an answer that is not
    // one value is no answer).
    std::optional<qint64> unicoEntero();
    // Has the engine check the statement without running it: an unknown table, field or function throws.
    void comprobar();

    int columnCount() const;
    QString columnName(int index) const;
    int columnIndex(const QString& name) const; // -1 when absent

    bool isNull(int index) const;
    QString text(int index) const;
    qint64 integer(int index) const; // throws ConversionError on null or non-number
    bool boolean(int index) const;   // throws ConversionError on null
    QDate date(int index) const;     // invalid QDate on null
    QVariant value(int index) const;
    // The column as the store holds it, before any conversion: NULL, integer, real, text or blob. For text
    // and blobs `bytes` gives the stored bytes (UTF-8 for text), valid until the next step.
    enum class Tipo { Nulo, Entero, Real, Texto, Binario };
    Tipo tipo(int index) const;
    QByteArrayView bytes(int index) const;
    double real(int index) const;

    bool isNull(const QString& name) const { return isNull(column(name)); }
    QString text(const QString& name) const { return text(column(name)); }
    qint64 integer(const QString& name) const { return integer(column(name)); }
    bool boolean(const QString& name) const { return boolean(column(name)); }
    QDate date(const QString& name) const { return date(column(name)); }
    QVariant value(const QString& name) const { return value(column(name)); }

private:
    int column(const QString& name) const; // throws when absent

    std::unique_ptr<SentenciaMotor> m_impl;
};

// BEGIN IMMEDIATE on creation (on a server: the one writers' lock, waited for up to the busy time); rolls
// back unless committed. Inside another transaction it is a savepoint, so
// a store operation can be one step of a larger change that succeeds or fails as a whole.
class Transaction
{
public:
    enum class Alcance {
        Compartido,     // writes the shared file: BEGIN IMMEDIATE
        SoloTemporales, // writes only this connection's TEMP tables: a plain BEGIN takes no write lock on the file
    };
    explicit Transaction(Database& db, Alcance alcance = Alcance::Compartido);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& m_db;
    bool m_done = false;
    bool m_anidada = false;
};

// A deferred transaction that only reads the shared file (it may write this connection's TEMP tables): what
// it reads is one state of the file. Keep it short: while it lasts, another copy's write cannot commit.
class Lectura
{
public:
    explicit Lectura(Database& db);
    ~Lectura();
    Lectura(const Lectura&) = delete;
    Lectura& operator=(const Lectura&) = delete;
    void terminar();

private:
    Database& m_db;
    bool m_done = false;
};

} // namespace store
