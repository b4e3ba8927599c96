// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/RegistroEnvios.h"

#include "store/Database.h"

#include <algorithm>

// Stored as the outcome of every new row by anotarIntento and kept only until anotarResultado
// overwrites it, so a row that still shows it is a sending whose end was never recorded.
const QString kEnvioInterrumpido = QStringLiteral("Envío interrumpido: no se sabe si el servidor lo aceptó");

namespace {

// Zero-padded with the largest unit first, so the stored text sorts in time order and its first
// seven characters are the yyyy-MM that lista compares against.
const QString kFormatoFecha = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

} // namespace

// Trims and lowercases each address, drops empty entries and repeats, then sorts; for example "
// Beta", "alfa", "beta" and "" give "alfa, beta" in any input order.
QString claveDestinatarios(const QStringList& direcciones)
{
    QStringList d;
    for (const QString& a : direcciones) {
        const QString l = a.trimmed().toLower();
        if (!l.isEmpty() && !d.contains(l))
            d << l;
    }
    std::sort(d.begin(), d.end());
    return d.join(QStringLiteral(", "));
}

RegistroEnvios::RegistroEnvios(store::Database& db) : m_db(db) {}

// The row goes in with aceptado 0 and the interrupted text before anything is sent, so if the
// program stops before anotarResultado the register keeps exactly that; the returned id is what
// anotarResultado needs later.
qint64 RegistroEnvios::anotarIntento(const Envio& e)
{
    m_db.prepare(QStringLiteral("INSERT INTO envios (codcentro, idcentro, fichero, tamano, sha256, messageid, "
                                "destinatarios, fecha, resultado, aceptado) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"))
        .bindAll(e.codcentro, e.idcentro, e.fichero, e.tamano, e.sha256, e.messageId, e.destinatarios,
                 e.fecha.toString(kFormatoFecha), kEnvioInterrumpido)
        .run();
    return m_db.lastInsertId();
}

// Replaces the time with now, so once the outcome is written the row's fecha is when the attempt
// ended, not when it began.
void RegistroEnvios::anotarResultado(qint64 id, bool aceptado, const QString& messageId, const QString& resultado)
{
    m_db.prepare(QStringLiteral("UPDATE envios SET aceptado = ?, messageid = ?, resultado = ?, fecha = ? WHERE id = ?"))
        .bindAll(aceptado, messageId, resultado, QDateTime::currentDateTime().toString(kFormatoFecha), id)
        .run();
}

std::optional<QDateTime> RegistroEnvios::yaEnviado(const QString& sha256, const QString& destinatarios,
                                                   const QString& exacta)
{
    store::Statement st =
        m_db.prepare(QStringLiteral("SELECT fecha FROM envios WHERE sha256 IN (?, ?) AND destinatarios = ? AND "
                                    "aceptado = 1 ORDER BY id LIMIT 1"));
    // With no exacta the hash is bound twice, so IN (h, h) matches sha256 alone; ORDER BY id with
    // LIMIT 1 picks the oldest accepted row, the first acceptance.
    st.bindAll(sha256, exacta.isEmpty() ? sha256 : exacta, destinatarios);
    if (!st.step())
        return std::nullopt;
    return QDateTime::fromString(st.text(0), kFormatoFecha);
}

std::optional<Envio> RegistroEnvios::ultimoDelPeriodo(qint64 idcentro, const QString& periodo)
{
    // Zero stands for no centre, and an empty period would match every period, so both return none
    // without a query.
    if (idcentro == 0 || periodo.isEmpty())
        return std::nullopt;
    // The period is digits and "-": nothing in it means anything to LIKE.
    store::Statement st = m_db.prepare(
        QStringLiteral("SELECT fecha, sha256, destinatarios FROM envios WHERE idcentro = ? AND aceptado = 1 AND "
                       "fichero LIKE ? ESCAPE '!' ORDER BY id DESC LIMIT 1"));
    // With ! as the escape, each !_ is a literal underscore and only % is a wildcard: for period P
    // this matches the fixed prefix, an underscore, any code, an underscore, then P and .pdf.
    st.bindAll(idcentro, QStringLiteral("Quorvel!_%!_") + periodo + QStringLiteral(".pdf"));
    if (!st.step())
        return std::nullopt;
    // Only the time, hash and addresses are read; every other field keeps its default.
    Envio e;
    e.fecha = QDateTime::fromString(st.text(0), kFormatoFecha);
    e.sha256 = st.text(1);
    e.destinatarios = st.text(2);
    return e;
}

std::optional<qint64> RegistroEnvios::centroDeFichero(const QString& fichero, const QString& sha256)
{
    // DISTINCT with LIMIT 2 fetches at most two centres, enough to tell one centre from several;
    // rows without a centre or with centre 0 are left out.
    store::Statement st =
        m_db.prepare(QStringLiteral("SELECT DISTINCT idcentro FROM envios WHERE sha256 = ? AND "
                                    "fichero = ? AND idcentro IS NOT NULL AND idcentro <> 0 LIMIT 2"));
    st.bindAll(sha256, fichero);
    return st.unicoEntero();
}

QString RegistroEnvios::codigoActual(const QString& codcentro)
{
    // Joins earlier sendings made under this code to the centre they went to; a row counts only
    // when that centre's code now differs, and the newest one decides. Empty when there is none.
    store::Statement st =
        m_db.prepare(QStringLiteral("SELECT c.codcentro FROM envios e JOIN centros c ON c.id = e.idcentro "
                                    "WHERE e.codcentro = ? AND c.codcentro <> e.codcentro ORDER BY e.id DESC LIMIT 1"));
    st.bind(1, codcentro);
    return st.step() ? st.text(0) : QString();
}

QList<Envio> RegistroEnvios::lista(const QString& codcentro, const QDate& mes)
{
    // WHERE 1 = 1 lets each optional filter be appended as an AND clause without tracking whether
    // it is the first.
    QString sql = QStringLiteral("SELECT id, codcentro, idcentro, fichero, tamano, sha256, messageid, destinatarios, "
                                 "fecha, resultado, aceptado FROM envios WHERE 1 = 1");
    if (!codcentro.isEmpty())
        sql += QStringLiteral(" AND codcentro = :codcentro");
    if (mes.isValid())
        sql += QStringLiteral(" AND substr(fecha, 1, 7) = :mes");
    sql += QStringLiteral(" ORDER BY id DESC");
    store::Statement st = m_db.prepare(sql);
    // Each named parameter is bound under the same condition that added its clause, so no
    // parameter is left unbound and none is bound that is missing.
    if (!codcentro.isEmpty())
        st.bind(QStringLiteral(":codcentro"), codcentro);
    if (mes.isValid())
        st.bind(QStringLiteral(":mes"), mes.toString(QStringLiteral("yyyy-MM")));
    QList<Envio> salida;
    while (st.step()) {
        Envio e;
        e.id = st.integer(0);
        e.codcentro = st.text(1);
        // A NULL centre or size reads as 0, and a NULL aceptado as not accepted.
        e.idcentro = st.isNull(2) ? 0 : st.integer(2);
        e.fichero = st.text(3);
        e.tamano = st.isNull(4) ? 0 : st.integer(4);
        e.sha256 = st.text(5);
        e.messageId = st.text(6);
        e.destinatarios = st.text(7);
        e.fecha = QDateTime::fromString(st.text(8), kFormatoFecha);
        e.resultado = st.text(9);
        e.aceptado = !st.isNull(10) && st.integer(10) != 0;
        salida << e;
    }
    return salida;
}
