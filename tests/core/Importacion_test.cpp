// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/TMD.h"
#include "masterdata/Exportacion.h"
#include "masterdata/Importacion.h"
#include "masterdata/Maestros.h"
#include "store/Database.h"
#include "support/FicheroImportacion.h"
#include "support/Fixture.h"
#include "support/ServidorPostgres.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using importacion::Estado;

// Fixture for the import tests, instantiated below through QUORVEL_EN_LOS_DOS_MOTORES. Each test
// body therefore runs against each store engine that PruebaMotores offers, and it branches on
// enServidor() where the server engine behaves differently. The helpers read the database that
// m_md opens on base().
class ImportacionTest : public PruebaMotores
{
protected:
    store::Database& db() { return m_md.Quorvel(); }
    // Counts the rows of a table whose name is pasted into the SQL, so the name must come from the
    // test itself. A null base means the fixture's own database. count(*) yields exactly one row,
    // so a single step() is enough before reading column 0.
    qint64 cuenta(const QString& tabla, store::Database* base = nullptr)
    {
        store::Statement st = (base ? *base : db()).prepare(QStringLiteral("SELECT count(*) FROM ") + tabla);
        st.step();
        return st.integer(0);
    }
    // Binds par to the first placeholder only when it is valid, so the same helper serves queries
    // with no parameter. It returns the first column of the first row. When there is no row it
    // returns "<ninguna fila>", so a missing record shows up as a readable mismatch instead of an
    // empty string.
    QString valor(const QString& sql, const QVariant& par = {})
    {
        store::Statement st = db().prepare(sql);
        if (par.isValid())
            st.bind(1, par);
        return st.step() ? st.text(0) : QStringLiteral("<ninguna fila>");
    }
    // Looks up a preview row by the record number a spreadsheet shows: the header is row 1, so the
    // first data row is 2. It throws when the number is absent, so a test that expects a row fails
    // at once instead of comparing against nothing.
    const importacion::FilaVista& fila(const importacion::Vista& v, int numero)
    {
        for (const auto& f : v.filas)
            if (f.fila == numero)
                return f;
        throw std::runtime_error("no such row");
    }

    // Opened on the path PruebaMotores gives for the engine under test; db() and every helper
    // without an explicit base go through it.
    TMD m_md{base()};
};
QUORVEL_EN_LOS_DOS_MOTORES(ImportacionTest);

TEST_P(ImportacionTest, TwoHundredWorkersFromAnExcelFileAllOrNothingOnceAndBackAgain)
{
    // The fixture file mixes 200 good workers with the kFilasMalas bad records. That is why the
    // totals below count 206 rows, and the summary text later shows 6 of them rejected.
    const QByteArray fichero = fixture::ficheroImportacion(200);
    // preparar only builds a preview of what would change; nothing reaches the tables until
    // aplicar is called with this Vista.
    const importacion::Vista vista = importacion::preparar(db(), fichero);
    ASSERT_EQ(vista.error, QString());
    EXPECT_EQ(vista.codificacion, csv::Codificacion::Windows1252);
    EXPECT_EQ(vista.separador, u';');
    EXPECT_EQ(vista.desconocidas, QStringList{QStringLiteral("observaciones")});
    const importacion::Totales& t = vista.totales;
    // filas counts records, while fila() numbers go up to 207: the header takes number 1, so 206
    // records are numbered 2 to 207.
    EXPECT_EQ(t.filas, 206);
    EXPECT_EQ(t.empresasNuevas, 2);
    EXPECT_EQ(t.centrosNuevos, 5);
    EXPECT_EQ(t.trabajadoresNuevos, 200);
    EXPECT_EQ(t.asignacionesNuevas, 200);
    EXPECT_EQ(t.filasRechazadas, fixture::kFilasMalas);
    EXPECT_EQ(t.filasConAviso, 4);
    // Row 2 is an Alta that also carries a warning; a warning alone does not refuse a row.
    EXPECT_EQ(fila(vista, 2).estado, Estado::Alta);
    EXPECT_EQ(fila(vista, 2).detalle,
              QStringLiteral("empresa nueva; centro nuevo; trabajador nuevo; asignado al centro 01"));
    EXPECT_EQ(fila(vista, 2).avisos,
              QStringList{QStringLiteral("NSS no válido: los dígitos de control deberían ser 40")});
    EXPECT_EQ(fila(vista, 7).detalle, QStringLiteral("trabajador nuevo; asignado al centro 01"));
    // The bad rows, with the record numbers a spreadsheet shows although some records span two lines.
    EXPECT_EQ(fila(vista, 202).detalle, QStringLiteral("Falta el NIF del trabajador"));
    // A NIF repeated under two names refuses both records, which is why row 204 is Rechazada with
    // the same conflict.
    EXPECT_EQ(fila(vista, 203).detalle, QStringLiteral("NIF 99999999R repetido con otro nombre (filas 203, 204)"));
    EXPECT_EQ(fila(vista, 204).estado, Estado::Rechazada);
    EXPECT_EQ(fila(vista, 205).detalle,
              QStringLiteral("El código del centro «0-» debe ser de una o dos letras o cifras"));
    // The length limit counts characters: this name has 21 against a limit of 20.
    EXPECT_EQ(fila(vista, 206).detalle,
              QStringLiteral("El nombre del centro tiene 21 caracteres y caben 20: «CENTRO NOMBRE LARGO 1»"));
    EXPECT_EQ(fila(vista, 207).detalle, QStringLiteral("Falta el CIF de la empresa"));

    // Refused rows stop the whole import unless only the accepted ones are asked for.
    EXPECT_THROW(importacion::aplicar(db(), vista, false), maestros::Rechazo);
    // A store failure at the last step leaves nothing of the first ones.
    db().exec(disparadorQueFalla(enServidor(), QStringLiteral("BEFORE INSERT"), QStringLiteral("ubicatrabajador")));
    // Passing true gets past the Rechazo for refused rows, so this call reaches the failing
    // trigger. Afterwards all four tables must still be empty.
    EXPECT_THROW(importacion::aplicar(db(), vista, true), store::StoreError);
    for (const char* tabla : {"empresas", "centros", "trabajadores", "ubicatrabajador"})
        EXPECT_EQ(cuenta(QString::fromLatin1(tabla)), 0) << tabla;
    // The trigger must go before the real import, or the same insert would fail again.
    db().exec(quitarDisparador(enServidor(), QStringLiteral("ubicatrabajador")));

    // With the refused rows left out, this writes 2 companies, 5 centres, 200 workers and 200
    // assignments.
    const importacion::Totales hecho = importacion::aplicar(db(), vista, true);
    EXPECT_EQ(hecho.trabajadoresNuevos, 200);
    EXPECT_EQ(cuenta(QStringLiteral("empresas")), 2);
    EXPECT_EQ(cuenta(QStringLiteral("centros")), 5);
    EXPECT_EQ(cuenta(QStringLiteral("trabajadores")), 200);
    EXPECT_EQ(cuenta(QStringLiteral("ubicatrabajador")), 200);
    // The company name holds a ';', the file's own separator, so that field can only have reached
    // the store through quoting.
    EXPECT_EQ(valor(QStringLiteral("SELECT nomempresa || '|' || ccc FROM empresas WHERE cif = 'A28015865'")),
              QStringLiteral("TELEFÓNICA; S.A.|28/1234567/42"));
    // The failed attempts above used up ids on a server, whose sequences do not roll back: the centre codes
    // start from the first company's id.
    const int primera = valor(QStringLiteral("SELECT min(id) FROM empresas")).toInt();
    // Builds the expected centre code: the company id, zero-padded to two digits, followed by the
    // short code. With primera = 1, cod(0, "01") gives "0101" and cod(1, "02") gives "0202".
    const auto cod = [primera](int empresa, const char* corto) {
        return QStringLiteral("%1%2").arg(primera + empresa, 2, 10, QLatin1Char('0')).arg(QLatin1String(corto));
    };
    // Only the local engine is checked for a first id of 1; on the server the rolled-back attempts
    // consumed sequence values.
    if (!enServidor()) {
        EXPECT_EQ(primera, 1);
    }
    QStringList centros;
    // Ordered by id, so the centres come back in the order the file created them.
    store::Statement filas = db().prepare(QStringLiteral("SELECT codcentro || '=' || nomcentro || '/' || cp || '/' || "
                                                         "calendario || sabados || domingos || festivos FROM centros "
                                                         "ORDER BY id"));
    while (filas.step())
        centros << filas.text(0);
    EXPECT_EQ(centros.join(u'|'), cod(0, "01") + QStringLiteral("=MADRID – SEDE/08001/0111|") + cod(0, "02") +
                                      QStringLiteral("=ALMACÉN \"NORTE\"/08001/0111|") + cod(0, "03") +
                                      QStringLiteral("=LOGROÑO/08001/0111|") + cod(1, "01") +
                                      QStringLiteral("=OBRADOR/08001/0111|") + cod(1, "02") +
                                      QStringLiteral("=DESPACHO/08001/0111"));
    // The contract of worker 10000007 keeps the line break that was inside its quoted field.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT t.nomtrabajador || '|' || tipojornada || '|' || contrato || '|' || codcentro "
                             "FROM trabajadores t JOIN ubicatrabajador u ON u.idtrabajador = t.id WHERE nif = ?"),
              fixture::nif(10000007)),
        QStringLiteral("PEÑA MUÑOZ, ÁNGEL 0007|C|40 h\r\nlunes a viernes|") + cod(0, "03"));
    EXPECT_EQ(valor(QStringLiteral("SELECT tipojornada FROM trabajadores WHERE nif = ?"), fixture::nif(10000003)),
              QStringLiteral("P"));

    // The same file again changes nothing.
    const importacion::Vista otra = importacion::preparar(db(), fichero);
    EXPECT_TRUE(otra.totales.sinCambios());
    // Only the 200 accepted rows count as unchanged; the 6 refused ones stay refused, as the
    // summary text shows.
    EXPECT_EQ(otra.totales.filasSinCambios, 200);
    EXPECT_EQ(fila(otra, 2).estado, Estado::SinCambios);
    EXPECT_EQ(importacion::resumen(otra.totales),
              QStringLiteral("Sin cambios en las filas aceptadas. Filas: 206, rechazadas 6, con aviso 4."));

    // Exported and imported into an empty database, the data reads back the same.
    const QByteArray exportado = exportacion::exportar(db());
    // The export starts with a UTF-8 byte-order mark and the fixed column names, separated by ';'.
    EXPECT_TRUE(exportado.startsWith("\xEF\xBB\xBF"
                                     "empresa_cif;empresa_nombre;empresa_ccc;centro_codigo;"));
    // A second, empty database under another file name, used for the round trip.
    TMD vacia(base(QStringLiteral("Vacia.abs")));
    const importacion::Vista ida = importacion::preparar(vacia.Quorvel(), exportado);
    EXPECT_EQ(ida.codificacion, csv::Codificacion::Utf8ConBom);
    EXPECT_EQ(ida.totales.filasRechazadas, 0);
    // false is enough here because the export produced no refused rows; any refusal would make
    // this call throw.
    importacion::aplicar(vacia.Quorvel(), ida, false);
    // Reading the export back must give byte-identical output, so every column survives the trip
    // unchanged.
    EXPECT_EQ(exportacion::exportar(vacia.Quorvel()), exportado);
    EXPECT_TRUE(importacion::preparar(vacia.Quorvel(), exportado).totales.sinCambios());
}

TEST_P(ImportacionTest, FoundRecordsChangeOnlyWhereTheFileHasAValue)
{
    // The CIF is stored in lower case with a hyphen, yet the file's "A28015865" finds this
    // company: matching ignores that spelling, while the stored text is kept.
    const qint64 empresa = fixture::empresa(db(), QStringLiteral("ÁLAMO"), QStringLiteral("a-28015865"), {});
    const auto almacen = fixture::centro(db(), empresa, QStringLiteral("01"), QStringLiteral("ALMACÉN"));
    const qint64 ana = fixture::trabajador(db(), QStringLiteral("ANA"), QStringLiteral("12.345.678-z"),
                                           QStringLiteral("281234567840"), QStringLiteral("C"), QStringLiteral("40 H"));
    fixture::asignar(db(), ana, almacen.codcentro);
    // LUIS has no NSS and no centre; row 4 below only repeats his tipo de jornada.
    const qint64 sinCentro =
        fixture::trabajador(db(), QStringLiteral("LUIS"), fixture::nif(11111111), {}, QStringLiteral("P"), {});

    // UTF-8 without BOM, commas, headers spelled as a clerk spells them, columns in another order.
    const QByteArray fichero =
        QStringLiteral("Trabajador NIF,Trabajador Teléfono,EMPRESA_CIF,Centro Código,Centro Nombre,"
                       "trabajador nombre,Centro CP,Tipo Jornada,Sección\n"
                       "12345678z,611 22 33 44,A28015865,02,\"TIENDA, CENTRO\",,,,X\n"
                       "12345678Z,,A28015865,01,,,,,\n"
                       "%1,,,,,,,P,\n"
                       "%2,,A28015865,03,OTRA,NUEVO,29abc,,\n"
                       "%3,,A28015865,01,,NUEVA,,X,\n")
            .arg(fixture::nif(11111111), fixture::nif(22222222), fixture::nif(33333333))
            .toUtf8();
    const importacion::Vista v = importacion::preparar(db(), fichero);
    EXPECT_EQ(v.codificacion, csv::Codificacion::Utf8);
    EXPECT_EQ(v.separador, u',');
    EXPECT_EQ(v.desconocidas, QStringList{QStringLiteral("Sección")});
    // Row 2 finds ANA through "12345678z" and creates centre 02. Empty cells leave her other
    // fields as they are, so only the phone changes.
    EXPECT_EQ(fila(v, 2).estado, Estado::Alta);
    EXPECT_EQ(fila(v, 2).detalle, QStringLiteral("centro nuevo; trabajador: cambia teléfono; asignado al centro 02"));
    // Row 3 names a centre she already has and fills nothing else, so it changes nothing.
    EXPECT_EQ(fila(v, 3).estado, Estado::SinCambios);
    EXPECT_EQ(fila(v, 4).estado, Estado::SinCambios);
    EXPECT_EQ(fila(v, 5).detalle, QStringLiteral("El código postal debe ser un número: «29abc»"));
    EXPECT_EQ(fila(v, 6).detalle,
              QStringLiteral("El tipo de jornada «X» debe ser C (tiempo completo) o P (tiempo parcial)"));
    // The file has no company-name column, so the company it finds stays unmodified.
    EXPECT_EQ(v.totales.empresasNuevas + v.totales.empresasModificadas, 0);

    // true skips rows 5 and 6, so their two NIFs never become workers; that is why the count stays
    // at 2.
    importacion::aplicar(db(), v, true);
    const auto leida = maestros::leerTrabajador(db(), ana);
    EXPECT_EQ(leida->nomtrabajador, QStringLiteral("ANA"));
    // The stored NIF keeps its original spelling even though the file spelled it differently.
    EXPECT_EQ(leida->nif, QStringLiteral("12.345.678-z"));
    EXPECT_EQ(leida->telef, QStringLiteral("611 22 33 44"));
    EXPECT_EQ(leida->contrato, QStringLiteral("40 H"));
    // She keeps the centre she had and gains the new one, listed after it.
    EXPECT_EQ(maestros::centrosDeTrabajador(db(), ana), (QStringList{almacen.codcentro, QStringLiteral("0102")}));
    EXPECT_EQ(maestros::leerTrabajador(db(), sinCentro)->tipojornada, QStringLiteral("P"));
    EXPECT_EQ(cuenta(QStringLiteral("empresas")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("trabajadores")), 2);
    // A stored NIF under another name is more likely a mistyped NIF than a new name: the row says so.
    const importacion::Vista renombre = importacion::preparar(
        db(), QStringLiteral("Trabajador NIF;Trabajador Nombre\n%1;Pedro\n").arg(fixture::nif(11111111)).toUtf8());
    // The name is stored in upper case, and the row goes through with a warning rather than being
    // refused.
    EXPECT_EQ(fila(renombre, 2).avisos, QStringList{QStringLiteral("El NIF %1 es de «LUIS»: se le cambia el nombre a "
                                                                   "«PEDRO»")
                                                        .arg(fixture::nif(11111111))});

    // A tab-separated file, where a tab is never taken for padding.
    const importacion::Vista tab = importacion::preparar(
        db(), QByteArray("empresa_cif\tcentro_codigo\tcentro_nombre\nA28015865\t01\t ALMACÉN \n"));
    EXPECT_EQ(tab.separador, u'\t');
    // The spaces around " ALMACÉN " are dropped, so the row matches the stored name; a tab, being
    // the separator, is never trimmed as padding.
    EXPECT_EQ(fila(tab, 2).estado, Estado::SinCambios);
    // Excel's own first line naming the separator, whatever the rest holds.
    const importacion::Vista sep = importacion::preparar(
        db(), QByteArray("sep=,\r\nempresa_cif,centro_codigo,centro_nombre;x\r\nA28015865,01,ALMAC\xC9N\r\n"));
    EXPECT_EQ(sep.separador, u',');
    EXPECT_EQ(sep.codificacion, csv::Codificacion::Windows1252);
    EXPECT_EQ(sep.desconocidas, QStringList{QStringLiteral("centro_nombre;x")});

    // A header with no known column gives a file-level error instead of rows.
    EXPECT_EQ(importacion::preparar(db(), QByteArray("nombre;apellidos\nA;B\n")).error,
              QStringLiteral("La primera fila del fichero no nombra ninguna columna conocida (como empresa_cif, "
                             "centro_codigo o trabajador_nif)."));
    EXPECT_EQ(importacion::preparar(db(), QByteArray()).error, QStringLiteral("El fichero está vacío."));
}

TEST_P(ImportacionTest, AnotherCopyThatChangedARecordMeanwhileStopsTheImport)
{
    const qint64 empresa = fixture::empresa(db(), QStringLiteral("ÁLAMO"), QStringLiteral("A28015865"), {});
    fixture::centro(db(), empresa, QStringLiteral("01"), QStringLiteral("ALMACÉN"));
    const qint64 ana =
        fixture::trabajador(db(), QStringLiteral("ANA"), fixture::nif(12345678), {}, QStringLiteral("C"), {});
    const QByteArray fichero =
        QStringLiteral(
            "empresa_cif;empresa_nombre;centro_codigo;centro_nombre;trabajador_nif;trabajador_nombre;contrato\n"
            "A28015865;;01;;%1;ANA;20 H\n"
            "B65410011;ESPIGA;01;OBRADOR;%2;PEPE;\n")
            .arg(fixture::nif(12345678), fixture::nif(87654321))
            .toUtf8();
    const importacion::Vista v = importacion::preparar(db(), fichero);
    ASSERT_EQ(v.totales.filasRechazadas, 0);

    // A second TMD on the same base stands for another copy of the program writing to the same
    // data.
    TMD otraCopia(base());
    // The change happens after the preview was taken, so the preview no longer matches ANA's
    // record.
    otraCopia.Quorvel().exec(QStringLiteral("UPDATE trabajadores SET telef = '600' WHERE id = %1").arg(ana));
    try {
        // aplicar compares the stored records with the preview and refuses the whole import. That
        // is why ESPIGA is not created and no assignment is written.
        importacion::aplicar(db(), v, false);
        ADD_FAILURE() << "imported over a change of another copy";
    } catch (const maestros::Rechazo& r) {
        EXPECT_EQ(r.message(), importacion::textoDatosCambiados());
    }
    EXPECT_EQ(cuenta(QStringLiteral("empresas")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("ubicatrabajador")), 0);

    // A record the preview was going to create, created meanwhile elsewhere.
    const importacion::Vista otra = importacion::preparar(db(), fichero);
    // ESPIGA is created elsewhere after this preview planned to create it; the import must refuse
    // instead of creating it twice.
    fixture::empresa(otraCopia.Quorvel(), QStringLiteral("ESPIGA"), QStringLiteral("B65410011"), {});
    EXPECT_THROW(importacion::aplicar(db(), otra, false), maestros::Rechazo);
    // Still only ANA: PEPE, on the same refused import, was not written either.
    EXPECT_EQ(cuenta(QStringLiteral("trabajadores")), 1);

    // A fresh preview sees ESPIGA as existing, so only PEPE is new. ANA keeps the phone the other
    // copy set, because the file's phone cell is empty, and her contract takes the file's value.
    const importacion::Totales hecho = importacion::aplicar(db(), importacion::preparar(db(), fichero), false);
    EXPECT_EQ(hecho.trabajadoresNuevos, 1);
    EXPECT_EQ(hecho.empresasNuevas, 0);
    EXPECT_EQ(maestros::leerTrabajador(db(), ana)->telef, QStringLiteral("600"));
    EXPECT_EQ(maestros::leerTrabajador(db(), ana)->contrato, QStringLiteral("20 H"));
}

class ImportacionLoteTest : public ImportacionTest
{
protected:
    // Runs the batch program with --base pointing at this test's database. stdout and stderr are
    // merged, it waits up to 60 s, and the exit code is returned. In the test below, 0 means done
    // or nothing to do, 1 means a check or refused rows, 2 means options that don't go together,
    // and 3 means a missing file or company.
    int lote(const QStringList& argumentos, QString* salida = nullptr)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(QUORVEL_LOTE), argumentos + QStringList{QStringLiteral("--base"), base()});
        p.waitForFinished(60000);
        if (salida)
            *salida = QString::fromUtf8(p.readAll());
        return p.exitCode();
    }
    // Writes to hoja.csv in the test directory, replacing any earlier content, and returns its
    // path.
    QString escribir(const QByteArray& bytes)
    {
        const QString ruta = dir.file(QStringLiteral("hoja.csv"));
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return ruta;
    }
};
QUORVEL_EN_LOS_DOS_MOTORES(ImportacionLoteTest);

TEST_P(ImportacionLoteTest, TheBatchPrintsThePreviewAndImportsAllOrNothing)
{
    cuenta(QStringLiteral("empresas")); // creates the database file
    const QString hoja = escribir(fixture::ficheroImportacion(20));
    QString salida;
    // --comprobar prints the preview and exits with 1 without writing.
    EXPECT_EQ(lote({QStringLiteral("--importar"), hoja, QStringLiteral("--comprobar")}, &salida), 1);
    EXPECT_TRUE(salida.contains(QStringLiteral("Fichero: Windows-1252, separador «;».\n"))) << qPrintable(salida);
    EXPECT_TRUE(salida.contains(QStringLiteral("Fila 2: alta con aviso — empresa nueva; centro nuevo; trabajador "
                                               "nuevo; asignado al centro 01 — aviso: NSS no válido: los dígitos "
                                               "de control deberían ser 40\n")));
    // With 20 workers, the good records take rows 2 to 21, so the first bad one is row 22.
    EXPECT_TRUE(salida.contains(QStringLiteral("Fila 22: rechazada — Falta el NIF del trabajador\n")));
    EXPECT_TRUE(salida.contains(QStringLiteral("Comprobación: no se ha escrito nada.")));
    EXPECT_EQ(lote({QStringLiteral("--importar"), hoja}, &salida), 1);
    EXPECT_TRUE(salida.contains(QStringLiteral("Hay 6 filas rechazadas: no se ha importado nada.")));
    EXPECT_EQ(cuenta(QStringLiteral("trabajadores")), 0);

    // --parcial imports the accepted rows and leaves out the refused ones.
    EXPECT_EQ(lote({QStringLiteral("--importar"), hoja, QStringLiteral("--parcial")}, &salida), 0);
    EXPECT_TRUE(salida.contains(QStringLiteral("Importado. Empresas: 2 nuevas")));
    EXPECT_EQ(cuenta(QStringLiteral("trabajadores")), 20);
    // A second partial run finds nothing new and still exits with 0; the row with a warning is
    // reported again.
    EXPECT_EQ(lote({QStringLiteral("--importar"), hoja, QStringLiteral("--parcial")}, &salida), 0);
    EXPECT_TRUE(salida.contains(QStringLiteral("Fila 2: sin cambios con aviso")));
    EXPECT_TRUE(salida.contains(QStringLiteral("Nada que importar.")));

    const QString exportado = dir.file(QStringLiteral("salida.csv"));
    EXPECT_EQ(lote({QStringLiteral("--exportar"), exportado, QStringLiteral("--empresa"), QStringLiteral("2")}), 0);
    QFile f(exportado);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The header ends in "_alias", and company 2's first centre follows as the first data line.
    EXPECT_TRUE(bytes.contains("_alias\r\nB65410011;PANADERÍA LA ESPIGA SL;08/0000001/27;01;OBRADOR;;;;08001;;"));
    const importacion::Vista vuelta = importacion::preparar(db(), bytes);
    EXPECT_EQ(vuelta.totales.filas, 8); // the 8 workers of company 2, one of them with a two-line contract
    EXPECT_TRUE(vuelta.totales.sinCambios());

    // Company 9 does not exist, so the export exits with 3, as it does for a missing input file.
    EXPECT_EQ(lote({QStringLiteral("--exportar"), exportado, QStringLiteral("--empresa"), QStringLiteral("9")}), 3);
    EXPECT_EQ(lote({QStringLiteral("--importar"), dir.file(QStringLiteral("no.csv"))}), 3);
    // --empresa belongs to the export and --parcial to the import; mixing them up exits with 2.
    EXPECT_EQ(lote({QStringLiteral("--importar"), hoja, QStringLiteral("--empresa"), QStringLiteral("1")}), 2);
    EXPECT_EQ(lote({QStringLiteral("--exportar"), exportado, QStringLiteral("--parcial")}), 2);
}

} // namespace
