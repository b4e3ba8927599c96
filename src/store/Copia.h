// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace store {

class Database;

// Copies the whole of `origen` into the new file `destino`, page by page through the store's own online copy,
// as one consistent state even while other copies of the program write. The new file has the same key and
// format as the original. Throws StoreError; a half-written file is removed.
void copiarBase(Database& origen, const QString& destino);

// Replaces every page of the open `destino` with those of the file `copia`, inside the store, so the
// connection and whatever it has prepared stay usable. Throws StoreError.
void volcarCopia(const QString& copia, Database& destino);

// The store's own check of the file: empty when it finds nothing wrong, otherwise what it found (the first
// lines). `completa` runs the full check (every index against its table); otherwise the quick one.
QString comprobarBase(Database& db, bool completa);

// Opens the file with the key and runs the full check: empty when it is a sound database, otherwise why not.
QString comprobarFichero(const QString& ruta);

// Whether a store result code from opening a file means it is damaged or no database at all, rather than busy,
// out of reach or out of room.
bool esFicheroDanado(int codigo);

} // namespace store
