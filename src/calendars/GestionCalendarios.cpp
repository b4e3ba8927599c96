// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendars/GestionCalendarios.h"

#include "base/TablaConsulta.h"
#include "calendars/Festivos.h"
#include "store/Database.h"

#include <QRegularExpression>
#include <stdexcept>

namespace calendarios {

// A Sunday takes the shading colour even when it has a code, and any other day with a code takes
// that code's colour. A weekday without a code keeps the default-constructed QColor, which is
// invalid. The kAbierto test comes last so it overrides the Sunday shading. For example, a Sunday
// with code 1 is shaded, while a Sunday with kAbierto gets kAbierto's colour. An empty optional
// never equals kAbierto.
QColor colorAnual(QDate dia, std::optional<int> codigo)
{
    QColor color;
    if (dia.dayOfWeek() == Qt::Sunday)
        color = festivos::colorSombreado();
    else if (codigo)
        color = festivos::colorCodigo(*codigo);
    // An open holiday shows whatever the weekday; other codes never colour a Sunday.
    if (codigo == festivos::kAbierto)
        color = festivos::colorCodigo(festivos::kAbierto);
    return color;
}

QString textoCalendarioInexistente(int numero)
{
    return QStringLiteral("El calendario %1 ya no existe: otra copia lo ha borrado").arg(numero);
}

// The base number is answered true without reading Calendarios. Any other number exists only while
// a Calendarios row with that id is there, and step() is true when that row came back.
bool existeCalendario(store::Database& db, int numero)
{
    if (numero == festivos::kCalendarioBase)
        return true;
    store::Statement st = db.prepare(QStringLiteral("SELECT 1 FROM Calendarios WHERE id = ?"));
    st.bind(1, numero);
    return st.step();
}

void listarCalendarios(TablaConsulta& t)
{
    t.abrir(QStringLiteral("SELECT id, descripcion FROM Calendarios ORDER BY id"));
}

// The update and the changes() check run inside one transaction. When no row has that id,
// changes() is 0 and the exception is thrown before commit() is reached.
void renombrarCalendario(store::Database& db, qint64 numero, const QString& descripcion)
{
    store::Transaction tx(db);
    db.prepare(QStringLiteral("UPDATE Calendarios SET descripcion = ? WHERE id = ?"))
        .bindAll(descripcion, numero)
        .run();
    if (db.changes() == 0)
        throw CalendarioInexistente(int(numero));
    tx.commit();
}

// The type is checked before any transaction is opened. The existence check then runs inside the
// transaction, so it sees the same state as the writes that follow.
std::optional<int> cambiarDia(store::Database& db, int numero, QDate dia, int tipo)
{
    if (tipo < 0 || tipo > festivos::kAbierto)
        throw std::invalid_argument("tipo de festivo fuera de 0..3");
    const bool base = numero == festivos::kCalendarioBase;
    store::Transaction tx(db);
    if (!existeCalendario(db, numero))
        throw CalendarioInexistente(numero);
    const QString codigo = QString::number(tipo);
    bool insertar = true;
    {
        // The base calendar lives in table calendar, keyed by date only; numbered calendars live
        // in calendar2, keyed by date and num. Every statement here picks its table and its binds
        // by `base`. The braces end both statements before the insert.
        store::Statement st =
            base ? db.prepare(QStringLiteral("SELECT codreduc FROM calendar WHERE fecha = ?"))
                 : db.prepare(QStringLiteral("SELECT codreduc FROM calendar2 WHERE fecha = ? AND num = ?"));
        st.bind(1, dia);
        if (!base)
            st.bind(2, numero);
        // An existing row is always deleted, and it is written back only if its stored text
        // differs from `codigo`. For example, stored "2" with tipo 1 is replaced by "1"; stored
        // "1" with tipo 1 is removed and nullopt is returned. Because the comparison is on text, a
        // stored "01" counts as different from tipo 1 and is replaced.
        if (st.step()) {
            insertar = st.text(0) != codigo;
            // The select is reset before the DELETE on the same table runs.
            st.reset();
            store::Statement borrar =
                base ? db.prepare(QStringLiteral("DELETE FROM calendar WHERE fecha = ?"))
                     : db.prepare(QStringLiteral("DELETE FROM calendar2 WHERE fecha = ? AND num = ?"));
            borrar.bind(1, dia);
            if (!base)
                borrar.bind(2, numero);
            borrar.run();
        }
    }
    if (insertar) {
        if (base) {
            db.prepare(QStringLiteral("INSERT INTO calendar (fecha, codreduc) VALUES (?, ?)"))
                .bindAll(dia, codigo)
                .run();
        } else {
            db.prepare(QStringLiteral("INSERT INTO calendar2 (num, fecha, codreduc) VALUES (?, ?, ?)"))
                .bindAll(numero, dia, codigo)
                .run();
        }
    }
    tx.commit();
    // The result is tipo when a row was written and nullopt when the day was left without a row.
    return insertar ? std::optional<int>(tipo) : std::nullopt;
}

// The calendar is loaded once for the whole range. Each day from desde to hasta is then asked for
// its code, and days without one are skipped. A desde later than hasta gives an empty vector.
std::vector<std::pair<QDate, int>> diasCalendario(store::Database& db, int numero, QDate desde, QDate hasta)
{
    const festivos::Calendario c = festivos::Calendario::cargar(db, numero, desde, hasta);
    std::vector<std::pair<QDate, int>> dias;
    for (QDate d = desde; d <= hasta; d = d.addDays(1)) {
        if (const auto codigo = c.codigo(d))
            dias.emplace_back(d, *codigo);
    }
    return dias;
}

QStringList centrosConCalendario(store::Database& db, int numero)
{
    // calendario is text: compare it as the number it holds, so "03" or " 3" still count (as digits, without
    // converting the text, which a server refuses for a text that is not a number).
    store::Statement st = db.prepare(
        QStringLiteral("SELECT codcentro, nomcentro FROM centros WHERE ltrim(trim(calendario), '0') = ltrim(?, '0') "
                       "AND trim(calendario) <> '' ORDER BY codcentro, id"));
    // The number is bound as decimal text, and leading zeros are stripped on both sides. For
    // example, 3 matches a calendario of " 03", because trim gives "03" and ltrim gives "3".
    st.bind(1, QString::number(numero));
    QStringList centros;
    while (st.step())
        centros << st.text(0) + QStringLiteral(" - ") + st.text(1);
    return centros;
}

// The centres are looked up in the same transaction as the deletes. When any centre uses the
// calendar, the function returns before commit with nothing deleted. Otherwise the calendar's days
// go first, then its row.
QStringList borrarCalendario(store::Database& db, int numero)
{
    store::Transaction tx(db);
    const QStringList centros = centrosConCalendario(db, numero);
    if (!centros.isEmpty())
        return centros;
    db.prepare(QStringLiteral("DELETE FROM calendar2 WHERE num = ?")).bind(1, numero).run();
    db.prepare(QStringLiteral("DELETE FROM Calendarios WHERE id = ?")).bind(1, numero).run();
    tx.commit();
    return {};
}

// The text is trimmed first, so " 2024 " is accepted. The pattern then requires exactly four
// digits, so "24" and "+2024" fail. The range check rejects values such as "1899" or "3000".
std::optional<int> anyoValido(const QString& texto)
{
    static const QRegularExpression cuatroCifras(QStringLiteral("^\\d{4}$"));
    const QString limpio = texto.trimmed();
    if (!cuatroCifras.match(limpio).hasMatch())
        return std::nullopt;
    const int anyo = limpio.toInt();
    if (anyo < 1900 || anyo > 2999)
        return std::nullopt;
    return anyo;
}

// The delete clears that year for every num in calendar2. The cross join then writes each base day
// once per Calendarios row, so 3 calendars and 10 base days give 30 rows. Days a numbered calendar
// had that the base lacks are lost, and the base table is not touched.
void copiarAnyoBase(store::Database& db, int anyo)
{
    const QDate desde(anyo, 1, 1);
    const QDate hasta(anyo, 12, 31);
    store::Transaction tx(db);
    db.prepare(QStringLiteral("DELETE FROM calendar2 WHERE fecha >= ? AND fecha <= ?")).bindAll(desde, hasta).run();
    db.prepare(QStringLiteral("INSERT INTO calendar2 (num, fecha, codreduc) "
                              "SELECT c.id, b.fecha, b.codreduc FROM calendar b, Calendarios c "
                              "WHERE b.fecha >= ? AND b.fecha <= ? ORDER BY b.fecha, c.id"))
        .bindAll(desde, hasta)
        .run();
    tx.commit();
}

// Ninguno is rejected before any transaction opens. Vacio stores only the name row, and `origen`
// is read only for Seleccionado. Both fills copy every day from 1 January of hoy's year on, later
// years included.
int crearCalendario(store::Database& db, const QString& descripcion, Relleno relleno, int origen, QDate hoy)
{
    if (relleno == Relleno::Ninguno)
        throw std::invalid_argument("crearCalendario sin forma de relleno");
    store::Transaction tx(db);
    // A source deleted by another copy since the list was read would give an empty calendar without a word.
    if (relleno == Relleno::Seleccionado && !existeCalendario(db, origen))
        throw CalendarioInexistente(origen);
    db.prepare(QStringLiteral("INSERT INTO Calendarios (descripcion) VALUES (?)")).bind(1, descripcion).run();
    // lastInsertId is read right after the insert of the Calendarios row, before any other insert
    // can change it.
    const int nuevo = int(db.lastInsertId());
    const QDate desde(hoy.year(), 1, 1);
    if (relleno == Relleno::Base) {
        db.prepare(QStringLiteral("INSERT INTO calendar2 (num, fecha, codreduc) "
                                  "SELECT ?, fecha, codreduc FROM calendar WHERE fecha >= ? ORDER BY fecha"))
            .bindAll(nuevo, desde)
            .run();
    } else if (relleno == Relleno::Seleccionado) {
        db.prepare(QStringLiteral("INSERT INTO calendar2 (num, fecha, codreduc) "
                                  "SELECT ?, fecha, codreduc FROM calendar2 WHERE fecha >= ? AND num = ? "
                                  "ORDER BY fecha"))
            .bindAll(nuevo, desde, origen)
            .run();
    }
    tx.commit();
    return nuevo;
}

ModeloListaCalendarios::ModeloListaCalendarios(store::Database& db, QObject* parent)
    : QAbstractTableModel(parent), m_db(db)
{
    recargar();
}

// The reset brackets tell attached views to drop their indexes while m_filas is rebuilt from the
// table.
void ModeloListaCalendarios::recargar()
{
    beginResetModel();
    m_filas.clear();
    store::Statement st = m_db.prepare(QStringLiteral("SELECT id, descripcion FROM Calendarios ORDER BY id"));
    while (st.step())
        m_filas.emplace_back(int(st.integer(0)), st.text(1));
    endResetModel();
}

// A row outside 0..size-1 gives -1 rather than reading past the list.
int ModeloListaCalendarios::id(int fila) const
{
    return fila >= 0 && fila < int(m_filas.size()) ? m_filas[std::size_t(fila)].first : -1;
}

QString ModeloListaCalendarios::descripcion(int fila) const
{
    return fila >= 0 && fila < int(m_filas.size()) ? m_filas[std::size_t(fila)].second : QString();
}

// This is a linear search over the loaded rows, so it reflects the table only as of the last
// recargar().
int ModeloListaCalendarios::fila(int numero) const
{
    for (std::size_t i = 0; i < m_filas.size(); ++i) {
        if (m_filas[i].first == numero)
            return int(i);
    }
    return -1;
}

int ModeloListaCalendarios::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_filas.size());
}

int ModeloListaCalendarios::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

// Column 0 is right-aligned because it holds the number.
QVariant ModeloListaCalendarios::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_filas.size()))
        return {};
    const auto& fila = m_filas[std::size_t(index.row())];
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? QVariant(fila.first) : QVariant(fila.second);
    if (role == Qt::TextAlignmentRole && index.column() == 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ModeloListaCalendarios::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall back to QAbstractTableModel's defaults.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (titulosCampos)
        return section == 0 ? QStringLiteral("id") : QStringLiteral("descripción");
    return section == 0 ? QStringLiteral("Núm.") : QStringLiteral("Descripción calendario");
}

} // namespace calendarios
