// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Copias.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace store {
class Database;
}

// The data module: the one connection to the database file and the values every window consults.
class TMD
{
public:
    // DataModuleCreate: points the connection at the base (a file path or a server address); nothing is opened
    // yet.
    explicit TMD(const QString& rutaBaseDatos = rutaPorDefecto());
    ~TMD();

    // The file used when none is named: "Quorvel.abs" beside the executable when that folder is writable (a
    // copied, portable install), otherwise in the user's data folder, which is then created.
    static QString rutaPorDefecto();
    static QString rutaPorDefecto(const QString& carpetaPrograma, const QString& carpetaDatos);

    // The connection, opened at the first call. A missing file is created with the schema; an existing
    // file that cannot be opened with the key throws store::StoreError and is left as it is. An existing file
    // is checked first (copias::BaseDanada when damaged, nothing written), then copied once a day into the
    // copies folder before anything is written to it.
    store::Database& Quorvel();
    const QString& rutaBaseDatos() const { return m_ruta; }
    // True when the base does not exist yet (no file, or a server database without tables).
    bool vacia();

    // The clock of the daily copies and of restores; tests set one to live a year of starts.
    void fijarReloj(std::function<QDateTime()> reloj) { m_reloj = std::move(reloj); }
    QDateTime ahora() const { return m_reloj ? m_reloj() : QDateTime::currentDateTime(); }
    // False: the opening takes no copy of the day (the batch's --copia takes its own).
    bool copiaDiaria = true;
    // The copy taken by this opening, if one was; and why it failed, when it did (the program goes on).
    const std::optional<copias::Copia>& copiaDelDia() const { return m_copiaDelDia; }
    const QString& avisoCopia() const { return m_avisoCopia; }
    QString carpetaCopias();
    // Restores `copia` through the open connection; returns the copy of the file as it was, which undoes it.
    // Throws copias::BaseOcupada when another copy of the program has the file open, copias::ErrorCopia.
    copias::Copia restaurar(const QString& copia);

    static bool caracteresValidos(const QString& text);
    static bool emailValido(const QString& address);

    bool Multiempresa = false;
    bool Calenxcentros = false;
    bool VerHoras = true;
    bool CorreoOK = false;
    qint64 IdEmpresaActiva = 0;

private:
    // Forgets a connection that failed its check, and the lock taken for it.
    void cerrar();

    QString m_ruta;
    std::unique_ptr<store::Database> m_db;
    bool m_abierta = false;
    std::function<QDateTime()> m_reloj;
    copias::Bloqueo m_bloqueo;
    std::optional<copias::Copia> m_copiaDelDia;
    QString m_avisoCopia;
};
