// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/ImportacionFilas.h"

#include "masterdata/Identificadores.h"
#include "masterdata/Maestros.h"
#include "store/Database.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>

namespace importacion {

namespace {

// Held by pointer: most records of a large file are new, and an empty optional weighs a whole record.
template <class T> std::unique_ptr<T> almacenado(std::optional<T> leido)
{
    // A failed read (an empty optional) gives a null pointer, which `construir` treats the same as
    // a record that is not stored yet, so it is planned as new.
    return leido ? std::make_unique<T>(std::move(*leido)) : nullptr;
}

// One planned write per distinct company key. `antes` and `despues` are compared to tell whether
// the record is new, changed or untouched.
struct OpEmpresa
{
    std::unique_ptr<maestros::Empresa> antes; // what is stored; none for a new record
    maestros::Empresa despues;
    // Index into `Plan::filas` of the first accepted row that named this record; the preview
    // reports and counts the operation on that row.
    int duena = -1;
};
// `claveEmpresa` lets `aplicar` give a new centre the id of its company, which may itself be
// created in the same import.
struct OpCentro
{
    QString claveEmpresa;
    std::unique_ptr<maestros::Centro> antes; // what is stored; none for a new record
    maestros::Centro despues;
    int duena = -1;
};
struct OpTrabajador
{
    std::unique_ptr<maestros::Trabajador> antes; // what is stored; none for a new record
    maestros::Trabajador despues;
    int duena = -1;
};
// Keyed by the worker and centre keys. `nueva` is false only when both records are stored and
// `ubicatrabajador` already links them, so an existing link is never written again.
struct OpAsignacion
{
    QString claveTrabajador, claveCentro;
    bool nueva = false;
    int duena = -1;
};

// What is stored, read once, so that a file of thousands of rows costs a few queries.
struct Existentes
{
    // A list holds more than one id when several stored records share a key; rows that name such a
    // key are refused, since the import cannot tell which record to update.
    QHash<QString, QList<qint64>> empresas;     // compacted CIF -> ids
    QHash<QString, QList<qint64>> centros;      // "id|code" -> ids
    QHash<QString, QList<qint64>> trabajadores; // compacted NIF -> ids
    QSet<QString> asignaciones;                 // "worker id|codcentro"
};

// Four queries, whatever the size of the file. Companies and workers with a null CIF or NIF are
// left out, so no row can match them. Ids come in ascending order, so `ids.first()` is the oldest
// record.
Existentes leerExistentes(store::Database& db)
{
    Existentes e;
    store::Statement emp = db.prepare(QStringLiteral("SELECT id, cif FROM empresas ORDER BY id"));
    while (emp.step())
        if (!emp.isNull(1))
            e.empresas[identificadores::compactar(emp.text(1))] << emp.integer(0);
    store::Statement cen = db.prepare(
        QStringLiteral("SELECT id, idempresa, codcentro2 FROM centros WHERE idempresa IS NOT NULL ORDER BY id"));
    while (cen.step())
        e.centros[QString::number(cen.integer(1)) + u'|' + maestros::mayusculas(cen.text(2).trimmed())]
            << cen.integer(0);
    store::Statement tra = db.prepare(QStringLiteral("SELECT id, nif FROM trabajadores ORDER BY id"));
    while (tra.step())
        if (!tra.isNull(1))
            e.trabajadores[identificadores::compactar(tra.text(1))] << tra.integer(0);
    store::Statement asi = db.prepare(QStringLiteral("SELECT idtrabajador, codcentro FROM ubicatrabajador"));
    while (asi.step())
        e.asignaciones.insert(asi.text(0) + u'|' + asi.text(1));
    return e;
}

// value stored in small letters by older copies when it reads the same, so an export imported again changes nothing.
void poner(QString& campo, const QString& valor, bool mayusculas = false)
{
    // An empty cell never clears a stored value. With `mayusculas`, a stored "garcía" is kept when
    // the file brings "GARCÍA" and `maestros::mayusculas` makes the two equal. Among several rows
    // for one record, the last non-empty cell wins.
    if (!valor.isEmpty() && !(mayusculas && maestros::mayusculas(campo) == valor))
        campo = valor;
}

// Ordered maps make every walk over the operations follow key order. The plan's hash and the order
// of writes therefore depend only on the file and the stored data.
struct Plan
{
    std::vector<Fila> filas;
    std::map<QString, OpEmpresa> empresas;
    std::map<QString, OpCentro> centros;
    std::map<QString, OpTrabajador> trabajadores;
    std::map<std::pair<QString, QString>, OpAsignacion> asignaciones;
};

// Builds the operations of the accepted rows; returns the rows it refused for a rule of a whole record.
QList<int> construir(store::Database& db, const Existentes& ex, Plan& p)
{
    // `planificar` calls this repeatedly. Each pass rebuilds every operation from the rows, and
    // only the rows' `motivos` carry over from earlier passes.
    p.empresas.clear();
    p.centros.clear();
    p.trabajadores.clear();
    p.asignaciones.clear();
    QList<int> refusadas;
    // A row is refused at most once per pass: after `refusar` comes either `continue` or the end
    // of an else-if chain. Each returned index is therefore a row that had no motive before.
    auto refusar = [&](int i, const QString& motivo) {
        if (!p.filas[i].motivos.contains(motivo))
            p.filas[i].motivos << motivo;
        refusadas << i;
    };

    for (int i = 0; i < int(p.filas.size()); ++i) {
        Fila& f = p.filas[i];
        // Rows refused while reading, or in an earlier pass, add nothing to any record.
        if (!f.motivos.isEmpty())
            continue;
        const QString claveEmpresa = f.claveEmpresa(), claveCentro = f.claveCentro(),
                      claveTrabajador = f.claveTrabajador();
        if (!claveEmpresa.isEmpty()) {
            const QList<qint64> ids = ex.empresas.value(claveEmpresa);
            if (ids.size() > 1) {
                refusar(i, QStringLiteral("Hay %1 empresas con el CIF %2").arg(ids.size()).arg(claveEmpresa));
                continue;
            }
            // The first row that names the company creates the operation and owns it. Later rows
            // for the same CIF only merge their cells through `poner`.
            auto [it, nueva] = p.empresas.try_emplace(claveEmpresa);
            OpEmpresa& op = it->second;
            if (nueva) {
                op.duena = i;
                if (!ids.isEmpty())
                    op.antes = almacenado(maestros::leerEmpresa(db, ids.first()));
                // A new company starts from the row's CIF as written and id 0, and gets its other
                // fields from `poner` below.
                op.despues = op.antes ? *op.antes : maestros::Empresa{0, {}, f.v[EmpresaCif], {}};
            }
            poner(op.despues.nomempresa, f.v[EmpresaNombre], true);
            poner(op.despues.ccc, f.v[EmpresaCcc], true);
        }
        if (!claveCentro.isEmpty()) {
            // `at` throws std::out_of_range when the key is missing. The code relies on a row with
            // a centre key also having a company key that got past the duplicate check above.
            const OpEmpresa& empresa = p.empresas.at(claveEmpresa);
            // A company that is not stored yet cannot have stored centres, so it needs no lookup.
            const QList<qint64> ids =
                empresa.antes ? ex.centros.value(QString::number(empresa.antes->id) + u'|' + f.v[CentroCodigo])
                              : QList<qint64>();
            if (ids.size() > 1) {
                refusar(i, QStringLiteral("La empresa tiene %1 centros con el código %2")
                               .arg(ids.size())
                               .arg(f.v[CentroCodigo]));
                continue;
            }
            auto [it, nuevo] = p.centros.try_emplace(claveCentro);
            OpCentro& op = it->second;
            if (nuevo) {
                op.duena = i;
                op.claveEmpresa = claveEmpresa;
                if (!ids.isEmpty())
                    op.antes = almacenado(maestros::leerCentro(db, ids.first()));
                if (op.antes) {
                    op.despues = *op.antes;
                } else {
                    // A new centre's company and full code are left for `aplicar`, which sets them
                    // once the company has an id.
                    op.despues = maestros::centroNuevo(std::nullopt);
                    op.despues.codcentro2 = f.v[CentroCodigo];
                }
            }
            maestros::Centro& c = op.despues;
            poner(c.nomcentro, f.v[CentroNombre], true);
            poner(c.email, f.v[CentroEmail]);
            poner(c.domicilio, f.v[CentroDomicilio]);
            poner(c.poblacion, f.v[CentroPoblacion]);
            poner(c.cp, f.v[CentroCp]);
            poner(c.telefono, f.v[CentroTelefono]);
        }
        if (!claveTrabajador.isEmpty()) {
            const QList<qint64> ids = ex.trabajadores.value(claveTrabajador);
            if (ids.size() > 1) {
                refusar(i, QStringLiteral("Hay %1 trabajadores con el NIF %2").arg(ids.size()).arg(claveTrabajador));
                continue;
            }
            auto [it, nuevo] = p.trabajadores.try_emplace(claveTrabajador);
            OpTrabajador& op = it->second;
            if (nuevo) {
                op.duena = i;
                if (!ids.isEmpty())
                    op.antes = almacenado(maestros::leerTrabajador(db, ids.first()));
                if (op.antes) {
                    op.despues = *op.antes;
                } else {
                    op.despues = maestros::Trabajador{};
                    op.despues.nif = f.v[TrabajadorNif];
                }
            }
            maestros::Trabajador& t = op.despues;
            // A NIF already stored under another name is more often a mistyped NIF than a new name: say so.
            if (op.antes && !f.v[TrabajadorNombre].isEmpty() && f.v[TrabajadorNombre] != op.antes->nomtrabajador)
                f.avisos << QStringLiteral("El NIF %1 es de «%2»: se le cambia el nombre a «%3»")
                                .arg(claveTrabajador, op.antes->nomtrabajador, f.v[TrabajadorNombre]);
            poner(t.nomtrabajador, f.v[TrabajadorNombre], true);
            poner(t.nss, f.v[TrabajadorNss], true);
            poner(t.tipojornada, f.v[TipoJornada]);
            poner(t.contrato, f.v[Contrato]);
            poner(t.telef, f.v[TrabajadorTelefono]);
            poner(t.email, f.v[TrabajadorEmail]);
            poner(t.alias, f.v[TrabajadorAlias], true);
            // A link is planned only when the row names both a worker and a centre.
            if (!claveCentro.isEmpty()) {
                auto [ita, nueva] = p.asignaciones.try_emplace({claveTrabajador, claveCentro});
                if (nueva) {
                    OpAsignacion& a = ita->second;
                    a.duena = i;
                    a.claveTrabajador = claveTrabajador;
                    a.claveCentro = claveCentro;
                    const OpCentro& centro = p.centros.at(claveCentro);
                    // A new worker or a new centre always makes a new link. Otherwise
                    // `ex.asignaciones` decides, keyed by the stored worker id and the centre's
                    // full code.
                    a.nueva = !op.antes || !centro.antes ||
                              !ex.asignaciones.contains(QString::number(op.antes->id) + u'|' + centro.antes->codcentro);
                }
            }
        }
    }

    // The editors' rules for a record as a whole: a new one needs its name. The records that break them are
    // looked up from each row, in one pass: a file of many nameless workers must not cost rows times records.
    QHash<QString, QString> faltaEmpresa, faltaCentro, faltaTrabajador;
    // `maestros::campoVacio` names the first required field left empty, or gives the empty text
    // when none is. Centres are checked only for `nomcentro`.
    for (const auto& [k, op] : p.empresas)
        if (const QString vacio = maestros::campoVacio(op.despues); !vacio.isEmpty())
            faltaEmpresa.insert(k, maestros::textoFalta(vacio));
    for (const auto& [k, op] : p.centros)
        if (op.despues.nomcentro.trimmed().isEmpty())
            faltaCentro.insert(k, maestros::textoFalta(QStringLiteral("nomcentro")));
    for (const auto& [k, op] : p.trabajadores)
        if (const QString vacio = maestros::campoVacio(op.despues); !vacio.isEmpty())
            faltaTrabajador.insert(k, maestros::textoFalta(vacio));
    // Each row is refused for at most one record, checked in the order company, centre, worker. A
    // refused row drops out of every record it named, which the next pass of `construir` shows.
    for (int i = 0; i < int(p.filas.size()); ++i) {
        const Fila& f = p.filas[i];
        if (!f.motivos.isEmpty())
            continue;
        if (const auto e = faltaEmpresa.constFind(f.claveEmpresa()); e != faltaEmpresa.constEnd())
            refusar(i, *e);
        else if (const auto c = faltaCentro.constFind(f.claveCentro()); c != faltaCentro.constEnd())
            refusar(i, *c);
        else if (const auto t = faltaTrabajador.constFind(f.claveTrabajador()); t != faltaTrabajador.constEnd())
            refusar(i, *t);
    }
    // The list is empty only when this pass refused nothing new; `planificar` then stops
    // repeating.
    return refusadas;
}

// Called only when `antes` is set. Only the fields the import can write are compared, and the
// labels make up the preview text.
QStringList cambiosEmpresa(const OpEmpresa& op)
{
    QStringList c;
    if (op.antes->nomempresa != op.despues.nomempresa)
        c << QStringLiteral("nombre");
    if (op.antes->ccc != op.despues.ccc)
        c << QStringLiteral("CCC");
    return c;
}

QStringList cambiosCentro(const OpCentro& op)
{
    const maestros::Centro& a = *op.antes;
    const maestros::Centro& d = op.despues;
    QStringList c;
    if (a.nomcentro != d.nomcentro)
        c << QStringLiteral("nombre");
    if (a.email != d.email)
        c << QStringLiteral("correo");
    if (a.domicilio != d.domicilio)
        c << QStringLiteral("domicilio");
    if (a.poblacion != d.poblacion)
        c << QStringLiteral("población");
    if (a.cp != d.cp)
        c << QStringLiteral("código postal");
    if (a.telefono != d.telefono)
        c << QStringLiteral("teléfono");
    return c;
}

QStringList cambiosTrabajador(const OpTrabajador& op)
{
    const maestros::Trabajador& a = *op.antes;
    const maestros::Trabajador& d = op.despues;
    QStringList c;
    if (a.nomtrabajador != d.nomtrabajador)
        c << QStringLiteral("nombre");
    if (a.nss != d.nss)
        c << QStringLiteral("NSS");
    if (a.tipojornada != d.tipojornada)
        c << QStringLiteral("jornada");
    if (a.contrato != d.contrato)
        c << QStringLiteral("contrato");
    if (a.telef != d.telef)
        c << QStringLiteral("teléfono");
    if (a.email != d.email)
        c << QStringLiteral("correo");
    if (a.alias != d.alias)
        c << QStringLiteral("alias");
    return c;
}

// Hashed as it is made: the text of a large file's plan would be as large as the file again.
struct Firma
{
    // Each part ends in 0x1e, so moving text across a boundary changes the hash: "ab","c" and
    // "a","bc" hash differently.
    QCryptographicHash hash{QCryptographicHash::Sha256};

    Firma& operator<<(const QString& parte)
    {
        hash.addData(parte.toUtf8());
        hash.addData(QByteArrayView("\x1e"));
        return *this;
    }
};

// Everything the writing depends on, in one hash: equal hashes mean equal data and equal operations.
QByteArray firmar(const Plan& p)
{
    // Fields within a part are joined with 0x1f. Rows are hashed with their refusal motives, so a
    // different set of accepted rows gives a different hash.
    Firma partes;
    const QChar sep = u'\x1f';
    for (const Fila& f : p.filas)
        partes << QString::number(f.numero) + sep + f.motivos.join(sep);
    for (const auto& [k, op] : p.empresas) {
        const maestros::Empresa& a = op.antes ? *op.antes : maestros::Empresa{};
        partes << k + sep + QString::number(a.id) + sep + a.nomempresa + sep + a.cif + sep + a.ccc + sep +
                      op.despues.nomempresa + sep + op.despues.ccc;
    }
    for (const auto& [k, op] : p.centros) {
        const maestros::Centro& a = op.antes ? *op.antes : maestros::Centro{};
        const maestros::Centro& d = op.despues;
        // The stored centre's code, company, calendar and day flags go into the hash too, though
        // the import never writes them, so a change made by another user there also stops
        // `aplicar`.
        partes << QStringList{k,
                              QString::number(a.id),
                              a.codcentro,
                              a.codcentro2,
                              a.nomcentro,
                              QString::number(a.idempresa.value_or(-1)),
                              a.email,
                              a.domicilio,
                              a.poblacion,
                              a.cp,
                              a.telefono,
                              a.calendario,
                              QString::number(a.sabados) + QString::number(a.domingos) + QString::number(a.festivos),
                              d.nomcentro,
                              d.email,
                              d.domicilio,
                              d.poblacion,
                              d.cp,
                              d.telefono}
                      .join(sep);
    }
    for (const auto& [k, op] : p.trabajadores) {
        const maestros::Trabajador& a = op.antes ? *op.antes : maestros::Trabajador{};
        const maestros::Trabajador& d = op.despues;
        // The same holds for the worker's dates and observaciones. Any change to the stored record
        // since the preview changes the hash.
        partes << QStringList{k,
                              QString::number(a.id),
                              a.nomtrabajador,
                              a.nif,
                              a.nss,
                              a.telef,
                              a.tipojornada,
                              a.email,
                              a.alias,
                              a.contrato,
                              a.falta,
                              a.fbaja,
                              a.observaciones,
                              d.nomtrabajador,
                              d.nss,
                              d.telef,
                              d.tipojornada,
                              d.email,
                              d.alias,
                              d.contrato}
                      .join(sep);
    }
    for (const auto& [k, a] : p.asignaciones)
        partes << k.first + sep + k.second + sep + QString::number(a.nueva);
    return partes.hash.result();
}

struct Lectura
{
    Vista vista;
    Plan plan;
};

// `conFilas` false leaves the rows of the view out, for the check made while writing.
Lectura planificar(store::Database& db, const QByteArray& contenido, bool conFilas = true)
{
    Lectura l;
    Vista& v = l.vista;
    v.contenido = contenido;
    Filas leidas = leerFilas(contenido);
    v.codificacion = leidas.formato.codificacion;
    v.separador = leidas.formato.separador;
    v.desconocidas = leidas.desconocidas;
    v.error = leidas.error;
    // On a read error the plan stays empty and no hash is made, and `aplicar` stops on the error
    // before it compares hashes.
    if (!v.error.isEmpty())
        return l;

    Plan& p = l.plan;
    p.filas = std::move(leidas.filas);
    const Existentes ex = leerExistentes(db);
    // A record refused as a whole takes its rows out, which can leave another record without them: repeat.
    while (!construir(db, ex, p).isEmpty()) {
    }

    // Each operation is told on the first row that asks for it.
    std::vector<QStringList> partes(p.filas.size());
    // Counts per owning row choose its state. Any new record or link makes an Alta, even when the
    // row also changes something. Without one, a change makes a Modificacion, and otherwise the
    // row is SinCambios.
    std::vector<int> nuevas(p.filas.size(), 0), cambiadas(p.filas.size(), 0);
    Totales& t = v.totales;
    for (const auto& [k, op] : p.empresas) {
        if (!op.antes) {
            ++t.empresasNuevas;
            ++nuevas[op.duena];
            partes[op.duena] << QStringLiteral("empresa nueva");
        } else if (const QStringList c = cambiosEmpresa(op); !c.isEmpty()) {
            ++t.empresasModificadas;
            ++cambiadas[op.duena];
            partes[op.duena] << QStringLiteral("empresa: cambia ") + c.join(QStringLiteral(", "));
        }
    }
    for (const auto& [k, op] : p.centros) {
        if (!op.antes) {
            ++t.centrosNuevos;
            ++nuevas[op.duena];
            partes[op.duena] << QStringLiteral("centro nuevo");
        } else if (const QStringList c = cambiosCentro(op); !c.isEmpty()) {
            ++t.centrosModificados;
            ++cambiadas[op.duena];
            partes[op.duena] << QStringLiteral("centro: cambia ") + c.join(QStringLiteral(", "));
        }
    }
    for (const auto& [k, op] : p.trabajadores) {
        if (!op.antes) {
            ++t.trabajadoresNuevos;
            ++nuevas[op.duena];
            partes[op.duena] << QStringLiteral("trabajador nuevo");
        } else if (const QStringList c = cambiosTrabajador(op); !c.isEmpty()) {
            ++t.trabajadoresModificados;
            ++cambiadas[op.duena];
            partes[op.duena] << QStringLiteral("trabajador: cambia ") + c.join(QStringLiteral(", "));
        }
    }
    for (const auto& [k, a] : p.asignaciones) {
        if (a.nueva) {
            ++t.asignacionesNuevas;
            ++nuevas[a.duena];
            // The code shown is the owning row's short code as written in the file.
            partes[a.duena] << QStringLiteral("asignado al centro ") + p.filas[a.duena].v[CentroCodigo];
        }
    }
    for (int i = 0; i < int(p.filas.size()); ++i) {
        const Fila& f = p.filas[i];
        FilaVista fv;
        fv.fila = f.numero;
        fv.empresa = f.v[EmpresaCif];
        fv.centro = f.v[CentroCodigo];
        fv.trabajador = f.v[TrabajadorNif];
        if (!f.v[TrabajadorNombre].isEmpty())
            fv.trabajador += (fv.trabajador.isEmpty() ? QString() : QStringLiteral(" ")) + f.v[TrabajadorNombre];
        fv.avisos = f.avisos;
        // The totals are counted even when `conFilas` is false, so the plan made again in
        // `aplicar` yields the same totals as the preview.
        ++t.filas;
        if (!f.motivos.isEmpty()) {
            fv.estado = Estado::Rechazada;
            fv.detalle = f.motivos.join(QStringLiteral("; "));
            ++t.filasRechazadas;
        } else {
            fv.estado = nuevas[i] > 0 ? Estado::Alta : cambiadas[i] > 0 ? Estado::Modificacion : Estado::SinCambios;
            fv.detalle = partes[i].join(QStringLiteral("; "));
            if (fv.estado == Estado::SinCambios)
                ++t.filasSinCambios;
        }
        if (!f.avisos.isEmpty())
            ++t.filasConAviso;
        if (conFilas)
            v.filas.push_back(fv);
    }
    // The hash is made from the plan alone, not from the view's rows, so it is the same with or
    // without `conFilas`.
    v.firma = firmar(p);
    return l;
}

} // namespace

Vista preparar(store::Database& db, const QByteArray& contenido)
{
    return planificar(db, contenido).vista;
}

Vista preparar(store::Database& db, QFile& fichero)
{
    // The size is checked before `readAll`, so an oversized file is never loaded into memory.
    if (fichero.size() > csv::kMaxBytes) {
        Vista v;
        v.error = csv::textoDemasiadoGrande(fichero.size());
        return v;
    }
    return preparar(db, fichero.readAll());
}

QString textoDatosCambiados()
{
    return QStringLiteral("Otro usuario ha cambiado empresas, centros o trabajadores desde la vista previa. "
                          "No se ha importado nada: vuelva a abrir el fichero para ver los datos actuales.");
}

Totales aplicar(store::Database& db, const Vista& vista, bool parcial)
{
    if (!vista.error.isEmpty())
        throw maestros::Rechazo(vista.error);
    // With `parcial`, refused rows are skipped: the plan holds operations only for accepted rows.
    if (vista.totales.filasRechazadas > 0 && !parcial)
        throw maestros::Rechazo(QStringLiteral("%1 filas rechazadas: no se ha importado nada. Corrija el fichero o "
                                               "importe solo las filas aceptadas.")
                                    .arg(vista.totales.filasRechazadas));
    // The data is read again and every write is made inside this transaction, and `commit` is the
    // last step.
    store::Transaction tx(db);
    // Read again under the write lock: what the clerk saw must still be what is stored.
    Lectura l = planificar(db, vista.contenido, false);
    if (l.vista.firma != vista.firma)
        throw maestros::Rechazo(textoDatosCambiados());
    Plan& p = l.plan;
    QHash<QString, qint64> idEmpresa;
    // The order matters: companies first, so new centres get their company id; centres next,
    // giving the full codes for links; then workers, giving the worker ids for links. Records that
    // are unchanged are not written, but their ids and codes are still collected.
    for (auto& [k, op] : p.empresas) {
        if (!op.antes || !cambiosEmpresa(op).isEmpty())
            maestros::grabarEmpresa(db, op.despues);
        idEmpresa.insert(k, op.despues.id);
    }
    QHash<QString, QString> codigo;
    for (auto& [k, op] : p.centros) {
        maestros::Centro& c = op.despues;
        if (!op.antes) {
            // `op.claveEmpresa` names a company of this plan, and its id was read after that
            // company was written just above.
            c.idempresa = idEmpresa.value(op.claveEmpresa);
            c.codcentro = maestros::codigoCentro(QString::number(*c.idempresa), c.codcentro2);
        }
        if (!op.antes || !cambiosCentro(op).isEmpty())
            maestros::grabarCentro(db, c);
        codigo.insert(k, c.codcentro);
    }
    QHash<QString, qint64> idTrabajador;
    for (auto& [k, op] : p.trabajadores) {
        if (!op.antes || !cambiosTrabajador(op).isEmpty())
            maestros::grabarTrabajador(db, op.despues);
        idTrabajador.insert(k, op.despues.id);
    }
    for (const auto& [k, a] : p.asignaciones)
        if (a.nueva)
            maestros::asignar(db, idTrabajador.value(a.claveTrabajador), codigo.value(a.claveCentro));
    tx.commit();
    // These are the totals of the plan made again; they describe the same plan as the preview,
    // since the hashes matched.
    return l.vista.totales;
}

} // namespace importacion
