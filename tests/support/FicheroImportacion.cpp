// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FicheroImportacion.h"

#include <QStringList>

namespace fixture {

// Eight digits, zero-padded, followed by the letter at index numero % 23 of the table. For
// example, 10000000 % 23 = 14, which gives "10000000Z".
QString nif(int numero)
{
    static const QString letras = QStringLiteral("TRWAGMYFPDXBNJZSQVHLCKE");
    return QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0')) + letras[numero % 23];
}

// Only the en dash and the euro sign are mapped by hand to their Windows-1252 bytes; every other
// character goes through toLatin1, so only Latin-1 text comes through unchanged.
QByteArray windows1252(const QString& texto)
{
    QByteArray out;
    for (QChar c : texto) {
        if (c == QChar(0x2013))
            out += '\x96';
        else if (c == QChar(0x20AC))
            out += '\x80';
        else
            out += c.toLatin1();
    }
    return out;
}

// A header, then one row per worker, cycling through the five centres. The rows are joined with
// CRLF, a final CRLF is added, and the text is encoded as Windows-1252.
QByteArray ficheroImportacion(int trabajadores, bool conMalas)
{
    struct Centro
    {
        const char* cif;
        const char* empresa;
        const char* ccc;
        const char* codigo;
        const char* nombre;
    };
    // The values exercise quoting: a semicolon inside a quoted company name, doubled quotes in a
    // centre name, and an en dash. Three centres share one CIF and CCC.
    static const Centro centros[] = {
        {"A28015865", "\"TELEFÓNICA; S.A.\"", "28/1234567/42", "01", "MADRID – SEDE"},
        {"A28015865", "\"TELEFÓNICA; S.A.\"", "28/1234567/42", "02", "\"ALMACÉN \"\"NORTE\"\"\""},
        {"A28015865", "\"TELEFÓNICA; S.A.\"", "28/1234567/42", "03", "LOGROÑO"},
        {"B65410011", "PANADERÍA LA ESPIGA SL", "08/0000001/27", "01", "OBRADOR"},
        {"B65410011", "PANADERÍA LA ESPIGA SL", "08/0000001/27", "02", "DESPACHO"},
    };
    QStringList filas;
    filas << QStringLiteral("Empresa CIF;Empresa_Nombre;EMPRESA CCC;centro código;centro_nombre;centro_cp;"
                            "trabajador_nif;trabajador_nombre;trabajador_nss;tipo_jornada;contrato;observaciones");
    for (int i = 0; i < trabajadores; ++i) {
        const Centro& c = centros[i % 5];
        // Rows 0, 50, 100 and so on get a social security number that differs from the others only
        // in its last digit.
        const QString nss = i % 50 == 0 ? QStringLiteral("281234567841") : QStringLiteral("281234567840");
        // Every seventh row has a quoted contract with a CRLF inside it, so that record spans two
        // lines.
        const QString contrato = i % 7 == 0 ? QStringLiteral("\"40 h\r\nlunes a viernes\"") : QStringLiteral("20 h");
        filas << QStringList{QString::fromLatin1(c.cif),
                             QString::fromUtf8(c.empresa),
                             QString::fromLatin1(c.ccc),
                             QString::fromLatin1(c.codigo),
                             QString::fromUtf8(c.nombre),
                             QStringLiteral("8001"),
                             nif(10000000 + i),
                             QStringLiteral("\"PEÑA MUÑOZ, ÁNGEL %1\"").arg(i, 4, 10, QLatin1Char('0')),
                             nss,
                             i % 3 == 0 ? QStringLiteral("Parcial") : QStringLiteral("C"),
                             contrato,
                             QStringLiteral("nota €")}
                     .join(u';');
    }
    // Extra rows: one with no NIF, one NIF used under two names in two centres, a centre code
    // "0-", a centre with a name but no worker, and a row with no CIF.
    if (conMalas) {
        filas << QStringLiteral("A28015865;;;01;;;;SIN NIF;;C;;");
        filas << QStringLiteral("A28015865;;;01;;;%1;PRIMER NOMBRE;;C;;").arg(nif(99999999));
        filas << QStringLiteral("A28015865;;;02;;;%1;OTRO NOMBRE;;C;;").arg(nif(99999999));
        filas << QStringLiteral("A28015865;;;0-;RARO;;%1;CÓDIGO MALO;;C;;").arg(nif(99999998));
        filas << QStringLiteral("A28015865;;;09;CENTRO NOMBRE LARGO 1;;;;;;;");
        filas << QStringLiteral(";;;04;SIN EMPRESA;;;;;;;");
    }
    return windows1252(filas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace fixture
