// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/ImportacionFilas.h"

#include "masterdata/Identificadores.h"
#include "masterdata/Maestros.h"

#include <QHash>
#include <algorithm>
#include <map>

namespace importacion {

namespace {

struct Definicion
{
    const char* nombre;
    const char* rotulo; // how a message names it
    int ancho;          // the most characters the editors take; 0 when they fix none
    bool mayusculas;    // the editors turn its letters into capitals
};

// The widths are the editors' limits; a centre name is entered with 20 characters of the 25 the field has.
const std::array<Definicion, kNumColumnas> kDefiniciones = {{
    {"empresa_cif", "el CIF de la empresa", 20, true},
    {"empresa_nombre", "el nombre de la empresa", 0, true},
    {"empresa_ccc", "el CCC de la empresa", 30, true},
    {"centro_codigo", "el código del centro", 2, true},
    {"centro_nombre", "el nombre del centro", 20, true},
    {"centro_email", "el correo del centro", 80, false},
    {"centro_domicilio", "el domicilio del centro", 35, false},
    {"centro_poblacion", "la población del centro", 35, false},
    {"centro_cp", "el código postal", 5, false},
    {"centro_telefono", "el teléfono del centro", 20, false},
    {"trabajador_nif", "el NIF del trabajador", 20, true},
    {"trabajador_nombre", "el nombre del trabajador", 100, true},
    {"trabajador_nss", "el NSS del trabajador", 20, true},
    {"tipo_jornada", "el tipo de jornada", 2, true},
    {"contrato", "el contrato", 30, false},
    {"trabajador_telefono", "el teléfono del trabajador", 20, false},
    {"trabajador_email", "el correo del trabajador", 20, false},
    {"trabajador_alias", "el alias del trabajador", 30, true},
}};

// Labels carry accented letters such as "código" and "población", so they are read as UTF-8; the
// header names in `nombre` are plain ASCII and are read as Latin-1 elsewhere.
QString rotulo(int c)
{
    return QString::fromUtf8(kDefiniciones[c].rotulo);
}

// Turns a label into the start of a sentence, for example "el CIF de la empresa" into "El CIF de
// la empresa". An empty text comes back unchanged, so indexing the first character is safe only
// after the check.
QString capitalizar(QString texto)
{
    if (!texto.isEmpty())
        texto[0] = texto[0].toUpper();
    return texto;
}

// These three tests rely on the column order of `kDefiniciones`: the company columns come first,
// the centre columns lie between `CentroCodigo` and `CentroTelefono`, and every column from
// `TrabajadorNif` on counts as worker data. That includes the type of working day, the contract
// and the alias.
bool esDeEmpresa(int c)
{
    return c <= EmpresaCcc;
}
bool esDeCentro(int c)
{
    return c >= CentroCodigo && c <= CentroTelefono;
}
bool esDeTrabajador(int c)
{
    return c >= TrabajadorNif;
}

// Decomposes to NFD and drops the non-spacing marks, so "Población" becomes "Poblacion" and "ñ"
// becomes "n". Header matching and the reading of the working-day type both compare through this.
QString plegar(const QString& texto)
{
    const QString d = texto.normalized(QString::NormalizationForm_D);
    QString out;
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out;
}

// "C" or "P" from what a payroll program writes: the letter, "Completa", "Tiempo parcial"…; empty when neither.
QString tipoJornada(const QString& valor)
{
    // Only letters are kept after folding and capitals. For example, "Tiempo parcial" becomes
    // "TIEMPOPARCIAL", which contains PARCIAL and gives "P", while "c." gives "C". "C" is tested
    // first, so a text holding both COMPLET and PARCIAL gives "C".
    QString letras;
    for (QChar c : plegar(valor).toUpper())
        if (c.isLetter())
            letras += c;
    if (letras == QStringLiteral("C") || letras.contains(QStringLiteral("COMPLET")))
        return QStringLiteral("C");
    if (letras == QStringLiteral("P") || letras.contains(QStringLiteral("PARCIAL")))
        return QStringLiteral("P");
    return {};
}

// Runs after upper-casing, so a lowercase "a1" has already become "A1" and passes. A capital
// outside A–Z, such as "Ñ", fails, and so does anything of three or more characters.
bool codigoValido(const QString& codigo)
{
    if (codigo.isEmpty() || codigo.size() > 2)
        return false;
    for (QChar c : codigo)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    return true;
}

// Checks one row on its own and fills its keys; the rules that need other rows come later.
void revisarFila(Fila& f, Valores::Columnas v)
{
    // Works on its own copy of the columns, so the trimmed, capitalised values are what get packed
    // at the end. A row's flags come from any non-empty value in that record's columns, after
    // trimming.
    for (int c = 0; c < kNumColumnas; ++c) {
        QString& valor = v[c];
        valor = valor.trimmed();
        if (kDefiniciones[c].mayusculas)
            valor = maestros::mayusculas(valor);
        if (valor.isEmpty())
            continue;
        f.tieneEmpresa = f.tieneEmpresa || esDeEmpresa(c);
        f.tieneCentro = f.tieneCentro || esDeCentro(c);
        f.tieneTrabajador = f.tieneTrabajador || esDeTrabajador(c);
    }
    // New identifiers are stored in the compact form they are compared in.
    v[EmpresaCif] = identificadores::compactar(v[EmpresaCif]);
    v[TrabajadorNif] = identificadores::compactar(v[TrabajadorNif]);
    // A spreadsheet drops the leading zero of a postal code such as 08001.
    QString& cp = v[CentroCp];
    // An empty postal code has no non-digit and passes, staying empty. A four-digit code gets its
    // zero back, so "8001" becomes "08001". Six digits or more pass here, and the width check
    // below refuses them.
    if (const QString noNumero = maestros::textoCpNoNumero(cp); !noNumero.isEmpty())
        f.motivos << noNumero;
    else if (cp.size() == 4)
        cp.prepend(u'0');
    // An unreadable type both refuses the row and clears the value, so the row keeps no text that
    // is neither C nor P.
    if (!v[TipoJornada].isEmpty()) {
        const QString tipo = tipoJornada(v[TipoJornada]);
        if (tipo.isEmpty())
            f.motivos << QStringLiteral("El tipo de jornada «%1» debe ser C (tiempo completo) o P (tiempo parcial)")
                             .arg(csv::recorte(v[TipoJornada]));
        v[TipoJornada] = tipo;
    }
    // Widths are measured after trimming, capitals, compaction and the restored zero, so the count
    // is of the stored text. For example, a centre name of 23 characters gives "El nombre del
    // centro tiene 23 caracteres y caben 20: «…»".
    for (int c = 0; c < kNumColumnas; ++c) {
        const int ancho = kDefiniciones[c].ancho;
        if (ancho > 0 && v[c].size() > ancho && c != TipoJornada)
            f.motivos << QStringLiteral("%1 tiene %2 caracteres y caben %3: «%4»")
                             .arg(capitalizar(rotulo(c)), QString::number(v[c].size()), QString::number(ancho),
                                  csv::recorte(v[c]));
    }
    // The CIF is the key of the company and of its centres, so any company or centre value without
    // it cannot be placed. A row with only worker data needs no CIF.
    if ((f.tieneEmpresa || f.tieneCentro) && v[EmpresaCif].isEmpty())
        f.motivos << QStringLiteral("Falta el CIF de la empresa");
    if (f.tieneCentro && v[CentroCodigo].isEmpty())
        f.motivos << QStringLiteral("Falta el código del centro");
    else if (f.tieneCentro && !codigoValido(v[CentroCodigo]))
        f.motivos << QStringLiteral("El código del centro «%1» debe ser de una o dos letras o cifras")
                         .arg(csv::recorte(v[CentroCodigo]));
    if (f.tieneTrabajador && v[TrabajadorNif].isEmpty())
        f.motivos << QStringLiteral("Falta el NIF del trabajador");
    // Warnings never refuse the row; only non-empty texts from the checks are kept.
    for (const QString& aviso :
         {identificadores::avisoCif(v[EmpresaCif]), identificadores::avisoCcc(v[EmpresaCcc]),
          identificadores::avisoNif(v[TrabajadorNif]), identificadores::avisoNss(v[TrabajadorNss])})
        if (!aviso.isEmpty())
            f.avisos << aviso;
    f.v = Valores(v);
}

// Joins row numbers as "4, 9, 12" for a message.
QString listaFilas(const QList<int>& filas)
{
    QStringList t;
    for (int n : filas)
        t << QString::number(n);
    return t.join(QStringLiteral(", "));
}

// One key given two different names in the file: which is right cannot be told, so every row of it is refused.
void refusarNombresDistintos(std::vector<Fila>& filas, QString (Fila::*clave)() const, int columnaClave, int columna,
                             const QString& que)
{
    // For one key: the first name seen, every row index carrying both the key and a name, and
    // whether any of those names differed from the first one.
    struct Grupo
    {
        QString nombre;
        QList<int> indices;
        bool distinto = false;
    };
    // `std::map` visits the keys in sorted order, so the refusals are added in a fixed order
    // whatever the row order.
    std::map<QString, Grupo> grupos;
    for (int i = 0; i < int(filas.size()); ++i) {
        const Fila& f = filas[i];
        const QString k = (f.*clave)();
        // A row that leaves the name empty never conflicts, and is not listed among the rows of
        // the repeated key. Names were trimmed and capitalised earlier, so "Acme" and "ACME "
        // count as the same.
        if (k.isEmpty() || f.v[columna].isEmpty())
            continue;
        Grupo& g = grupos[k];
        if (g.indices.isEmpty())
            g.nombre = f.v[columna];
        else if (g.nombre != f.v[columna])
            g.distinto = true;
        g.indices << i;
    }
    for (const auto& [k, g] : grupos) {
        if (!g.distinto)
            continue;
        QList<int> numeros;
        for (int i : g.indices)
            numeros << filas[i].numero;
        // Example: rows 4 and 9 share one CIF but give "ACME" and "ACME SL". Both rows get "CIF …
        // repetido con otro nombre (filas 4, 9)", including rows already refused for other
        // reasons.
        const QString valor = filas[g.indices.first()].v[columnaClave];
        for (int i : g.indices)
            filas[i].motivos
                << QStringLiteral("%1 %2 repetido con otro nombre (filas %3)").arg(que, valor, listaFilas(numeros));
    }
}

// The later non-empty value of the file wins over the stored one. A field the editors write in capitals keeps a

// Which field of the file's rows each column takes, from the header row.
struct Cabecera
{
    // For each known column, the index of its field in the file's rows, or -1 when the header does
    // not name it.
    std::array<int, kNumColumnas> posicion;
    bool leida = false;
};

// Compares names through `normalizarCabecera`, so "Empresa CIF" matches empresa_cif. When a name
// appears twice, the first occurrence takes the column and the later one is listed as unknown.
// Blank header cells are dropped silently.
void leerCabecera(const QStringList& cabecera, Cabecera& c, QStringList& desconocidas)
{
    c.posicion.fill(-1);
    c.leida = true;
    QHash<QString, int> porNombre;
    for (int i = 0; i < kNumColumnas; ++i)
        porNombre.insert(normalizarCabecera(QString::fromLatin1(kDefiniciones[i].nombre)), i);
    for (int i = 0; i < cabecera.size(); ++i) {
        const auto it = porNombre.constFind(normalizarCabecera(cabecera[i]));
        if (it == porNombre.constEnd() || c.posicion[*it] >= 0) {
            if (!cabecera[i].trimmed().isEmpty())
                desconocidas << cabecera[i].trimmed();
        } else {
            c.posicion[*it] = i;
        }
    }
}

} // namespace

// Reserves the total length plus one character per column, which is room for the separators
// between them.
Valores::Valores(const Columnas& columnas)
{
    qsizetype largo = kNumColumnas;
    for (const QString& c : columnas)
        largo += c.size();
    m_texto.reserve(largo);
    for (int c = 0; c < kNumColumnas; ++c) {
        if (c > 0)
            m_texto += u'\x1f';
        m_texto += columnas[c];
    }
}

// Skips `columna` separators from the start, so each access rescans the text. For A, B and C
// joined by separators, column 1 starts at 2, after the first separator, and ends before the next
// one at 3, giving B. A column past the last separator gives an empty text.
QString Valores::operator[](int columna) const
{
    qsizetype inicio = 0;
    for (int c = 0; c < columna; ++c) {
        inicio = m_texto.indexOf(u'\x1f', inicio);
        if (inicio < 0)
            return {};
        ++inicio;
    }
    const qsizetype fin = m_texto.indexOf(u'\x1f', inicio);
    return m_texto.mid(inicio, fin < 0 ? -1 : fin - inicio);
}

// Rows with only centre data also give the company key, since a centre belongs to the company of
// its CIF.
QString Fila::claveEmpresa() const
{
    return tieneEmpresa || tieneCentro ? v[EmpresaCif] : QString();
}

// The CIF and the code are joined with '|', so the same code under two companies makes two
// distinct centres.
QString Fila::claveCentro() const
{
    return tieneCentro ? v[EmpresaCif] + u'|' + v[CentroCodigo] : QString();
}

QString Fila::claveTrabajador() const
{
    return tieneTrabajador ? v[TrabajadorNif] : QString();
}

// The first record is taken as the header and every later one becomes a row. Fields that a short
// record lacks stay empty. Per-row checks happen while reading; the checks across rows wait until
// every row is in.
Filas leerFilas(const QByteArray& contenido)
{
    Filas r;
    Cabecera cabecera;
    try {
        r.formato = csv::recorrer(contenido, [&](csv::Fila& leida) {
            if (!cabecera.leida) {
                leerCabecera(leida.campos, cabecera, r.desconocidas);
                return;
            }
            Fila f;
            f.numero = leida.numero;
            Valores::Columnas v;
            for (int c = 0; c < kNumColumnas; ++c)
                if (cabecera.posicion[c] >= 0 && cabecera.posicion[c] < leida.campos.size())
                    v[c] = csv::sinProteccion(leida.campos[cabecera.posicion[c]]);
            revisarFila(f, std::move(v));
            r.filas.push_back(std::move(f));
        });
    } catch (const csv::ErrorCsv& e) {
        // A CSV error discards every row read so far, so the caller sees only the error.
        r.error = e.message();
        r.filas.clear();
        return r;
    }
    if (!cabecera.leida) {
        r.error = QStringLiteral("El fichero está vacío.");
        return r;
    }
    // A header that names no known column would make every row empty, so the whole file is refused
    // instead.
    if (std::all_of(cabecera.posicion.begin(), cabecera.posicion.end(), [](int p) { return p < 0; })) {
        r.error = QStringLiteral("La primera fila del fichero no nombra ninguna columna conocida (como "
                                 "empresa_cif, centro_codigo o trabajador_nif).");
        r.filas.clear();
        return r;
    }
    // These checks need the whole file, so they come last. Each one only appends reasons, so their
    // order does not change which rows are refused.
    refusarNombresDistintos(r.filas, &Fila::claveEmpresa, EmpresaCif, EmpresaNombre, QStringLiteral("CIF"));
    refusarNombresDistintos(r.filas, &Fila::claveCentro, CentroCodigo, CentroNombre,
                            QStringLiteral("Código de centro"));
    refusarNombresDistintos(r.filas, &Fila::claveTrabajador, TrabajadorNif, TrabajadorNombre, QStringLiteral("NIF"));
    return r;
}

// Built once, in definition order. This is the header row `plantilla` writes and the set of names
// a file may use.
const QStringList& nombresColumnas()
{
    static const QStringList nombres = [] {
        QStringList n;
        for (const Definicion& d : kDefiniciones)
            n << QString::fromLatin1(d.nombre);
        return n;
    }();
    return nombres;
}

// For example, "Centro Código" and "centro_codigo" both give "centrocodigo": accents, case, spaces
// and underscores are ignored.
QString normalizarCabecera(const QString& cabecera)
{
    QString out;
    for (QChar c : plegar(cabecera).toLower())
        if (!c.isSpace() && c != u'_')
            out += c;
    return out;
}

QString textoEstado(Estado e)
{
    switch (e) {
    case Estado::Alta:
        return QStringLiteral("alta");
    case Estado::Modificacion:
        return QStringLiteral("modificación");
    case Estado::SinCambios:
        return QStringLiteral("sin cambios");
    case Estado::Rechazada:
        return QStringLiteral("rechazada");
    }
    // Reached only for a value outside the four listed states.
    return {};
}

// Counts only creations, modifications and new assignments; refused and unchanged rows do not stop
// a result from being "without changes".
bool Totales::sinCambios() const
{
    return empresasNuevas + empresasModificadas + centrosNuevos + centrosModificados + trabajadoresNuevos +
               trabajadoresModificados + asignacionesNuevas ==
           0;
}

// There are three forms: nothing to do and nothing refused; nothing to do but some rows refused;
// and the full count.
QString resumen(const Totales& t)
{
    if (t.sinCambios() && t.filasRechazadas == 0)
        return QStringLiteral("Sin cambios: la base de datos ya tiene todos los datos del fichero (%1 filas).")
            .arg(t.filas);
    if (t.sinCambios())
        return QStringLiteral("Sin cambios en las filas aceptadas. Filas: %1, rechazadas %2, con aviso %3.")
            .arg(t.filas)
            .arg(t.filasRechazadas)
            .arg(t.filasConAviso);
    return QStringLiteral("Empresas: %1 nuevas, %2 modificadas. Centros: %3 nuevos, %4 modificados. "
                          "Trabajadores: %5 nuevos, %6 modificados. Asignaciones nuevas: %7. "
                          "Filas: %8, rechazadas %9, con aviso %10, sin cambios %11.")
        .arg(t.empresasNuevas)
        .arg(t.empresasModificadas)
        .arg(t.centrosNuevos)
        .arg(t.centrosModificados)
        .arg(t.trabajadoresNuevos)
        .arg(t.trabajadoresModificados)
        .arg(t.asignacionesNuevas)
        .arg(t.filas)
        .arg(t.filasRechazadas)
        .arg(t.filasConAviso)
        .arg(t.filasSinCambios);
}

QStringList lineas(const Vista& vista)
{
    QStringList out;
    // An error replaces the whole listing, so no file line, unknown-column line or row line is
    // printed with it.
    if (!vista.error.isEmpty())
        return {vista.error};
    out << QStringLiteral("Fichero: %1, separador %2.")
               .arg(csv::nombreCodificacion(vista.codificacion), csv::nombreSeparador(vista.separador));
    for (const QString& c : vista.desconocidas)
        out << QStringLiteral("Columna desconocida, no se importa: «%1».").arg(c);
    for (const FilaVista& f : vista.filas) {
        QString linea = QStringLiteral("Fila %1: %2").arg(f.fila).arg(textoEstado(f.estado));
        if (!f.avisos.isEmpty())
            linea += QStringLiteral(" con aviso");
        if (!f.detalle.isEmpty())
            linea += QStringLiteral(" — ") + f.detalle;
        if (!f.avisos.isEmpty())
            linea += QStringLiteral(" — aviso: ") + f.avisos.join(QStringLiteral("; "));
        out << linea;
    }
    out << resumen(vista.totales);
    return out;
}

// Gives a file holding the header row alone, with the column names joined by ';' and ended with
// CRLF.
QByteArray plantilla()
{
    return QByteArray("\xEF\xBB\xBF") + nombresColumnas().join(u';').toUtf8() + "\r\n";
}

} // namespace importacion
