// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendars/PlanFestivos.h"
#include "data/Constantes.h"
#include "data/TMD.h"
#include "shell/ModosLote.h"
#include "store/Database.h"
#include "support/Fixture.h"
#include "support/Poppler.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// Builds the example data in a database file in a temp folder and sets the PDF folder to the
// relative "PDF". It then closes the database so the batch, run either as a separate process or
// in-process, opens the file itself.
class PlanFestivosLoteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // e keeps the ids the tests use: empresa1, empresa2 and the centres almacen and oficinas.
        e = fixture::crearEjemplo(md->Quorvel());
        Constantes c = leerConstantes(md->Quorvel());
        // As a new database stores it: beside the database, wherever the batch is started from.
        c.RutaPDF = QStringLiteral("PDF");
        grabarConstantes(md->Quorvel(), c);
        md.reset(); // the batch opens the file on its own
    }

    // Same path md was opened on.
    QString base() const { return dir.file(QStringLiteral("Quorvel.abs")); }
    QString carpeta() const { return dir.file(QStringLiteral("PDF")); }

    // The real batch program, as a scheduled task would start it.
    int lote(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral(QUORVEL_LOTE), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        salida = QString::fromUtf8(p.readAllStandardOutput());
        errores = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }

    // Runs the same entry point in this process, with base() as the database when --base is not
    // passed. Both captures are cleared first so each call shows only its own output.
    int enProceso(const QStringList& args)
    {
        salida.clear();
        errores.clear();
        QTextStream out(&salida);
        QTextStream err(&errores);
        return ejecutarLote(args, base(), out, err);
    }

    TempDir dir;
    // dir is declared before md, so the folder exists when md opens its file and outlives it on
    // destruction.
    std::unique_ptr<TMD> md = std::make_unique<TMD>(dir.file(QStringLiteral("Quorvel.abs")));
    fixture::Ejemplo e;
    QString salida;
    QString errores;
};

// ASSERT_TRUE here returns only from this helper; the calling test goes on.
void escribir(const QString& ruta, const QByteArray& contenido)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenido);
}

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    // A file that cannot be opened reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(PlanFestivosLoteTest, WritesThePlanIntoTheSettingsFolderAndTouchesNothingElse)
{
    QDir().mkpath(carpeta());
    // A file with another prefix and the same month, which the plan must neither overwrite nor
    // delete.
    const QString hoja = QDir(carpeta()).filePath(QStringLiteral("Quorvel_%1_201905.pdf").arg(e.almacen.codcentro));
    escribir(hoja, "%PDF-1.4 hoja de otro proceso");
    escribir(QDir(carpeta()).filePath(QStringLiteral("notas.txt")), "no tocar");

    ASSERT_EQ(lote({QStringLiteral("--plan-festivos"), QStringLiteral("--empresa"), QString::number(e.empresa1),
                    QStringLiteral("--mes"), QStringLiteral("201905"), QStringLiteral("--base"), base()}),
              0)
        << errores.toStdString();
    const QString fichero = QDir(carpeta()).filePath(QStringLiteral("PlanFestivos_%1_201905.pdf").arg(e.empresa1));
    // Standard output is exactly one line with the written path.
    EXPECT_EQ(salida, QStringLiteral("PDF: ") + fichero + u'\n');
    // The sorted listing must hold exactly three files, so the batch wrote nothing but its plan.
    EXPECT_EQ(
        QDir(carpeta()).entryList(QDir::Files, QDir::Name),
        (QStringList{QStringLiteral("PlanFestivos_%1_201905.pdf").arg(e.empresa1),
                     QStringLiteral("Quorvel_%1_201905.pdf").arg(e.almacen.codcentro), QStringLiteral("notas.txt")}));
    EXPECT_EQ(leer(hoja), QByteArray("%PDF-1.4 hoja de otro proceso"));
    EXPECT_EQ(poppler::paginas(fichero), 1);
    const QString texto = poppler::texto(fichero);
    EXPECT_TRUE(texto.contains(QStringLiteral("mayo / 2019")));
    EXPECT_TRUE(texto.contains(QStringLiteral("03 - TIENDA ÑORA")));
    // When QUORVEL_CAPTURAS is set, the plan is also copied there for inspection.
    if (const QString capturas = qEnvironmentVariable("QUORVEL_CAPTURAS"); !capturas.isEmpty())
        QFile::copy(fichero, QDir(capturas).filePath(QStringLiteral("plan-festivos.pdf")));
}

TEST_F(PlanFestivosLoteTest, AnUnreadableCentreIsLeftOutNamedAndTheBatchDoesNotSucceed)
{
    {
        // The database is opened in its own scope so it is closed before the batch runs.
        store::Database db(base());
        db.prepare(QStringLiteral("UPDATE centros SET sabados = 'SI' WHERE id = ?")).bind(1, e.oficinas.id).run();
    }
    // Exit code 1: the plan is still written, as the text checks below show, but without the
    // unreadable centre. That centre's error line names it along with the bad value.
    EXPECT_EQ(lote({QStringLiteral("--plan-festivos"), QStringLiteral("--empresa"), QString::number(e.empresa1),
                    QStringLiteral("--mes"), QStringLiteral("201905"), QStringLiteral("--base"), base()}),
              1);
    EXPECT_TRUE(errores.contains(QStringLiteral("Centro: %1 - OFICINAS CASTELLANA  no impreso: el campo 'sabados' "
                                                "vale «SI», que no es 0 ni 1\n")
                                     .arg(e.oficinas.codcentro)))
        << errores.toStdString();
    const QString texto =
        poppler::texto(QDir(carpeta()).filePath(QStringLiteral("PlanFestivos_%1_201905.pdf").arg(e.empresa1)));
    EXPECT_TRUE(texto.contains(QStringLiteral("03 - TIENDA ÑORA")));
    EXPECT_FALSE(texto.contains(QStringLiteral("OFICINAS")));
}

TEST_F(PlanFestivosLoteTest, AnotherFolderIsCreatedAndBadRequestsAreRefusedWithTheirStatus)
{
    const QString otra = dir.file(QStringLiteral("planes/2024"));
    // The --name=value form is accepted, and the nested --carpeta path is created. The settings
    // folder is never made.
    EXPECT_EQ(enProceso({QStringLiteral("--plan-festivos"), QStringLiteral("--empresa=%1").arg(e.empresa2),
                         QStringLiteral("--mes=202402"), QStringLiteral("--carpeta"), otra}),
              0)
        << errores.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(otra).filePath(QStringLiteral("PlanFestivos_%1_202402.pdf").arg(e.empresa2))));
    EXPECT_FALSE(QDir(carpeta()).exists()) << "the settings folder is not needed";

    // Status 3 comes back for an unknown company and for a missing database file.
    EXPECT_EQ(enProceso({QStringLiteral("--plan-festivos"), QStringLiteral("--empresa"), QStringLiteral("99"),
                         QStringLiteral("--mes"), QStringLiteral("201905")}),
              3);
    EXPECT_EQ(errores, QStringLiteral("No existe la empresa 99.\n"));
    // Status 2 comes back for month 13, a missing --empresa, and a --centro option.
    EXPECT_EQ(enProceso({QStringLiteral("--plan-festivos"), QStringLiteral("--empresa"), QStringLiteral("1"),
                         QStringLiteral("--mes"), QStringLiteral("201913")}),
              2);
    EXPECT_TRUE(errores.startsWith(QStringLiteral("El mes de --mes debe tener la forma AAAAMM")));
    EXPECT_EQ(enProceso({QStringLiteral("--plan-festivos"), QStringLiteral("--mes"), QStringLiteral("201905")}), 2);
    EXPECT_EQ(enProceso({QStringLiteral("--plan-festivos"), QStringLiteral("--empresa"), QStringLiteral("1"),
                         QStringLiteral("--mes"), QStringLiteral("201905"), QStringLiteral("--centro"),
                         QStringLiteral("0101")}),
              2);
    EXPECT_EQ(enProceso({QStringLiteral("--plan-festivos"), QStringLiteral("--empresa"), QStringLiteral("1"),
                         QStringLiteral("--mes"), QStringLiteral("201905"), QStringLiteral("--base"),
                         dir.file(QStringLiteral("no-existe.abs"))}),
              3);
    // A missing database is reported, not created.
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("no-existe.abs"))));

    // --help exits with 0 and prints usage to standard output.
    EXPECT_EQ(enProceso({QStringLiteral("--plan-festivos"), QStringLiteral("--help")}), 0);
    EXPECT_TRUE(salida.startsWith(QStringLiteral("Uso: quorvel-lote --plan-festivos --empresa ID --mes AAAAMM")));
}

TEST_F(PlanFestivosLoteTest, TwoPlansAtOnceEachListOnlyTheirOwnCentres)
{
    std::vector<std::unique_ptr<QProcess>> procesos;
    // Four batches run at once on the same database, alternating companies, each writing into its
    // own folder p1 to p4.
    for (const qint64 empresa : {e.empresa1, e.empresa2, e.empresa1, e.empresa2}) {
        auto& p = procesos.emplace_back(std::make_unique<QProcess>());
        const QString carpetaPropia = dir.file(QStringLiteral("p%1").arg(procesos.size()));
        p->start(QStringLiteral(QUORVEL_LOTE),
                 {QStringLiteral("--plan-festivos"), QStringLiteral("--empresa"), QString::number(empresa),
                  QStringLiteral("--mes"), QStringLiteral("201905"), QStringLiteral("--base"), base(),
                  QStringLiteral("--carpeta"), carpetaPropia});
    }
    for (std::size_t i = 0; i < procesos.size(); ++i) {
        QProcess& p = *procesos[i];
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // Process i writes into p(i+1). Even i ran empresa1.
        const qint64 empresa = i % 2 == 0 ? e.empresa1 : e.empresa2;
        const QString texto = poppler::texto(
            QDir(dir.file(QStringLiteral("p%1").arg(i + 1))).filePath(plan::nombreFichero(empresa, QDate(2019, 5, 1))));
        // "Almacén sur" must appear only in empresa1's plans and "OBRADOR" only in empresa2's.
        EXPECT_EQ(texto.contains(QStringLiteral("Almacén sur")), empresa == e.empresa1) << i;
        EXPECT_EQ(texto.contains(QStringLiteral("OBRADOR")), empresa == e.empresa2) << i;
    }
}
