// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Constantes.h"
#include "data/TMD.h"
#include "mail/EnvioLote.h"
#include "mail/EnvioPdf.h"
#include "mail/RegistroEnvios.h"
#include "sheets/ListasSeleccion.h"
#include "sheets/SalidaHojas.h"
#include "store/Database.h"
#include "support/Fixture.h"
#include "support/SalidaPruebas.h"
#include "support/ServidorSmtps.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The sample database, its company 1 with addresses on its centres, and a real loopback mail server.
class EnvioMesTest : public ::testing::Test
{
protected:
    // Skips rather than fails when ServidorSmtps::faltaAlgo reports something missing. Otherwise
    // it starts the loopback server, builds the sample company and gives the two centres their own
    // addresses. It then points the PDF folder, sender name and mail account at this test.
    void SetUp() override
    {
        const QString falta = ServidorSmtps::faltaAlgo();
        if (!falta.isEmpty())
            GTEST_SKIP() << falta.toStdString();
        const QString error = m_servidor.arrancar();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The sample must exist before the two updates below, which address its centres by the ids
        // it returns.
        e = fixture::crearEjemplo(db());
        db().prepare(QStringLiteral("UPDATE centros SET email = ? WHERE id = ?"))
            .bindAll(QStringLiteral("almacen@alamo.es"), e.almacen.id)
            .run();
        db().prepare(QStringLiteral("UPDATE centros SET email = ? WHERE id = ?"))
            .bindAll(QStringLiteral("oficinas@alamo.es"), e.oficinas.id)
            .run();
        // Read, change and write back the whole record so every other constant keeps its stored
        // value.
        Constantes c = leerConstantes(db());
        c.RutaPDF = carpeta();
        c.eNombreEnvio = QStringLiteral("Transportes Álamo");
        // Writes the loopback server's account into the constants, so later sends reach it.
        m_servidor.cuentaEn(c);
        grabarConstantes(db(), c);
    }

    store::Database& db() { return m_md.Quorvel(); }
    QString carpeta() const { return m_dir.file(QStringLiteral("PDF")); }
    // Renames a centre's code both on its workers' placements and on the centre row. The first
    // update matches the old code, so the caller must not have changed centro.codcentro yet; the
    // test changes e.almacen only after calling.
    void recodificar(const fixture::Centro& centro, const QString& codigo)
    {
        db().prepare(QStringLiteral("UPDATE ubicatrabajador SET codcentro = ? WHERE codcentro = ?"))
            .bindAll(codigo, centro.codcentro)
            .run();
        db().prepare(QStringLiteral("UPDATE centros SET codcentro = ? WHERE id = ?")).bindAll(codigo, centro.id).run();
    }

    // Every centre of company 1, as the main window's "Todos los centros" writes them.
    QStringList generar(QDate desde, QDate hasta)
    {
        PeticionSalida p;
        // entradasCentros also fills p.idsCentros through the pointer, so the run knows which
        // centre each entry is.
        p.centros = entradasCentros(db(), e.empresa1, nullptr, &p.idsCentros);
        p.idempresa = e.empresa1;
        // trabajadoresDe below looks workers up in m_in.centros, so it must hold the same entries
        // first.
        m_in.centros = p.centros;
        p.centroSeleccionado = 0;
        // value(0) gives an empty entry when the company has no centres, and then no workers.
        p.trabajadores = m_in.trabajadoresDe(codigoEntrada(p.centros.value(0)));
        // -1 marks "no worker selected" when the first centre has none.
        p.trabajadorSeleccionado = p.trabajadores.isEmpty() ? -1 : 0;
        p.todosCentros = true;
        p.todosTrabajadores = true;
        p.mesInicio = desde;
        // An invalid end date means a single month: desde to desde.
        p.mesFin = hasta.isValid() ? hasta : desde;
        // Cleared so the check below sees only this run's messages.
        m_in.mensajes.clear();
        p.opciones = {true, true, true, false, false, true};
        p.rutaPdf = carpeta();
        const ResultadoSalida r = GenerarFicheroImprimir(db(), p, m_in);
        // Any message from the generator fails the test, because it would mean a sheet was not
        // written as asked.
        EXPECT_EQ(m_in.mensajes, QStringList{});
        return r.ficheros;
    }

    // The batch's lines for these files.
    QStringList enviarLote(const QStringList& ficheros)
    {
        // Output and errors go to strings through text streams. Any error text fails the test, and
        // the output is split into lines; SkipEmptyParts drops the empty piece after the final
        // newline.
        QString salida, errores;
        QTextStream s(&salida), err(&errores);
        enviarFicherosLote(db(), ficheros, s, err);
        EXPECT_EQ(errores, QString());
        return salida.split(u'\n', Qt::SkipEmptyParts);
    }

    // Walks the register's rows for this code in the order lista gives them and returns the date
    // of the first accepted one. It returns an invalid QDateTime when none was accepted.
    QDateTime aceptado(const QString& codigo)
    {
        for (const Envio& envio : RegistroEnvios(db()).lista(codigo))
            if (envio.aceptado)
                return envio.fecha;
        return {};
    }

    // Members are built in this order: m_md's path comes from m_dir, and m_in is built from m_md's
    // database, so none of these may be moved above the one it uses.
    TempDir m_dir;
    TMD m_md{m_dir.file(QStringLiteral("Quorvel.abs"))};
    ServidorSmtps m_servidor;
    fixture::Ejemplo e;
    InteraccionPruebas m_in{m_md.Quorvel()};
};

TEST_F(EnvioMesTest, CentreCodesOfAnyLengthGoToTheirCentreWithTheirMonths)
{
    // Payroll programs number centres "1", "2"…; a code may be shorter or longer than company + two characters.
    // Each code its own months, so no file is the same sheets as one sent before.
    const QStringList codigos{QStringLiteral("7"), QStringLiteral("07"), QStringLiteral("011"), QStringLiteral("0112"),
                              QStringLiteral("01_12")};
    const QStringList meses{QStringLiteral("enero"), QStringLiteral("febrero"), QStringLiteral("marzo"),
                            QStringLiteral("abril"), QStringLiteral("mayo"),    QStringLiteral("junio")};
    // Each code gets month i + 1, so two passes never write the same sheets; a two-month range
    // ends at i + 2, at most June, the last of meses.
    for (int i = 0; i < codigos.size(); ++i) {
        const QString& codigo = codigos.at(i);
        SCOPED_TRACE(codigo.toStdString());
        recodificar(e.almacen, codigo);
        // Keeps the fixture's code in step, so the next recodificar finds the rows by this code.
        e.almacen.codcentro = codigo;
        // Odd-length codes take a two-month range. "7" at i = 0 gives Quorvel_7_201901-201902.pdf,
        // while "07" at i = 1 gives Quorvel_07_201902.pdf.
        const bool varios = codigo.size() % 2;
        const QStringList ficheros = generar(QDate(2019, i + 1, 1), varios ? QDate(2019, i + 2, 1) : QDate());
        const QString nombre =
            QStringLiteral("Quorvel_%1_2019%2%3.pdf")
                .arg(codigo, QString::number(i + 1).rightJustified(2, u'0'),
                     varios ? QStringLiteral("-2019") + QString::number(i + 2).rightJustified(2, u'0') : QString());
        // The generator returns full paths, so the expected name is joined to the folder before
        // the lookup.
        ASSERT_TRUE(ficheros.contains(QDir(carpeta()).filePath(nombre))) << ficheros.join(u' ').toStdString();
        EXPECT_EQ(leerNombrePdf(nombre).codigo, codigo);
        const QStringList lineas = enviarLote({QDir(carpeta()).filePath(nombre)});
        EXPECT_EQ(lineas, QStringList{QStringLiteral("Envío a: %1  OK").arg(codigo)});
        // Messages accumulate on the server, one per pass, so pass i has i + 1.
        ASSERT_EQ(m_servidor.mensajes().size(), i + 1);
        EXPECT_EQ(m_servidor.mensajes().last().value(QStringLiteral("asunto")).toString(),
                  QStringLiteral("Envío hojas de control horario mensual — %1 — %2 2019%3")
                      .arg(codigo, meses.at(i),
                           varios ? QStringLiteral(" a ") + meses.at(i + 1) + QStringLiteral(" 2019") : QString()));
        // The register row for this code carries the same line the batch printed.
        EXPECT_EQ(RegistroEnvios(db()).lista(codigo).value(0).resultado, lineas.value(0)) << "the register keeps it";
    }
    // A code another copy really changed meanwhile is still named so, and only then.
    generar(QDate(2019, 7, 1), QDate());
    recodificar(e.almacen, QStringLiteral("5"));
    EXPECT_EQ(enviarLote({QDir(carpeta()).filePath(QStringLiteral("Quorvel_01_12_201907.pdf"))}),
              QStringList{QStringLiteral("Envío a: 5  OK (fichero con su código anterior 01_12: otra copia del "
                                         "programa se lo cambió)")});
    EXPECT_EQ(leerNombrePdf(QStringLiteral("Quorvel_blanco_201905.pdf")).codigo, QStringLiteral("blanco"));
    // A name with no period part gives an empty periodo.
    EXPECT_EQ(leerNombrePdf(QStringLiteral("Quorvel_0101.pdf")).periodo, QString());
}

TEST_F(EnvioMesTest, ARegeneratedMonthIsKnownAsSentAndOnlyTheCentreWhoseSheetsChangedGetsThemAgain)
{
    const QStringList primeros = generar(QDate(2019, 5, 1), QDate());
    // Two files, one per centre the sample gives company 1.
    ASSERT_EQ(primeros.size(), 2);
    QFile f(primeros.first());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Keeps the first file's bytes to show the regenerated one differs.
    const QByteArray bytes1 = f.readAll();
    f.close();
    EXPECT_EQ(enviarLote(primeros), (QStringList{QStringLiteral("Envío a: %1  OK").arg(e.almacen.codcentro),
                                                 QStringLiteral("Envío a: %1  OK").arg(e.oficinas.codcentro)}));

    // Written again a second later: the same pages, another creation date.
    const qint64 segundo = QDateTime::currentSecsSinceEpoch();
    // Waits until the clock second changes, polling every 20 ms, so the rewrite gets another
    // creation time and hence other bytes.
    while (QDateTime::currentSecsSinceEpoch() == segundo)
        QThread::msleep(20);
    const QStringList segundos = generar(QDate(2019, 5, 1), QDate());
    // Same centres and month give the same paths, so the new files replace the old ones.
    ASSERT_EQ(segundos, primeros);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_NE(f.readAll(), bytes1) << "the files differ in their bytes";
    f.close();
    // Builds the expected "already sent" line from the date the register holds for the centre's
    // accepted send.
    const auto yaEnviado = [&](const fixture::Centro& c, const QString& para, const QString& ruta) {
        return EnvioPdf::textoYaEnviado(aceptado(c.codcentro)) +
               QStringLiteral(": %1 a %2  %3").arg(c.codcentro, para, ruta);
    };
    const QStringList iguales{yaEnviado(e.almacen, QStringLiteral("almacen@alamo.es"), primeros.at(0)),
                              yaEnviado(e.oficinas, QStringLiteral("oficinas@alamo.es"), primeros.at(1))};
    // Both files count as sent although their bytes differ, because their pages are the same. No
    // message goes out, as the count of two shows.
    EXPECT_EQ(enviarLote(segundos), iguales);
    EXPECT_EQ(m_servidor.mensajes().size(), 2);
    // The sending screen's list says so before anything is sent.
    EnvioPdf consulta(db(), leerCuenta(db()).cuenta);
    // estado reports the earlier send before anything is attempted, with the same date the
    // register holds.
    EXPECT_EQ(consulta.estado(carpeta(), QFileInfo(primeros.at(1)).fileName()).enviadoEl,
              std::optional<QDateTime>(aceptado(e.oficinas.codcentro)));

    // One centre's sheets change: that centre gets them, told it had an earlier version; the other does not.
    db().prepare(QStringLiteral("UPDATE centros SET nomcentro = ? WHERE id = ?"))
        .bindAll(QStringLiteral("ALMACÉN DE COSLADA"), e.almacen.id)
        .run();
    // Taken before the new send, which adds a newer accepted row for this centre.
    const QDateTime antes = aceptado(e.almacen.codcentro);
    const QStringList terceros = generar(QDate(2019, 5, 1), QDate());
    // Only the renamed centre's pages changed. Its line names the earlier delivery's date in
    // dd/MM/yyyy hh:mm, and the other file still gets its "already sent" line.
    EXPECT_EQ(enviarLote(terceros),
              (QStringList{QStringLiteral("Envío a: %1  OK (el centro ya recibió una versión anterior el %2)")
                               .arg(e.almacen.codcentro, antes.toString(QStringLiteral("dd/MM/yyyy hh:mm"))),
                           iguales.at(1)}));
    // The third message is the renamed centre's, for May 2019 only.
    ASSERT_EQ(m_servidor.mensajes().size(), 3);
    EXPECT_EQ(m_servidor.mensajes().last().value(QStringLiteral("asunto")).toString(),
              QStringLiteral("Envío hojas de control horario mensual — %1 — mayo 2019").arg(e.almacen.codcentro));
}

} // namespace
