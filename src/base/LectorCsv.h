// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/ErrorQuorvel.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Reads a spreadsheet saved as text the way offices save it, for every import of the program: separator ";", ","
// or tab, UTF-8 with or without BOM, UTF-16 with BOM, else Windows-1252 (what Excel writes as "CSV"), quoted
// fields with separators, quotes and line breaks inside them (RFC 4180, through libcsv). What it cannot read right
// it refuses, naming the line, rather than give wrong text.
namespace csv {

class ErrorCsv : public ErrorQuorvel
{
public:
    using ErrorQuorvel::ErrorQuorvel;
};

enum class Codificacion {
    Utf8ConBom,
    Utf8,
    Windows1252,
    Utf16,
};

// Far above any office's file, low enough that a reading stays well under a gigabyte of memory.
constexpr qint64 kMaxBytes = 256LL * 1024 * 1024;
constexpr int kMaxFilas = 2'000'000; // the header counted

struct Formato
{
    Codificacion codificacion = Codificacion::Utf8;
    QChar separador = u';';
};

struct Fila
{
    int numero = 0; // the record's number in the file, from 1 (a field with line breaks is one record)
    int linea = 0;  // the line it starts on, from 1
    QStringList campos;
};

// Calls `alLeer` with each row that has some text, in order, fields as written (spaces around an unquoted field
// dropped). Throws ErrorCsv before any row when the file is too large or not text in a known encoding, and at the
// row that cannot be read right otherwise.
Formato recorrer(const QByteArray& contenido, const std::function<void(Fila&)>& alLeer);

struct Tabla
{
    Formato formato;
    std::vector<Fila> filas;
};
Tabla leer(const QByteArray& contenido);

QString nombreCodificacion(Codificacion c);
QString nombreSeparador(QChar separador);

// A value as a message may quote it: cut to a readable length.
QString recorte(const QString& valor);
QString textoDemasiadoGrande(qint64 bytes);

// A spreadsheet program runs a field that starts with "=", "+", "-", "@", tab or carriage return as a formula.
// `comoTexto` writes such a value with a leading "'", which makes it text there; `sinProteccion` reads it back
// as it was, so that what is exported imports the same.
QString comoTexto(const QString& valor);
QString sinProteccion(const QString& campo);

} // namespace csv
