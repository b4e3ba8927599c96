// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/LectorCsv.h"

#include <QStringDecoder>
#include <cerrno>
#include <csv.h>
#include <iconv.h>
#include <optional>

namespace csv {

namespace {

constexpr int kLargoRecorte = 60;
constexpr int kLineasNombradas = 5;
static_assert(kMaxFilas == 2'000'000, "the refusal says two million");

// Also a value that was protected already, so that reading it back removes one mark only.
bool pareceFormula(QStringView v)
{
    while (v.startsWith(u'\''))
        v = v.sliced(1);
    return !v.isEmpty() && QStringView(u"=+-@\t\r").contains(v.front());
}

// "la línea 4", "las líneas 4, 9 y 12", "las líneas 4, 9, 12, 20, 31 y 3 más".
QString textoLineas(const QList<int>& lineas, int total)
{
    if (total == 1)
        return QStringLiteral("la línea %1").arg(lineas.first());
    QStringList t;
    for (int n : lineas)
        t << QString::number(n);
    if (total > lineas.size())
        return QStringLiteral("las líneas %1 y %2 más").arg(t.join(QStringLiteral(", "))).arg(total - lineas.size());
    const QString ultima = t.takeLast();
    return QStringLiteral("las líneas %1 y %2").arg(t.join(QStringLiteral(", ")), ultima);
}

// Each line with bytes above ASCII either is UTF-8 or is not. A file with more UTF-8 lines than others is UTF-8
// with faults, never taken as Windows-1252 as a whole: that would turn every accented letter into two.
bool decidirUtf8(QByteArrayView bytes, Codificacion& codificacion)
{
    int buenas = 0, total = 0;
    QList<int> malas;
    int linea = 1;
    for (qsizetype inicio = 0; inicio < bytes.size();) {
        qsizetype fin = bytes.indexOf('\n', inicio);
        if (fin < 0)
            fin = bytes.size();
        const QByteArrayView trozo = bytes.sliced(inicio, fin - inicio);
        bool alta = false;
        for (char c : trozo)
            alta = alta || static_cast<unsigned char>(c) >= 0x80;
        if (alta) {
            if (trozo.isValidUtf8()) {
                ++buenas;
            } else {
                if (malas.size() < kLineasNombradas)
                    malas << linea;
                ++total;
            }
        }
        inicio = fin + 1;
        ++linea;
    }
    if (total == 0)
        return true;
    if (codificacion == Codificacion::Utf8ConBom || buenas >= total)
        throw ErrorCsv(QStringLiteral("El fichero está en UTF-8, pero %1 tiene bytes que no son UTF-8. Corrija %2 "
                                      "o guarde el fichero otra vez como UTF-8.")
                           .arg(textoLineas(malas, total),
                                total == 1 ? QStringLiteral("esa línea") : QStringLiteral("esas líneas")));
    return false;
}

// Counts each candidate in the first record, outside quotes; the most frequent is the separator.
QChar detectarSeparador(QByteArrayView bytes)
{
    int puntoYComa = 0, coma = 0, tabulador = 0;
    bool comillas = false;
    for (char c : bytes) {
        if (c == '"')
            comillas = !comillas;
        else if (!comillas && (c == '\n' || c == '\r'))
            break;
        else if (!comillas && c == ';')
            ++puntoYComa;
        else if (!comillas && c == ',')
            ++coma;
        else if (!comillas && c == '\t')
            ++tabulador;
    }
    if (tabulador > puntoYComa && tabulador > coma)
        return u'\t';
    if (coma > puntoYComa)
        return u',';
    return u';';
}

// Windows-1252 through glibc's converter, which also refuses the five bytes the encoding leaves unassigned.
class Windows1252
{
public:
    Windows1252() : m_cd(iconv_open("UTF-8", "WINDOWS-1252"))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw ErrorCsv(QStringLiteral("Este sistema no puede leer ficheros en Windows-1252."));
    }
    ~Windows1252() { iconv_close(m_cd); }
    Windows1252(const Windows1252&) = delete;
    Windows1252& operator=(const Windows1252&) = delete;

    // False at a byte that is not a Windows-1252 character.
    bool decodificar(const char* datos, size_t largo, QString& texto)
    {
        m_salida.resize(qsizetype(largo) * 3 + 1);
        char* entrada = const_cast<char*>(datos);
        char* salida = m_salida.data();
        size_t quedan = largo, libre = size_t(m_salida.size());
        if (iconv(m_cd, &entrada, &quedan, &salida, &libre) == size_t(-1))
            return false;
        texto = QString::fromUtf8(m_salida.constData(), salida - m_salida.constData());
        return true;
    }

private:
    iconv_t m_cd;
    QByteArray m_salida;
};

struct Lectura
{
    const std::function<void(Fila&)>* alLeer = nullptr;
    Windows1252* windows = nullptr; // null for UTF-8
    Fila fila;
    int registro = 0;
    int linea = 1;
    QString error; // the first fault; the parse stops at it

    void fallo(const QString& que)
    {
        if (error.isEmpty())
            error = QStringLiteral("Línea %1: %2").arg(fila.linea).arg(que);
    }
};

// Tab and line breaks are text a quoted field may hold; any other control character is a damaged file.
int controlEn(const QString& texto)
{
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x7F)
            return u;
    }
    return -1;
}

void finCampo(void* campo, size_t largo, void* datos)
{
    auto* l = static_cast<Lectura*>(datos);
    if (!l->error.isEmpty())
        return;
    const char* bytes = static_cast<const char*>(campo);
    QString texto;
    if (l->windows && !l->windows->decodificar(bytes, largo, texto)) {
        l->fallo(QStringLiteral("hay bytes que no son texto ni en UTF-8 ni en Windows-1252."));
        return;
    }
    if (!l->windows)
        texto = QString::fromUtf8(bytes, qsizetype(largo));
    if (const int control = controlEn(texto); control >= 0) {
        texto.replace(QChar(control), u'\uFFFD');
        l->fallo(
            QStringLiteral("el campo «%1» tiene un carácter de control (código %2).").arg(recorte(texto)).arg(control));
        return;
    }
    l->fila.campos << texto;
}

void finFila(int, void* datos)
{
    auto* l = static_cast<Lectura*>(datos);
    ++l->registro;
    bool vacia = true;
    for (const QString& campo : std::as_const(l->fila.campos))
        vacia = vacia && campo.trimmed().isEmpty();
    if (l->error.isEmpty() && !vacia) {
        if (l->registro > kMaxFilas)
            l->error =
                QStringLiteral("El fichero tiene más de dos millones de filas, las que se pueden leer de una vez.");
        else {
            l->fila.numero = l->registro;
            (*l->alLeer)(l->fila);
        }
    }
    l->fila.campos.clear();
}

// Only the space pads a field: with a tab separator a tab must stay a separator.
int esEspacio(unsigned char c)
{
    return c == ' ';
}

} // namespace

Formato recorrer(const QByteArray& contenido, const std::function<void(Fila&)>& alLeer)
{
    if (contenido.size() > kMaxBytes)
        throw ErrorCsv(textoDemasiadoGrande(contenido.size()));
    Formato formato;
    QByteArray recodificado;
    QByteArrayView bytes(contenido);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // "Unicode text" of some programs: read through UTF-8, the form the parser takes.
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        const QString texto = utf16.decode(bytes.sliced(2));
        // Qt's decoder copies a lone surrogate or drops an odd last byte without a word: checked here.
        if (utf16.hasError() || bytes.size() % 2 != 0 || !QStringView(texto).isValidUtf16())
            throw ErrorCsv(QStringLiteral("El fichero empieza como UTF-16 pero no lo es entero."));
        recodificado = texto.toUtf8();
        bytes = recodificado;
        formato.codificacion = Codificacion::Utf16;
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        formato.codificacion = Codificacion::Utf8ConBom;
        bytes = bytes.sliced(3);
    }
    std::optional<Windows1252> windows;
    if (formato.codificacion != Codificacion::Utf16 && !decidirUtf8(bytes, formato.codificacion)) {
        formato.codificacion = Codificacion::Windows1252;
        windows.emplace();
    }
    // Excel may write its list separator on a first line of its own: "sep=;".
    int linea = 1;
    if (bytes.size() >= 5 && bytes.first(4).compare("sep=", Qt::CaseInsensitive) == 0 &&
        (bytes[4] == ';' || bytes[4] == ',' || bytes[4] == '\t')) {
        formato.separador = QLatin1Char(bytes[4]);
        const qsizetype fin = bytes.indexOf('\n');
        bytes = fin < 0 ? QByteArrayView() : bytes.sliced(fin + 1);
        ++linea;
    } else {
        formato.separador = detectarSeparador(bytes);
    }

    Lectura l;
    l.alLeer = &alLeer;
    l.windows = windows ? &*windows : nullptr;
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
        throw ErrorCsv(QStringLiteral("No hay memoria para leer el fichero."));
    csv_set_delim(&parser, static_cast<unsigned char>(formato.separador.unicode()));
    csv_set_space_func(&parser, esEspacio);
    // Fed a line at a time, so that every fault is told on its line; a record starts on the line the parser
    // meets with no row begun (libcsv's state 0).
    bool bien = true;
    for (qsizetype inicio = 0; bien && l.error.isEmpty() && inicio < bytes.size(); ++linea) {
        qsizetype fin = bytes.indexOf('\n', inicio);
        fin = fin < 0 ? bytes.size() : fin + 1;
        if (parser.pstate == 0)
            l.fila.linea = linea;
        const size_t largo = size_t(fin - inicio);
        bien = csv_parse(&parser, bytes.data() + inicio, largo, finCampo, finFila, &l) == largo;
        inicio = fin;
    }
    if (!bien && l.error.isEmpty()) {
        l.fila.linea = linea - 1;
        l.fallo(QStringLiteral("unas comillas dentro de un campo no están dobladas (\"\") ni cierran el campo."));
    }
    if (bien && l.error.isEmpty() && csv_fini(&parser, finCampo, finFila, &l) != 0)
        l.fallo(QStringLiteral("unas comillas se abren y no se cierran antes del final del fichero."));
    csv_free(&parser);
    if (!l.error.isEmpty())
        throw ErrorCsv(l.error);
    return formato;
}

Tabla leer(const QByteArray& contenido)
{
    Tabla t;
    t.formato = recorrer(contenido, [&t](Fila& f) { t.filas.push_back(std::move(f)); });
    return t;
}

QString nombreCodificacion(Codificacion c)
{
    switch (c) {
    case Codificacion::Utf8ConBom:
        return QStringLiteral("UTF-8 con BOM");
    case Codificacion::Utf8:
        return QStringLiteral("UTF-8");
    case Codificacion::Windows1252:
        return QStringLiteral("Windows-1252");
    case Codificacion::Utf16:
        return QStringLiteral("UTF-16");
    }
    return {};
}

QString nombreSeparador(QChar separador)
{
    if (separador == u'\t')
        return QStringLiteral("tabulador");
    return QStringLiteral("«%1»").arg(separador);
}

QString recorte(const QString& valor)
{
    if (valor.size() <= kLargoRecorte)
        return valor;
    return valor.left(kLargoRecorte) + QStringLiteral("… (%1 caracteres)").arg(valor.size());
}

QString textoDemasiadoGrande(qint64 bytes)
{
    return QStringLiteral("El fichero tiene %1 MB y se leen como mucho %2 MB.")
        .arg((bytes + 1048575) / 1048576)
        .arg(kMaxBytes / 1048576);
}

QString comoTexto(const QString& valor)
{
    return pareceFormula(valor) ? u'\'' + valor : valor;
}

QString sinProteccion(const QString& campo)
{
    return campo.startsWith(u'\'') && pareceFormula(campo) ? campo.sliced(1) : campo;
}

} // namespace csv
