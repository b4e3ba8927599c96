// SPDX-License-Identifier: GPL-3.0-or-later
// Times the import of a payroll office's spreadsheet: the preview and the one-transaction apply of 200 workers
// in 5 centres (with 6 bad rows), the preview of the same file once imported, and the same for 5,000 workers.
// Usage: bench_importacion [ROUNDS] [--base postgresql://...]  (3 rounds by default; without --base, a new
// file each round; a named base must be empty and is emptied before each round); prints the best round of each
// step in milliseconds.
// For the large files, measured under `/usr/bin/time -v` so that the peak memory is the reading's own:
//   bench_importacion --escribir N FICHERO [--sin-nombre]  writes N rows (new workers without a name with the flag)
//   bench_importacion --vista FICHERO | --importar FICHERO   previews it, or previews and imports it, once
#include "data/TMD.h"
#include "masterdata/Exportacion.h"
#include "masterdata/Importacion.h"
#include "store/Database.h"
#include "support/FicheroImportacion.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

struct Tiempos
{
    double preparar = 1e18, aplicar = 1e18, otraVez = 1e18, exportar = 1e18;
};

void medir(int trabajadores, int rondas, const QString& baseDada)
{
    const QByteArray fichero = fixture::ficheroImportacion(trabajadores);
    Tiempos mejor;
    for (int r = 0; r < rondas; ++r) {
        QTemporaryDir dir;
        TMD md(baseDada.isEmpty() ? QDir(dir.path()).filePath(QStringLiteral("Quorvel.abs")) : baseDada);
        store::Database& db = md.Quorvel();
        for (const char* tabla : {"ubicatrabajador", "trabajadores", "centros", "empresas"})
            db.exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(tabla)));
        QElapsedTimer reloj;
        reloj.start();
        const importacion::Vista vista = importacion::preparar(db, fichero);
        mejor.preparar = std::min(mejor.preparar, reloj.nsecsElapsed() / 1e6);
        reloj.restart();
        importacion::aplicar(db, vista, true);
        mejor.aplicar = std::min(mejor.aplicar, reloj.nsecsElapsed() / 1e6);
        reloj.restart();
        const importacion::Vista otra = importacion::preparar(db, fichero);
        mejor.otraVez = std::min(mejor.otraVez, reloj.nsecsElapsed() / 1e6);
        if (!otra.totales.sinCambios())
            std::fprintf(stderr, "the second preview found changes\n");
        reloj.restart();
        const QByteArray exportado = exportacion::exportar(db);
        mejor.exportar = std::min(mejor.exportar, reloj.nsecsElapsed() / 1e6);
    }
    std::printf("%5d trabajadores (%lld bytes): vista previa %.0f ms, importar %.0f ms, "
                "vista previa sin cambios %.0f ms, exportar %.0f ms\n",
                trabajadores, static_cast<long long>(fichero.size()), mejor.preparar, mejor.aplicar, mejor.otraVez,
                mejor.exportar);
}

QByteArray sinNombre(int filas)
{
    QByteArray out = "trabajador_nif;trabajador_nss\r\n";
    for (int i = 0; i < filas; ++i)
        out += fixture::nif(10000000 + i).toLatin1() + ";281234567840\r\n";
    return out;
}

int grande(const QString& modo, const QString& ruta, const QStringList& resto)
{
    if (modo == QStringLiteral("--escribir")) {
        const int filas = resto.value(0).toInt();
        QFile f(resto.value(1));
        if (filas <= 0 || !f.open(QIODevice::WriteOnly))
            return 2;
        f.write(resto.contains(QStringLiteral("--sin-nombre")) ? sinNombre(filas)
                                                               : fixture::ficheroImportacion(filas, false));
        return 0;
    }
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    QTemporaryDir dir;
    TMD md(QDir(dir.path()).filePath(QStringLiteral("Quorvel.abs")));
    store::Database& db = md.Quorvel();
    QElapsedTimer reloj;
    reloj.start();
    const importacion::Vista vista = importacion::preparar(db, f.readAll());
    f.close();
    std::printf("vista previa %.0f ms: %d filas, %d rechazadas%s\n", reloj.nsecsElapsed() / 1e6, vista.totales.filas,
                vista.totales.filasRechazadas, qPrintable(vista.error));
    if (modo == QStringLiteral("--importar")) {
        reloj.restart();
        const importacion::Totales t = importacion::aplicar(db, vista, true);
        std::printf("importar %.0f ms: %d trabajadores nuevos\n", reloj.nsecsElapsed() / 1e6, t.trabajadoresNuevos);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 1 && args.at(1).startsWith(QStringLiteral("--")) && args.at(1) != QStringLiteral("--base"))
        return grande(args.at(1), args.value(2), args.mid(2));
    int rondas = 3;
    QString base;
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QStringLiteral("--base") && i + 1 < args.size())
            base = args.at(++i);
        else
            rondas = std::max(1, args.at(i).toInt());
    }
    medir(200, rondas, base);
    medir(5000, rondas, base);
    return 0;
}
