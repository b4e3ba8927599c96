// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/Exportacion.h"

#include "base/LectorCsv.h"
#include "masterdata/Importacion.h"
#include "store/Database.h"
#include "store/Espanol.h"

#include <QStringList>

namespace exportacion {

namespace {

// Quoted only when the spreadsheet needs it: a separator, a quote, a line break or edge spaces. A value a
// spreadsheet would run as a formula is written as text.
QString campo(const QString& dato)
{
    const QString valor = csv::comoTexto(dato);
    // "Pérez; Juan" is quoted for its separator. di "x" becomes "di ""x""", with each inner quote
    // doubled. A plain value goes out unchanged.
    const bool comillas = valor.contains(u';') || valor.contains(u'"') || valor.contains(u'\n') ||
                          valor.contains(u'\r') ||
                          (!valor.isEmpty() && (valor.front().isSpace() || valor.back().isSpace()));
    if (!comillas)
        return valor;
    QString doblado = valor;
    doblado.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + doblado + u'"';
}

struct Salida
{
    // Starts with the UTF-8 byte order mark so spreadsheet programs read the accents as UTF-8.
    QByteArray bytes = QByteArray("\xEF\xBB\xBF");

    // Each row is company (3), centre (7) and worker (8) fields, 18 in all. They are joined by ';'
    // and end in CRLF.
    void fila(const QStringList& empresa, const QStringList& centro, const QStringList& trabajador)
    {
        QStringList campos;
        for (const QStringList* parte : {&empresa, &centro, &trabajador})
            for (const QString& v : *parte)
                campos << campo(v);
        bytes += campos.join(u';').toUtf8() + "\r\n";
    }
};

// Lists of empty strings sized to each part. A row with no centre or no worker keeps all 18
// columns.
const QStringList kSinEmpresa(3);
const QStringList kSinCentro(7);
const QStringList kSinTrabajador(8);

const QString kCamposTrabajador =
    QStringLiteral("t.nif, t.nomtrabajador, t.nss, t.tipojornada, t.contrato, t.telef, t.email, t.alias");

QStringList trabajador(const store::Statement& st)
{
    QStringList t;
    // Reads the eight columns of kCamposTrabajador in order. The count must match that string.
    for (int i = 0; i < 8; ++i)
        t << st.text(i);
    return t;
}

} // namespace

QByteArray exportar(store::Database& db, std::optional<qint64> idempresa)
{
    Salida s;
    s.bytes += importacion::nombresColumnas().join(u';').toUtf8() + "\r\n";

    store::Statement empresas = db.prepare(QStringLiteral(
        "SELECT id, cif, nomempresa, ccc FROM empresas WHERE CAST(? AS INTEGER) IS NULL OR id = ? ORDER BY id"));
    const QVariant filtro = idempresa ? QVariant(*idempresa) : QVariant();
    empresas.bindAll(filtro, filtro);
    store::Statement centros =
        db.prepare(QStringLiteral("SELECT codcentro, codcentro2, nomcentro, email, domicilio, poblacion, cp, telefono "
                                  "FROM centros WHERE idempresa = ? ORDER BY codcentro2, id"));
    store::Statement trabajadores = db.prepare(
        QStringLiteral("SELECT ") + kCamposTrabajador +
        QStringLiteral(" FROM ubicatrabajador u JOIN trabajadores t ON t.id = u.idtrabajador WHERE u.codcentro = ? "
                       "ORDER BY t.nomtrabajador COLLATE ") +
        store::kColacionEspanol + QStringLiteral(", t.id"));
    while (empresas.step()) {
        const QStringList empresa{empresas.text(1), empresas.text(2), empresas.text(3)};
        // One centres statement is reused for every company: reset, then bound to the company's
        // id.
        centros.reset();
        centros.bind(1, empresas.integer(0));
        bool conCentros = false;
        while (centros.step()) {
            conCentros = true;
            QStringList centro;
            // Columns 1 to 7 are written. Column 0, the code, is used only to find the centre's
            // workers.
            for (int i = 1; i < 8; ++i)
                centro << centros.text(i);
            trabajadores.reset();
            trabajadores.bind(1, centros.text(0));
            bool conTrabajadores = false;
            while (trabajadores.step()) {
                conTrabajadores = true;
                s.fila(empresa, centro, trabajador(trabajadores));
            }
            // A centre with no workers, or a company with no centres, still gets one row with the
            // empty parts. It stays visible in the file.
            if (!conTrabajadores)
                s.fila(empresa, centro, kSinTrabajador);
        }
        if (!conCentros)
            s.fila(empresa, kSinCentro, kSinTrabajador);
    }
    // Only a full export adds workers with no assignment to an existing centre. Their company and
    // centre columns are empty.
    if (!idempresa) {
        // An assignment to a centre that no longer exists gives the worker no centre either.
        store::Statement sueltos = db.prepare(
            QStringLiteral("SELECT ") + kCamposTrabajador +
            QStringLiteral(" FROM trabajadores t WHERE NOT EXISTS (SELECT 1 FROM ubicatrabajador u JOIN centros c ON "
                           "c.codcentro = u.codcentro WHERE u.idtrabajador = t.id) ORDER BY t.nomtrabajador COLLATE ") +
            store::kColacionEspanol + QStringLiteral(", t.id"));
        while (sueltos.step())
            s.fila(kSinEmpresa, kSinCentro, trabajador(sueltos));
    }
    // The result is the whole file as bytes: the byte order mark, the header row, then the data
    // rows.
    return s.bytes;
}

} // namespace exportacion
