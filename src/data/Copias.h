// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/StoreError.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace store {
class Database;
}

// Copies of the database file: taken by themselves once a day, checked, rotated, and restored by the clerk.
namespace copias {

// A server base is copied by its administrator's own means; only a file gets copies here.
bool esFichero(const QString& base);

enum class Clase {
    Diaria, // the day's copy, or one made on request
    Previa, // the file as it was before a restore: restoring it undoes the restore
    Danada, // a damaged file moved out of the way by a restore; never offered
};

struct Copia
{
    QString ruta;
    QDateTime fecha;
    Clase clase = Clase::Diaria;
    qint64 tamano = 0;
};

// Copies kept: the newest of each of the last kDias days that have one, and the oldest of each of the
// last kMeses months (this one included). Of the files kept aside by restores, the newest kPrevias.
constexpr int kDias = 7;
constexpr int kMeses = 12;
constexpr int kPrevias = 7;

// The copies folder: "Copias" beside the file, or the one of the settings (a relative one from the file's
// folder).
QString carpeta(const QString& base, const QString& ajuste);
// The same, reading the setting through `db`; a file without it means the default folder.
QString carpeta(store::Database& db, const QString& base);
// The same, opening the file to read the setting; a file that cannot be read means the default folder.
QString carpetaDe(const QString& base);

// The copies of `base` in `carpeta`, newest first; damaged files moved aside are left out.
QList<Copia> listar(const QString& carpeta, const QString& base);
// What the rotation deletes of `copias` on day `hoy`.
QStringList sobrantes(const QList<Copia>& copias, QDate hoy);
// The date and time of a copy as the clerk reads it.
QString fechaTexto(const Copia& copia);

// A failure of copying or restoring, worded for the clerk.
class ErrorCopia : public ErrorQuorvel
{
public:
    using ErrorQuorvel::ErrorQuorvel;
};

// A restore refused because another copy of the program has the file open.
class BaseOcupada : public ErrorCopia
{
public:
    using ErrorCopia::ErrorCopia;
};

// The file failed the check at opening (or could not be read at all). Nothing has been written to it.
class BaseDanada : public store::StoreError
{
public:
    BaseDanada(const QString& base, const QString& problemas, std::optional<Copia> ultima, const QString& carpeta);
    const QString& problemas() const { return m_problemas; }
    // The newest copy that passes the check, if any.
    const std::optional<Copia>& ultimaBuena() const { return m_ultima; }
    const QString& carpeta() const { return m_carpeta; }

private:
    QString m_problemas;
    std::optional<Copia> m_ultima;
    QString m_carpeta;
};

// What the clerk is told of a damaged file: what the check found, `nota` (a line, or nothing) and which copy is
// the latest good one.
QString textoDanada(const QString& base, const QString& problemas, const std::optional<Copia>& ultima,
                    const QString& carpeta, const QString& nota = {});

// Copies the open base into the folder as a file named after `ahora`, checks the copy (opened with the key,
// full check) and only then gives it its name. Throws ErrorCopia.
Copia hacer(store::Database& db, const QString& base, const QString& carpeta, const QDateTime& ahora,
            Clase clase = Clase::Diaria);
// The day's copy, when the folder has none of that day yet; then the rotation. Throws ErrorCopia.
std::optional<Copia> diaria(store::Database& db, const QString& base, const QString& carpeta, const QDateTime& ahora);
// Deletes what the rotation no longer keeps.
void rotar(const QString& carpeta, const QString& base, QDate hoy);
// The newest copy that opens with the key and passes the full check.
std::optional<Copia> ultimaBuena(const QString& carpeta, const QString& base);
// Rows of each table of a copy, in the schema's order; empty when it cannot be read.
QList<QPair<QString, qint64>> filasPorTabla(const QString& ruta);

// Every running copy of the program holds a shared lock on a small file beside the base ("-uso") while it has
// the base open; a restore needs it exclusively. The lock goes with the process, so a copy that dies does not
// leave the file locked.
class Bloqueo
{
public:
    explicit Bloqueo(const QString& base);
    ~Bloqueo();
    Bloqueo(const Bloqueo&) = delete;
    Bloqueo& operator=(const Bloqueo&) = delete;
    void compartir();
    // False when another holder has it.
    bool exclusivo();
    void soltar();

private:
    bool tomar(int modo);
    QString m_ruta;
    int m_fd = -1;
};

// Puts the copy in place of the file while no connection to it is open (the file may be damaged): the copy
// is checked first, the current file goes aside into the folder (a sound one as a copy of its own, a damaged
// one as a damaged file) and the copy takes its place. Returns where the current file went. Throws
// BaseOcupada or ErrorCopia; the file is untouched then.
Copia restaurarFichero(const QString& base, const QString& carpeta, const QString& copia, const QDateTime& ahora);
// The same through the open connection `db`, whose own shared lock is `propio`.
Copia restaurarAbierta(store::Database& db, Bloqueo& propio, const QString& base, const QString& carpeta,
                       const QString& copia, const QDateTime& ahora);

} // namespace copias
