// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/ErrorQuorvel.h"

#include <QString>

namespace store {

// The store's own English text for a file that opens but holds no database of ours.
inline const QString kNoEsBaseQuorvel = QStringLiteral("file is not a Quorvel database");

// The same for a database on a server that holds other tables, or one written by a newer program.
inline const QString kNoEsBaseServidor = QStringLiteral("database holds tables of another program");
inline const QString kVersionNueva = QStringLiteral(
    "La base de datos es de una versión más nueva de Quorvel (versión %1 de los datos; este programa llega a la %2). "
    "No se ha modificado; ábrala con la versión más nueva del programa");

// What went wrong on a server, classified by the server's SQLSTATE or by the client library's state.
enum class CausaServidor {
    Otra,
    Inalcanzable,
    ConexionPerdida,
    Contrasena,
    Certificado,
    BaseInexistente,
    Permiso,
    Bloqueada,
    DiscoLleno,
    Memoria,
};

// The one table of the store's messages. For the failures a clerk can do something about (full disk, busy
// file, read-only file or folder, damaged file, not a database or another key, I/O error, a value too big,
// a file that cannot be opened) a Spanish explanation of what to do, followed once by the store's own text in
// parentheses (for support); any other text as it is. `codigo` is the store's result code when known (0
// when not), which decides over the text: the texts change between releases of the store.
QString explicarError(const QString& textoOriginal, int codigo = 0);
QString explicarError(const QString& textoOriginal, CausaServidor causa);

// The one error the store raises; message() carries the explained text, original() the store's own.
class StoreError : public ErrorQuorvel
{
public:
    explicit StoreError(const QString& original, int codigo = 0)
        : ErrorQuorvel(explicarError(original, codigo)), m_original(original), m_codigo(codigo)
    {
    }
    StoreError(const QString& original, CausaServidor causa)
        : ErrorQuorvel(explicarError(original, causa)), m_original(original), m_codigo(0), m_causa(causa)
    {
    }
    const QString& original() const { return m_original; }
    CausaServidor causa() const { return m_causa; }
    // The store's extended result code; 0 for failures found by the program itself.
    int codigo() const { return m_codigo; }

private:
    QString m_original;
    int m_codigo;
    CausaServidor m_causa = CausaServidor::Otra;
};

// A field read as integer or boolean that holds no value (or no number).
class ConversionError : public ErrorQuorvel
{
public:
    using ErrorQuorvel::ErrorQuorvel;
};

} // namespace store
