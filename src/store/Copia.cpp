// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/Copia.h"

#include "store/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sqlite3.h>

namespace store {

namespace {

// Lines of a check beyond these say nothing new to the clerk.
constexpr int kLineasComprobacion = 5;

void volcar(Database& desde, Database& hasta)
{
    sqlite3_backup* copia = sqlite3_backup_init(hasta.handle(), "main", desde.handle(), "main");
    if (!copia)
        throw StoreError(QString::fromUtf8(sqlite3_errmsg(hasta.handle())), sqlite3_extended_errcode(hasta.handle()));
    // All pages in one step: the source stays read-locked throughout, so the copy is one state of the file.
    // A writer of another copy meanwhile waits, as for any reader, within the store's busy timeout.
    int rc = SQLITE_OK;
    do {
        rc = sqlite3_backup_step(copia, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(50);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(copia);
    if (rc != SQLITE_DONE)
        throw StoreError(QString::fromUtf8(sqlite3_errstr(rc)), rc);
}

} // namespace

void copiarBase(Database& origen, const QString& destino)
{
    QFile::remove(destino);
    try {
        Database nueva(destino);
        nueva.create();
        volcar(origen, nueva);
    } catch (...) {
        QFile::remove(destino);
        QFile::remove(destino + QStringLiteral("-journal"));
        throw;
    }
}

void volcarCopia(const QString& copia, Database& destino)
{
    Database origen(copia);
    origen.open();
    volcar(origen, destino);
}

QString comprobarBase(Database& db, bool completa)
{
    QStringList problemas;
    try {
        Statement st = db.prepare(completa ? QStringLiteral("PRAGMA integrity_check(%1)").arg(kLineasComprobacion)
                                           : QStringLiteral("PRAGMA quick_check(%1)").arg(kLineasComprobacion));
        while (st.step()) {
            const QString linea = st.text(0);
            if (linea != QStringLiteral("ok"))
                problemas << linea;
        }
    } catch (const StoreError& e) {
        // A page the check cannot even read is the plainest damage of all.
        problemas << e.message();
    }
    return problemas.join(QLatin1Char('\n'));
}

QString comprobarFichero(const QString& ruta)
{
    if (!QFileInfo(ruta).isFile())
        return QStringLiteral("no existe el fichero");
    try {
        Database db(ruta);
        db.open();
        return comprobarBase(db, true);
    } catch (const StoreError& e) {
        return e.message();
    }
}

bool esFicheroDanado(int codigo)
{
    // A page that fails its authentication reaches the schema as zeros, which the store reports as a plain
    // error: every failure is the file's except those of the moment or of the place.
    switch (codigo & 0xff) {
    case SQLITE_OK:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return false;
    default:
        return true;
    }
}

} // namespace store
