// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Copias.h"
#include "data/TMD.h"
#include "store/Copia.h"
#include "store/Database.h"
#include "support/Fixture.h"
#include "support/TempDir.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QDateTime a(int anyo, int mes, int dia, int hora = 9)
{
    return QDateTime(QDate(anyo, mes, dia), QTime(hora, 0));
}

qint64 cuenta(store::Database& db, const QString& tabla)
{
    return *db.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(tabla)).unicoEntero();
}

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A base of one company with `trabajadores` workers, closed again.
QString crearBase(const TempDir& dir, int trabajadores)
{
    const QString ruta = dir.file(QStringLiteral("Quorvel.abs"));
    TMD md(ruta);
    store::Database& db = md.Quorvel();
    store::Transaction tx(db);
    fixture::empresa(db, QStringLiteral("TRANSPORTES ÁLAMO, S.L."), QStringLiteral("B12345674"), QString());
    for (int i = 0; i < trabajadores; ++i)
        fixture::trabajador(db, QStringLiteral("TRABAJADOR %1").arg(i), QString(), QString(), QStringLiteral("C"),
                            QString());
    tx.commit();
    return ruta;
}

QStringList fechas(const QList<copias::Copia>& lista)
{
    QStringList out;
    for (const copias::Copia& c : lista)
        out << c.fecha.toString(QStringLiteral("yyyy-MM-dd"));
    return out;
}

} // namespace

TEST(CopiasTest, CopyTakenWhileAnotherProcessWritesOpensAndPassesTheCheck)
{
    TempDir dir;
    const QString ruta = crearBase(dir, 50);
    TMD md(ruta);
    store::Database& db = md.Quorvel();
    QProcess escritor;
    escritor.start(QStringLiteral(QUORVEL_STORE_WRITER), {ruta, QStringLiteral("x"), QStringLiteral("2000")});
    ASSERT_TRUE(escritor.waitForStarted());
    // The copies start once the rows are going in, so that they overlap the writes however fast the machine.
    QDeadlineTimer plazo(60000);
    while (cuenta(db, QStringLiteral("main.Listado")) == 0 && !plazo.hasExpired())
        QThread::msleep(5);
    // Copies while the other process commits row after row; each one is one state of the file.
    int durante = 0;
    int aMedias = 0;
    qint64 anterior = -1;
    for (int i = 0; i < 40 && escritor.state() == QProcess::Running; ++i) {
        const copias::Copia c = copias::hacer(db, ruta, dir.file(QStringLiteral("Copias")), a(2026, 1, 1).addSecs(i));
        ++durante;
        EXPECT_EQ(store::comprobarFichero(c.ruta), QString()) << c.ruta.toStdString();
        store::Database copia(c.ruta);
        copia.open();
        const qint64 filas = cuenta(copia, QStringLiteral("main.Listado"));
        EXPECT_GE(filas, anterior);
        anterior = filas;
        aMedias += filas > 0 && filas < 2000;
        EXPECT_EQ(cuenta(copia, QStringLiteral("trabajadores")), 50);
    }
    ASSERT_TRUE(escritor.waitForFinished(120000));
    EXPECT_EQ(escritor.exitCode(), 0) << escritor.readAllStandardError().toStdString();
    EXPECT_GE(durante, 2);
    EXPECT_GE(aMedias, 1); // at least one copy was taken while the rows were going in
    // The copies are as encrypted as the file: no readable text, and no opening without the key.
    const QByteArray bytes = leer(copias::listar(dir.file(QStringLiteral("Copias")), ruta).first().ruta);
    EXPECT_FALSE(bytes.contains("SQLite format 3"));
    EXPECT_FALSE(bytes.contains("TRABAJADOR"));
}

TEST(CopiasTest, AYearOfStartsKeepsTheLastSevenDaysAndOnePerMonth)
{
    TempDir dir;
    const QString ruta = crearBase(dir, 3);
    const QString carpeta = dir.file(QStringLiteral("Copias"));
    const auto arrancar = [&](const QDateTime& cuando) {
        TMD md(ruta);
        md.fijarReloj([cuando] { return cuando; });
        md.Quorvel();
        EXPECT_EQ(md.avisoCopia(), QString());
    };
    // The office opens on Mondays, Wednesdays and Fridays, twice on the first Monday of each month; each start
    // is a new copy of the program.
    for (QDate d(2026, 1, 1); d <= QDate(2026, 12, 31); d = d.addDays(1)) {
        if (d.dayOfWeek() % 2 == 0 || d.dayOfWeek() > 5)
            continue;
        arrancar(QDateTime(d, QTime(8, 30)));
        if (d.dayOfWeek() == 1 && d.day() <= 7)
            arrancar(QDateTime(d, QTime(15, 0)));
    }
    const QStringList diciembre = {QStringLiteral("2026-12-30"), QStringLiteral("2026-12-28"),
                                   QStringLiteral("2026-12-25"), QStringLiteral("2026-12-23"),
                                   QStringLiteral("2026-12-21"), QStringLiteral("2026-12-18"),
                                   QStringLiteral("2026-12-16")};
    const QStringList meses = {QStringLiteral("2026-12-02"), QStringLiteral("2026-11-02"), QStringLiteral("2026-10-02"),
                               QStringLiteral("2026-09-02"), QStringLiteral("2026-08-03"), QStringLiteral("2026-07-01"),
                               QStringLiteral("2026-06-01"), QStringLiteral("2026-05-01"), QStringLiteral("2026-04-01"),
                               QStringLiteral("2026-03-02"), QStringLiteral("2026-02-02")};
    EXPECT_EQ(fechas(copias::listar(carpeta, ruta)), diciembre + meses + QStringList{QStringLiteral("2026-01-02")});
    // The first start of the new year: January of last year leaves, the new day is also its month's copy.
    arrancar(a(2027, 1, 4));
    EXPECT_EQ(fechas(copias::listar(carpeta, ruta)),
              QStringList{QStringLiteral("2027-01-04")} + diciembre.mid(0, 6) + meses);
    // The copies were made before anything was written: each one opens and passes the check.
    for (const copias::Copia& c : copias::listar(carpeta, ruta))
        EXPECT_EQ(store::comprobarFichero(c.ruta), QString()) << c.ruta.toStdString();
}

class DanoTest : public testing::TestWithParam<int>
{
};

// 0: bytes of a page in the middle overwritten; 1: the file cut to half; 2: its first page overwritten.
TEST_P(DanoTest, DamagedFileIsFoundAtStartNeverWrittenAndRestoredFromItsLatestGoodCopy)
{
    TempDir dir;
    const QString ruta = crearBase(dir, 400);
    const QString carpeta = dir.file(QStringLiteral("Copias"));
    {
        TMD md(ruta);
        md.fijarReloj([] { return a(2026, 3, 2); });
        fixture::trabajador(md.Quorvel(), QStringLiteral("NUEVO"), QString(), QString(), QStringLiteral("C"),
                            QString());
    }
    {
        TMD md(ruta);
        md.fijarReloj([] { return a(2026, 3, 3); });
        fixture::trabajador(md.Quorvel(), QStringLiteral("OTRO"), QString(), QString(), QStringLiteral("C"), QString());
    }
    // The newest copy is itself damaged: the one before it is the latest good one.
    const QList<copias::Copia> hechas = copias::listar(carpeta, ruta);
    ASSERT_EQ(hechas.size(), 2);
    {
        QFile f(hechas.first().ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2);
        f.write(QByteArray(3000, 'x'));
    }
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 tamano = f.size();
        if (GetParam() == 0) {
            f.seek(tamano / 2);
            f.write(QByteArray(2048, '\x5a'));
        } else if (GetParam() == 1) {
            ASSERT_TRUE(f.resize(tamano / 2));
        } else {
            f.write(QByteArray(200, '\0'));
        }
    }
    const QByteArray danada = leer(ruta);
    TMD md(ruta);
    md.fijarReloj([] { return a(2026, 3, 4); });
    try {
        md.Quorvel();
        FAIL() << "a damaged file opened";
    } catch (const copias::BaseDanada& e) {
        SCOPED_TRACE(e.message().toStdString());
        ASSERT_TRUE(e.ultimaBuena().has_value());
        EXPECT_EQ(e.ultimaBuena()->ruta, hechas.last().ruta);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("La base de datos %1 está dañada:\n").arg(ruta)))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("\n\nNo se ha escrito nada en ella.\n\nLa última copia "
                                                        "buena es la del 02/03/2026 a las 09:00:\n") +
                                         hechas.last().ruta))
            << e.message().toStdString();
        // Nothing written, and no copy of the day taken of a damaged file.
        EXPECT_EQ(leer(ruta), danada);
        EXPECT_EQ(copias::listar(carpeta, ruta).size(), 2);

        const copias::Copia aparte = copias::restaurarFichero(ruta, e.carpeta(), e.ultimaBuena()->ruta, md.ahora());
        EXPECT_EQ(aparte.clase, copias::Clase::Danada);
        EXPECT_EQ(leer(aparte.ruta), danada);
    }
    store::Database& db = md.Quorvel();
    EXPECT_EQ(store::comprobarBase(db, true), QString());
    EXPECT_EQ(cuenta(db, QStringLiteral("trabajadores")), 400); // as the 2nd began: "NUEVO" came after
    // The damaged file moved aside is never offered as a copy.
    for (const copias::Copia& c : copias::listar(carpeta, ruta))
        EXPECT_NE(c.clase, copias::Clase::Danada);
}

INSTANTIATE_TEST_SUITE_P(Danos, DanoTest, testing::Values(0, 1, 2));

TEST(CopiasTest, RestoreIsUndoneByRestoringTheCopyKeptAside)
{
    TempDir dir;
    const QString ruta = crearBase(dir, 2);
    TMD md(ruta);
    md.fijarReloj([] { return a(2026, 5, 4); });
    store::Database& db = md.Quorvel();
    const copias::Copia lunes = *md.copiaDelDia();
    fixture::trabajador(db, QStringLiteral("NUEVO"), QString(), QString(), QStringLiteral("C"), QString());
    // The connection stays the program's: what it prepared before still works after.
    store::Statement contar = db.prepare(QStringLiteral("SELECT count(*) FROM trabajadores"));
    const copias::Copia aparte = md.restaurar(lunes.ruta);
    EXPECT_EQ(aparte.clase, copias::Clase::Previa);
    ASSERT_TRUE(contar.step());
    EXPECT_EQ(contar.integer(0), 2);
    contar.reset();
    md.restaurar(aparte.ruta);
    ASSERT_TRUE(contar.step());
    EXPECT_EQ(contar.integer(0), 3);
    contar.reset();
    // Each restore kept what it replaced: both states are there to go back to.
    EXPECT_EQ(copias::listar(md.carpetaCopias(), ruta).size(), 3);
}

TEST(CopiasTest, RestoreIsRefusedWhileAnotherCopyOfTheProgramHasTheFileOpen)
{
    TempDir dir;
    const QString ruta = crearBase(dir, 2);
    QString copia;
    {
        TMD md(ruta);
        md.Quorvel();
        copia = md.copiaDelDia()->ruta;
    }
    QProcess otra;
    otra.start(QStringLiteral(QUORVEL_STORE_WRITER), {ruta, QStringLiteral("--esperar")});
    ASSERT_TRUE(otra.waitForReadyRead(30000)) << otra.readAllStandardError().toStdString();
    ASSERT_EQ(otra.readLine(), QByteArray("abierta\n"));
    const QByteArray antes = leer(ruta);
    const QString ocupada = QStringLiteral("No se puede restaurar la copia: otra copia de Quorvel tiene abierta la "
                                           "base de datos %1. Ciérrela y vuelva a intentarlo.")
                                .arg(ruta);
    {
        TMD md(ruta);
        md.Quorvel();
        try {
            md.restaurar(copia);
            ADD_FAILURE() << "restored under another copy";
        } catch (const copias::BaseOcupada& e) {
            EXPECT_EQ(e.message(), ocupada);
        }
    }
    QProcess lote;
    lote.start(QStringLiteral(QUORVEL_LOTE), {QStringLiteral("--restaurar"), copia, QStringLiteral("--base"), ruta});
    ASSERT_TRUE(lote.waitForFinished(60000));
    EXPECT_EQ(lote.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(lote.readAllStandardError()), ocupada + u'\n');
    EXPECT_EQ(leer(ruta), antes);
    // Once the other copy has closed, the same restore goes through.
    otra.closeWriteChannel();
    ASSERT_TRUE(otra.waitForFinished(30000));
    lote.start(QStringLiteral(QUORVEL_LOTE), {QStringLiteral("--restaurar"), copia, QStringLiteral("--base"), ruta});
    ASSERT_TRUE(lote.waitForFinished(60000));
    EXPECT_EQ(lote.exitCode(), 0) << lote.readAllStandardError().toStdString();
    EXPECT_TRUE(
        QString::fromUtf8(lote.readAllStandardOutput())
            .startsWith(
                QStringLiteral("Restaurada la copia %1 en %2.\nLa base anterior se ha guardado en ").arg(copia, ruta)));
}

TEST(CopiasTest, BatchCopyPrintsThePathOfACheckedCopyAndServerBasesAreLeftToTheirAdministrator)
{
    TempDir dir;
    const QString ruta = crearBase(dir, 2);
    QProcess lote;
    lote.start(QStringLiteral(QUORVEL_LOTE), {QStringLiteral("--copia"), QStringLiteral("--base"), ruta});
    ASSERT_TRUE(lote.waitForFinished(60000));
    EXPECT_EQ(lote.exitCode(), 0) << lote.readAllStandardError().toStdString();
    const QString impresa = QString::fromUtf8(lote.readAllStandardOutput()).trimmed();
    const QList<copias::Copia> hechas = copias::listar(dir.file(QStringLiteral("Copias")), ruta);
    ASSERT_EQ(hechas.size(), 1); // the opening took no day's copy besides the one asked for
    EXPECT_EQ(impresa, hechas.first().ruta);
    EXPECT_EQ(store::comprobarFichero(impresa), QString());

    lote.start(QStringLiteral(QUORVEL_LOTE),
               {QStringLiteral("--copia"), QStringLiteral("--base"), QStringLiteral("postgresql://srv/quorvel")});
    ASSERT_TRUE(lote.waitForFinished(60000));
    EXPECT_EQ(lote.exitCode(), 2);
    EXPECT_EQ(QString::fromUtf8(lote.readAllStandardError()),
              QStringLiteral("Las copias de una base de datos en un servidor las hace su administrador.\n"));
}
