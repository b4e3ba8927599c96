// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendars/PlanFestivos.h"

#include "calendars/Festivos.h"
#include "data/FilaCentro.h"
#include "data/Schema.h"
#include "store/Database.h"

#include <QHash>
#include <QStringList>

namespace plan {

namespace {

// The day is zero-padded to two digits, so 5 gives "D05".
QString campoDia(int dia)
{
    return QStringLiteral("D%1").arg(dia, 2, 10, QLatin1Char('0'));
}

QStringList camposDias()
{
    QStringList campos;
    for (int d = 1; d <= 31; ++d)
        campos << campoDia(d);
    return campos;
}

} // namespace

void prepararTabla(store::Database& db)
{
    schema::usarTablaPropia(db, QStringLiteral("PlanFestivos"));
}

// Only the year and month of `mes` are used. For February 2024, n is 29 and ultimo is 29 February.
QStringList GenerarPlanFestivos(store::Database& db, qint64 idempresa, QDate mes)
{
    const QDate primero(mes.year(), mes.month(), 1);
    const int n = primero.daysInMonth();
    const QDate ultimo = primero.addDays(n - 1);
    prepararTabla(db);

    QStringList marcadores;
    // There are 34 placeholders: codcentro, nomcentro and calendario, followed by D01..D31.
    for (int i = 0; i < 3 + 31; ++i)
        marcadores << QStringLiteral("?");
    // Only the connection's own table is written: no write lock on the shared file.
    store::Transaction tx(db, store::Transaction::Alcance::SoloTemporales);
    // The previous plan of this connection is emptied before the new rows go in.
    db.exec(QStringLiteral("DELETE FROM temp.PlanFestivos"));
    store::Statement insertar =
        db.prepare(QStringLiteral("INSERT INTO temp.PlanFestivos (codcentro, nomcentro, calendario, %1) VALUES (%2)")
                       .arg(camposDias().join(QStringLiteral(", ")), marcadores.join(QStringLiteral(", "))));
    store::Statement filas = db.prepare(
        QStringLiteral("SELECT %1 FROM centros WHERE idempresa = ? ORDER BY codcentro, id").arg(centros::kColumnas));
    filas.bind(1, idempresa);
    QStringList noIncluidos;
    // Several centres usually share a calendar: read each one once.
    QHash<int, festivos::Calendario> leidos;
    while (filas.step()) {
        centros::FilaCentro centro;
        // A non-empty reason means the row could not be read. The centre is logged with that
        // reason and skipped.
        const QString motivo = centros::leerFila(filas, centro);
        if (!motivo.isEmpty()) {
            noIncluidos << centros::lineaNoImpreso(centro.codcentro, centro.nomcentro, motivo);
            continue;
        }
        const QString calendarioTexto = QString::number(centro.calendario);
        const int numero = centro.calendario;
        const bool sabados = centro.sabados;
        const bool domingos = centro.domingos;
        // Each calendar number is loaded once for the month and reused by every later centre that
        // names it.
        if (!leidos.contains(numero))
            leidos.insert(numero, festivos::Calendario::cargar(db, numero, primero, ultimo));
        const festivos::Calendario& calendario = leidos[numero];

        // The codcentro column receives the centre's codcentro2 value.
        insertar.bind(1, centro.codcentro2);
        insertar.bind(2, centro.nomcentro);
        insertar.bind(3, calendarioTexto);
        // Days past the month's length are bound empty, such as D30 and D31 in February. A closed
        // Saturday or Sunday gets "X" first, and a calendar code then overrides it with
        // marcaPlan's mark, even on a weekend.
        for (int d = 1; d <= 31; ++d) {
            QString marca;
            if (d <= n) {
                const QDate dia(primero.year(), primero.month(), d);
                if ((dia.dayOfWeek() == Qt::Saturday && sabados) || (dia.dayOfWeek() == Qt::Sunday && domingos))
                    marca = QStringLiteral("X");
                if (const auto codigo = calendario.codigo(dia))
                    marca = festivos::marcaPlan(codigo);
            }
            // Day d goes to parameter 3 + d, so D01 is parameter 4.
            insertar.bind(3 + d, marca);
        }
        insertar.run();
    }
    tx.commit();
    return noIncluidos;
}

// prepararTabla runs first so a read before any plan finds the table. Ties in codcentro keep
// insertion order through rowid.
std::vector<FilaPlan> leerPlan(store::Database& db)
{
    prepararTabla(db);
    store::Statement st = db.prepare(QStringLiteral("SELECT codcentro, nomcentro, calendario, %1 FROM "
                                                    "temp.PlanFestivos ORDER BY codcentro, rowid")
                                         .arg(camposDias().join(QStringLiteral(", "))));
    std::vector<FilaPlan> filas;
    while (st.step()) {
        FilaPlan f;
        f.codcentro = st.text(0);
        f.nomcentro = st.text(1);
        f.calendario = st.text(2);
        for (int d = 0; d < 31; ++d)
            f.dias[std::size_t(d)] = st.text(3 + d);
        filas.push_back(std::move(f));
    }
    return filas;
}

QString nombreFichero(qint64 idempresa, QDate mes)
{
    // For example, company 7 and May 2019 give "PlanFestivos_7_201905.pdf".
    return QStringLiteral("PlanFestivos_%1_%2.pdf").arg(idempresa).arg(mes.toString(QStringLiteral("yyyyMM")));
}

// A missing company gives an empty name, and a found name is trimmed.
QString nombreEmpresa(store::Database& db, qint64 idempresa)
{
    store::Statement st = db.prepare(QStringLiteral("SELECT nomempresa FROM empresas WHERE id = ?"));
    st.bindAll(idempresa);
    return st.step() ? st.text(0).trimmed() : QString();
}

} // namespace plan
