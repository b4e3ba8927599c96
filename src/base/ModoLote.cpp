// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ModoLote.h"

#include "data/Constantes.h"
#include "data/TMD.h"
#include "store/Database.h"

#include <QFileInfo>
#include <QTextStream>

namespace lote {

namespace {

const QStringList kAyuda = {QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("--ayuda")};

// The first mode whose elegir says yes wins, else the first mode without elegir, else the first
// one at all; modos must not be empty.
const Modo& elegido(std::span<const Modo> modos, const QStringList& argumentos)
{
    for (const Modo& m : modos) {
        if (m.elegir && m.elegir(argumentos))
            return m;
    }
    for (const Modo& m : modos) {
        if (!m.elegir)
            return m;
    }
    return modos.front();
}

// Any argument anywhere counts, so help wins even when other options are given with it.
bool esAyuda(const QStringList& argumentos)
{
    for (const QString& a : argumentos) {
        if (kAyuda.contains(a))
            return true;
    }
    return false;
}

// What is wrong with the folder given with --carpeta, before anything is touched; empty when nothing is.
QString carpetaDada(const QString& ruta)
{
    // A blank or spaces-only path is refused here; a path that does not exist yet is not.
    if (ruta.trimmed().isEmpty())
        return QStringLiteral("La carpeta de --carpeta está vacía: indique la carpeta en la que se guardarán los "
                              "PDF.");
    const QFileInfo info(ruta);
    if (info.exists() && !info.isDir())
        return QStringLiteral("La carpeta de --carpeta, «%1», es un fichero y no una carpeta.")
            .arg(info.absoluteFilePath());
    return {};
}

// The options and flags the mode takes; throws ErrorArgumentos.
QHash<QString, QString> leerOpciones(const Modo& modo, const QStringList& argumentos)
{
    QStringList resto;
    QStringList dadas;
    for (const QString& a : argumentos) {
        // Only the exact "--name" form of a flag is taken out here; anything else, "--name=x"
        // included, goes on to leerArgumentos.
        if (a.startsWith(QStringLiteral("--")) && modo.banderas.contains(a.mid(2))) {
            if (dadas.contains(a.mid(2)))
                throw ErrorArgumentos{QStringLiteral("La opción %1 aparece dos veces.").arg(a)};
            // Flags are kept in the order given, and a repeated one is refused before any other
            // option is read.
            dadas << a.mid(2);
        } else {
            resto << a;
        }
    }
    // A copy, so the mode's own list is left untouched while --base and, for modes taking a
    // folder, --carpeta are added.
    QStringList conValor = modo.conValor;
    conValor << QStringLiteral("base");
    if (modo.carpeta)
        conValor << QStringLiteral("carpeta");
    QHash<QString, QString> opciones = leerArgumentos(resto, conValor, {}, modo.desconocida);
    // Flags enter with an empty value, so Contexto::tiene sees them like any option.
    for (const QString& b : dadas)
        opciones.insert(b, QString());
    // A --base given with a blank value is refused; a missing --base is not, since ejecutar then
    // falls back to baseDefecto.
    if (opciones.contains(QStringLiteral("base")) && opciones.value(QStringLiteral("base")).trimmed().isEmpty())
        throw ErrorArgumentos{QStringLiteral("Falta el valor de --base.")};
    if (opciones.contains(QStringLiteral("carpeta"))) {
        const QString error = carpetaDada(opciones.value(QStringLiteral("carpeta")));
        if (!error.isEmpty())
            throw ErrorArgumentos{error};
    }
    return opciones;
}

} // namespace

QString Contexto::carpetaPdf(const Constantes& c) const
{
    // A folder given on the command line is the user's, from where the user stands; the settings' one
    // belongs to the database file.
    if (tiene(QStringLiteral("carpeta")))
        return QFileInfo(valor(QStringLiteral("carpeta"))).absoluteFilePath();
    return rutaPdfResuelta(base, c.RutaPDF);
}

// The "=" check keeps a longer option such as "--nombre-extra" from matching "--nombre".
bool pide(const QStringList& argumentos, const QString& nombre)
{
    const QString opcion = QStringLiteral("--") + nombre;
    for (const QString& a : argumentos) {
        if (a == opcion || a.startsWith(opcion + u'='))
            return true;
    }
    return false;
}

int ejecutar(std::span<const Modo> modos, const QStringList& argumentos, const QString& baseDefecto,
             QTextStream& salida, QTextStream& errores)
{
    const Modo& modo = elegido(modos, argumentos);
    // The mode is chosen first, so help shows the help of the mode the arguments ask for; only the
    // default mode's help adds the other modes' lines.
    if (esAyuda(argumentos)) {
        salida << modo.ayuda;
        if (!modo.elegir) {
            for (const Modo& otro : modos) {
                if (otro.elegir)
                    salida << Qt::endl << otro.uso;
            }
        }
        salida.flush();
        return Correcto;
    }
    QHash<QString, QString> opciones;
    // Option errors are reported before the database is opened, with the mode's hint, as exit
    // status Argumentos.
    try {
        opciones = leerOpciones(modo, argumentos);
        if (modo.comprobar)
            modo.comprobar(opciones);
    } catch (const ErrorArgumentos& e) {
        errores << e.texto << Qt::endl << modo.pista << Qt::endl;
        return Argumentos;
    }

    const QString base = opciones.value(QStringLiteral("base"), baseDefecto);
    // A null result ends the run as NoDisponible without running the mode.
    const std::unique_ptr<TMD> md = abrirBase(base, errores);
    if (!md)
        return NoDisponible;
    // Handlers are ordered from narrow to wide: argument errors, missing data, store errors, then
    // any other error of the program; anything else leaves this function.
    try {
        // The context holds references to locals of this call, so a mode must not keep it after
        // returning.
        Contexto contexto{opciones, base, md->Quorvel(), salida, errores};
        return modo.ejecutar(contexto);
    } catch (const ErrorArgumentos& e) {
        errores << e.texto << Qt::endl << modo.pista << Qt::endl;
        return Argumentos;
    } catch (const NoDisponibleError& e) {
        errores << e.texto << Qt::endl;
        return NoDisponible;
    } catch (const store::StoreError& e) {
        errores << QStringLiteral("Error de la base de datos: %1").arg(e.message()) << Qt::endl;
        return Fallo;
    } catch (const ErrorQuorvel& e) {
        errores << e.message() << Qt::endl;
        return Fallo;
    }
}

// A conversion error is matched before the wider store error so that incomplete settings get their
// own text.
Constantes configuracion(store::Database& db)
{
    // A missing row and a row with empty fields are the same fault for whoever runs the batch.
    try {
        return leerConstantes(db);
    } catch (const store::ConversionError& e) {
        throw NoDisponibleError{
            QStringLiteral("La configuración de la base de datos está incompleta o dañada: %1").arg(e.message())};
    } catch (const store::StoreError& e) {
        throw NoDisponibleError{
            QStringLiteral("No se puede leer la configuración de la base de datos: %1").arg(e.message())};
    }
}

} // namespace lote
