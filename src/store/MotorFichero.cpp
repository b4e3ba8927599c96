// SPDX-License-Identifier: GPL-3.0-or-later
// The encrypted database file (SQLCipher).
#include "store/Motor.h"

#include "store/Espanol.h"
#include "store/Formato4.h"
#include "store/Key.h"

#include <QFileInfo>
#include <cstdlib>
#include <sqlite3.h>

namespace store {

namespace {

constexpr int kBusyTimeoutMs = 15000;

QString errorText(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// The code goes with the text, so that the message table does not depend on the store's wording.
int errorCode(sqlite3* db)
{
    return db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
}

QString textoDe(int longitud, const void* datos)
{
    // SQLite passes collation arguments as length-counted buffers that are not NUL-terminated, so
    // the length must be given to the conversion.
    return QString::fromUtf8(static_cast<const char*>(datos), longitud);
}

int colacionEspanol(void*, int longitudA, const void* a, int longitudB, const void* b)
{
    // SQLite uses only the sign of the result, negative, zero or positive, both to order rows and
    // to decide equality under this collation.
    return compararEspanol(textoDe(longitudA, a), textoDe(longitudB, b));
}

void funcionPlegar(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    // NULL in gives NULL out, so a folded comparison keeps SQL's null rules instead of matching an
    // empty string.
    if (sqlite3_value_type(argumentos[0]) == SQLITE_NULL) {
        sqlite3_result_null(contexto);
        return;
    }
    // The text is fetched before its byte count: the text call may convert a number to text, and
    // the count then refers to the converted form.
    const auto* texto = reinterpret_cast<const char*>(sqlite3_value_text(argumentos[0]));
    // A search folds six fields of every worker: no allocation per call.
    thread_local std::string plegado;
    // The buffer lives on between calls on the same thread, so it must be emptied first; it keeps
    // its capacity, which is what avoids the allocation.
    plegado.clear();
    plegarUtf8(texto, sqlite3_value_bytes(argumentos[0]), plegado);
    // SQLITE_TRANSIENT makes SQLite copy the result at once, which is needed because the next call
    // on this thread overwrites the buffer.
    sqlite3_result_text(contexto, plegado.data(), int(plegado.size()), SQLITE_TRANSIENT);
}

// A statement naming a collation or function the connection lacks fails, so both come with every connection.
int registrarEspanol(sqlite3* db)
{
    // Stops at the first failure and returns its code; abrir treats any code but SQLITE_OK as a
    // failed open.
    int rc = sqlite3_create_collation_v2(db, kColacionEspanol.toUtf8().constData(), SQLITE_UTF8, nullptr,
                                         colacionEspanol, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, kFuncionPlegar.toUtf8().constData(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                        nullptr, funcionPlegar, nullptr, nullptr, nullptr);
    return rc;
}

// Every copy of the program, on every release, shares one file, so it is kept in the format of the oldest
// supported SQLCipher (3.x). A 4.x library reads and writes that format with its compatibility setting.
enum class Formato {
    Compatible3,
    // SQLCipher 4's default format, tried only as a fallback for files already written in it.
    Propio4,
};

int versionPrincipal(sqlite3* db)
{
    int version = 0;
    sqlite3_exec(
        db, "PRAGMA cipher_version",
        [](void* destino, int, char** valores, char**) {
            // atoi reads the leading digits and stops at the first dot, so a version text
            // beginning "4." gives 4.
            if (valores[0])
                *static_cast<int*>(destino) = std::atoi(valores[0]);
            // Returning 0 lets sqlite3_exec go on; a nonzero value would abort it with
            // SQLITE_ABORT.
            return 0;
        },
        &version, nullptr);
    return version;
}

// Outcome of one open attempt. The handle can be non-null even when rc reports a failure, so
// whoever receives it must close it.
struct Apertura
{
    sqlite3* db = nullptr;
    int rc = SQLITE_OK;
    int version = 0;
};

Apertura abrir(const QByteArray& file, int flags, Formato formato)
{
    // Each step below runs only while rc is still SQLITE_OK, so rc ends up holding the first
    // failure and the version is read only after the key is set.
    Apertura a;
    // On most failures sqlite3_open_v2 still returns a handle, which is passed back for the caller
    // to close.
    a.rc = sqlite3_open_v2(file.constData(), &a.db, flags, nullptr);
    if (a.rc == SQLITE_OK) {
        const QByteArray key = databaseKey();
        a.rc = sqlite3_key(a.db, key.constData(), key.size());
    }
    if (a.rc == SQLITE_OK) {
        a.version = versionPrincipal(a.db);
        // Never cipher_migrate: that rewrites the file, and copies with SQLCipher 3 could no longer read it.
        if (a.version >= 4 && formato == Formato::Compatible3)
            a.rc = sqlite3_exec(a.db, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr);
    }
    if (a.rc == SQLITE_OK)
        a.rc = sqlite3_busy_timeout(a.db, kBusyTimeoutMs);
    if (a.rc == SQLITE_OK)
        a.rc = registrarEspanol(a.db);
    // Work tables are TEMP tables of the connection; in memory, their unencrypted rows never reach the disk.
    if (a.rc == SQLITE_OK)
        a.rc = sqlite3_exec(a.db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    // Every page read from the file is decrypted and checked: the default 2,000 small pages held less than the
    // workers of a large office, so each search read them all again. Another copy's write still clears it.
    if (a.rc == SQLITE_OK)
        a.rc = sqlite3_exec(a.db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
    // A wrong key only shows at the first real read.
    if (a.rc == SQLITE_OK)
        a.rc = sqlite3_exec(a.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    // On failure the caller owns a.db; sqlite3_close_v2 accepts a null handle.
    return a;
}

class SentenciaFichero;

// The connection opens lazily, on open() or on the first handle(). m_db is stored only after every
// step of abrir has succeeded, so a failed open leaves the object closed and the next call tries
// again.
class MotorFichero : public Motor
{
public:
    explicit MotorFichero(QString path) : m_path(std::move(path)) {}
    ~MotorFichero() override
    {
        // sqlite3_close_v2 defers the real close while statements are still unfinalized.
        if (m_db)
            sqlite3_close_v2(m_db);
    }
    bool isOpen() const override { return m_db != nullptr; }
    void open(bool mustExist) override
    {
        if (!m_db)
            openHandle(mustExist);
    }
    // Once a connection is open the store never counts as empty, even if the file holds no tables
    // yet.
    bool vacia() override { return !m_db && !QFileInfo::exists(m_path); }
    std::unique_ptr<SentenciaMotor> prepare(const QString& sql) override;
    void exec(const QString& sql) override
    {
        char* error = nullptr;
        // sqlite3_exec runs every statement in the text in turn and stops at the first error.
        const int rc = sqlite3_exec(handle(), sql.toUtf8().constData(), nullptr, nullptr, &error);
        if (rc != SQLITE_OK) {
            // The message allocated by sqlite3_exec is preferred and must be freed here, as
            // nothing else owns it.
            const QString message = error ? QString::fromUtf8(error) : errorText(m_db);
            sqlite3_free(error);
            throw StoreError(message, errorCode(m_db));
        }
    }
    // Rowid of the most recent successful INSERT on this connection; a failed insert leaves it
    // unchanged.
    qint64 lastInsertId() override { return sqlite3_last_insert_rowid(handle()); }
    int changes() override { return sqlite3_changes(handle()); }
    int userVersion() override
    {
        sqlite3_stmt* st = nullptr;
        int version = 0;
        // user_version is an integer kept in the file header; a new file reads 0.
        if (sqlite3_prepare_v2(handle(), "PRAGMA user_version", -1, &st, nullptr) != SQLITE_OK)
            throw StoreError(errorText(m_db), errorCode(m_db));
        if (sqlite3_step(st) == SQLITE_ROW)
            version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return version;
    }
    void setUserVersion(int version) override { exec(QStringLiteral("PRAGMA user_version = %1").arg(version)); }
    // Autocommit is off exactly while an explicit transaction is open.
    bool enTransaccion() override { return sqlite3_get_autocommit(handle()) == 0; }
    void empezar(Transaction::Alcance alcance) override
    {
        // BEGIN IMMEDIATE takes the write lock at once, waiting up to the busy timeout, so two
        // copies cannot both start writing and then fail on upgrading their locks; plain BEGIN
        // takes no lock until the first statement.
        exec(alcance == Transaction::Alcance::Compartido ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    }
    void empezarLectura() override
    {
        exec(QStringLiteral("BEGIN"));
        // A deferred transaction takes its snapshot at its first read, not at BEGIN.
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    }
    QString sentencia(Sentencia nombre) const override;
    sqlite3* handle() override
    {
        // mustExist is true here, so a use before an explicit open(false) fails on a missing file
        // instead of creating it.
        open(true);
        return m_db;
    }

private:
    void openHandle(bool mustExist);

    QString m_path;
    sqlite3* m_db = nullptr;
};

QString MotorFichero::sentencia(Sentencia nombre) const
{
    switch (nombre) {
    case Sentencia::ExisteTabla:
        // NOCASE because SQLite table names are case-insensitive.
        return QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
    case Sentencia::CamposTabla:
        return QStringLiteral("PRAGMA table_info(%1)");
    case Sentencia::ColumnaId:
        // AUTOINCREMENT keeps ids from being reused after the highest row is deleted.
        return QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    case Sentencia::ColumnaOrden:
    case Sentencia::Funciones:
        // Every SQLite table already has a rowid, and the collation and folding function come with
        // each connection from registrarEspanol, so neither needs a statement.
        return {};
    case Sentencia::RecorteCampo:
        // %1 is the column and %2 the maximum length; substr counts characters, not bytes.
        return QStringLiteral("%1 = substr(%1, 1, %2)");
    case Sentencia::RecorteSeparador:
        return QStringLiteral(", ");
    case Sentencia::RecorteTabla:
        // %1 prefixes the trigger names, %2 is the table and %3 the RecorteCampo assignments
        // joined by RecorteSeparador. The UPDATE inside the update trigger does not fire it again
        // while SQLite's recursive triggers stay at their default, off.
        return QStringLiteral("CREATE TRIGGER \"%1_insert\" AFTER INSERT ON %2 BEGIN UPDATE %2 SET %3 WHERE rowid = "
                              "NEW.rowid; END; CREATE TRIGGER \"%1_update\" AFTER UPDATE ON %2 BEGIN UPDATE %2 SET %3 "
                              "WHERE rowid = NEW.rowid; END");
    case Sentencia::IndiceTemporal:
        // Indexes on TEMP tables must live in the temp schema.
        return QStringLiteral("CREATE INDEX IF NOT EXISTS temp.%1 ON %2 (%3)");
    }
    return {};
}

class SentenciaFichero : public SentenciaMotor
{
public:
    // Owns m_stmt from preparation to finalization; copying is deleted so that it is finalized
    // exactly once.
    SentenciaFichero(sqlite3* db, const QString& sql) : m_db(db)
    {
        const QByteArray text = sql.toUtf8();
        // The length includes the terminating NUL, which lets SQLite skip copying the text; only
        // the first statement in it is compiled.
        if (sqlite3_prepare_v2(db, text.constData(), text.size() + 1, &m_stmt, nullptr) != SQLITE_OK)
            fail();
    }
    ~SentenciaFichero() override { sqlite3_finalize(m_stmt); }
    SentenciaFichero(const SentenciaFichero&) = delete;
    SentenciaFichero& operator=(const SentenciaFichero&) = delete;

    void bind(int index, const QVariant& value) override;
    int indiceParametro(const QString& name) const override
    {
        // Returns 0 when no parameter has that name; the name must include its prefix, such as
        // ':'.
        return sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData());
    }
    bool step() override
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE) {
            // Releases the read lock at once so that other copies can write.
            sqlite3_reset(m_stmt);
            return false;
        }
        // Message and code are read before the reset, so they describe the failed step.
        const QString message = errorText(m_db);
        const int code = errorCode(m_db);
        sqlite3_reset(m_stmt);
        throw StoreError(message, code);
    }
    // Bindings survive a reset, so the statement can run again with the same values.
    void reset() override { sqlite3_reset(m_stmt); }
    void comprobar() override {} // prepared already
    int columnCount() const override { return sqlite3_column_count(m_stmt); }
    QString columnName(int index) const override { return QString::fromUtf8(sqlite3_column_name(m_stmt, index)); }
    Statement::Tipo tipo(int index) const override
    {
        // The storage class belongs to the current row's value and may change from row to row;
        // SQLITE_TEXT takes the default branch.
        switch (sqlite3_column_type(m_stmt, index)) {
        case SQLITE_INTEGER:
            return Statement::Tipo::Entero;
        case SQLITE_FLOAT:
            return Statement::Tipo::Real;
        case SQLITE_NULL:
            return Statement::Tipo::Nulo;
        case SQLITE_BLOB:
            return Statement::Tipo::Binario;
        default:
            return Statement::Tipo::Texto;
        }
    }
    QByteArrayView bytes(int index) const override
    {
        // The text call comes first: it may convert the value, and the length is that of the result.
        const auto* data = sqlite3_column_type(m_stmt, index) == SQLITE_BLOB
                               ? static_cast<const char*>(sqlite3_column_blob(m_stmt, index))
                               : reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
        // A null pointer means SQL NULL or a zero-length blob, both given as an empty view. The
        // view is valid only until the next step, reset or conversion of that column.
        return data ? QByteArrayView(data, sqlite3_column_bytes(m_stmt, index)) : QByteArrayView();
    }
    double real(int index) const override { return sqlite3_column_double(m_stmt, index); }
    qint64 entero(int index) const override { return sqlite3_column_int64(m_stmt, index); }
    QString text(int index) const override
    {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
        return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, index)) : QString();
    }

private:
    // The extended code comes with the message, e.g. SQLITE_RANGE for an index that names no
    // parameter.
    [[noreturn]] void fail() const { throw StoreError(errorText(m_db), errorCode(m_db)); }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// Indices are 1-based. NULL and invalid variants bind SQL NULL, integer types and bool are widened
// to 64 bits, dates become YYYY-MM-DD text, byte arrays go as blobs and anything else as its
// string form.
void SentenciaFichero::bind(int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (value.isNull() || !value.isValid()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QDate: {
            const QByteArray iso = value.toDate().toString(Qt::ISODate).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the value, since the local array is destroyed at
            // the end of the case.
            rc = sqlite3_bind_text(m_stmt, index, iso.constData(), iso.size(), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(m_stmt, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        fail();
}

std::unique_ptr<SentenciaMotor> MotorFichero::prepare(const QString& sql)
{
    // handle() opens the connection first when needed, so a statement can be prepared on a fresh
    // object.
    return std::make_unique<SentenciaFichero>(handle(), sql);
}

void MotorFichero::openHandle(bool mustExist)
{
    // A relative path is resolved against the working directory at the moment of opening.
    const QByteArray file = QFileInfo(m_path).absoluteFilePath().toUtf8();
    // FULLMUTEX serializes all use of the connection, so it may be shared between threads.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    if (!mustExist)
        flags |= SQLITE_OPEN_CREATE;
    Apertura a = abrir(file, flags, Formato::Compatible3);
    // A file written in SQLCipher 4's own format, by a build made before the shared format, still opens.
    if (a.rc == SQLITE_NOTADB && a.version >= 4) {
        const QString primerError = errorText(a.db);
        sqlite3_close_v2(a.db);
        // Creation is dropped because the file is known to exist.
        a = abrir(file, flags & ~SQLITE_OPEN_CREATE, Formato::Propio4);
        if (a.rc == SQLITE_NOTADB) {
            sqlite3_close_v2(a.db);
            // When both formats fail, the first attempt's message is reported.
            throw StoreError(primerError, SQLITE_NOTADB);
        }
    }
    // A 3.x library cannot read the 4 format at all; esFormatoSqlcipher4 checks the file with the
    // key, and a separate error tells that case apart from a wrong key.
    if (a.rc == SQLITE_NOTADB && a.version > 0 && a.version < 4 && esFormatoSqlcipher4(m_path, databaseKey())) {
        sqlite3_close_v2(a.db);
        throw StoreError(kFormatoSqlcipher4);
    }
    if (a.rc != SQLITE_OK) {
        const QString message = errorText(a.db);
        // Without a handle, the code abrir returned is reported unchanged.
        const int code = a.db ? errorCode(a.db) : a.rc;
        sqlite3_close_v2(a.db);
        throw StoreError(message, code);
    }
    m_db = a.db;
}

} // namespace

std::unique_ptr<Motor> crearMotorFichero(const QString& path)
{
    // No file is touched until the first open or handle().
    return std::make_unique<MotorFichero>(path);
}

} // namespace store
