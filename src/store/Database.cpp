// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/Database.h"

#include "store/Motor.h"

namespace store {

bool esDireccionServidor(const QString& base)
{
    // Only these two prefixes, matched with case, pick the server engine; any other text, such as
    // an upper-case scheme, is taken as a file path.
    return base.startsWith(QLatin1String("postgresql://")) || base.startsWith(QLatin1String("postgres://"));
}

qint64 toInteger(const QVariant& value, const QString& field)
{
    if (value.isNull())
        throw ConversionError(
            QStringLiteral("El campo '%1' está vacío y no se puede leer como número entero").arg(field));
    // Any other type, text above all, is parsed after trimming: " 42 " gives 42, while "4x" or ""
    // throws naming the field.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double)
        return value.toLongLong();
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    if (!ok)
        throw ConversionError(
            QStringLiteral("'%1' no es un valor entero válido (campo '%2')").arg(value.toString(), field));
    return number;
}

bool toBoolean(const QVariant& value, const QString& field)
{
    if (value.isNull())
        throw ConversionError(
            QStringLiteral("El campo '%1' está vacío y no se puede leer como valor lógico").arg(field));
    // Only the words true and false, in any case and trimmed, are read as words; other text such
    // as "1" goes through toInteger, and any non-zero integer is true.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return toInteger(value, field) != 0;
}

// The engine is chosen once here from the moved-in path, so m_path must stay declared before
// m_motor.
Database::Database(QString path)
    : m_path(std::move(path)),
      m_motor(esDireccionServidor(m_path) ? crearMotorServidor(m_path) : crearMotorFichero(m_path))
{
}

Database::~Database() = default;

bool Database::isOpen() const
{
    return m_motor->isOpen();
}

void Database::open()
{
    // Opening asks the engine for an existing base; create() passes false so a missing file is
    // made.
    m_motor->open(true);
}

void Database::create()
{
    m_motor->open(false);
}

bool Database::vacia()
{
    return m_motor->vacia();
}

void Database::rechazarAjena()
{
    throw StoreError(esDireccionServidor(m_path) ? kNoEsBaseServidor : kNoEsBaseQuorvel);
}

void Database::comprobarVersion(int versionPrograma)
{
    const int version = userVersion();
    // Only a server base is refused for a newer version; a file passes with any version.
    if (esDireccionServidor(m_path) && version > versionPrograma)
        throw StoreError(kVersionNueva.arg(version).arg(versionPrograma));
}

Motor& Database::motor()
{
    return *m_motor;
}

sqlite3* Database::handle()
{
    return m_motor->handle();
}

Statement Database::prepare(const QString& sql)
{
    return Statement(*this, sql);
}

void Database::exec(const QString& sql)
{
    m_motor->exec(sql);
}

qint64 Database::lastInsertId()
{
    return m_motor->lastInsertId();
}

int Database::changes()
{
    return m_motor->changes();
}

int Database::userVersion()
{
    return m_motor->userVersion();
}

void Database::setUserVersion(int version)
{
    m_motor->setUserVersion(version);
}

QString Database::sentencia(Sentencia nombre)
{
    return m_motor->sentencia(nombre);
}

Statement::Statement(Database& db, const QString& sql) : m_impl(db.motor().prepare(sql)) {}

Statement::~Statement() = default;

Statement::Statement(Statement&& other) noexcept = default;

Statement& Statement::bind(int index, const QVariant& value)
{
    m_impl->bind(index, value);
    return *this;
}

Statement& Statement::bind(const QString& name, const QVariant& value)
{
    // Parameter positions start at 1, so 0 can only mean the name is absent.
    const int index = m_impl->indiceParametro(name);
    if (index == 0)
        throw StoreError(QStringLiteral("no such parameter: %1").arg(name));
    return bind(index, value);
}

bool Statement::step()
{
    return m_impl->step();
}

void Statement::run()
{
    // Any rows are stepped through and dropped; the reset leaves the statement ready to be bound
    // and run again.
    while (step()) {
    }
    reset();
}

void Statement::reset()
{
    m_impl->reset();
}

void Statement::comprobar()
{
    m_impl->comprobar();
}

int Statement::columnCount() const
{
    return m_impl->columnCount();
}

QString Statement::columnName(int index) const
{
    return m_impl->columnName(index);
}

int Statement::columnIndex(const QString& name) const
{
    // Linear, case-insensitive scan: when two columns share a name, the first one wins.
    const int count = columnCount();
    for (int i = 0; i < count; ++i) {
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int Statement::column(const QString& name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        throw StoreError(QStringLiteral("no such column: %1").arg(name));
    return index;
}

bool Statement::isNull(int index) const
{
    return m_impl->tipo(index) == Tipo::Nulo;
}

Statement::Tipo Statement::tipo(int index) const
{
    return m_impl->tipo(index);
}

QByteArrayView Statement::bytes(int index) const
{
    return m_impl->bytes(index);
}

double Statement::real(int index) const
{
    return m_impl->real(index);
}

QString Statement::text(int index) const
{
    return m_impl->text(index);
}

std::optional<qint64> Statement::unicoEntero()
{
    // No row gives none; a second row also gives none, and the statement is left stepped, not
    // reset. A NULL in the only row throws through integer().
    if (!step())
        return std::nullopt;
    const qint64 valor = integer(0);
    if (step())
        return std::nullopt;
    return valor;
}

qint64 Statement::integer(int index) const
{
    return toInteger(value(index), columnName(index));
}

bool Statement::boolean(int index) const
{
    return toBoolean(value(index), columnName(index));
}

QDate Statement::date(int index) const
{
    if (isNull(index))
        return {};
    // Only the first ten characters are read, so a time after the day is ignored; text not in ISO
    // form gives an invalid QDate.
    return QDate::fromString(text(index).left(10), Qt::ISODate);
}

QVariant Statement::value(int index) const
{
    switch (m_impl->tipo(index)) {
    case Tipo::Entero:
        // Text falls out of the switch into text(); a blob is copied into a QByteArray because the
        // view from bytes() lasts only until the next step.
        return QVariant(m_impl->entero(index));
    case Tipo::Real:
        return QVariant(m_impl->real(index));
    case Tipo::Nulo:
        return {};
    case Tipo::Binario:
        return m_impl->bytes(index).toByteArray();
    case Tipo::Texto:
        break;
    }
    return text(index);
}

Transaction::Transaction(Database& db, Alcance alcance) : m_db(db)
{
    // The engine says whether a transaction is already open; if so, this one becomes a savepoint
    // inside it instead of a second BEGIN.
    m_anidada = m_db.motor().enTransaccion();
    if (m_anidada)
        m_db.exec(QStringLiteral("SAVEPOINT anidada"));
    else
        m_db.motor().empezar(alcance);
}

Transaction::~Transaction()
{
    // Destructors must not throw, so a failed rollback is swallowed.
    if (!m_done) {
        try {
            // ROLLBACK TO undoes the savepoint's changes but keeps it, so RELEASE follows to drop
            // it and leave the outer transaction running.
            m_db.exec(m_anidada ? QStringLiteral("ROLLBACK TO anidada; RELEASE anidada") : QStringLiteral("ROLLBACK"));
        } catch (const StoreError&) {
            // Already rolled back by the store after a failed statement.
        }
    }
}

void Transaction::commit()
{
    m_db.exec(m_anidada ? QStringLiteral("RELEASE anidada") : QStringLiteral("COMMIT"));
    // Set only once the statement succeeds: if COMMIT throws, the destructor still tries the
    // rollback.
    m_done = true;
}

Lectura::Lectura(Database& db) : m_db(db)
{
    // Unlike Transaction, no nesting is checked here; the read ends with COMMIT in terminar() or
    // ROLLBACK in the destructor.
    m_db.motor().empezarLectura();
}

Lectura::~Lectura()
{
    if (!m_done) {
        try {
            m_db.exec(QStringLiteral("ROLLBACK"));
        } catch (const StoreError&) {
        }
    }
}

void Lectura::terminar()
{
    m_db.exec(QStringLiteral("COMMIT"));
    m_done = true;
}

} // namespace store
