// SPDX-License-Identifier: GPL-3.0-or-later
// The copy of a base of 5,000 workers: the online copy into a new file, its check (opened with the key, full
// check), the quick check of every start, and a restore of that copy through the open connection.
// Usage: bench_copias [ROUNDS] [--trabajadores N]  (5 rounds, 5,000 workers by default)
#include "data/Copias.h"
#include "data/TMD.h"
#include "store/Copia.h"
#include "store/Database.h"
#include "support/Fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Median of `rondas` wall-clock times, in milliseconds: a copy is mostly the disk's and the cipher's work.
double mediana(int rondas, const std::function<void()>& paso)
{
    std::vector<double> tiempos;
    for (int i = 0; i < rondas; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        paso();
        // nsecsElapsed is in nanoseconds, so dividing by 1e6 gives milliseconds: 12,500,000 ns
        // becomes 12.5 ms.
        tiempos.push_back(double(reloj.nsecsElapsed()) / 1e6);
    }
    // Sorting and taking the middle element gives the median. With 5 rounds that is index 2, the
    // third of five. With an even count such as 4 it is index 2, the upper of the two middle
    // times. rondas is at least 1, so the vector is never empty.
    std::sort(tiempos.begin(), tiempos.end());
    return tiempos[tiempos.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int rondas = 5;
    int trabajadores = 5000;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        // Any argument other than --trabajadores is read as the round count; a non-number gives 0
        // from toInt, raised to 1 by qMax.
        if (args.at(i) == QStringLiteral("--trabajadores") && i + 1 < args.size())
            trabajadores = qMax(1, args.at(++i).toInt());
        else
            rondas = qMax(1, args.at(i).toInt());
    }
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("Quorvel.abs"));
    const QString carpeta = dir.filePath(QStringLiteral("Copias"));
    TMD md(ruta);
    store::Database& db = md.Quorvel();
    {
        // All the fixture rows go into one transaction, committed once before anything is
        // measured.
        store::Transaction tx(db);
        const qint64 empresa =
            fixture::empresa(db, QStringLiteral("BENCH, S.A."), QStringLiteral("A00000000"), QStringLiteral("28/0"));
        QStringList centros;
        for (int c = 0; c < 50; ++c)
            centros << fixture::centro(db, empresa, QStringLiteral("%1").arg(c + 10), QStringLiteral("C%1").arg(c))
                           .codcentro;
        for (int t = 0; t < trabajadores; ++t) {
            const qint64 id = fixture::trabajador(
                db, QStringLiteral("TRABAJADOR NÚMERO %1").arg(t), QStringLiteral("%1A").arg(10000000 + t),
                QStringLiteral("28%1").arg(t), QStringLiteral("C"), QStringLiteral("Indefinido"));
            // t % 50 deals the workers round-robin over the 50 centres: 5,000 workers give 100 per
            // centre.
            fixture::asignar(db, id, centros[t % 50]);
        }
        tx.commit();
    }
    // The file size is read after the commit, so it includes every inserted row.
    std::printf("%d trabajadores, fichero de %.1f MB, %d rondas (medianas de tiempo real)\n", trabajadores,
                double(QFileInfo(ruta).size()) / 1e6, rondas);
    QString ultima;
    int n = 0;
    // Each round copies to a new name, copia0.abs, copia1.abs and so on, as n grows. ultima keeps
    // the last one, which both the full check and the restore use.
    const double copiar = mediana(rondas, [&] {
        const QString destino = carpeta + QStringLiteral("/copia%1.abs").arg(n++);
        QDir().mkpath(carpeta);
        store::copiarBase(db, destino);
        ultima = destino;
    });
    const double comprobarCopia = mediana(rondas, [&] { store::comprobarFichero(ultima); });
    // n carries on from the copy rounds, so each round passes a time one second later than the
    // last: with 5 rounds, 09:00:05 to 09:00:09.
    const double hacer = mediana(
        rondas, [&] { copias::hacer(db, ruta, carpeta, QDateTime(QDate(2026, 1, 1), QTime(9, 0)).addSecs(n++)); });
    const double rapida = mediana(rondas, [&] { store::comprobarBase(db, false); });
    // Measured last because each round replaces the open base with the same last copy; every
    // earlier step runs on the base built above.
    const double restaurar = mediana(rondas, [&] { md.restaurar(ultima); });
    std::printf("copia (copia en línea a un fichero nuevo):      %8.1f ms\n", copiar);
    std::printf("comprobación completa de la copia:              %8.1f ms\n", comprobarCopia);
    std::printf("copia comprobada (lo que hace cada día):        %8.1f ms\n", hacer);
    std::printf("comprobación rápida al abrir:                   %8.1f ms\n", rapida);
    std::printf("restaurar (con la copia previa de la actual):   %8.1f ms\n", restaurar);
    return 0;
}
