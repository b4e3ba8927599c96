// SPDX-License-Identifier: GPL-3.0-or-later
// A database on a PostgreSQL server, through libpq. The program's statements are written for the file; what
// the server spells differently is settled here, as each statement is prepared.
#include "store/Espanol.h"
#include "store/Motor.h"

#include <QHash>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <vector>

namespace store {

namespace {

// The same 15 s as the file's busy timeout, passed to lock_timeout, which counts milliseconds.
constexpr int kEsperaEscritoresMs = 15000;
// The one writers' lock of a database, held by the transaction that writes the shared tables.
constexpr qint64 kCerrojoEscritores = 0x51756f7276656c;

// The translated statement with its parameter bookkeeping; parametros is the highest $n handed
// out.
struct Traduccion
{
    QByteArray sql;
    QHash<QString, int> nombres; // ":par1" -> $n
    int parametros = 0;
};

// Letters and digits of any script count, so identifiers with accented letters are scanned as one
// word.
bool letra(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Placeholders become $n (a named one keeps its number wherever it is repeated); quoted names without a hyphen
// are folded to lower case, as the server folds the unquoted ones; `temp.` names this connection's own tables
// and `main.` the shared ones; the Spanish order puts empty fields first, as the file does.
Traduccion traducir(const QString& sql)
{
    // One pass from left to right; each branch consumes a whole token, so text inside quotes is
    // never taken for a placeholder or a keyword.
    Traduccion t;
    QString out;
    out.reserve(sql.size() + 16);
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        // A single-quoted literal is copied as it is; a doubled '' splits into two literals that
        // are copied back to back, with the same result. An unterminated quote copies to the end.
        if (c == u'\'') {
            const qsizetype fin = sql.indexOf(u'\'', i + 1);
            const qsizetype hasta = fin < 0 ? n : fin + 1;
            out += QStringView(sql).mid(i, hasta - i);
            i = hasta;
        } else if (c == u'"') {
            // E.g. "Empleados" becomes "empleados", the name the server gives an unquoted
            // Empleados; a name with a hyphen, such as the ICU collation "und-x-icu", is kept.
            const qsizetype fin = sql.indexOf(u'"', i + 1);
            const qsizetype hasta = fin < 0 ? n : fin + 1;
            const QString nombre = sql.mid(i, hasta - i);
            out += nombre.contains(u'-') ? nombre : nombre.toLower();
            i = hasta;
        } else if (c == u'?') {
            // Positional placeholders are numbered in order: "a = ? AND b = ?" becomes "a = $1 AND
            // b = $2"; they share one counter with named ones.
            out += QStringLiteral("$%1").arg(++t.parametros);
            ++i;
        } else if (c == u':' && i + 1 < n && sql.at(i + 1).isLetter() && (i == 0 || sql.at(i - 1) != u':')) {
            qsizetype fin = i + 1;
            while (fin < n && letra(sql.at(fin)))
                ++fin;
            const QString nombre = sql.mid(i, fin - i);
            auto it = t.nombres.constFind(nombre);
            if (it == t.nombres.constEnd())
                it = t.nombres.insert(nombre, ++t.parametros);
            out += QStringLiteral("$%1").arg(*it);
            i = fin;
        } else if (letra(c) && (i == 0 || !letra(sql.at(i - 1)))) {
            qsizetype fin = i;
            while (fin < n && letra(sql.at(fin)))
                ++fin;
            const QStringView palabra = QStringView(sql).mid(i, fin - i);
            if (palabra.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0 && fin < n && sql.at(fin) == u'.')
                out += QLatin1String("pg_temp");
            else if (palabra.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0 && fin < n && sql.at(fin) == u'.')
                out += QLatin1String("public");
            else if (palabra.compare(QLatin1String("char"), Qt::CaseInsensitive) == 0 && fin < n && sql.at(fin) == u'(')
                out += QLatin1String("chr"); // the character of a code
            else if (palabra.compare(kColacionEspanol, Qt::CaseInsensitive) == 0 &&
                     out.trimmed().endsWith(QLatin1String("COLLATE"), Qt::CaseInsensitive))
                out += QLatin1String("espanol NULLS FIRST");
            else
                out += palabra;
            i = fin;
        } else {
            out += c;
            ++i;
        }
    }
    // libpq takes the statement as UTF-8.
    t.sql = out.toUtf8();
    return t;
}

CausaServidor causaConexion(const QString& texto, const char* sqlstate)
{
    // A null SQLSTATE, as from conectar, matches none of the codes, and the English message text
    // decides.
    const QByteArray estado(sqlstate ? sqlstate : "");
    // The order matters: a text that mentions both a password and a certificate counts as a
    // password failure.
    if (estado == "28P01" || texto.contains(QLatin1String("password authentication failed")) ||
        texto.contains(QLatin1String("no password supplied")))
        return CausaServidor::Contrasena;
    if (estado == "3D000" ||
        (texto.contains(QLatin1String("database \"")) && texto.contains(QLatin1String("does not exist"))))
        return CausaServidor::BaseInexistente;
    if (texto.contains(QLatin1String("certificate")) || texto.contains(QLatin1String("does not match host name")))
        return CausaServidor::Certificado;
    if (estado == "42501" || estado == "28000")
        return CausaServidor::Permiso;
    return CausaServidor::Inalcanzable;
}

CausaServidor causaSentencia(const QByteArray& estado)
{
    // lock_timeout expiring raises 55P03, so a writer that waited too long for the writers' lock
    // is reported as Bloqueada.
    if (estado == "55P03" || estado == "57014" || estado == "40P01" || estado == "40001")
        return CausaServidor::Bloqueada;
    if (estado == "53100")
        return CausaServidor::DiscoLleno;
    if (estado == "53200")
        return CausaServidor::Memoria;
    if (estado == "42501")
        return CausaServidor::Permiso;
    // Every SQLSTATE of class 08 is a connection exception, hence the prefix test.
    if (estado.startsWith("08") || estado == "57P01" || estado == "57P02" || estado == "57P03")
        return CausaServidor::ConexionPerdida;
    return CausaServidor::Otra;
}

class MotorServidor;

// The SQL is translated once, at construction; bound values wait as text until step sends them all
// with PQexecParams and buffers the whole result, whose rows m_fila then walks. m_desc holds only
// the column description, for use before any execution.
class SentenciaServidor : public SentenciaMotor
{
public:
    SentenciaServidor(MotorServidor& motor, const QString& sql);
    ~SentenciaServidor() override
    {
        // PQclear accepts null, so an unexecuted statement is freed without checks.
        PQclear(m_res);
        PQclear(m_desc);
    }
    SentenciaServidor(const SentenciaServidor&) = delete;
    SentenciaServidor& operator=(const SentenciaServidor&) = delete;

    void bind(int index, const QVariant& value) override;
    // Returns 0 for an unknown name, as SQLite does; the name must be written with its colon.
    int indiceParametro(const QString& name) const override { return m_t.nombres.value(name, 0); }
    bool step() override;
    void reset() override
    {
        // The bindings stay; the next step runs the statement again with them.
        PQclear(m_res);
        m_res = nullptr;
    }
    // Preparing on the server checks the statement without running it.
    void comprobar() override { describir(); }
    int columnCount() const override { return PQnfields(resultado()); }
    QString columnName(int index) const override { return QString::fromUtf8(PQfname(resultado(), index)); }
    Statement::Tipo tipo(int index) const override;
    QByteArrayView bytes(int index) const override;
    // libpq returns an empty string for NULL, which strtod reads as 0.
    double real(int index) const override { return std::strtod(PQgetvalue(m_res, m_fila, index), nullptr); }
    qint64 entero(int index) const override
    {
        const char* v = PQgetvalue(m_res, m_fila, index);
        if (PQftype(m_res, index) == 16) // boolean
            return *v == 't' ? 1 : 0;
        return std::strtoll(v, nullptr, 10);
    }
    QString text(int index) const override
    {
        if (!m_res || PQgetisnull(m_res, m_fila, index))
            return {};
        if (PQftype(m_res, index) == 17)
            return QString::fromUtf8(bytes(index));
        return QString::fromUtf8(PQgetvalue(m_res, m_fila, index), PQgetlength(m_res, m_fila, index));
    }

private:
    PGresult* resultado() const
    {
        if (m_res)
            return m_res;
        // describir only fills a cache, which is why it may be called from this const accessor.
        const_cast<SentenciaServidor*>(this)->describir();
        return m_desc;
    }
    void describir();

    MotorServidor& m_motor;
    Traduccion m_t;
    std::vector<QByteArray> m_valores;
    // Starts all true, so a parameter never bound is sent as NULL.
    std::vector<bool> m_nulos;
    // 0 is text, 1 binary; only byte arrays use binary.
    std::vector<int> m_formatos;
    PGresult* m_res = nullptr;
    PGresult* m_desc = nullptr;
    // -1 before the first row; step advances it before each read.
    int m_fila = -1;
    // Holds the decoded bytes that bytes() returns a view into, until its next call on this
    // statement.
    mutable QByteArray m_binario;
};

// One libpq connection opened lazily. m_perdida marks a connection to be made again at the next
// conexion(), and m_cambios keeps the row count of the last INSERT, UPDATE or DELETE.
class MotorServidor : public Motor
{
public:
    explicit MotorServidor(QString uri) : m_uri(std::move(uri)) {}
    ~MotorServidor() override { PQfinish(m_conn); }

    bool isOpen() const override { return m_conn != nullptr; }
    // The argument is ignored: the server database must already exist, and nothing here creates
    // it.
    void open(bool) override
    {
        if (!m_conn)
            conectar();
    }
    bool vacia() override
    {
        open(false);
        SentenciaServidor st(*this, QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = "
                                                   "current_schema()"));
        // An empty current schema counts as an empty store; count(*) arrives as bigint, read
        // through entero.
        return st.step() && st.entero(0) == 0;
    }
    std::unique_ptr<SentenciaMotor> prepare(const QString& sql) override
    {
        open(true);
        return std::make_unique<SentenciaServidor>(*this, sql);
    }
    void exec(const QString& sql) override
    {
        // PQexec accepts several statements separated by semicolons; an error stops the rest and
        // comprobar throws it.
        PGresult* r = PQexec(conexion(), traducir(sql).sql.constData());
        comprobar(r);
        PQclear(r);
    }
    qint64 lastInsertId() override
    {
        // lastval is the value last drawn from any sequence in this session, identity columns
        // included; before any, the server reports an error, which step throws.
        SentenciaServidor st(*this, QStringLiteral("SELECT lastval()"));
        return st.step() ? st.entero(0) : 0;
    }
    int changes() override { return m_cambios; }
    int userVersion() override
    {
        // A database without our version table is one the program has not made (yet).
        SentenciaServidor existe(*this, QStringLiteral("SELECT to_regclass('quorvel_version') IS NOT NULL"));
        if (!existe.step() || existe.entero(0) == 0)
            return 0;
        existe.reset();
        SentenciaServidor st(*this, QStringLiteral("SELECT max(version) FROM quorvel_version"));
        // max over an empty table is NULL, which gives 0.
        return st.step() && st.tipo(0) != Statement::Tipo::Nulo ? int(st.entero(0)) : 0;
    }
    void setUserVersion(int version) override
    {
        // Sent as one text, the three statements run in a single implicit transaction when none is
        // open, so other sessions never see the table empty or with two rows.
        exec(QStringLiteral("CREATE TABLE IF NOT EXISTS quorvel_version (version INTEGER NOT NULL); DELETE FROM "
                            "quorvel_version; INSERT INTO quorvel_version (version) VALUES (%1)")
                 .arg(version));
    }
    // A transaction in the failed state also counts as open.
    bool enTransaccion() override { return PQtransactionStatus(conexion()) != PQTRANS_IDLE; }
    void empezar(Transaction::Alcance alcance) override
    {
        // A transaction that touches only its own temporary tables needs no writers' lock.
        if (alcance == Transaction::Alcance::SoloTemporales) {
            exec(QStringLiteral("BEGIN"));
            return;
        }
        // One writer at a time, as the file's BEGIN IMMEDIATE: the others wait for the lock up to the busy time.
        try {
            // SET LOCAL and the advisory lock both end at COMMIT or ROLLBACK, so nothing has to
            // release the lock.
            exec(QStringLiteral("BEGIN; SET LOCAL lock_timeout = %1; SELECT pg_advisory_xact_lock(%2)")
                     .arg(kEsperaEscritoresMs)
                     .arg(kCerrojoEscritores));
        } catch (const StoreError&) {
            // A failure inside the batch leaves a transaction in the failed state; the ROLLBACK
            // clears it so the connection stays usable. It uses m_conn directly, so no
            // reconnection is attempted, and its result is discarded.
            PQclear(PQexec(m_conn, "ROLLBACK"));
            throw;
        }
    }
    // One state of the database for the whole reading. Not READ ONLY: a reading may make this connection's
    // work tables, and the server refuses any CREATE, even of a TEMP table, in a read-only transaction.
    void empezarLectura() override { exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ")); }
    QString sentencia(Sentencia nombre) const override;

    PGconn* conexion()
    {
        open(true);
        // A connection lost between two transactions is made again; within one, the loss is the caller's error.
        if (PQstatus(m_conn) == CONNECTION_BAD || m_perdida) {
            m_perdida = false;
            // PQreset reopens with the same parameters; temporary tables and session settings of
            // the lost connection are gone.
            PQreset(m_conn);
            if (PQstatus(m_conn) != CONNECTION_OK)
                throw StoreError(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed(), CausaServidor::Inalcanzable);
        }
        return m_conn;
    }
    // Throws the explained error unless `r` is a success; keeps the count of changed rows.
    void comprobar(PGresult* r)
    {
        // A null result from libpq reads as PGRES_FATAL_ERROR and takes the error path.
        const ExecStatusType estado = PQresultStatus(r);
        if (estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK) {
            const char* orden = PQcmdStatus(r);
            // Only these three commands update the count; any other success leaves the previous
            // value. For INSERT, PQcmdTuples yields the row count, not the oid.
            if (std::strncmp(orden, "INSERT", 6) == 0 || std::strncmp(orden, "UPDATE", 6) == 0 ||
                std::strncmp(orden, "DELETE", 6) == 0)
                m_cambios = std::atoi(PQcmdTuples(r));
            return;
        }
        const char* sqlstate = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        const char* primario = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        const QString texto =
            QString::fromUtf8(primario ? primario : (r ? PQresultErrorMessage(r) : PQerrorMessage(m_conn))).trimmed();
        // The server's own errors carry a SQLSTATE; one without it is the client library's: the connection failed.
        const bool perdida = PQstatus(m_conn) == CONNECTION_BAD || !sqlstate || !*sqlstate;
        // The flag stays set until conexion() next resets the connection, even if later errors
        // come from the server.
        m_perdida = m_perdida || perdida;
        const CausaServidor causa = perdida ? CausaServidor::ConexionPerdida : causaSentencia(QByteArray(sqlstate));
        // The result is freed before the throw: a caller must clear r only when comprobar returns.
        PQclear(r);
        throw StoreError(texto, causa);
    }

private:
    void conectar()
    {
        // The address's own settings win over these, which come first.
        const char* claves[] = {"connect_timeout", "application_name", "client_encoding", "dbname", nullptr};
        const QByteArray uri = m_uri.toUtf8();
        const char* valores[] = {"10", "Quorvel", "UTF8", uri.constData(), nullptr};
        // expand_dbname = 1 makes libpq parse the dbname value as a connection URI or string,
        // which is how the address's own settings are applied.
        PGconn* c = PQconnectdbParams(claves, valores, 1);
        if (PQstatus(c) != CONNECTION_OK) {
            const QString texto = QString::fromUtf8(PQerrorMessage(c)).trimmed();
            PQfinish(c);
            // The client library gives no SQLSTATE for a refused connection: its text is all there is.
            throw StoreError(texto, causaConexion(texto, nullptr));
        }
        // Server notices, such as those of CREATE ... IF NOT EXISTS, are dropped instead of being
        // printed to standard error, libpq's default.
        PQsetNoticeProcessor(
            c, [](void*, const char*) {}, nullptr);
        m_conn = c;
    }

    QString m_uri;
    PGconn* m_conn = nullptr;
    int m_cambios = 0;
    bool m_perdida = false;
};

// Builds a server function plegar that copies the file's folding over code points below 0x370:
// folds of one character feed translate's lists, deleted characters are listed after them, and
// longer folds become nested replace calls.
QString sentenciaPlegar()
{
    // The file's folding, character by character for the Latin letters; beyond them ICU's lower case.
    QString desde, hacia, borrar, reemplazos = QStringLiteral("t");
    for (char32_t c = 1; c < 0x370; ++c) {
        const QString propio{QChar(char16_t(c))};
        const QString plegado = plegar(propio);
        // Quote and dollar are skipped because they would end the string literal or the $$ body of
        // the function.
        if (plegado == propio || c == u'\'' || c == u'$')
            continue;
        if (plegado.isEmpty())
            borrar += propio;
        else if (plegado.size() == 1) {
            desde += propio;
            hacia += plegado;
        } else
            reemplazos = QStringLiteral("replace(%1, '%2', '%3')").arg(reemplazos, propio, plegado);
    }
    // STRICT returns NULL on NULL, like the file's function; IMMUTABLE lets indexes use it.
    return QStringLiteral("CREATE FUNCTION plegar(t text) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE "
                          "AS $$ SELECT lower(translate(%1, '%2', '%3') COLLATE \"und-x-icu\") $$")
        .arg(reemplazos, desde + borrar, hacia);
}

QString MotorServidor::sentencia(Sentencia nombre) const
{
    switch (nombre) {
    case Sentencia::ExisteTabla:
        // Lowered because the server stores unquoted names in lower case; the CAST gives the
        // parameter a type.
        return QStringLiteral("SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = current_schema() AND tablename = "
                              "lower(CAST(? AS TEXT))");
    case Sentencia::CamposTabla:
        // to_regclass gives NULL for an unknown table, so the query yields no rows; attnum > 0
        // skips system columns.
        return QStringLiteral("SELECT attnum, attname FROM pg_catalog.pg_attribute WHERE attrelid = "
                              "to_regclass(lower('%1')) AND attnum > 0 AND NOT attisdropped");
    case Sentencia::ColumnaId:
        return QStringLiteral(" BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    case Sentencia::ColumnaOrden:
        // Server tables have no implicit rowid, so one is added where insertion order must be
        // kept.
        return QStringLiteral("rowid BIGINT GENERATED BY DEFAULT AS IDENTITY");
    case Sentencia::RecorteCampo:
        // Assigning NEW in a BEFORE trigger stores the row already cut.
        return QStringLiteral("NEW.%1 := substr(NEW.%1, 1, %2)");
    case Sentencia::RecorteSeparador:
        return QStringLiteral("; ");
    case Sentencia::RecorteTabla:
        // %1 names both the function and the trigger, %2 is the table, %3 the assignments joined
        // by "; ".
        return QStringLiteral("CREATE FUNCTION \"%1\"() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %3; RETURN NEW; "
                              "END $$; CREATE TRIGGER \"%1\" BEFORE INSERT OR UPDATE ON %2 FOR EACH ROW EXECUTE "
                              "FUNCTION \"%1\"()");
    case Sentencia::IndiceTemporal:
        // pg_temp always names this session's temporary schema.
        return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON pg_temp.%2 (%3)");
    case Sentencia::Funciones:
        // Spanish order with capitals first among names equal but for case, as the file breaks those ties.
        return sentenciaPlegar() +
               QStringLiteral("; CREATE FUNCTION instr(a text, b text) RETURNS integer LANGUAGE sql IMMUTABLE "
                              "STRICT PARALLEL SAFE AS $$ SELECT strpos(a, b) $$; CREATE COLLATION espanol "
                              "(provider = icu, locale = 'es-u-kf-upper')");
    }
    return {};
}

// Vectors are sized once here from the translated parameter count; bind checks indices against it.
SentenciaServidor::SentenciaServidor(MotorServidor& motor, const QString& sql) : m_motor(motor), m_t(traducir(sql))
{
    m_valores.resize(std::size_t(m_t.parametros));
    m_nulos.assign(std::size_t(m_t.parametros), true);
    m_formatos.assign(std::size_t(m_t.parametros), 0);
}

// Uses the unnamed prepared statement, which the next unnamed prepare on the connection replaces,
// so its description is fetched at once and cached; parameter types are left to the server.
void SentenciaServidor::describir()
{
    if (m_desc)
        return;
    PGconn* c = m_motor.conexion();
    PGresult* p = PQprepare(c, "", m_t.sql.constData(), m_t.parametros, nullptr);
    m_motor.comprobar(p);
    PQclear(p);
    PGresult* d = PQdescribePrepared(c, "");
    m_motor.comprobar(d);
    m_desc = d;
}

void SentenciaServidor::bind(int index, const QVariant& value)
{
    // Indices are 1-based, as in SQLite.
    if (index < 1 || index > m_t.parametros)
        throw StoreError(QStringLiteral("column index out of range"));
    const auto i = std::size_t(index - 1);
    m_nulos[i] = value.isNull() || !value.isValid();
    m_formatos[i] = 0;
    if (m_nulos[i])
        return;
    // Every value goes as text of no stated type, so the server takes it as the field it meets needs, as the
    // file does; bytes go as they are.
    switch (value.typeId()) {
    case QMetaType::Bool:
        // "1" and "0" are accepted both for boolean and for integer fields.
        m_valores[i] = value.toBool() ? "1" : "0";
        break;
    case QMetaType::QDate:
        m_valores[i] = value.toDate().toString(Qt::ISODate).toUtf8();
        break;
    case QMetaType::QByteArray:
        m_valores[i] = value.toByteArray();
        m_formatos[i] = 1;
        break;
    default:
        m_valores[i] = value.toString().toUtf8();
    }
}

// The first call runs the statement and buffers every row; later calls only advance m_fila. After
// the last row the result is dropped, so the next call runs the statement again.
bool SentenciaServidor::step()
{
    if (!m_res) {
        std::vector<const char*> valores(m_valores.size());
        std::vector<int> longitudes(m_valores.size());
        std::vector<Oid> tipos(m_valores.size(), 0);
        for (std::size_t i = 0; i < m_valores.size(); ++i) {
            valores[i] = m_nulos[i] ? nullptr : m_valores[i].constData();
            // libpq ignores lengths for text parameters; they matter only for the binary ones.
            longitudes[i] = int(m_valores[i].size());
            if (m_formatos[i] == 1)
                tipos[i] = 17; // bytea
        }
        // Result format 0 asks for text results, which the column readers parse.
        PGresult* r = PQexecParams(m_motor.conexion(), m_t.sql.constData(), m_t.parametros, tipos.data(),
                                   valores.data(), longitudes.data(), m_formatos.data(), 0);
        m_motor.comprobar(r);
        m_res = r;
        m_fila = -1;
    }
    if (++m_fila < PQntuples(m_res))
        return true;
    reset();
    return false;
}

Statement::Tipo SentenciaServidor::tipo(int index) const
{
    if (!m_res || PQgetisnull(m_res, m_fila, index))
        return Statement::Tipo::Nulo;
    switch (PQftype(m_res, index)) {
    case 16: // boolean
    case 20: // bigint
    case 21: // smallint
    case 23: // integer
    case 26: // oid
        return Statement::Tipo::Entero;
    case 700:
    case 701:
        return Statement::Tipo::Real;
    case 1700: // numeric: sum() of integers is one
        // E.g. a sum of integers "42" reads as Entero, while "3.50" reads as Real.
        return std::strchr(PQgetvalue(m_res, m_fila, index), '.') ? Statement::Tipo::Real : Statement::Tipo::Entero;
    case 17:
        return Statement::Tipo::Binario;
    default:
        return Statement::Tipo::Texto;
    }
}

QByteArrayView SentenciaServidor::bytes(int index) const
{
    // Before step or for NULL, an empty view.
    if (!m_res || PQgetisnull(m_res, m_fila, index))
        return {};
    const char* v = PQgetvalue(m_res, m_fila, index);
    if (PQftype(m_res, index) != 17)
        return QByteArrayView(v, PQgetlength(m_res, m_fila, index));
    std::size_t longitud = 0;
    unsigned char* datos = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &longitud);
    // The copy lets the libpq buffer be freed at once.
    m_binario = QByteArray(reinterpret_cast<const char*>(datos), qsizetype(longitud));
    PQfreemem(datos);
    return m_binario;
}

} // namespace

std::unique_ptr<Motor> crearMotorServidor(const QString& uri)
{
    // No connection is made until the first use.
    return std::make_unique<MotorServidor>(uri);
}

} // namespace store
