// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What each engine does behind Database and Statement. Only the store's own sources include this.

#include "store/Database.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <memory>

namespace store {

// One prepared statement of one engine; Statement owns it through a unique_ptr and forwards each
// call to it.
class SentenciaMotor
{
public:
    virtual ~SentenciaMotor() = default;
    virtual void bind(int index, const QVariant& value) = 0;
    virtual int indiceParametro(const QString& name) const = 0; // 0 when absent
    virtual bool step() = 0;
    virtual void reset() = 0;
    virtual void comprobar() = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int index) const = 0;
    virtual Statement::Tipo tipo(int index) const = 0;
    virtual QByteArrayView bytes(int index) const = 0;
    virtual double real(int index) const = 0;
    virtual qint64 entero(int index) const = 0;
    virtual QString text(int index) const = 0;
};

// The engine behind one Database, which owns it and builds it through crearMotorFichero or
// crearMotorServidor, as esDireccionServidor decides.
class Motor
{
public:
    virtual ~Motor() = default;
    virtual bool isOpen() const = 0;
    // Database::open passes true, Database::create passes false.
    virtual void open(bool mustExist) = 0;
    virtual bool vacia() = 0;
    virtual std::unique_ptr<SentenciaMotor> prepare(const QString& sql) = 0;
    virtual void exec(const QString& sql) = 0;
    virtual qint64 lastInsertId() = 0;
    virtual int changes() = 0;
    virtual int userVersion() = 0;
    virtual void setUserVersion(int version) = 0;
    // Lets Transaction choose between a savepoint and a new transaction.
    virtual bool enTransaccion() = 0;
    virtual void empezar(Transaction::Alcance alcance) = 0;
    virtual void empezarLectura() = 0;
    virtual QString sentencia(Sentencia nombre) const = 0;
    // The default gives null; only an engine that overrides it hands out a connection through
    // Database::handle.
    virtual sqlite3* handle() { return nullptr; }
};

std::unique_ptr<Motor> crearMotorFichero(const QString& path);
std::unique_ptr<Motor> crearMotorServidor(const QString& uri);

} // namespace store
