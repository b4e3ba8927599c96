// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/ImportacionLote.h"

#include "base/ModoLote.h"
#include "masterdata/Exportacion.h"
#include "masterdata/Importacion.h"
#include "store/Database.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

// The exit statuses described here are those `importar` and `exportar` return as `Correcto`,
// `Fallo` and `NoDisponible`, and the help is shown through `m.ayuda`.
const QString kAyudaImportacion = QStringLiteral(
    "Uso: quorvel-lote --importar FICHERO [--base FICHERO] [--comprobar] [--parcial]\n"
    "     quorvel-lote --exportar FICHERO [--empresa ID] [--base FICHERO]\n"
    "\n"
    "--importar lee empresas, centros y trabajadores de una hoja de cálculo guardada como texto (CSV con\n"
    "separador «;», «,» o tabulador; UTF-8 o Windows-1252), una fila por trabajador y centro, y muestra\n"
    "fila a fila lo que se crea, se modifica o se rechaza. Lo importa todo en una sola operación.\n"
    "  --comprobar           solo muestra la vista previa; no escribe nada\n"
    "  --parcial             importa las filas aceptadas aunque haya filas rechazadas\n"
    "--exportar escribe los datos en el mismo formato (UTF-8 con BOM, «;»).\n"
    "  --empresa ID          solo esa empresa\n"
    "  --base FICHERO        base de datos (por defecto Quorvel.abs junto al programa)\n"
    "\n"
    "Estado de salida: 0 correcto, 1 hay filas rechazadas o el proceso no se pudo completar, 2 argumentos\n"
    "incorrectos, 3 base de datos, empresa o fichero no disponibles.\n");

using namespace lote;

namespace {

// Runs in a fixed order: open the file, build the preview, print it, and only then decide whether
// to write. An unreadable file is reported as not available; an error in the preview is printed
// and gives `Fallo`.
int importar(const QHash<QString, QString>& opciones, store::Database& db, QTextStream& salida, QTextStream& errores)
{
    const QString fichero = opciones.value(QStringLiteral("importar"));
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly)) {
        errores << QStringLiteral("No se puede leer el fichero %1: %2").arg(fichero, f.errorString()) << Qt::endl;
        return NoDisponible;
    }
    const importacion::Vista vista = importacion::preparar(db, f);
    for (const QString& linea : importacion::lineas(vista))
        salida << linea << Qt::endl;
    if (!vista.error.isEmpty())
        return Fallo;
    const bool parcial = opciones.contains(QStringLiteral("parcial"));
    const bool rechazadas = vista.totales.filasRechazadas > 0;
    // A check returns the same status a real run would: `Fallo` only when rows were refused and
    // `--parcial` was not given.
    if (opciones.contains(QStringLiteral("comprobar"))) {
        salida << QStringLiteral("Comprobación: no se ha escrito nada.") << Qt::endl;
        return rechazadas && !parcial ? Fallo : Correcto;
    }
    // Without `--parcial`, a single refused row stops the import before anything is written.
    if (rechazadas && !parcial) {
        errores << QStringLiteral("Hay %1 filas rechazadas: no se ha importado nada. Corrija el fichero o use "
                                  "--parcial para importar solo las filas aceptadas.")
                       .arg(vista.totales.filasRechazadas)
                << Qt::endl;
        return Fallo;
    }
    // Returns before `aplicar` is called, so an import with nothing to change opens no write.
    if (vista.totales.sinCambios()) {
        salida << QStringLiteral("Nada que importar.") << Qt::endl;
        return Correcto;
    }
    // The totals printed are the ones `aplicar` returns, not those of the preview.
    const importacion::Totales hecho = importacion::aplicar(db, vista, parcial);
    salida << QStringLiteral("Importado. ") << importacion::resumen(hecho) << Qt::endl;
    return Correcto;
}

// The company is checked before the file is opened, so a missing company leaves no file behind.
// `QSaveFile` replaces the target only on `commit`, so a failed write leaves any existing file as
// it was.
int exportar(const QHash<QString, QString>& opciones, store::Database& db, QTextStream& salida, QTextStream& errores)
{
    std::optional<qint64> idempresa;
    if (opciones.contains(QStringLiteral("empresa"))) {
        idempresa = idEmpresa(opciones);
        if (!existeEmpresa(db, *idempresa, errores))
            return NoDisponible;
    }
    const QString fichero = opciones.value(QStringLiteral("exportar"));
    QSaveFile f(fichero);
    if (!f.open(QIODevice::WriteOnly) || f.write(exportacion::exportar(db, idempresa)) < 0 || !f.commit()) {
        errores << QStringLiteral("No se puede escribir el fichero %1: %2").arg(fichero, f.errorString()) << Qt::endl;
        return Fallo;
    }
    salida << QStringLiteral("Exportado: %1").arg(fichero) << Qt::endl;
    return Correcto;
}

} // namespace

lote::Modo modoImportacion()
{
    Modo m;
    m.elegir = [](const QStringList& argumentos) {
        return pide(argumentos, QStringLiteral("importar")) || pide(argumentos, QStringLiteral("exportar"));
    };
    m.conValor = {QStringLiteral("importar"), QStringLiteral("exportar"), QStringLiteral("empresa")};
    m.banderas = {QStringLiteral("comprobar"), QStringLiteral("parcial")};
    m.uso = QStringLiteral("Importar o exportar empresas, centros y trabajadores (más en --importar --help):\n"
                           "  quorvel-lote --importar FICHERO [--comprobar] [--parcial] [--base FICHERO]\n"
                           "  quorvel-lote --exportar FICHERO [--empresa ID] [--base FICHERO]\n");
    m.ayuda = kAyudaImportacion;
    m.pista = QStringLiteral("Use --importar --help para ver las opciones.");
    m.desconocida = QStringLiteral("Opción desconocida con --importar o --exportar: --%1.");
    // Exactly one of --importar and --exportar must be given. Each option is tied to its mode, and
    // the file name must be non-empty.
    m.comprobar = [](const QHash<QString, QString>& opciones) {
        const bool importa = opciones.contains(QStringLiteral("importar"));
        if (importa == opciones.contains(QStringLiteral("exportar")))
            throw ErrorArgumentos{QStringLiteral("Indique --importar o --exportar (uno de los dos).")};
        if (importa && opciones.contains(QStringLiteral("empresa")))
            throw ErrorArgumentos{QStringLiteral("--empresa es solo para --exportar.")};
        for (const QString& b : {QStringLiteral("comprobar"), QStringLiteral("parcial")}) {
            if (!importa && opciones.contains(b))
                throw ErrorArgumentos{QStringLiteral("--%1 es solo para --importar.").arg(b)};
        }
        if (opciones.value(importa ? QStringLiteral("importar") : QStringLiteral("exportar")).isEmpty())
            throw ErrorArgumentos{QStringLiteral("Indique el fichero.")};
        // The id is parsed here, while arguments are being checked; the result is not kept, and
        // `exportar` parses it again.
        if (opciones.contains(QStringLiteral("empresa")))
            idEmpresa(opciones);
    };
    // `comprobar` has already ensured that exactly one mode is present, so anything that is not an
    // import is an export.
    m.ejecutar = [](Contexto& x) {
        if (x.tiene(QStringLiteral("importar")))
            return importar(x.opciones, x.db, x.salida, x.errores);
        return exportar(x.opciones, x.db, x.salida, x.errores);
    };
    return m;
}
