// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/Listado.h"

#include "base/TextHelpers.h"
#include "data/FilaCentro.h"
#include "data/Schema.h"
#include "sheets/ListasSeleccion.h"
#include "store/Database.h"

#include <optional>

// The month as six digits with a zero-padded month: 15 March 2019 gives "201903". leerListado
// sorts this text, which follows date order.
QString codigoMes(QDate dia)
{
    return dia.toString(QStringLiteral("yyyyMM"));
}

namespace {

// Each run fills and reads the connection's own Listado: another copy's run at the same moment has its own.
void usarListadoPropio(store::Database& db)
{
    schema::usarTablaPropia(db, QStringLiteral("Listado"));
}

// The thirteen placeholders follow FilaListado's field order, which insertar binds and leerListado
// reads back; a new column must be added in all three places.
const QString kInsertar = QStringLiteral(
    "INSERT INTO Listado (idempresa, idcentro, idcalendario, e_nombre, e_nif, e_ccc, e_nomcentro, t_nombre, "
    "t_nif, t_nss, t_tipojornada, t_contrato, mes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

void insertar(store::Statement& st, const FilaListado& f)
{
    st.bindAll(f.idempresa, f.idcentro, f.idcalendario, f.e_nombre, f.e_nif, f.e_ccc, f.e_nomcentro, f.t_nombre,
               f.t_nif, f.t_nss, f.t_tipojornada, f.t_contrato, f.mes);
    st.run();
}

// Reads the id from the entry's first token: "42 - GARCÍA" gives 42, while an entry starting with
// a name throws ConversionError quoting that token.
qint64 idTrabajador(const QString& entrada)
{
    const QString token = codigoEntrada(entrada);
    bool ok = false;
    const qint64 id = token.toLongLong(&ok);
    if (!ok)
        throw store::ConversionError(QStringLiteral("'%1' no es un valor entero válido").arg(token));
    return id;
}

// Rows are written in one transaction per build, committed before any message is shown, so that no dialog
// waits while holding the write lock that other copies need.
class Escritor
{
public:
    // The comma operator in m_st's initializer selects the connection's own table before the
    // insert is prepared. m_db is declared first, so it is already bound. No transaction is opened
    // until the first row.
    explicit Escritor(store::Database& db) : m_db(db), m_st((usarListadoPropio(db), db.prepare(kInsertar))) {}
    // Rows added since the last message are committed here, also when idTrabajador's exception
    // unwinds the build.
    ~Escritor() { confirmar(); }
    void agregar(const FilaListado& f)
    {
        // A transaction is opened on the first row, and again on the first row after each
        // confirmar, so a build that writes nothing opens none.
        if (!m_tx)
            m_tx.emplace(m_db, store::Transaction::Alcance::SoloTemporales);
        insertar(m_st, f);
    }
    void confirmar()
    {
        if (m_tx) {
            try {
                m_tx->commit();
            } catch (const store::StoreError&) {
                // The destructor rolls back; rows of an interrupted build do not matter to the next run.
            }
            // The transaction is dropped whether or not the commit succeeded, so a failed one is
            // not retried.
            m_tx.reset();
        }
    }

private:
    store::Database& m_db;
    store::Statement m_st;
    std::optional<store::Transaction> m_tx;
};

} // namespace

// Of several centres sharing the code, the one with the lowest id is used. With none, the null
// overload reports it and still writes rows with zero centre and company ids.
void GrabarListado(store::Database& db, const QString& codcentro, const EntradaListado& entrada)
{
    store::Statement st =
        db.prepare(QStringLiteral("SELECT %1 FROM centros WHERE codcentro = ? ORDER BY id").arg(centros::kColumnas));
    st.bind(1, codcentro);
    if (!st.step()) {
        GrabarListado(db, nullptr, entrada);
        return;
    }
    centros::FilaCentro centro;
    centros::leerFila(st, centro);
    st.reset();
    GrabarListado(db, &centro, entrada);
}

void GrabarListado(store::Database& db, const centros::FilaCentro* centro, const EntradaListado& entrada)
{
    const auto interrumpido = [&] { return entrada.interrumpir && entrada.interrumpir(); };
    Escritor escritor(db);
    const auto avisar = [&](const QString& texto) {
        // Committing first stores the rows added so far before mensaje, which may show a dialog,
        // is called; an empty mensaje only commits.
        escritor.confirmar();
        if (entrada.mensaje)
            entrada.mensaje(texto);
    };

    // Months as dates: as text, the month after 999912 would sort before it and the build would never end.
    const QDate primerMes(entrada.mesInicio.year(), entrada.mesInicio.month(), 1);
    // Both ends fall on day 1, so each added month lands on day 1: 31 January to 15 March gives
    // January, February and March. An end before the start gives no months.
    const QDate ultimoMes(entrada.mesFin.year(), entrada.mesFin.month(), 1);

    QList<int> posiciones;
    // With either "all" flag every entry is built, and an empty list builds nothing. Otherwise
    // only the selected position is built, read from textoTrabajador when the list is empty.
    if (entrada.todosTrabajadores || entrada.todosCentros) {
        for (int i = 0; i < entrada.trabajadores.size(); ++i)
            posiciones << i;
    } else {
        posiciones << entrada.seleccionado;
    }

    // Fields shared by every row of the build; ids stay 0 and company texts empty when the centre
    // or company is not found.
    FilaListado base;
    QString codcentro2;
    QString nomcentro;
    if (centro) {
        base.idcentro = centro->id;
        codcentro2 = centro->codcentro2;
        base.idcalendario = centro->calendario;
        // Every letter, accented ones and ñ too: "ALMACéN" on paper reads as a typing error.
        nomcentro = centro->nomcentro.toUpper();
        store::Statement empresa =
            db.prepare(QStringLiteral("SELECT nomempresa, cif, ccc, id FROM empresas WHERE id = ?"));
        empresa.bind(1, centro->idempresa.value_or(0));
        if (empresa.step()) {
            base.e_nombre = empresa.text(0);
            base.e_nif = empresa.text(1);
            base.e_ccc = empresa.text(2);
            base.idempresa = empresa.integer(3);
            empresa.reset();
        } else {
            avisar(QStringLiteral("error empresa no encontrada"));
        }
    } else {
        avisar(QStringLiteral("error: código de centro no encontrado"));
    }
    // Uses codcentro2 rather than codcentro, as in "0102 - ALMACÉN"; a missing centre leaves just
    // " - ".
    base.e_nomcentro = codcentro2 + QStringLiteral(" - ") + nomcentro;

    store::Statement trabajador = db.prepare(
        QStringLiteral("SELECT nomtrabajador, nif, nss, tipojornada, contrato FROM trabajadores WHERE id = ?"));
    for (const int posicion : posiciones) {
        // Checked before each worker and each month; rows already added stay and are committed
        // when escritor goes out of scope.
        if (interrumpido())
            break;
        const QString texto =
            entrada.trabajadores.isEmpty() ? entrada.textoTrabajador : entrada.trabajadores.value(posicion);
        // Parsed once per worker, before any month; a bad entry throws here and ends the whole
        // build.
        const qint64 id = idTrabajador(texto);
        for (QDate mes = primerMes; mes <= ultimoMes && !interrumpido(); mes = mes.addMonths(1)) {
            FilaListado fila = base;
            trabajador.bind(1, id);
            // The worker is read again for each month. When it is missing, the message repeats for
            // every month and the row is still written with empty worker fields.
            if (trabajador.step()) {
                fila.t_nombre = trabajador.text(0);
                fila.t_nif = trabajador.text(1);
                fila.t_nss = trabajador.text(2);
                fila.t_tipojornada = trabajador.text(3);
                fila.t_contrato = trabajador.text(4);
                trabajador.reset();
            } else {
                avisar(QStringLiteral("error trabajador no encontrado en listado"));
            }
            fila.mes = codigoMes(mes);
            escritor.agregar(fila);
        }
    }
}

void VaciarListado(store::Database& db)
{
    usarListadoPropio(db);
    db.exec(QStringLiteral("DELETE FROM Listado"));
}

void grabarFilaListado(store::Database& db, const FilaListado& fila)
{
    usarListadoPropio(db);
    store::Statement st = db.prepare(kInsertar);
    insertar(st, fila);
}

std::vector<FilaListado> leerListado(store::Database& db)
{
    usarListadoPropio(db);
    store::Statement st = db.prepare(QStringLiteral(
        "SELECT idempresa, idcentro, idcalendario, e_nombre, e_nif, e_ccc, e_nomcentro, t_nombre, t_nif, t_nss, "
        "t_tipojornada, t_contrato, mes FROM Listado ORDER BY mes, rowid"));
    std::vector<FilaListado> filas;
    // NULL integer columns read as 0, matching FilaListado's defaults; rowid keeps rows of one
    // month in the order they were appended.
    const auto entero = [&](int i) { return st.isNull(i) ? 0 : st.integer(i); };
    while (st.step()) {
        filas.push_back({entero(0), entero(1), entero(2), st.text(3), st.text(4), st.text(5), st.text(6), st.text(7),
                         st.text(8), st.text(9), st.text(10), st.text(11), st.text(12)});
    }
    return filas;
}
