// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "masterdata/Importacion.h"

#include <array>
#include <vector>

// The rows of an import as read and checked on their own and against each other; what the database holds is
// weighed afterwards, in the plan that `preparar` and `aplicar` share.
namespace importacion {

// A row's values in one text, a unit separator between them: a file of a million rows keeps one string per row
// rather than eighteen. The reader refuses control characters, so no value holds the separator.
class Valores
{
public:
    using Columnas = std::array<QString, kNumColumnas>;

    Valores() = default;
    explicit Valores(const Columnas& columnas);
    QString operator[](int columna) const;

private:
    QString m_texto;
};

struct Fila
{
    int numero = 0;
    Valores v;
    QStringList motivos; // empty while the row is accepted
    QStringList avisos;
    bool tieneEmpresa = false, tieneCentro = false, tieneTrabajador = false;

    // The records the row speaks of; empty when it has no value of theirs.
    QString claveEmpresa() const;
    QString claveCentro() const;
    QString claveTrabajador() const;
};

struct Filas
{
    csv::Formato formato;
    QStringList desconocidas;
    QString error; // the file as a whole cannot be imported
    std::vector<Fila> filas;
};

Filas leerFilas(const QByteArray& contenido);

} // namespace importacion
