// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendars/Festivos.h"

#include "store/Database.h"

namespace festivos {

const std::array<TipoDia, 4>& tiposDia()
{
    // Built once, on the first call. Each entry sits at the index equal to its code, which lets
    // colorCodigo index the array directly after its range check.
    static const std::array<TipoDia, 4> tipos{{
        {0, QStringLiteral("Nacional"), QStringLiteral("Festivo nacional"), QStringLiteral("Nacional"),
         QColor(0xFF, 0x00, 0x00)},
        {1, QStringLiteral("CC.AA."), QStringLiteral("Festivo CCAA o provincial"), QStringLiteral("Comunidad Autón."),
         QColor(0xFF, 0xFF, 0x00)},
        {2, QStringLiteral("Local"), QStringLiteral("Festivo local"), QStringLiteral("Local"),
         QColor(0x00, 0xFF, 0xFF)},
        {3, QStringLiteral("Abierto"), QStringLiteral("Festivo abierto"), QStringLiteral("Abierto"),
         QColor(0x00, 0xFF, 0x00)},
    }};
    return tipos;
}

QColor colorCodigo(int codigo)
{
    // A code outside 0..3 gives a default-constructed, invalid QColor, so callers can tell "no
    // colour" from a real one.
    if (codigo < 0 || codigo > 3)
        return {};
    return tiposDia()[std::size_t(codigo)].color;
}

QColor colorSombreado()
{
    return QColor(0xC0, 0xC0, 0xC0);
}

QColor colorBlanco()
{
    return QColor(0xFF, 0xFF, 0xFF);
}

namespace {

// Codes are stored as decimal text; anything else reads as no code at all rather than failing a print.
std::optional<int> leerCodigo(const store::Statement& st)
{
    bool ok = false;
    // Trimmed first, so padded text such as " 1" still reads as 1. Text that is not a number, or
    // is empty, gives nullopt.
    const int codigo = st.text(0).trimmed().toInt(&ok);
    return ok ? std::optional<int>(codigo) : std::nullopt;
}

} // namespace

std::optional<int> buscarDia(store::Database& db, int numero, QDate dia)
{
    // The base calendar has its own table. All the numbered calendars share calendar2 and are told
    // apart by `num`, so the second parameter is bound only for them.
    store::Statement st =
        numero == kCalendarioBase
            ? db.prepare(QStringLiteral("SELECT codreduc FROM calendar WHERE fecha = ?"))
            : db.prepare(QStringLiteral("SELECT codreduc FROM calendar2 WHERE fecha = ? AND num = ?"));
    st.bind(1, dia);
    if (numero != kCalendarioBase)
        st.bind(2, numero);
    // Returns nullopt both when no row exists for the day and when the row's code is unreadable.
    if (!st.step())
        return std::nullopt;
    const auto codigo = leerCodigo(st);
    st.reset();
    return codigo;
}

// The statement is prepared once and reused for each day the screen asks about.
CalendarioBaseAbierto::CalendarioBaseAbierto(store::Database& db)
    : m_consulta(std::make_unique<store::Statement>(
          db.prepare(QStringLiteral("SELECT codreduc FROM calendar WHERE fecha = ?"))))
{
}

CalendarioBaseAbierto::~CalendarioBaseAbierto() = default;

std::optional<int> CalendarioBaseAbierto::codigo(QDate dia)
{
    // Resetting before binding lets each call start from a known state. Resetting again afterwards
    // leaves the statement idle between calls.
    m_consulta->reset();
    m_consulta->bind(1, dia);
    std::optional<int> codigo;
    if (m_consulta->step())
        codigo = leerCodigo(*m_consulta);
    m_consulta->reset();
    return codigo;
}

int calendarioDeCentro(store::Database& db, const QString& codcentro)
{
    // If several centres share a code, ORDER BY id makes the lowest id win. A centre with no row
    // gets the base calendar.
    store::Statement st = db.prepare(QStringLiteral("SELECT calendario FROM centros WHERE codcentro = ? ORDER BY id"));
    st.bind(1, codcentro);
    int numero = kCalendarioBase;
    if (st.step())
        numero = int(st.integer(0));
    st.reset();
    return numero;
}

Calendario Calendario::cargar(store::Database& db, int numero, QDate desde, QDate hasta)
{
    const QString tabla = numero == kCalendarioBase ? QStringLiteral("calendar") : QStringLiteral("calendar2");
    QString sql = QStringLiteral("SELECT codreduc, fecha FROM %1 WHERE fecha >= ? AND fecha <= ?").arg(tabla);
    if (numero != kCalendarioBase)
        sql += QStringLiteral(" AND num = ?");
    store::Statement st = db.prepare(sql);
    // An invalid bound becomes the widest possible ISO text. ISO dates sort as strings in date
    // order, so an open period covers every row.
    st.bind(1, desde.isValid() ? desde.toString(Qt::ISODate) : QStringLiteral("0000-01-01"));
    st.bind(2, hasta.isValid() ? hasta.toString(Qt::ISODate) : QStringLiteral("9999-12-31"));
    if (numero != kCalendarioBase)
        st.bind(3, numero);
    Calendario c;
    c.m_numero = numero;
    while (st.step()) {
        // Rows whose code does not parse are skipped. For a date that appears twice, the later row
        // replaces the earlier one in the hash.
        if (const auto codigo = leerCodigo(st))
            c.m_dias.insert(st.date(1), *codigo);
    }
    return c;
}

std::optional<int> Calendario::codigo(QDate dia) const
{
    const auto it = m_dias.constFind(dia);
    if (it == m_dias.constEnd())
        return std::nullopt;
    return *it;
}

CalendarioHoja calendarioParaHoja(int idcalendario, bool calendarioCentro, bool plantilla, const Sombreado& ventana,
                                  const Sombreado& centro)
{
    // A blank template always uses the base calendar with the window's switches, even when the
    // centre's calendar is asked for.
    if (calendarioCentro && !plantilla)
        return {idcalendario, centro};
    return {kCalendarioBase, ventana};
}

bool diaSombreado(QDate dia, const Sombreado& s, std::optional<int> codigo)
{
    bool sombra = false;
    if (dia.dayOfWeek() == Qt::Saturday && s.sabados)
        sombra = true;
    if (dia.dayOfWeek() == Qt::Sunday && s.domingos)
        sombra = true;
    // The holiday rule runs last, so it overrides the weekend rule. For example, with all switches
    // on, a Saturday coded 3 is unshaded. A Saturday coded 0 stays shaded. A day with no code
    // keeps what the weekend rule gave.
    if (s.festivos && codigo)
        sombra = *codigo != kAbierto;
    return sombra;
}

QString marcaPlan(std::optional<int> codigo)
{
    if (!codigo)
        return {};
    return *codigo == kAbierto ? QStringLiteral("A") : QStringLiteral("X");
}

} // namespace festivos
