// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/ModoLote.h"

#include <QString>
#include <QStringList>
#include <optional>

class QTextStream;
namespace store {
class Database;
}

extern const QString kAyudaEnvioLote;

// The messages sent at once given with "--conexiones N", instead of the settings' value; none when not given.
// Throws lote::ErrorArgumentos on a wrong value.
std::optional<int> conexionesDadas(const QHash<QString, QString>& opciones);
// quorvel-lote --enviar [--base F] [--carpeta DIR] [--conexiones N], with no run named: mails the
// Quorvel_*.pdf files already in the folder. Files that already went to the same addresses are left out with
// a line, unless --reenviar.
lote::Modo modoEnvio();
// Mails the files a run has just written (full paths), a result line per file on `salida`.
// 0 when every file went out or had gone before, 1 otherwise.
int enviarFicherosLote(store::Database& db, const QStringList& ficheros, QTextStream& salida, QTextStream& errores,
                       bool reenviar = false, std::optional<int> conexiones = std::nullopt);
