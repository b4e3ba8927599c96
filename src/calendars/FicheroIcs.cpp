// SPDX-License-Identifier: GPL-3.0-or-later
// The iCalendar side of the holidays file: libical parses the file and expands the repeating rules, but
// only over the year asked for, so an old rule costs what a new one does, and no event can give more days
// than a year has.
#include "calendars/FicheroFestivos.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <libical/ical.h>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace ficherofestivos {

namespace {

// A calendar holds events, time zones and alarms: three levels. Deeper nesting is no calendar, and libical
// frees its tree recursively, so such a file never reaches it.
constexpr int kMaxAnidamiento = 10;
// A rule with COUNT must be walked from its start to know where the count ends; a yearly or monthly rule
// of any real calendar takes a few thousand steps.
constexpr int kMaxPasosCuenta = 200000;
// An all-day rule gives one day per step; a year has 366 at most, plus the days of an event that started
// the year before.
constexpr int kMaxPasosAnio = 800;
// Years of single events the year asked for is compared with.
constexpr int kAniosComparados = 3;
// libical keeps the dates of one EXDATE line only up to a few hundred; the line is handed over under this
// name and its dates read one by one.
const char* const kExclusiones = "X-QUORVEL-EXDATE";

struct LiberarComponente
{
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
struct LiberarIterador
{
    void operator()(icalrecur_iterator* i) const { icalrecur_iterator_free(i); }
};

QDate fecha(const icaltimetype& t)
{
    return QDate(t.year, t.month, t.day);
}

icaltimetype diaIcal(const QDate& d)
{
    icaltimetype t = icaltime_null_date();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    return t;
}

// libical writes some complaints straight to the error output. While it reads, that output goes to a
// scratch file, so the clerk sees our words instead of English lines in a terminal or the batch's log.
class SalidaDeErroresApartada
{
public:
    SalidaDeErroresApartada() : m_bloqueo(mutex())
    {
        std::fflush(stderr);
        m_fichero = std::tmpfile();
        m_copia = m_fichero ? ::dup(STDERR_FILENO) : -1;
        if (m_copia >= 0)
            ::dup2(::fileno(m_fichero), STDERR_FILENO);
    }
    ~SalidaDeErroresApartada()
    {
        terminar();
        if (m_fichero)
            std::fclose(m_fichero);
    }
    SalidaDeErroresApartada(const SalidaDeErroresApartada&) = delete;
    SalidaDeErroresApartada& operator=(const SalidaDeErroresApartada&) = delete;

    // Whether libical wrote anything; the output is back in place afterwards.
    bool escribio()
    {
        terminar();
        return m_fichero && std::ftell(m_fichero) > 0;
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    void terminar()
    {
        if (m_copia < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_copia, STDERR_FILENO);
        ::close(m_copia);
        m_copia = -1;
        std::fseek(m_fichero, 0, SEEK_END);
    }

    std::lock_guard<std::mutex> m_bloqueo;
    std::FILE* m_fichero = nullptr;
    int m_copia = -1;
};

// The text handed to libical: lines unfolded, nesting checked, each EXDATE line replaced by a reference
// to its dates, kept here.
struct Preparado
{
    QByteArray texto;
    std::vector<QList<QByteArray>> exclusiones;
};

bool empiezaPor(const QByteArray& linea, const char* nombre)
{
    const qsizetype n = qsizetype(std::strlen(nombre));
    return linea.size() >= n && qstrnicmp(linea.constData(), nombre, n) == 0;
}

// The value of a content line starts after the first colon outside a quoted parameter.
QByteArray valor(const QByteArray& linea)
{
    bool comillas = false;
    for (qsizetype i = 0; i < linea.size(); ++i) {
        if (linea[i] == '"')
            comillas = !comillas;
        else if (linea[i] == ':' && !comillas)
            return linea.mid(i + 1);
    }
    return {};
}

Preparado preparar(const QByteArray& datos)
{
    Preparado p;
    p.texto.reserve(datos.size() + 2);
    int nivel = 0;
    QByteArray logica;
    int lineaLogica = 0;
    const auto cerrar = [&] {
        if (empiezaPor(logica, "BEGIN:")) {
            if (++nivel > kMaxAnidamiento)
                throw ErrorFichero(QStringLiteral("Línea %1: el calendario pone más de %2 componentes (BEGIN:) unos "
                                                  "dentro de otros; no es un calendario que se pueda leer.")
                                       .arg(lineaLogica)
                                       .arg(kMaxAnidamiento));
        } else if (empiezaPor(logica, "END:")) {
            nivel = std::max(0, nivel - 1);
        } else if (empiezaPor(logica, kExclusiones)) {
            logica.clear(); // the file's own line of that name would stand for another event's dates
            return;
        } else if (empiezaPor(logica, "EXDATE") && logica.size() > 6 && (logica[6] == ';' || logica[6] == ':')) {
            p.exclusiones.push_back(valor(logica).split(','));
            logica = QByteArray(kExclusiones) + ':' + QByteArray::number(qsizetype(p.exclusiones.size()) - 1);
        }
        p.texto += logica;
        p.texto += "\r\n";
        logica.clear();
    };
    int numero = 0;
    qsizetype desde = 0;
    while (desde < datos.size()) {
        qsizetype fin = datos.indexOf('\n', desde);
        if (fin < 0)
            fin = datos.size();
        QByteArrayView linea(datos.constData() + desde, fin - desde);
        if (linea.endsWith('\r'))
            linea.chop(1);
        ++numero;
        desde = fin + 1;
        if (!linea.isEmpty() && (linea.front() == ' ' || linea.front() == '\t') && lineaLogica > 0) {
            logica.append(linea.sliced(1));
            continue;
        }
        if (lineaLogica > 0)
            cerrar();
        logica = linea.toByteArray();
        lineaLogica = numero;
    }
    if (lineaLogica > 0)
        cerrar();
    return p;
}

// libical's note on a line it dropped names the property and its value in English: said in our words.
QString lineaRechazada(const char* nota)
{
    static const QRegularExpression patron(QStringLiteral(R"(in (\S+) property\. [^:]*: (.*)$)"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QString texto = QString::fromUtf8(nota ? nota : "");
    const QRegularExpressionMatch m = patron.match(texto);
    if (!m.hasMatch())
        return recortado(texto, 120);
    return QStringLiteral("%1: «%2»").arg(m.captured(1), recortado(m.captured(2).simplified(), 60));
}

struct Evento
{
    QString nombre;
    QDate inicio;
    int dias = 1;                  // an all-day event's length
    icaltimetype dtstart{};        // for the rule
    icalproperty* regla = nullptr; // RRULE, or none
    QSet<QDate> excluidas;         // EXDATE
};

Evento evento(icalcomponent* ev, const Preparado& p, Lectura& l, bool& conFecha)
{
    Evento e;
    const char* resumen = icalcomponent_get_summary(ev);
    e.nombre = resumen && *resumen ? recortado(QString::fromUtf8(resumen).simplified(), 80) : QStringLiteral("Festivo");
    const icaltimetype inicio = icalcomponent_get_dtstart(ev);
    if (icaltime_is_null_time(inicio) || !fecha(inicio).isValid())
        throw ErrorFichero(
            QStringLiteral("El evento «%1» no tiene una fecha de inicio válida (DTSTART).").arg(e.nombre));
    // libical drops a line it cannot parse and leaves a note in its place: such a file is refused rather
    // than read without the line.
    if (icalproperty* error = icalcomponent_get_first_property(ev, ICAL_XLICERROR_PROPERTY)) {
        throw ErrorFichero(QStringLiteral("El evento «%1» tiene una línea que no se entiende (%2).")
                               .arg(e.nombre, lineaRechazada(icalproperty_get_xlicerror(error))));
    }
    conFecha = icaltime_is_date(inicio);
    if (!conFecha) {
        ++l.conHora;
        return e;
    }
    e.inicio = fecha(inicio);
    e.dtstart = inicio;
    // DTEND of an all-day event is the day after the last one.
    const icaltimetype fin = icalcomponent_get_dtend(ev);
    if (!icaltime_is_null_time(fin) && fecha(fin).isValid())
        e.dias = int(std::max<qint64>(1, e.inicio.daysTo(fecha(fin))));
    if (e.dias > 366)
        throw ErrorFichero(QStringLiteral("El evento «%1» dura más de un año.").arg(e.nombre));
    for (icalproperty* x = icalcomponent_get_first_property(ev, ICAL_X_PROPERTY); x;
         x = icalcomponent_get_next_property(ev, ICAL_X_PROPERTY)) {
        const char* nombre = icalproperty_get_x_name(x);
        if (!nombre || qstricmp(nombre, kExclusiones) != 0)
            continue;
        const std::size_t i = QByteArray(icalproperty_get_x(x)).toULongLong();
        if (i >= p.exclusiones.size())
            continue;
        for (const QByteArray& v : p.exclusiones.at(i)) {
            const icaltimetype t = icaltime_from_string(v.trimmed().constData());
            if (icaltime_is_null_time(t) || !fecha(t).isValid())
                throw ErrorFichero(QStringLiteral("El evento «%1» excluye una fecha que no se entiende (EXDATE): «%2».")
                                       .arg(e.nombre, recortado(QString::fromUtf8(v.trimmed()), 40)));
            e.excluidas.insert(fecha(t));
        }
    }
    e.regla = icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY);
    return e;
}

// Marks in `dueno` (one entry per day of `anio`, the first event that gives it) the days of event `n`.
// Returns why the rule cannot be expanded, or nothing.
QString marcar(const Evento& e, int n, int anio, std::vector<int>& dueno)
{
    const QDate enero(anio, 1, 1);
    const QDate diciembre(anio, 12, 31);
    int hasta = -1; // last day of the year already marked by this event: occurrences come in order
    const auto ocurrencia = [&](const QDate& c) {
        if (e.excluidas.contains(c))
            return;
        const int primero = std::max<int>(hasta + 1, int(enero.daysTo(c)));
        const int ultimo = std::min<int>(int(dueno.size()) - 1, int(enero.daysTo(c)) + e.dias - 1);
        for (int d = std::max(0, primero); d <= ultimo; ++d) {
            if (dueno[std::size_t(d)] < 0)
                dueno[std::size_t(d)] = n;
        }
        hasta = std::max(hasta, ultimo);
    };
    if (!e.regla) {
        ocurrencia(e.inicio);
        return {};
    }
    const icalrecurrencetype r = icalproperty_get_rrule(e.regla);
    if (r.freq == ICAL_NO_RECURRENCE)
        return QStringLiteral("no dice cada cuánto se repite");
    if (r.freq == ICAL_SECONDLY_RECURRENCE || r.freq == ICAL_MINUTELY_RECURRENCE || r.freq == ICAL_HOURLY_RECURRENCE)
        return QStringLiteral("se repite por horas, minutos o segundos, y un festivo se repite por días, semanas, "
                              "meses o años");
    // Occurrences that began up to an event's length before the year still reach into it.
    const QDate desde = enero.addDays(1 - e.dias);
    if (!icaltime_is_null_time(r.until) && fecha(r.until) < desde)
        return {};
    std::unique_ptr<icalrecur_iterator, LiberarIterador> it(icalrecur_iterator_new(r, e.dtstart));
    if (!it)
        return QStringLiteral("combina sus partes de una forma que no se puede desarrollar");
    int pasos = 0;
    if (r.count == 0 && e.inicio < desde) {
        if (!icalrecur_iterator_set_start(it.get(), diaIcal(desde)))
            return QStringLiteral("no se puede desarrollar desde %1").arg(desde.toString(QStringLiteral("dd/MM/yyyy")));
    } else if (e.inicio < desde) {
        // COUNT counts from DTSTART: walk up to the year, within a bound.
        for (;;) {
            const icaltimetype t = icalrecur_iterator_next(it.get());
            if (icaltime_is_null_time(t))
                return {};
            if (fecha(t) >= desde) {
                ocurrencia(fecha(t));
                ++pasos;
                break;
            }
            if (++pasos > kMaxPasosCuenta)
                return QStringLiteral("cuenta sus repeticiones (COUNT) desde %1 y son más de %2 hasta %3")
                    .arg(e.inicio.toString(QStringLiteral("dd/MM/yyyy")))
                    .arg(kMaxPasosCuenta)
                    .arg(anio);
        }
        pasos = 1;
    }
    for (;;) {
        const icaltimetype t = icalrecur_iterator_next(it.get());
        if (icaltime_is_null_time(t) || fecha(t) > diciembre)
            return {};
        if (++pasos > kMaxPasosAnio)
            return QStringLiteral("da más días de los que tiene un año");
        if (fecha(t) >= desde)
            ocurrencia(fecha(t));
    }
}

// The days of `anio`, each named by the first event that gives it; the rules that cannot be expanded,
// named, in `sinDesarrollar`.
std::vector<int> diasDelAnio(const std::vector<Evento>& eventos, int anio, QStringList* sinDesarrollar)
{
    std::vector<int> dueno(std::size_t(QDate(anio, 1, 1).daysInYear()), -1);
    for (std::size_t n = 0; n < eventos.size(); ++n) {
        const QString porque = marcar(eventos[n], int(n), anio, dueno);
        if (!porque.isEmpty() && sinDesarrollar)
            *sinDesarrollar << QStringLiteral("La repetición (RRULE) del evento «%1» %2: sus días no se importan.")
                                   .arg(eventos[n].nombre, porque);
    }
    return dueno;
}

int contar(const std::vector<int>& dueno)
{
    return int(std::count_if(dueno.begin(), dueno.end(), [](int n) { return n >= 0; }));
}

} // namespace

Lectura leerIcs(const QByteArray& datos, int anio, int tipo)
{
    if (!pareceIcs(datos))
        throw ErrorFichero(QStringLiteral("El fichero no es un calendario iCalendar: no empieza por "
                                          "BEGIN:VCALENDAR."));
    const Preparado p = preparar(datos.startsWith("\xEF\xBB\xBF") ? datos.mid(3) : datos);
    SalidaDeErroresApartada apartada;
    std::unique_ptr<icalcomponent, LiberarComponente> raiz(icalparser_parse_string(p.texto.constData()));
    if (!raiz)
        throw ErrorFichero(QStringLiteral("El fichero no es un calendario iCalendar que se pueda leer."));
    Lectura l;
    std::vector<Evento> eventos;
    int vevents = 0;
    // Walked with a list of pending components, not by recursion.
    std::vector<icalcomponent*> pendientes{raiz.get()};
    while (!pendientes.empty()) {
        icalcomponent* c = pendientes.back();
        pendientes.pop_back();
        if (icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT) {
            ++vevents;
            bool conFecha = false;
            Evento e = evento(c, p, l, conFecha);
            if (conFecha)
                eventos.push_back(std::move(e));
            continue;
        }
        std::vector<icalcomponent*> hijos;
        for (icalcomponent* h = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); h;
             h = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
            hijos.push_back(h);
        pendientes.insert(pendientes.end(), hijos.rbegin(), hijos.rend()); // file order
    }
    if (vevents == 0)
        throw ErrorFichero(QStringLiteral("El calendario no tiene ningún evento (VEVENT)."));

    const std::vector<int> dueno = diasDelAnio(eventos, anio, &l.sinDesarrollar);
    for (std::size_t d = 0; d < dueno.size(); ++d) {
        if (dueno[d] >= 0)
            l.dias.push_back({QDate(anio, 1, 1).addDays(qint64(d)), tipo, eventos[std::size_t(dueno[d])].nombre});
    }
    // Days of single events in other years, and the years nearest to the one asked for, to compare with.
    QHash<int, int> porAnio;
    for (const Evento& e : eventos) {
        if (e.regla)
            continue;
        for (int i = 0; i < e.dias; ++i) {
            const int y = e.inicio.addDays(i).year();
            if (y != anio) {
                ++l.deOtrosAnios;
                ++porAnio[y];
            }
        }
    }
    QList<int> anios = porAnio.keys();
    std::sort(anios.begin(), anios.end(), [anio](int a, int b) { return std::abs(a - anio) < std::abs(b - anio); });
    for (int y : anios.mid(0, kAniosComparados)) {
        const int dias = contar(diasDelAnio(eventos, y, nullptr));
        if (dias > l.diasAnioComparado || (dias == l.diasAnioComparado && y > l.anioComparado)) {
            l.anioComparado = y;
            l.diasAnioComparado = dias;
        }
    }
    if (apartada.escribio())
        l.avisos << QStringLiteral("El lector de iCalendar se quejó de una parte del fichero que no entiende: "
                                   "revise los días antes de aplicarlos.");
    sinDias(l, anio);
    return l;
}

} // namespace ficherofestivos
