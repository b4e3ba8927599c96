// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "masterdata/Importacion.h"

#include <array>
#include <vector>

// The rows of an import as read and checked on their own and against each other; what the database holds is
// weighed afterwards, in the plan that `preparar` and `aplicar` share.
namespace importacion {

using Valores = std::array<QString, kNumColumnas>;

struct Fila
{
    int numero = 0;
    Valores v;
    QStringList motivos; // empty while the row is accepted
    QStringList avisos;
    QString claveEmpresa, claveCentro, claveTrabajador;
    bool tieneEmpresa = false, tieneCentro = false, tieneTrabajador = false;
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
