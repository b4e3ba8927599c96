// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/ArgumentosLote.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <span>

class QTextStream;
struct Constantes;
namespace store {
class Database;
}

// One shape for every mode of quorvel-lote: the entry reads the options, answers --help, opens the database
// once, runs the mode and turns every error into its exit status and a Spanish line.
namespace lote {

// Thrown by a mode when the database holds no such company, centre, calendar or settings row: exit 3.
struct NoDisponibleError
{
    QString texto;
};

// What a mode is given once its options are read and the database is open.
struct Contexto
{
    const QHash<QString, QString>& opciones; // "--nombre valor" and the flags given (with an empty value)
    const QString& base;                     // the database file
    store::Database& db;
    QTextStream& salida;
    QTextStream& errores;

    bool tiene(const QString& nombre) const { return opciones.contains(nombre); }
    QString valor(const QString& nombre) const { return opciones.value(nombre); }
    // The folder of --carpeta from where the user stands, else the settings' one beside the database file.
    QString carpetaPdf(const Constantes& c) const;
};

struct Modo
{
    // Whether the arguments ask for this mode; the first mode of the table that says so runs. A mode without
    // it is the one run when no other is asked for.
    std::function<bool(const QStringList& argumentos)> elegir;
    QStringList conValor; // options taking a value, besides --base (and --carpeta when `carpeta`)
    QStringList banderas; // options without a value
    bool carpeta = false; // takes --carpeta DIR
    QString uso;          // its lines in `quorvel-lote --help`
    QString ayuda;        // its own help, for `quorvel-lote --modo --help`
    QString pista;        // "Use … --help para ver las opciones."
    QString desconocida;  // the refusal of any other option ("%1" is its name)
    // Checks the options before the database is opened; throws ErrorArgumentos.
    std::function<void(const QHash<QString, QString>& opciones)> comprobar;
    // Returns the exit status; may throw ErrorArgumentos, NoDisponibleError and the store's and reports' errors.
    std::function<int(Contexto&)> ejecutar;
};

// True when the arguments hold "--`nombre`" or "--`nombre`=…".
bool pide(const QStringList& argumentos, const QString& nombre);

// Runs the mode the arguments ask for. The help lists the default mode's help and then every other mode's lines.
int ejecutar(std::span<const Modo> modos, const QStringList& argumentos, const QString& baseDefecto,
             QTextStream& salida, QTextStream& errores);

// The settings row; a missing or incomplete one is NoDisponibleError.
Constantes configuracion(store::Database& db);

} // namespace lote
