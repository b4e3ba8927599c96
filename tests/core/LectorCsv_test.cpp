// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/LectorCsv.h"
#include "calendars/FicheroFestivos.h"
#include "data/TMD.h"
#include "masterdata/Exportacion.h"
#include "masterdata/Importacion.h"
#include "masterdata/Maestros.h"
#include "store/Database.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <iconv.h>

// The same spreadsheets, saved the ways offices save them, through both imports that read spreadsheets: the
// holidays of a town and the companies, centres and workers.
namespace {

// What another program would have written: the text converted by the system's converter.
QByteArray codificar(const QString& texto, const char* juego)
{
    // Produces the bytes another program would have saved, using iconv for the given character
    // set. The byte-order mark is added separately by the caller.
    const QByteArray utf8 = texto.toUtf8();
    iconv_t cd = iconv_open(juego, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(juego);
    // UTF-16 output needs at most two bytes for each input UTF-8 byte, so four per byte plus four
    // leaves enough room for every entry in kFormas.
    QByteArray salida(utf8.size() * 4 + 4, '\0');
    char* entrada = const_cast<char*>(utf8.constData());
    char* fin = salida.data();
    size_t quedan = size_t(utf8.size()), libre = size_t(salida.size());
    // One call converts the whole text; a failure, such as a character the target set cannot hold,
    // throws instead of returning partial bytes.
    const size_t r = iconv(cd, &entrada, &quedan, &fin, &libre);
    iconv_close(cd);
    if (r == size_t(-1))
        throw std::runtime_error("iconv");
    // Cuts the buffer to the bytes iconv actually wrote.
    salida.truncate(fin - salida.constData());
    return salida;
}

// One way of saving a spreadsheet, shared by both imports in the test below.
struct Forma
{
    const char* nombre;
    const char* juego; // for iconv
    const char* marca; // the bytes a program puts first
    csv::Codificacion codificacion;
    // Replaces each '|' in the test rows, including a '|' inside a quoted field.
    char separador;
};

// Six forms: UTF-8 with and without a mark, Windows-1252 with ';' and with tabs, and UTF-16 in
// both byte orders.
const Forma kFormas[] = {
    {"Utf8", "UTF-8", "", csv::Codificacion::Utf8, ';'},
    {"Utf8ConBomYComas", "UTF-8", "\xEF\xBB\xBF", csv::Codificacion::Utf8ConBom, ','},
    {"Windows1252", "WINDOWS-1252", "", csv::Codificacion::Windows1252, ';'},
    {"Windows1252Tabulado", "WINDOWS-1252", "", csv::Codificacion::Windows1252, '\t'},
    {"Utf16TextoUnicode", "UTF-16LE", "\xFF\xFE", csv::Codificacion::Utf16, '\t'},
    {"Utf16BigEndian", "UTF-16BE", "\xFE\xFF", csv::Codificacion::Utf16, ';'},
};

class Codificaciones : public ::testing::TestWithParam<Forma>
{
protected:
    QByteArray fichero(const QStringList& filas) const
    {
        const Forma& f = GetParam();
        // CRLF between rows and after the last one. A CRLF inside a quoted field is therefore
        // indistinguishable from a line end unless the quotes are honoured.
        QString texto = filas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        texto.replace(u'|', QLatin1Char(f.separador));
        return QByteArray(f.marca) + codificar(texto, f.juego);
    }
};

// "€", the curly quotes and the dash are where Windows-1252 and Latin-1 differ.
const QString kNombre = QStringLiteral("Fiesta «Ñ» — ‘mayor’ €");

TEST_P(Codificaciones, BothImportsReadTheSameText)
{
    const ficherofestivos::Lectura l = ficherofestivos::leerCsv(
        fichero({QStringLiteral("fecha|nombre|tipo"), QStringLiteral("15/05/2027|%1|2").arg(kNombre),
                 QStringLiteral("09/09/2027|\"Fiestas| \"\"día\"\"\r\ngrande\"|3")}),
        2027, 1);
    ASSERT_EQ(l.dias.size(), 2u);
    EXPECT_EQ(l.dias[0].nombre, kNombre);
    EXPECT_EQ(l.dias[1].nombre, QStringLiteral("Fiestas%1 \"día\"\r\ngrande").arg(QLatin1Char(GetParam().separador)));
    EXPECT_EQ(l.dias[1].tipo, 3);

    TempDir dir;
    TMD md(dir.file(QStringLiteral("Quorvel.abs")));
    const importacion::Vista v = importacion::preparar(
        md.Quorvel(), fichero({QStringLiteral("trabajador_nif|trabajador_nombre|contrato"),
                               QStringLiteral("00000000T|\"PEÑA MUÑOZ, ÁNGEL\"|\"40 h|\r\nlunes\""),
                               QStringLiteral("00000001R|%1|").arg(kNombre)}));
    ASSERT_EQ(v.error, QString());
    EXPECT_EQ(v.codificacion, GetParam().codificacion);
    EXPECT_EQ(v.separador, QLatin1Char(GetParam().separador));
    ASSERT_EQ(v.filas.size(), 2u);
    EXPECT_EQ(v.filas[0].trabajador, QStringLiteral("00000000T PEÑA MUÑOZ, ÁNGEL"));
    // The second record starts on the file's fourth line, but it is numbered 3 because the
    // previous record spans two lines.
    EXPECT_EQ(v.filas[1].fila, 3);
    // The worker name is shown in upper case, including «Ñ», the curly quotes and the dash.
    EXPECT_EQ(v.filas[1].trabajador, QStringLiteral("00000001R FIESTA «Ñ» — ‘MAYOR’ €"));
}

INSTANTIATE_TEST_SUITE_P(Ficheros, Codificaciones, ::testing::ValuesIn(kFormas),
                         [](const auto& prueba) { return std::string(prueba.param.nombre); });

struct Roto
{
    const char* nombre;
    QByteArray bytes;
    const char* error;
};

// Files that would give wrong data if read: each refused, by both imports, with its line.
class Rotos : public ::testing::TestWithParam<Roto>
{
};

TEST_P(Rotos, AreRefusedNamingTheLine)
{
    // Both readers must give the same message for the same bytes. If leerCsv does not throw,
    // festivos stays empty and the comparison fails.
    const Roto& r = GetParam();
    const QString esperado = QString::fromUtf8(r.error);
    QString festivos;
    try {
        ficherofestivos::leerCsv(r.bytes, 2027, 1);
    } catch (const ficherofestivos::ErrorFichero& e) {
        festivos = e.message();
    }
    EXPECT_EQ(festivos, esperado);
    TempDir dir;
    TMD md(dir.file(QStringLiteral("Quorvel.abs")));
    const importacion::Vista v = importacion::preparar(md.Quorvel(), r.bytes);
    EXPECT_EQ(v.error, esperado);
    // A file-level error leaves no rows to preview.
    EXPECT_TRUE(v.filas.empty());
}

const QByteArray kCabecera = "trabajador_nif;trabajador_nombre;tipo_jornada\n";

INSTANTIATE_TEST_SUITE_P(
    Ficheros, Rotos,
    ::testing::Values(
        Roto{"ComillasAbiertasAlFinal", kCabecera + "00000000T;\"PEREZ GOMEZ, ANA;C\n00000001R;LUIS;C\n",
             "Línea 2: unas comillas se abren y no se cierran antes del final del fichero."},
        Roto{"ComillasSueltasEnMedio", kCabecera + "00000000T;\"ANA\"X;C\n",
             "Línea 2: unas comillas dentro de un campo no están dobladas (\"\") ni cierran el campo."},
        Roto{"NulEnUnNombre", kCabecera + QByteArray("00000000T;AB\0CD;C\n", 18),
             "Línea 2: el campo «AB\xEF\xBF\xBD"
             "CD» tiene un carácter de control (código 0)."},
        Roto{"ControlEnUnCampoEntreComillas", kCabecera + "00000000T;\"ANA\n\x1B\";C\n",
             "Línea 2: el campo «ANA\n\xEF\xBF\xBD» tiene un carácter de control (código 27)."},
        // One bad byte in a UTF-8 file: read as Windows-1252 every accent would come out as two letters.
        Roto{"Utf8ConUnByteMalo",
             kCabecera + "00000000T;PEÑA;C\n00000001R;MUÑOZ;C\n00000002W;IBA\xD1"
                         "EZ;C\n00000003A;ÁVILA;C\n",
             "El fichero está en UTF-8, pero la línea 4 tiene bytes que no son UTF-8. Corrija esa línea o guarde "
             "el fichero otra vez como UTF-8."},
        Roto{"NiUtf8NiWindows1252",
             kCabecera + "00000000T;PE\x81"
                         "A;C\n",
             "Línea 2: hay bytes que no son texto ni en UTF-8 ni en Windows-1252."},
        Roto{"Utf16Partido",
             QByteArray("\xFF\xFE"
                        "a\0;\0\x00\xD8",
                        8),
             "El fichero empieza como UTF-16 pero no lo es entero."}),
    [](const auto& prueba) { return std::string(prueba.param.nombre); });

class ImportacionCsvTest : public ::testing::Test
{
protected:
    store::Database& db() { return m_md.Quorvel(); }
    TempDir m_dir;
    TMD m_md{m_dir.file(QStringLiteral("Quorvel.abs"))};
};

TEST_F(ImportacionCsvTest, TooLargeFilesAreRefusedUnreadAndLongValuesAreCut)
{
    QFile grande(m_dir.file(QStringLiteral("grande.csv")));
    ASSERT_TRUE(grande.open(QIODevice::ReadWrite));
    // resize makes the file larger than csv::kMaxBytes without writing any data. preparar must
    // refuse it by its size alone, before reading it.
    ASSERT_TRUE(grande.resize(csv::kMaxBytes + 1)); // sparse: nothing is written
    EXPECT_EQ(importacion::preparar(db(), grande).error,
              QStringLiteral("El fichero tiene 257 MB y se leen como mucho 256 MB."));

    const QString largo(50'000, u'X');
    // The 50000-character value falls in the tipo_jornada column, so the row is refused, and its
    // detail quotes only the first 60 characters, then an ellipsis and the full length.
    const importacion::Vista v = importacion::preparar(db(), kCabecera + "00000000T;ANA;" + largo.toUtf8() + "\n");
    ASSERT_EQ(v.filas.size(), 1u);
    EXPECT_EQ(v.filas[0].detalle,
              QStringLiteral("El tipo de jornada «%1… (50000 caracteres)» debe ser C (tiempo completo) o P (tiempo "
                             "parcial)")
                  .arg(QString(60, u'X')));
}

// A spreadsheet program runs a field that starts like a formula; the export writes it as text and the import reads
// it back as it was.
TEST_F(ImportacionCsvTest, ExportWritesFormulasAsTextAndImportsThemBackUnchanged)
{
    maestros::Trabajador t;
    t.nif = QStringLiteral("00000000T");
    t.nomtrabajador = QStringLiteral("=CMD|' /C CALC'!A0");
    t.nss = QStringLiteral("+281234567840");
    t.contrato = QStringLiteral("-40 h");
    t.alias = QStringLiteral("@SUM(1)");
    t.email = QStringLiteral("'=ya marcado");
    t.telef = QStringLiteral("'normal");
    // Each field starts with =, +, - or @, or with an apostrophe, the starts that make a
    // spreadsheet run a formula.
    maestros::grabarTrabajador(db(), t);
    const QByteArray exportado = exportacion::exportar(db());
    // The export puts an apostrophe before each value that starts like a formula, even after an
    // apostrophe already there: "'=ya marcado" gains one, while "'normal" keeps its single one.
    // The import removes exactly that added apostrophe.
    const QByteArray esperado = ";;;;;;;;;;00000000T;'=CMD|' /C CALC'!A0;'+281234567840;;'-40 h;'normal;''=ya "
                                "marcado;'@SUM(1)\r\n";
    EXPECT_TRUE(exportado.endsWith(esperado)) << exportado.toStdString();

    const importacion::Vista vuelta = importacion::preparar(db(), exportado);
    ASSERT_EQ(vuelta.error, QString());
    // On a failure, the preview lines show which field came back changed.
    EXPECT_TRUE(vuelta.totales.sinCambios()) << importacion::lineas(vuelta).join(u'\n').toStdString();
    EXPECT_EQ(vuelta.totales.filasRechazadas, 0);
}

} // namespace
