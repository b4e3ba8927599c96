// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendars/FestivosOficiales.h"

#include "base/LectorCsv.h"
#include "calendars/Festivos.h"
#include "calendars/GestionCalendarios.h"
#include "data/RutaDatos.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace oficiales {

namespace {

// The row checks in Tabla::leer compare each type with this value, so rows of type 2 (local) or 3
// (open) are refused there.
constexpr int kAutonomico = 1; // the highest type an official day has

// Key of m_dias and m_usuario: the code upper-cased, followed by the year. For example,
// clave("an", 2027) gives "AN2027", so lookups ignore the case of the code.
QString clave(const QString& comunidad, int anio)
{
    return comunidad.toUpper() + QString::number(anio);
}

} // namespace

// Built once on the first call as a function-local static and returned by reference. comunidad()
// searches it linearly, and so do the row checks of Tabla::leer through it.
const std::vector<Comunidad>& comunidades()
{
    static const std::vector<Comunidad> todas = {
        {QStringLiteral("AN"), QStringLiteral("Andalucía")},
        {QStringLiteral("AR"), QStringLiteral("Aragón")},
        {QStringLiteral("CN"), QStringLiteral("Canarias")},
        {QStringLiteral("CB"), QStringLiteral("Cantabria")},
        {QStringLiteral("CL"), QStringLiteral("Castilla y León")},
        {QStringLiteral("CM"), QStringLiteral("Castilla-La Mancha")},
        {QStringLiteral("CT"), QStringLiteral("Cataluña")},
        {QStringLiteral("CE"), QStringLiteral("Ceuta")},
        {QStringLiteral("MD"), QStringLiteral("Comunidad de Madrid")},
        {QStringLiteral("NC"), QStringLiteral("Comunidad Foral de Navarra")},
        {QStringLiteral("VC"), QStringLiteral("Comunitat Valenciana")},
        {QStringLiteral("EX"), QStringLiteral("Extremadura")},
        {QStringLiteral("GA"), QStringLiteral("Galicia")},
        {QStringLiteral("IB"), QStringLiteral("Illes Balears")},
        {QStringLiteral("RI"), QStringLiteral("La Rioja")},
        {QStringLiteral("ML"), QStringLiteral("Melilla")},
        {QStringLiteral("PV"), QStringLiteral("País Vasco")},
        {QStringLiteral("AS"), QStringLiteral("Principado de Asturias")},
        {QStringLiteral("MC"), QStringLiteral("Región de Murcia")},
    };
    return todas;
}

// Matches after trimming the argument and ignoring case, so " md " finds the Madrid entry. Returns
// a copy, or nullopt for a code not in the list; callers use that as the test of whether a code is
// valid.
std::optional<Comunidad> comunidad(const QString& codigo)
{
    for (const Comunidad& c : comunidades()) {
        if (c.codigo.compare(codigo.trimmed(), Qt::CaseInsensitive) == 0)
            return c;
    }
    return std::nullopt;
}

// Puts the user's file in the database's directory, made absolute, so a relative database path
// still yields an absolute file path.
QString rutaFicheroUsuario(const QString& rutaBaseDatos)
{
    return QFileInfo(rutaBaseDatos).absoluteDir().filePath(kFicheroUsuario);
}

QDate fechaDeTexto(const QString& texto)
{
    const QString t = texto.trimmed();
    // The ISO form is tried first, then day/month/year, whose single-letter fields accept one or
    // two digits. The first format giving a valid date wins; text matching neither yields a null
    // QDate.
    for (const char* formato : {"yyyy-MM-dd", "d/M/yyyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(formato));
        if (d.isValid())
            return d;
    }
    return {};
}

Tabla Tabla::cargar(const QString& rutaOficial, const QString& rutaUsuario)
{
    Tabla t;
    // The shipped table is required, and its absence throws. The user's file is optional and read
    // second, so its keys overwrite the shipped ones.
    if (rutaOficial.isEmpty() || !QFileInfo(rutaOficial).isFile())
        throw ErrorTabla(QStringLiteral("No se encuentra la tabla de festivos oficiales (%1) que acompaña al "
                                        "programa.")
                             .arg(kFicheroTabla));
    t.leer(rutaOficial, false);
    if (!rutaUsuario.isEmpty() && QFileInfo(rutaUsuario).isFile())
        t.leer(rutaUsuario, true);
    return t;
}

Tabla Tabla::cargarPara(const QString& rutaBaseDatos)
{
    // rutaDatos locates the shipped file among the program's data, while the user's file is looked
    // up beside the database.
    return cargar(rutaDatos(kFicheroTabla), rutaFicheroUsuario(rutaBaseDatos));
}

// Validates the rows one by one and stores the groups only after the whole file has passed. A row
// that throws leaves m_dias as it was before this file.
void Tabla::leer(const QString& ruta, bool usuario)
{
    const QString nombre = QFileInfo(ruta).fileName();
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorTabla(QStringLiteral("No se puede leer %1: %2").arg(ruta, f.errorString()));
    const QByteArray datos = f.readAll();
    std::vector<csv::Fila> filas;
    try {
        filas = csv::leer(datos).filas;
    } catch (const csv::ErrorCsv& e) {
        throw ErrorTabla(nombre + QStringLiteral(", ") + e.message());
    }
    // The user's rows of a year and community replace the shipped ones as a whole.
    QHash<QString, std::vector<Festivo>> leidos;
    // Local to this call, so duplicate days are detected within one file only. A user group never
    // conflicts with a shipped one, because it replaces it whole.
    QHash<QString, std::pair<int, int>> filaDe; // community, year and day: row and type
    for (const csv::Fila& fila : filas) {
        const QStringList& c = fila.campos;
        // Any row whose first field is "anio", not only the first row, is taken as a header and
        // skipped.
        if (!c.isEmpty() && c.first().compare(QStringLiteral("anio"), Qt::CaseInsensitive) == 0)
            continue; // the header
        // Builds the error rather than throwing it, so each check reads throw mal(...). The
        // message names the file and the CSV row number.
        const auto mal = [&](const QString& que) {
            return ErrorTabla(QStringLiteral("%1, fila %2: %3").arg(nombre).arg(fila.numero).arg(que));
        };
        // Columns beyond the fifth are ignored.
        if (c.size() < 5)
            throw mal(QStringLiteral("se esperaban las columnas anio, comunidad, fecha, tipo y nombre."));
        bool ok = false;
        const int anio = c.at(0).toInt(&ok);
        if (!ok)
            throw mal(QStringLiteral("«%1» no es un año.").arg(c.at(0)));
        if (!comunidad(c.at(1)))
            throw mal(QStringLiteral("«%1» no es el código de una comunidad autónoma.").arg(c.at(1)));
        const QDate fecha = fechaDeTexto(c.at(2));
        if (!fecha.isValid())
            throw mal(QStringLiteral("«%1» no es una fecha (aaaa-mm-dd o dd/mm/aaaa).").arg(c.at(2)));
        // A row filed under 2027 whose date is 2026-12-31 is refused, because the key groups rows
        // by the year column.
        if (fecha.year() != anio)
            throw mal(QStringLiteral("la fecha %1 no es del año %2.").arg(c.at(2)).arg(anio));
        const int tipo = c.at(3).toInt(&ok);
        if (!ok || tipo < 0 || tipo > festivos::kAbierto)
            throw mal(QStringLiteral("el tipo «%1» no es 0, 1, 2 ni 3.").arg(c.at(3)));
        // "Festivos oficiales" applies these rows over every mark of a calendar: a local or open day here
        // would overwrite a national one, so only the two official types are taken.
        if (tipo > kAutonomico)
            throw mal(QStringLiteral("el tipo «%1» no es el de un festivo oficial: 0 (nacional) o 1 (autonómico). "
                                     "Los días locales y abiertos se marcan en el calendario de cada centro.")
                          .arg(c.at(3)));
        // dia extends the group key with the ISO date, for example "AN2027" + "2027-05-01", to
        // spot the same day given twice.
        const QString k = clave(c.at(1), anio);
        const QString dia = k + fecha.toString(Qt::ISODate);
        // A repeat with the same type is dropped silently. With another type the file is
        // ambiguous, so both row numbers are reported.
        if (const auto previa = filaDe.constFind(dia); previa != filaDe.cend()) {
            if (previa->second != tipo)
                throw ErrorTabla(QStringLiteral("%1, filas %2 y %3: el %4 de %5 aparece dos veces, con los tipos %6 y "
                                                "%7.")
                                     .arg(nombre)
                                     .arg(previa->first)
                                     .arg(fila.numero)
                                     .arg(fecha.toString(QStringLiteral("dd/MM/yyyy")), c.at(1).trimmed().toUpper())
                                     .arg(previa->second)
                                     .arg(tipo));
            continue; // the same day twice: once is enough
        }
        filaDe.insert(dia, {fila.numero, tipo});
        leidos[k].push_back({fecha, tipo, c.at(4)});
        m_anios.insert(anio);
    }
    // Each group is sorted so festivos() returns dates in order. QHash::insert replaces the whole
    // vector of a key: a user year of a community supersedes the shipped one instead of merging
    // day by day.
    for (auto it = leidos.begin(); it != leidos.end(); ++it) {
        std::stable_sort(it->begin(), it->end(), [](const Festivo& a, const Festivo& b) { return a.fecha < b.fecha; });
        m_dias.insert(it.key(), *it);
        // m_usuario records which keys came last from the user's file. A later shipped read of the
        // same key clears the mark.
        if (usuario)
            m_usuario.insert(it.key());
        else
            m_usuario.remove(it.key());
    }
}

bool Tabla::tiene(const QString& comunidad, int anio) const
{
    return m_dias.contains(clave(comunidad, anio));
}

bool Tabla::tieneAnio(int anio) const
{
    return m_anios.contains(anio);
}

bool Tabla::delUsuario(const QString& comunidad, int anio) const
{
    return m_usuario.contains(clave(comunidad, anio));
}

// Example: a shipped AN 2027 gives true, since 2027 is above kUltimoAnioContrastado (2026). AN
// 2026, a user-supplied year or an absent year gives false.
bool Tabla::provisional(const QString& comunidad, int anio) const
{
    return tiene(comunidad, anio) && !delUsuario(comunidad, anio) && anio > kUltimoAnioContrastado;
}

std::vector<Festivo> Tabla::festivos(const QString& comunidad, int anio) const
{
    return m_dias.value(clave(comunidad, anio));
}

QString Tabla::aviso(const QString& comunidad, int anio) const
{
    // Takes precedence over the user-file note; both cannot hold at once, because provisional
    // excludes user years.
    if (provisional(comunidad, anio))
        return QStringLiteral("Los festivos de %1 son provisionales: siguen las reglas habituales, pero aún no se "
                              "han contrastado con la resolución del BOE de ese año. Revíselos antes de usarlos.")
            .arg(anio);
    if (delUsuario(comunidad, anio))
        return QStringLiteral("Los festivos de %1 vienen de su propio fichero %2.").arg(anio).arg(kFicheroUsuario);
    return {};
}

QString Tabla::falta(const QString& codigo, int anio) const
{
    // Distinguishes a year missing for every community from one missing only for this community.
    // An unknown code is quoted as given instead of by a name.
    if (tiene(codigo, anio))
        return {};
    if (!tieneAnio(anio))
        return QStringLiteral("No hay festivos oficiales de %1; puede importarlos de un fichero").arg(anio);
    const auto c = comunidad(codigo);
    return QStringLiteral("No hay festivos oficiales de %1 para %2; puede importarlos de un fichero")
        .arg(anio)
        .arg(c ? c->nombre : codigo);
}

std::vector<DiaPrevisto> prever(store::Database& db, int numero, const std::vector<Festivo>& dias, Regla regla)
{
    std::vector<DiaPrevisto> previstos;
    if (dias.empty())
        return previstos;
    // The calendar is loaded once, over the span from the earliest to the latest date of dias, so
    // the input need not be sorted.
    QDate desde = dias.front().fecha;
    QDate hasta = desde;
    for (const Festivo& f : dias) {
        desde = std::min(desde, f.fecha);
        hasta = std::max(hasta, f.fecha);
    }
    const festivos::Calendario actual = festivos::Calendario::cargar(db, numero, desde, hasta);
    QSet<QDate> vistos;
    for (const Festivo& f : dias) {
        // Invalid dates and every repeat of a date are skipped, so the first occurrence decides
        // the name and type.
        if (!f.fecha.isValid() || vistos.contains(f.fecha))
            continue;
        vistos.insert(f.fecha);
        // antes is the calendar's current code for the date. When the day is unmarked it is empty,
        // and the effect stays Nuevo.
        DiaPrevisto d{f.fecha, f.nombre, f.tipo, actual.codigo(f.fecha), Efecto::Nuevo};
        if (d.antes) {
            // Example with new type 0 under Regla::Oficial: an existing 0 gives Igual, 1 gives
            // Cambia, and 2 or 3 gives Respetado. Reemplazar makes both latter cases Cambia;
            // Conservar makes both Respetado.
            if (*d.antes == f.tipo)
                d.efecto = Efecto::Igual;
            else if (regla == Regla::Reemplazar || (regla == Regla::Oficial && *d.antes >= 0 && *d.antes <= 1))
                d.efecto = Efecto::Cambia;
            else
                d.efecto = Efecto::Respetado;
        }
        previstos.push_back(d);
    }
    // The output is in date order whatever the input order.
    std::stable_sort(previstos.begin(), previstos.end(),
                     [](const DiaPrevisto& a, const DiaPrevisto& b) { return a.fecha < b.fecha; });
    return previstos;
}

namespace {

// Writes only the preview's Nuevo and Cambia days; Igual and Respetado days cause no statement.
// Opens no transaction of its own, so aplicar and aplicarVarios wrap it in theirs.
int aplicarEn(store::Database& db, int numero, const std::vector<Festivo>& dias, Regla regla)
{
    // The base calendar uses table calendar keyed by date alone. Numbered calendars share
    // calendar2, keyed by num and date, and this flag picks the statement for each case.
    const bool base = numero == festivos::kCalendarioBase;
    if (!calendarios::existeCalendario(db, numero))
        throw calendarios::CalendarioInexistente(numero);
    // Decided again under the lock: another copy may have marked days since the preview.
    int escritos = 0;
    for (const DiaPrevisto& d : prever(db, numero, dias, regla)) {
        // Type codes are bound as text into codreduc.
        const QString codigo = QString::number(d.tipo);
        if (d.efecto == Efecto::Nuevo) {
            if (base)
                db.prepare(QStringLiteral("INSERT INTO calendar (fecha, codreduc) VALUES (?, ?)"))
                    .bindAll(d.fecha, codigo)
                    .run();
            else
                db.prepare(QStringLiteral("INSERT INTO calendar2 (num, fecha, codreduc) VALUES (?, ?, ?)"))
                    .bindAll(numero, d.fecha, codigo)
                    .run();
            // Counts days written, not days given. For example, 14 days with 3 already equal and 2
            // respected return 9.
            ++escritos;
        } else if (d.efecto == Efecto::Cambia) {
            if (base)
                db.prepare(QStringLiteral("UPDATE calendar SET codreduc = ? WHERE fecha = ?"))
                    .bindAll(codigo, d.fecha)
                    .run();
            else
                db.prepare(QStringLiteral("UPDATE calendar2 SET codreduc = ? WHERE fecha = ? AND num = ?"))
                    .bindAll(codigo, d.fecha, numero)
                    .run();
            ++escritos;
        }
    }
    return escritos;
}

} // namespace

int aplicar(store::Database& db, int numero, const std::vector<Festivo>& dias, Regla regla)
{
    // The transaction is opened before the existence check and the preview, so the decisions and
    // the writes happen inside it. An exception from aplicarEn skips the commit.
    store::Transaction tx(db);
    const int escritos = aplicarEn(db, numero, dias, regla);
    tx.commit();
    return escritos;
}

int aplicarVarios(store::Database& db, const std::vector<Destino>& destinos, int anio, const Tabla& tabla)
{
    // Every destination is checked against the table before the transaction opens, so a missing
    // year throws before any statement runs.
    for (const Destino& d : destinos) {
        const QString falta = tabla.falta(d.comunidad, anio);
        if (!falta.isEmpty())
            throw ErrorTabla(falta);
    }
    store::Transaction tx(db);
    int escritos = 0;
    for (const Destino& d : destinos) {
        // Always uses Regla::Oficial, so local and open marks of each calendar stay.
        escritos += aplicarEn(db, d.numero, tabla.festivos(d.comunidad, anio), Regla::Oficial);
        // Stored upper-cased, the form comunidadCalendario returns.
        guardarComunidad(db, d.numero, d.comunidad.toUpper());
    }
    tx.commit();
    return escritos;
}

QString nombreTipo(int codigo)
{
    // Codes outside 0..kAbierto come back as their number, so 7 gives "7" and tiposDia is never
    // indexed out of range.
    if (codigo < 0 || codigo > festivos::kAbierto)
        return QString::number(codigo);
    return festivos::tiposDia()[std::size_t(codigo)].nombre;
}

QString textoEfecto(const DiaPrevisto& dia)
{
    switch (dia.efecto) {
    case Efecto::Nuevo:
        return QStringLiteral("nuevo");
    case Efecto::Igual:
        return QStringLiteral("ya marcado");
    case Efecto::Cambia:
        // Reads antes without a check; prever only gives Cambia or Respetado when antes holds a
        // value.
        return QStringLiteral("cambia: %1 → %2").arg(nombreTipo(*dia.antes), nombreTipo(dia.tipo));
    case Efecto::Respetado:
        return QStringLiteral("se queda: %1").arg(nombreTipo(*dia.antes));
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QString comunidadCalendario(store::Database& db, int numero)
{
    // The base calendar, a missing row or a stored code no longer in comunidades() all give an
    // empty string; otherwise the code is returned trimmed and upper-cased.
    if (numero == festivos::kCalendarioBase)
        return {};
    store::Statement st = db.prepare(QStringLiteral("SELECT comunidad FROM Calendarios WHERE id = ?"));
    st.bind(1, numero);
    if (!st.step())
        return {};
    const QString codigo = st.text(0).trimmed();
    st.reset();
    return comunidad(codigo) ? codigo.toUpper() : QString();
}

void guardarComunidad(store::Database& db, int numero, const QString& codigo)
{
    // The base calendar is skipped, as comunidadCalendario never reads it. codigo is written as
    // given, without a check against comunidades().
    if (numero == festivos::kCalendarioBase)
        return;
    db.prepare(QStringLiteral("UPDATE Calendarios SET comunidad = ? WHERE id = ?")).bindAll(codigo, numero).run();
}

} // namespace oficiales
