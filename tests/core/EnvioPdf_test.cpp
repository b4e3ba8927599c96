// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Constantes.h"
#include "data/Schema.h"
#include "data/TMD.h"
#include "mail/EnvioPdf.h"
#include "mail/RegistroEnvios.h"
#include "masterdata/Maestros.h"
#include "store/Database.h"
#include "support/Fixture.h"
#include "support/ServidorSmtps.h"
#include "support/TempDir.h"
#include "support/Textos.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <numeric>

namespace {

// The sample database with addresses on two centres and the account of a real loopback server.
class EnvioPdfTest : public ::testing::Test
{
protected:
    // Same start as the monthly test, but oficinas gets two comma-separated addresses and obrador
    // an empty field. The folder is created because pdf() writes into it directly.
    void SetUp() override
    {
        const QString falta = ServidorSmtps::faltaAlgo();
        if (!falta.isEmpty())
            GTEST_SKIP() << falta.toStdString();
        const QString error = m_servidor.arrancar();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        e = fixture::crearEjemplo(db());
        correo(e.almacen.codcentro, QStringLiteral("almacen@alamo.es"));
        correo(e.oficinas.codcentro, QStringLiteral("oficinas@alamo.es, gerencia@alamo.es"));
        correo(e.obrador.codcentro, QString());
        Constantes c = leerConstantes(db());
        c.RutaPDF = m_carpeta;
        c.eNombreEnvio = QStringLiteral("Transportes Álamo");
        m_servidor.cuentaEn(c);
        grabarConstantes(db(), c);
        QDir().mkpath(m_carpeta);
    }

    store::Database& db() { return m_md.Quorvel(); }
    // Matches by code, so it writes to whatever centre has that code at the time.
    void correo(const QString& codcentro, const QString& email)
    {
        db().prepare(QStringLiteral("UPDATE centros SET email = ? WHERE codcentro = ?"))
            .bindAll(email, codcentro)
            .run();
    }
    // Writes a tiny PDF whose comment line is its own name, so no two files share bytes. It
    // returns the full path.
    QString pdf(const QString& nombre)
    {
        const QString ruta = QDir(m_carpeta).filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n% " + nombre.toUtf8() + "\n%%EOF\n");
        return ruta;
    }

    TempDir m_dir;
    TMD m_md{m_dir.file(QStringLiteral("Quorvel.abs"))};
    // Built from m_dir, so it must stay declared after it.
    QString m_carpeta = m_dir.file(QStringLiteral("PDF"));
    ServidorSmtps m_servidor;
    fixture::Ejemplo e;
};

TEST_F(EnvioPdfTest, EachFileGoesToItsCentreAndEveryOtherCaseGetsItsLine)
{
    const QString almacen = pdf(QStringLiteral("Quorvel_%1_201905.pdf").arg(e.almacen.codcentro));
    const QString oficinas = pdf(QStringLiteral("Quorvel_%1_201905-201907.pdf").arg(e.oficinas.codcentro));
    pdf(QStringLiteral("Quorvel_blanco_201905.pdf"));
    pdf(QStringLiteral("Quorvel_%1_201905.pdf").arg(e.tiendaVacia.codcentro));
    pdf(QStringLiteral("Quorvel_%1_201905.pdf").arg(e.obrador.codcentro));
    // This name has another prefix and the next one other letter case, and the listing below
    // leaves both out.
    pdf(QStringLiteral("Otro_0101_201905.pdf"));
    pdf(QStringLiteral("quorvel_0101_201905.PDF"));
    const QString borrado = pdf(QStringLiteral("Quorvel_%1_201906.pdf").arg(e.almacen.codcentro));

    QStringList nombres = ficherosPdf(m_carpeta);
    // Only names in the program's own form are listed. The one with a centre code no centre has
    // ("blanco") is still listed; sending reports it.
    EXPECT_EQ(nombres, (QStringList{QStringLiteral("Quorvel_%1_201905.pdf").arg(e.almacen.codcentro),
                                    QStringLiteral("Quorvel_%1_201906.pdf").arg(e.almacen.codcentro),
                                    QStringLiteral("Quorvel_%1_201905-201907.pdf").arg(e.oficinas.codcentro),
                                    QStringLiteral("Quorvel_%1_201905.pdf").arg(e.tiendaVacia.codcentro),
                                    QStringLiteral("Quorvel_%1_201905.pdf").arg(e.obrador.codcentro),
                                    QStringLiteral("Quorvel_blanco_201905.pdf")}));
    // A missing folder and an empty path both give an empty list.
    EXPECT_TRUE(ficherosPdf(m_dir.file(QStringLiteral("no-existe"))).isEmpty());
    EXPECT_TRUE(ficherosPdf(QString()).isEmpty());

    // This one is gone when its turn comes, as if someone tidied the folder meanwhile.
    nombres.move(1, nombres.size() - 1);
    ASSERT_TRUE(QFile::remove(borrado));
    const CuentaConstantes cuenta = leerCuenta(db());
    // ok false would mean the stored account cannot be read; the sends below need it.
    ASSERT_TRUE(cuenta.ok);
    EnvioPdf envio(db(), cuenta.cuenta);
    QStringList log;
    int enviados = 0;
    for (const QString& nombre : nombres) {
        // Each call gives its log lines and whether a message went; the bool adds as 0 or 1.
        const ResultadoFichero r = envio.enviarFichero(m_carpeta, nombre, kAsuntoCorreo, kTextoCorreo);
        log << r.lineas;
        enviados += r.enviado;
    }
    // Empty address fields, unknown codes and a vanished file each get a line and no message.
    EXPECT_EQ(log, (QStringList{
                       QStringLiteral("Envío a: %1  OK").arg(e.almacen.codcentro),
                       QStringLiteral("Envío a: %1  OK").arg(e.oficinas.codcentro),
                       QStringLiteral("Mail centro %1 vacío").arg(e.tiendaVacia.codcentro),
                       QStringLiteral("Mail centro %1 vacío").arg(e.obrador.codcentro),
                       QStringLiteral("No encuentro centro: blanco"),
                       QStringLiteral("No encontrado el anexo: ") + borrado,
                   }));
    EXPECT_EQ(enviados, 2);

    const QList<QJsonObject> recibidos = m_servidor.mensajes();
    ASSERT_EQ(recibidos.size(), 2);
    EXPECT_EQ(recibidos.at(0).value(QStringLiteral("para")).toArray(), QJsonArray{QStringLiteral("almacen@alamo.es")});
    // The field's comma-separated addresses become separate recipients, in the written order.
    EXPECT_EQ(recibidos.at(1).value(QStringLiteral("para")).toArray(),
              (QJsonArray{QStringLiteral("oficinas@alamo.es"), QStringLiteral("gerencia@alamo.es")}));
    for (int i = 0; i < 2; ++i) {
        const QJsonObject& m = recibidos.at(i);
        // The centre and the month in the subject, so a centre tells its months apart.
        EXPECT_EQ(
            m.value(QStringLiteral("asunto")).toString(),
            i == 0 ? QStringLiteral("Envío hojas de control horario mensual — %1 — mayo 2019").arg(e.almacen.codcentro)
                   : QStringLiteral("Envío hojas de control horario mensual — %1 — mayo 2019 a julio 2019")
                         .arg(e.oficinas.codcentro));
        // Line ends are normalised to LF before comparing, as the body may arrive with CRLF.
        EXPECT_EQ(m.value(QStringLiteral("texto")).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                  QStringLiteral("Adjunto se envía el pdf con el control de horario mensual.\n\nUn saludo."));
        const QJsonObject anexo = m.value(QStringLiteral("anexos")).toArray().first().toObject();
        const QString original = i == 0 ? almacen : oficinas;
        EXPECT_EQ(anexo.value(QStringLiteral("nombre")).toString(), QFileInfo(original).fileName());
        // The attachment the server stored has the file's bytes exactly.
        EXPECT_EQ(contenido(anexo.value(QStringLiteral("ruta")).toString()), contenido(original));
    }
}

TEST_F(EnvioPdfTest, AFailedMessageNamesCentreRecipientsPathAndCause)
{
    const QString ruta = pdf(QStringLiteral("Quorvel_%1_201905.pdf").arg(e.almacen.codcentro));
    CuentaConstantes cuenta = leerCuenta(db());
    // A wrong password: the line names centre, recipients and path, then the cause in brackets.
    cuenta.cuenta.password = QStringLiteral("equivocada");
    EXPECT_EQ(EnvioPdf(db(), cuenta.cuenta)
                  .enviarFichero(m_carpeta, QFileInfo(ruta).fileName(), kAsuntoCorreo, kTextoCorreo)
                  .lineas,
              QStringList{QStringLiteral("Error al enviar: %1 a almacen@alamo.es  %2 (usuario o contraseña rechazados)")
                              .arg(e.almacen.codcentro, ruta)});
    // A port that is not a number gives its own cause, quoting the value.
    cuenta.cuenta.puerto = QStringLiteral("46five");
    const ResultadoFichero r =
        EnvioPdf(db(), cuenta.cuenta).enviarFichero(m_carpeta, QFileInfo(ruta).fileName(), kAsuntoCorreo, kTextoCorreo);
    EXPECT_FALSE(r.enviado);
    EXPECT_EQ(r.lineas,
              QStringList{QStringLiteral("Error al enviar: %1 a almacen@alamo.es  %2 (puerto no válido: «46five»)")
                              .arg(e.almacen.codcentro, ruta)});
    // Neither attempt delivered a message.
    EXPECT_TRUE(m_servidor.mensajes().isEmpty());
}

TEST_F(EnvioPdfTest, EachCentreFieldGivesItsRecipientsOrItsRefusalAndNothingOfItReachesTheServer)
{
    // Each case: the centre's code suffix, its address field, the expected line with %1 for the
    // code, and the envelope recipients expected, empty when the field is refused.
    const struct
    {
        const char* corto;
        QString email;
        QString linea; // %1: the centre's code
        QStringList rcpt;
    } casos[] = {
        {"A1",
         QStringLiteral("\"García, Ana\" <ana@x.es>"),
         QStringLiteral("Envío a: %1  OK"),
         {QStringLiteral("ana@x.es")}},
        {"A2",
         QStringLiteral("a@x.es, b@x.es; Ñoño Pérez <c@x.es>"),
         QStringLiteral("Envío a: %1  OK"),
         {QStringLiteral("a@x.es"), QStringLiteral("b@x.es"), QStringLiteral("c@x.es")}},
        {"A3",
         QStringLiteral("a@x>\r\nRCPT TO:<b@y.es>"),
         QStringLiteral("Dirección no válida en el centro %1: a@x>\\r\\nRCPT TO:<b@y.es>"),
         {}},
        {"A4",
         QStringLiteral("d@x.es, e@y.es> <f@y.es>"),
         QStringLiteral("Dirección no válida en el centro %1: e@y.es> <f@y.es>"),
         {}},
        {"A5", QStringLiteral("g@y.es\x0b"), QStringLiteral("Dirección no válida en el centro %1: g@y.es\\u000B"), {}},
        {"A6",
         QStringLiteral("h@y.es\u2028Envío a: 0101  OK"),
         QStringLiteral("Dirección no válida en el centro %1: h@y.es\\u2028Envío a: 0101  OK"),
         {}},
        {"A7", QStringLiteral("ñu@y.es"), QStringLiteral("Dirección no válida en el centro %1: ñu@y.es"), {}},
        {"A8", QStringLiteral(" ; , "), QStringLiteral("Mail centro %1 vacío"), {}},
    };
    // Builds, case by case, the expected lines and the envelope: one MAIL FROM per accepted
    // message followed by its RCPT TO lines.
    QStringList esperadas;
    QStringList rcpt;
    QStringList log;
    const CuentaConstantes cuenta = leerCuenta(db());
    EnvioPdf envio(db(), cuenta.cuenta);
    // Each case gets its own centre and file, sent through one EnvioPdf.
    for (const auto& caso : casos) {
        const auto c = fixture::centro(db(), e.empresa1, QString::fromLatin1(caso.corto), QStringLiteral("CENTRO"), 0,
                                       true, true, true, caso.email);
        const QString nombre = QFileInfo(pdf(QStringLiteral("Quorvel_%1_201905.pdf").arg(c.codcentro))).fileName();
        const ResultadoFichero r = envio.enviarFichero(m_carpeta, nombre, kAsuntoCorreo, kTextoCorreo);
        log << r.lineas;
        esperadas << caso.linea.arg(c.codcentro);
        // The sender address is the one the account gives.
        if (!caso.rcpt.isEmpty())
            rcpt << QStringLiteral("MAIL FROM:<nominas@alamo.es>");
        for (const QString& d : caso.rcpt)
            rcpt << QStringLiteral("RCPT TO:<%1>").arg(d);
    }
    EXPECT_EQ(log, esperadas);
    // Refused fields put nothing on the envelope; an address list with one bad part is refused
    // whole, as A4 shows.
    EXPECT_EQ(m_servidor.sobres(), rcpt);
    // Every refused case uses a y.es address, so none of them may appear anywhere in the SMTP
    // dialogue.
    for (const QString& l : m_servidor.dialogo())
        EXPECT_FALSE(l.contains(QStringLiteral("y.es"))) << l.toStdString();
    EXPECT_TRUE(m_servidor.malFormados().isEmpty());
    const QList<QJsonObject> recibidos = m_servidor.mensajes();
    // Only A1 and A2 are delivered.
    ASSERT_EQ(recibidos.size(), 2);
    // The To header keeps display names as written; A2's semicolon becomes a comma.
    EXPECT_EQ(recibidos.at(0).value(QStringLiteral("cabecera_para")).toString(),
              QStringLiteral("\"García, Ana\" <ana@x.es>"));
    EXPECT_EQ(recibidos.at(1).value(QStringLiteral("cabecera_para")).toString(),
              QStringLiteral("a@x.es, b@x.es, Ñoño Pérez <c@x.es>"));
}

TEST_F(EnvioPdfTest, TheRegisterKeepsEveryAttemptAndWhatWentIsNotSentAgainUnlessAsked)
{
    const QString ruta = pdf(QStringLiteral("Quorvel_%1_201905.pdf").arg(e.almacen.codcentro));
    const QString nombre = QFileInfo(ruta).fileName();
    const QByteArray original = contenido(ruta);
    const CuentaConstantes cuenta = leerCuenta(db());
    EnvioPdf envio(db(), cuenta.cuenta);
    // No send yet, so no date.
    EXPECT_FALSE(envio.estado(m_carpeta, nombre).enviadoEl);
    ASSERT_TRUE(envio.enviarFichero(m_carpeta, nombre, kAsuntoCorreo, kTextoCorreo).enviado);
    const auto cuando = envio.estado(m_carpeta, nombre).enviadoEl;
    ASSERT_TRUE(cuando);
    // The recorded time is now, within a minute.
    EXPECT_LT(qAbs(cuando->secsTo(QDateTime::currentDateTime())), 60);

    // A second send without forcing is skipped: yaEnviado is set, no message goes and its line
    // carries the first send's date.
    const ResultadoFichero otra = envio.enviarFichero(m_carpeta, nombre, kAsuntoCorreo, kTextoCorreo);
    EXPECT_FALSE(otra.enviado);
    EXPECT_TRUE(otra.yaEnviado);
    EXPECT_EQ(otra.lineas, QStringList{EnvioPdf::textoYaEnviado(*cuando) +
                                       QStringLiteral(": %1 a almacen@alamo.es  %2").arg(e.almacen.codcentro, ruta)});
    EXPECT_EQ(m_servidor.mensajes().size(), 1);
    // The trailing true forces the send again.
    EXPECT_TRUE(envio.enviarFichero(m_carpeta, nombre, kAsuntoCorreo, kTextoCorreo, true).enviado);
    EXPECT_EQ(m_servidor.mensajes().size(), 2);

    // Other bytes, or other addresses, are another sending; the same addresses written otherwise are not.
    correo(e.almacen.codcentro, QStringLiteral("Almacén <ALMACEN@alamo.es>;"));
    EXPECT_TRUE(envio.estado(m_carpeta, nombre).enviadoEl);
    // An added address makes it another sending.
    correo(e.almacen.codcentro, QStringLiteral("almacen@alamo.es, rechaza@alamo.es"));
    EXPECT_FALSE(envio.estado(m_carpeta, nombre).enviadoEl);
    // The server refuses rechaza@, so this attempt fails and is registered as not accepted.
    const ResultadoFichero rechazado = envio.enviarFichero(m_carpeta, nombre, kAsuntoCorreo, kTextoCorreo);
    EXPECT_FALSE(rechazado.enviado);
    correo(e.almacen.codcentro, QStringLiteral("almacen@alamo.es"));
    // One more line in the file changes its bytes, so the earlier sends no longer match.
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("% otra vez\n");
    f.close();
    EXPECT_FALSE(envio.estado(m_carpeta, nombre).enviadoEl);

    const QList<Envio> registro = RegistroEnvios(db()).lista();
    // The two accepted sends and the refused one; the skipped send left no row.
    ASSERT_EQ(registro.size(), 3); // newest first; the skipped one is no attempt
    EXPECT_FALSE(registro.at(0).aceptado);
    EXPECT_EQ(registro.at(0).resultado, rechazado.lineas.first());
    EXPECT_EQ(registro.at(0).destinatarios, QStringLiteral("almacen@alamo.es, rechaza@alamo.es"));
    for (int i = 1; i < 3; ++i) {
        const Envio& r = registro.at(i);
        EXPECT_TRUE(r.aceptado);
        EXPECT_EQ(r.codcentro, e.almacen.codcentro);
        EXPECT_EQ(r.fichero, nombre);
        EXPECT_EQ(r.destinatarios, QStringLiteral("almacen@alamo.es"));
        EXPECT_EQ(r.resultado, QStringLiteral("Envío a: %1  OK").arg(e.almacen.codcentro));
        // Rows run newest first and messages oldest first: row 1 is message 1, row 2 is message 0,
        // hence 2 - i.
        EXPECT_EQ(r.messageId, m_servidor.mensajes().at(2 - i).value(QStringLiteral("id")).toString());
        // The register holds the size and SHA-256 of the bytes that went, before the append.
        EXPECT_EQ(r.tamano, original.size());
        EXPECT_EQ(r.sha256,
                  QString::fromLatin1(QCryptographicHash::hash(original, QCryptographicHash::Sha256).toHex()));
    }
    EXPECT_EQ(RegistroEnvios(db()).lista(e.oficinas.codcentro).size(), 0);
    // A code, or the date, filters the list; a date a month back finds none of today's rows.
    EXPECT_EQ(RegistroEnvios(db()).lista(e.almacen.codcentro, QDate::currentDate()).size(), 3);
    EXPECT_EQ(RegistroEnvios(db()).lista({}, QDate::currentDate().addMonths(-1)).size(), 0);
}

// Several messages at once: each file still gets its own message and its lines in the files' order, whatever
// order the messages end in; a refused recipient stays on its file's line; the register gets one row per message,
// written from this thread; a file listed twice goes once.
TEST_F(EnvioPdfTest, FourConnectionsSendEachFileOnceAndKeepTheFilesOrder)
{
    // The first file is the slowest to send, so the others are done before it.
    const QString grande = pdf(QStringLiteral("Quorvel_%1_201905.pdf").arg(e.almacen.codcentro));
    {
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::Append));
        // 6 MiB of padding makes this attachment take longest to send.
        f.write(QByteArray(6 * 1024 * 1024, 'x'));
    }
    QStringList nombres{QFileInfo(grande).fileName()};
    QStringList esperadas{QStringLiteral("Envío a: %1  OK").arg(e.almacen.codcentro)};
    QStringList anexos{nombres.first()};
    // Nine more centres, P0 to P8. P4's address is refused by the server, and after P2 obrador's
    // file is inserted, which has no address: 12 entries in all with the repeat below.
    for (int i = 0; i < 9; ++i) {
        const bool rechazada = i == 4;
        const auto c =
            fixture::centro(db(), e.empresa1, QStringLiteral("P%1").arg(i), QStringLiteral("CENTRO"), 0, true, true,
                            true, rechazada ? QStringLiteral("rechaza@x.es") : QStringLiteral("c%1@x.es").arg(i));
        const QString ruta = pdf(QStringLiteral("Quorvel_%1_201905.pdf").arg(c.codcentro));
        nombres << QFileInfo(ruta).fileName();
        if (rechazada) {
            esperadas << QStringLiteral("Error al enviar: %1 a rechaza@x.es  %2 (destinatario rechazado)")
                             .arg(c.codcentro, ruta);
        } else {
            esperadas << QStringLiteral("Envío a: %1  OK").arg(c.codcentro);
            anexos << nombres.last();
        }
        if (i == 2) {
            nombres << QFileInfo(pdf(QStringLiteral("Quorvel_%1_201905.pdf").arg(e.obrador.codcentro))).fileName();
            esperadas << QStringLiteral("Mail centro %1 vacío").arg(e.obrador.codcentro);
        }
    }
    // The big file listed a second time gets an "already sent" line, not a second message.
    nombres << QFileInfo(grande).fileName();
    esperadas << QStringLiteral("Ya enviado el ");

    EnvioPdf envio(db(), leerCuenta(db()).cuenta);
    QStringList log;
    QList<int> indices;
    // Four connections, no forcing. The callback receives each file's index and result.
    envio.enviarFicheros(m_carpeta, nombres, kAsuntoCorreo, kTextoCorreo, false, 4,
                         [&](int i, const ResultadoFichero& r) {
                             indices << i;
                             log << r.lineas;
                         });
    ASSERT_EQ(log.size(), esperadas.size());
    // The last line's date varies, so only its start is compared.
    EXPECT_TRUE(log.last().startsWith(esperadas.last())) << log.last().toStdString();
    log.removeLast();
    esperadas.removeLast();
    EXPECT_EQ(log, esperadas);
    QList<int> enOrden(nombres.size());
    std::iota(enOrden.begin(), enOrden.end(), 0);
    // Results arrive in list order, index 0 to 11, even though messages finish in another order.
    EXPECT_EQ(indices, enOrden);

    QStringList recibidos;
    for (const QJsonObject& m : m_servidor.mensajes())
        recibidos << m.value(QStringLiteral("anexos"))
                         .toArray()
                         .first()
                         .toObject()
                         .value(QStringLiteral("nombre"))
                         .toString();
    // The big file was not the first to arrive, so the sends ran at the same time.
    EXPECT_NE(recibidos.first(), anexos.first()); // they did overlap
    recibidos.sort();
    anexos.sort();
    // Every accepted file arrived, each exactly once; the refused one did not.
    EXPECT_EQ(recibidos, anexos);

    QStringList registro;
    for (const Envio& r : RegistroEnvios(db()).lista())
        registro << r.resultado;
    registro.sort();
    // Only attempts are registered: "Envío" and "Error" lines. Empty-address and already-sent
    // lines leave no row.
    QStringList mensajes = esperadas.filter(QRegularExpression(QStringLiteral("^(Envío|Error)")));
    mensajes.sort();
    EXPECT_EQ(registro, mensajes);
}

// Another copy recoded the centre after its file went once: the register knows the file's bytes went to that
// centre, so they find it under its new code. A code no centre has says so.
TEST_F(EnvioPdfTest, AFileSentBeforeFindsItsRecodedCentre)
{
    const QString nombre = QFileInfo(pdf(QStringLiteral("Quorvel_%1_201905.pdf").arg(e.almacen.codcentro))).fileName();
    const CuentaConstantes cuenta = leerCuenta(db());
    EnvioPdf envio(db(), cuenta.cuenta);
    ASSERT_TRUE(envio.enviarFichero(m_carpeta, nombre, kAsuntoCorreo, kTextoCorreo).enviado);
    // Recodes the centre directly, behind EnvioPdf's back.
    db().prepare(QStringLiteral("UPDATE centros SET codcentro = '01Z9' WHERE codcentro = ?"))
        .bindAll(e.almacen.codcentro)
        .run();
    // Forced, and found by the register's record of these bytes, it goes to the centre now coded
    // 01Z9.
    const ResultadoFichero r = envio.enviarFichero(m_carpeta, nombre, kAsuntoCorreo, kTextoCorreo, true);
    EXPECT_TRUE(r.enviado);
    EXPECT_EQ(r.lineas, QStringList{QStringLiteral("Envío a: 01Z9  OK (fichero con su código anterior %1: otra copia "
                                                   "del programa se lo cambió)")
                                        .arg(e.almacen.codcentro)});
    // A file of the same name whose bytes the register has never seen goes by its code, which names nobody now.
    QFile otro(QDir(m_carpeta).filePath(nombre));
    // Other bytes under the same name: the register does not know them, so the code in the name
    // decides, and the line points to the centre's new code.
    ASSERT_TRUE(otro.open(QIODevice::WriteOnly));
    otro.write("%PDF-1.4\n% otro\n%%EOF\n");
    otro.close();
    EXPECT_EQ(envio.enviarFichero(m_carpeta, nombre, kAsuntoCorreo, kTextoCorreo).lineas,
              QStringList{QStringLiteral("No encuentro centro: %1 (ese centro tiene ahora el código 01Z9: genere de "
                                         "nuevo sus hojas)")
                              .arg(e.almacen.codcentro)});
    // A code no centre has and the register never saw.
    EXPECT_EQ(
        envio.enviarFichero(m_carpeta, QStringLiteral("Quorvel_0999_201905.pdf"), kAsuntoCorreo, kTextoCorreo).lineas,
        QStringList{QStringLiteral("No encuentro centro: 0999 (ningún centro tiene ese código: otra copia del programa "
                                   "lo ha cambiado o borrado; genere de nuevo las hojas)")});
    const QList<QJsonObject> recibidos = m_servidor.mensajes();
    // The first send and the forced one only.
    ASSERT_EQ(recibidos.size(), 2);
    EXPECT_EQ(recibidos.last().value(QStringLiteral("para")).toArray(), QJsonArray{QStringLiteral("almacen@alamo.es")});
}

// The one slow test: a server that takes the message and never answers costs its 60 s, not three minutes.
TEST_F(EnvioPdfTest, AStalledServerGivesTheLineWithinAMinute)
{
    // A server in CallaDatos mode takes the message and never answers.
    ServidorSmtps callado(ServidorSmtps::Modo::CallaDatos);
    ASSERT_TRUE(callado.arrancar().isEmpty());
    const QString ruta = pdf(QStringLiteral("Quorvel_%1_201905.pdf").arg(e.almacen.codcentro));
    CuentaConstantes cuenta = leerCuenta(db());
    cuenta.cuenta.puerto = QString::number(callado.puerto());
    QElapsedTimer reloj;
    reloj.start();
    const ResultadoFichero r =
        EnvioPdf(db(), cuenta.cuenta).enviarFichero(m_carpeta, QFileInfo(ruta).fileName(), kAsuntoCorreo, kTextoCorreo);
    // The send gives up after its 60 s wait, with a few seconds of margin either side.
    EXPECT_LT(reloj.elapsed(), 65000);
    EXPECT_GE(reloj.elapsed(), 59000);
    EXPECT_EQ(r.lineas, QStringList{QStringLiteral("Error al enviar: %1 a almacen@alamo.es  %2 (tiempo agotado)")
                                        .arg(e.almacen.codcentro, ruta)});
}

// The batch tool as a scheduled task runs it: a real process, real PDFs, the real server.
class LoteCorreoTest : public EnvioPdfTest
{
protected:
    // Runs the batch executable on this test's database with the given arguments. It waits up to
    // 60 s and keeps stdout and stderr. It returns the exit code, or -1 when the process did not
    // exit normally.
    int lote(const QStringList& argumentos)
    {
        QProcess p;
        p.start(QStringLiteral(QUORVEL_LOTE), QStringList{QStringLiteral("--base"), m_md.rutaBaseDatos()} + argumentos);
        EXPECT_TRUE(p.waitForFinished(60000));
        salida = QString::fromUtf8(p.readAllStandardOutput());
        errores = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QString salida;
    QString errores;
};

TEST_F(LoteCorreoTest, GeneratesAndMailsEveryCentreOfTheCompany)
{
    // The run deletes this earlier file, so only the two May files are sent.
    pdf(QStringLiteral("Quorvel_%1_201801.pdf").arg(e.almacen.codcentro)); // an earlier run's, deleted by this one
    ASSERT_EQ(lote({QStringLiteral("--empresa"), QString::number(e.empresa1), QStringLiteral("--mes"),
                    QStringLiteral("201905"), QStringLiteral("--enviar")}),
              0)
        << errores.toStdString() << salida.toStdString();
    EXPECT_TRUE(salida.endsWith(
        QStringLiteral("Envío a: %1  OK\nEnvío a: %2  OK\n").arg(e.almacen.codcentro, e.oficinas.codcentro)))
        << salida.toStdString();
    // The account password never appears in the output.
    EXPECT_FALSE(salida.contains(m_servidor.clave()));
    const QList<QJsonObject> recibidos = m_servidor.mensajes();
    ASSERT_EQ(recibidos.size(), 2);
    QSet<QString> nombres;
    for (const QJsonObject& m : recibidos) {
        const QJsonObject anexo = m.value(QStringLiteral("anexos")).toArray().first().toObject();
        const QString nombre = anexo.value(QStringLiteral("nombre")).toString();
        nombres << nombre;
        EXPECT_EQ(contenido(anexo.value(QStringLiteral("ruta")).toString()),
                  contenido(QDir(m_carpeta).filePath(nombre)));
        // The files the run generated are real PDFs, and what arrived matches them byte for byte.
        EXPECT_TRUE(contenido(QDir(m_carpeta).filePath(nombre)).startsWith("%PDF"));
    }
    EXPECT_EQ(nombres, (QSet<QString>{QStringLiteral("Quorvel_%1_201905.pdf").arg(e.almacen.codcentro),
                                      QStringLiteral("Quorvel_%1_201905.pdf").arg(e.oficinas.codcentro)}));
}

// The run notes which centre each file it wrote is for. Before the files are mailed, another copy (a second
// connection) recodes one centre, gives its old code to a new centre and deletes another: each file still goes
// to the centre its sheets are of, or its line says that centre is gone.
TEST_F(LoteCorreoTest, EachFileGoesToTheCentreItWasWrittenForWhateverAnotherCopyDidToTheCodes)
{
    // Generates only; mailing happens later, after the other connection's changes.
    ASSERT_EQ(lote({QStringLiteral("--empresa"), QString::number(e.empresa1), QStringLiteral("--mes"),
                    QStringLiteral("201905")}),
              0)
        << errores.toStdString();
    const QString almacen = QStringLiteral("Quorvel_%1_201905.pdf").arg(e.almacen.codcentro);
    const QString oficinas = QStringLiteral("Quorvel_%1_201905.pdf").arg(e.oficinas.codcentro);
    {
        // A second connection to the same file, closed at the end of this block before anything is
        // sent.
        store::Database otra(m_md.rutaBaseDatos());
        auto centro = maestros::leerCentro(otra, e.almacen.id);
        ASSERT_TRUE(centro.has_value());
        centro->codcentro2 = QStringLiteral("Z9");
        centro->codcentro = maestros::codigoCentro(QString::number(e.empresa1), centro->codcentro2);
        maestros::grabarCentro(otra, *centro);
        maestros::borrarCentro(otra, e.oficinas.id, e.oficinas.codcentro);
        // The new centre takes almacen's old two-character suffix, so the old code now names
        // another centre.
        fixture::centro(otra, e.empresa1, e.almacen.codcentro.right(2), QStringLiteral("OTRO CENTRO"), 0, true, true,
                        true, QStringLiteral("otro@alamo.es"));
    }
    const QString nuevo = maestros::codigoCentro(QString::number(e.empresa1), QStringLiteral("Z9"));
    const CuentaConstantes cuenta = leerCuenta(db());
    EnvioPdf envio(db(), cuenta.cuenta);
    // The file still reaches the recoded almacen, not the new centre that holds its old code.
    EXPECT_EQ(envio.enviarFichero(m_carpeta, almacen, kAsuntoCorreo, kTextoCorreo).lineas,
              QStringList{QStringLiteral("Envío a: %1  OK (fichero con su código anterior %2: otra copia del programa "
                                         "se lo cambió)")
                              .arg(nuevo, e.almacen.codcentro)});
    EXPECT_EQ(envio.enviarFichero(m_carpeta, oficinas, kAsuntoCorreo, kTextoCorreo).lineas,
              QStringList{QStringLiteral("No encuentro centro: %1 (ese centro ya no existe: otra copia del programa lo "
                                         "ha borrado)")
                              .arg(e.oficinas.codcentro)});
    const QList<QJsonObject> recibidos = m_servidor.mensajes();
    // Only almacen's message went, to its own address, and nothing to otro@.
    ASSERT_EQ(recibidos.size(), 1);
    EXPECT_EQ(recibidos.first().value(QStringLiteral("para")).toArray(),
              QJsonArray{QStringLiteral("almacen@alamo.es")});
}

TEST_F(LoteCorreoTest, SendsTheFolderAsItIsAndFailsWhenAnyFileDoesNotGoOut)
{
    pdf(QStringLiteral("Quorvel_%1_201905.pdf").arg(e.almacen.codcentro));
    // Without --mes nothing is generated; the folder's files are sent as they are.
    EXPECT_EQ(lote({QStringLiteral("--enviar")}), 0) << errores.toStdString();
    EXPECT_EQ(salida, QStringLiteral("Envío a: %1  OK\n").arg(e.almacen.codcentro));

    pdf(QStringLiteral("Quorvel_%1_201905.pdf").arg(e.obrador.codcentro));
    const QString otra = m_dir.file(QStringLiteral("otra"));
    QDir().mkpath(otra);
    // An empty folder gives exit code 1 and says no file was selected.
    EXPECT_EQ(lote({QStringLiteral("--enviar"), QStringLiteral("--carpeta"), otra}), 1);
    EXPECT_EQ(errores, QStringLiteral("No hay ningún fichero seleccionado\n"));
    // The file that went already is left out with a line saying so; --reenviar sends it again.
    EXPECT_EQ(lote({QStringLiteral("--enviar")}), 1);
    const QString ruta = QDir(m_carpeta).filePath(QStringLiteral("Quorvel_%1_201905.pdf").arg(e.almacen.codcentro));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Ya enviado el \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d: %1 a almacen@alamo.es  ")
                               .arg(e.almacen.codcentro))
            .match(salida)
            .hasMatch())
        << salida.toStdString();
    EXPECT_TRUE(salida.endsWith(QStringLiteral("%1\nMail centro %2 vacío\n").arg(ruta, e.obrador.codcentro)))
        << salida.toStdString();
    EXPECT_EQ(m_servidor.mensajes().size(), 1);
    // --reenviar forces the almacen file again on a single connection; the exit stays 1 because of
    // obrador.
    EXPECT_EQ(lote({QStringLiteral("--enviar"), QStringLiteral("--reenviar"), QStringLiteral("--conexiones=1")}), 1);
    EXPECT_EQ(salida,
              QStringLiteral("Envío a: %1  OK\nMail centro %2 vacío\n").arg(e.almacen.codcentro, e.obrador.codcentro));
    EXPECT_EQ(m_servidor.mensajes().size(), 2);
    // Exit 2 for a bad option value, with the usage hint.
    EXPECT_EQ(lote({QStringLiteral("--enviar"), QStringLiteral("--conexiones"), QStringLiteral("9")}), 2);
    EXPECT_EQ(errores, QStringLiteral("El valor de --conexiones debe ser un número entero de 1 a 8, no «9».\n"
                                      "Use --help para ver las opciones.\n"));

    EXPECT_EQ(lote({QStringLiteral("--enviar"), QStringLiteral("--sabados"), QStringLiteral("si")}), 2);

    // Until the account passes its test nothing is generated or sent.
    db().prepare(QStringLiteral("UPDATE constantes SET \"E-OK\" = 0")).run();
    // With the account marked unchecked the run stops with exit 1 before doing anything.
    EXPECT_EQ(lote({QStringLiteral("--enviar")}), 1);
    EXPECT_EQ(errores, QStringLiteral("La cuenta de correo de envío no está comprobada\n"
                                      "    configúrela y compruébela en Constantes\n"));
    EXPECT_EQ(lote({QStringLiteral("--centro"), e.almacen.codcentro, QStringLiteral("--mes"), QStringLiteral("201906"),
                    QStringLiteral("--enviar")}),
              1);
    EXPECT_TRUE(errores.startsWith(QStringLiteral("La cuenta de correo de envío no está comprobada")));
    // Generation is refused too: the June file was never written, and no new message arrived.
    EXPECT_FALSE(
        QFile::exists(QDir(m_carpeta).filePath(QStringLiteral("Quorvel_%1_201906.pdf").arg(e.almacen.codcentro))));
    EXPECT_EQ(m_servidor.mensajes().size(), 2);
}

TEST_F(LoteCorreoTest, ABatchKilledWhileSendingSendsOnItsRerunOnlyWhatTheServerHadNotAccepted)
{
    QStringList nombres;
    // Eight centres, each with its own address and file.
    for (int i = 0; i < 8; ++i) {
        const auto c = fixture::centro(db(), e.empresa1, QStringLiteral("K%1").arg(i), QStringLiteral("CENTRO K"), 0,
                                       true, true, true, QStringLiteral("k%1@alamo.es").arg(i));
        nombres << QFileInfo(pdf(QStringLiteral("Quorvel_%1_201905.pdf").arg(c.codcentro))).fileName();
    }
    QProcess p;
    p.start(QStringLiteral(QUORVEL_LOTE), {QStringLiteral("--base"), m_md.rutaBaseDatos(), QStringLiteral("--enviar")});
    QDeadlineTimer limite(30000);
    // Polls every 2 ms until three messages arrived, 30 s passed or the batch ended.
    while (m_servidor.mensajes().size() < 3 && !limite.hasExpired() && p.state() != QProcess::NotRunning)
        p.waitForFinished(2);
    p.kill();
    p.waitForFinished(10000);
    const qsizetype antes = m_servidor.mensajes().size();
    ASSERT_GE(antes, 3);
    // Fewer than eight arrived, so the kill came while files were still going out.
    ASSERT_LT(antes, 8) << "the batch ended before it was killed";
    QSet<QString> aceptados;
    QStringList interrumpidos;
    // Collects the files the register shows accepted and those left with the interrupted result.
    for (const Envio& r : RegistroEnvios(db()).lista()) {
        if (r.aceptado)
            aceptados << r.fichero;
        else if (r.resultado == kEnvioInterrumpido)
            interrumpidos << r.fichero;
    }
    // One message under way per connection (four by default).
    EXPECT_LE(interrumpidos.size(), 4);

    EXPECT_EQ(lote({QStringLiteral("--enviar")}), 0) << errores.toStdString();
    // The rerun skips every accepted file and sends the other 8 - accepted.
    EXPECT_EQ(salida.count(QStringLiteral("Ya enviado el ")), aceptados.size()) << salida.toStdString();
    EXPECT_EQ(salida.count(QStringLiteral("  OK\n")), 8 - aceptados.size()) << salida.toStdString();
    QHash<QString, int> veces;
    for (const QJsonObject& m : m_servidor.mensajes())
        ++veces
            [m.value(QStringLiteral("anexos")).toArray().first().toObject().value(QStringLiteral("nombre")).toString()];
    for (const QString& n : nombres)
        EXPECT_GE(veces.value(n), 1) << n.toStdString();
    // Only a message the kill caught between the server's yes and the register's row can arrive twice.
    for (auto it = veces.cbegin(); it != veces.cend(); ++it) {
        if (it.value() > 1) {
            EXPECT_EQ(it.value(), 2);
            EXPECT_TRUE(interrumpidos.contains(it.key())) << it.key().toStdString();
        }
    }
}

// A file of an earlier version gets the register, the authority field and the connections setting (at its
// default) when first opened; its settings stay as they were, so older copies that read them by name go on
// working.
TEST(RegistroEnviosEsquema, AnOlderFileIsBroughtUpWhenOpened)
{
    TempDir dir;
    const QString ruta = dir.file(QStringLiteral("Quorvel.abs"));
    {
        // Builds a current file, sets a host, then rewrites constantes without e-certificado and
        // e-conexiones. It drops the register table and sets user_version to 1, so the file looks
        // like an earlier version's.
        TMD nuevo(ruta);
        store::Database& db = nuevo.Quorvel();
        db.prepare(QStringLiteral("UPDATE constantes SET \"e-host\" = 'smtp.alamo.es'")).run();
        QStringList campos;
        for (const schema::Field& f : schema::tabla(QStringLiteral("constantes")).fields) {
            if (f.name != QStringLiteral("e-certificado") && f.name != QStringLiteral("e-conexiones"))
                campos << QLatin1Char('"') + f.name + QLatin1Char('"');
        }
        db.exec(QStringLiteral("ALTER TABLE constantes RENAME TO viejas; CREATE TABLE constantes AS SELECT %1 FROM "
                               "viejas; DROP TABLE viejas; DROP TABLE envios; PRAGMA user_version = 1")
                    .arg(campos.join(u',')));
    }
    TMD md(ruta);
    store::Database& db = md.Quorvel();
    // Opening upgrades it to the current schema version and recreates the empty register.
    EXPECT_EQ(db.userVersion(), schema::kVersion);
    EXPECT_TRUE(RegistroEnvios(db).lista().isEmpty());
    Constantes c = leerConstantes(db);
    // Existing settings survive; the new fields take their defaults: no certificate and 4
    // connections.
    EXPECT_EQ(c.eHost, QStringLiteral("smtp.alamo.es"));
    EXPECT_TRUE(c.eCertificado.isEmpty());
    EXPECT_EQ(c.eConexiones, 4);
    EXPECT_EQ(leerCuenta(db).conexiones, 4);
    c.eCertificado = QStringLiteral("/etc/oficina/ca.pem");
    c.eConexiones = 2;
    // The added fields save and load like the others.
    grabarConstantes(db, c);
    EXPECT_EQ(leerConstantes(db).eCertificado, QStringLiteral("/etc/oficina/ca.pem"));
    EXPECT_EQ(leerCuenta(db).conexiones, 2);
    // Opening it again changes nothing more.
    TMD otra(ruta);
    // A third opening keeps what was saved.
    EXPECT_EQ(leerConstantes(otra.Quorvel()).eCertificado, QStringLiteral("/etc/oficina/ca.pem"));
}

} // namespace
