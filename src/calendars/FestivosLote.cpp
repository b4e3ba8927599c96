// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendars/FestivosLote.h"

#include "base/ModoLote.h"
#include "calendars/FestivosOficiales.h"
#include "calendars/FicheroFestivos.h"
#include "calendars/GestionCalendarios.h"
#include "store/Database.h"

#include <QHash>
#include <QTextStream>

// The same text serves as both the usage and the help text of the mode built by modoFestivos.
const QString kAyudaFestivos = QStringLiteral(
    "Festivos oficiales de una comunidad en un calendario:\n"
    "  quorvel-lote --festivos-oficiales --comunidad XX --anio AAAA [--calendario N] [--comprobar]\n"
    "Festivos de un fichero .ics o CSV (fecha;nombre[;tipo]) en un calendario:\n"
    "  quorvel-lote --importar-festivos FICHERO --anio AAAA [--calendario N] [--tipo 0..3]\n"
    "               [--reemplazar] [--comprobar]\n"
    "\n"
    "  --comunidad XX        código de la comunidad (MD, CT, AN...); si falta, la que recuerda el calendario\n"
    "  --anio AAAA           año de los festivos\n"
    "  --calendario N        número del calendario (0 o sin indicar: el calendario base)\n"
    "  --tipo 0..3           tipo de los días que el fichero no lo dice (por defecto 2, local)\n"
    "  --reemplazar          los días ya marcados con otro tipo toman el del fichero\n"
    "  --comprobar           muestra los días sin escribir nada\n"
    "  --base FICHERO        base de datos (por defecto Quorvel.abs junto al programa)\n"
    "\n"
    "Los festivos oficiales marcan los nacionales con \"0\" y los autonómicos con \"1\"; los días locales (\"2\")\n"
    "y \"Abierto\" (\"3\") ya marcados no se tocan. Estado de salida: 0 correcto, 1 el proceso no se pudo\n"
    "completar, 2 argumentos incorrectos (comunidad o año desconocidos), 3 base de datos o calendario no\n"
    "disponibles.\n");

using namespace lote;

namespace {

// The flag names keep their leading dashes and are stripped with mid(2) wherever the parsed
// options are looked up by name.
const QString kOficiales = QStringLiteral("--festivos-oficiales");
const QString kImportar = QStringLiteral("importar-festivos");
const QString kComprobar = QStringLiteral("--comprobar");
const QString kReemplazar = QStringLiteral("--reemplazar");

// A missing option gives `defecto` without a range check. A present one is trimmed, and it must
// parse and lie within minimo..maximo, or ErrorArgumentos quotes the value as typed. For example,
// tipo " 3 " gives 3, and tipo "5" throws.
int entero(const QHash<QString, QString>& opciones, const QString& nombre, int defecto, int minimo, int maximo)
{
    if (!opciones.contains(nombre))
        return defecto;
    bool ok = false;
    const int valor = opciones.value(nombre).trimmed().toInt(&ok);
    if (!ok || valor < minimo || valor > maximo)
        throw ErrorArgumentos{QStringLiteral("El valor de --%1 debe ser un número entre %2 y %3, no «%4».")
                                  .arg(nombre)
                                  .arg(minimo)
                                  .arg(maximo)
                                  .arg(opciones.value(nombre))};
    return valor;
}

// Number 0 is reported as the base calendar, matching the meaning of --calendario.
QString nombreCalendario(int numero)
{
    return numero == 0 ? QStringLiteral("calendario base") : QStringLiteral("calendario %1").arg(numero);
}

void listar(const std::vector<oficiales::DiaPrevisto>& dias, QTextStream& salida)
{
    // The type name is padded to 8 characters so the names that follow line up in a column.
    for (const oficiales::DiaPrevisto& d : dias)
        salida << d.fecha.toString(QStringLiteral("dd/MM/yyyy")) << QStringLiteral("  ") << d.tipo
               << QStringLiteral(" ") << oficiales::nombreTipo(d.tipo).leftJustified(8) << QStringLiteral(" ")
               << d.nombre << QStringLiteral("  (") << oficiales::textoEfecto(d) << QStringLiteral(")") << Qt::endl;
}

// Returns the exit status. Bad arguments give Argumentos and unreadable file content gives Fallo.
// A calendar that does not exist throws NoDisponibleError before anything is read or listed.
int aplicarFestivos(Contexto& x, int numero)
{
    const bool oficial = x.tiene(kOficiales.mid(2));
    const int anio = entero(x.opciones, QStringLiteral("anio"), 0, 1900, 2999);
    if (!calendarios::existeCalendario(x.db, numero))
        throw NoDisponibleError{QStringLiteral("No existe el calendario %1.").arg(numero)};
    std::vector<oficiales::Festivo> dias;
    oficiales::Regla regla = oficiales::Regla::Oficial;
    QString comunidad;
    if (oficial) {
        // A community given on the command line is upper-cased, so "md" matches "MD". Without one,
        // the community remembered for this calendar is used. An empty result stops the run before
        // any table is loaded.
        comunidad = x.tiene(QStringLiteral("comunidad")) ? x.valor(QStringLiteral("comunidad")).trimmed().toUpper()
                                                         : oficiales::comunidadCalendario(x.db, numero);
        if (comunidad.isEmpty()) {
            x.errores << QStringLiteral("Indique la comunidad con --comunidad XX: el %1 no recuerda ninguna.")
                             .arg(nombreCalendario(numero))
                      << Qt::endl;
            return Argumentos;
        }
        // `falta` is non-empty when the table has no holidays for that community and year. The run
        // then stops and points to importing a file instead.
        const oficiales::Tabla tabla = oficiales::Tabla::cargarPara(x.base);
        const QString falta = tabla.falta(comunidad, anio);
        if (!falta.isEmpty()) {
            x.errores << falta << QStringLiteral(" (--importar-festivos).") << Qt::endl;
            return Argumentos;
        }
        const QString aviso = tabla.aviso(comunidad, anio);
        if (!aviso.isEmpty())
            x.salida << QStringLiteral("Aviso: ") << aviso << Qt::endl;
        dias = tabla.festivos(comunidad, anio);
        x.salida << QStringLiteral("Festivos oficiales de %1 de %2, %3:")
                        .arg(anio)
                        .arg(oficiales::comunidad(comunidad)->nombre, nombreCalendario(numero))
                 << Qt::endl;
    } else {
        // Days for which the file gives no type take this one, which defaults to 2.
        const int tipo = entero(x.opciones, QStringLiteral("tipo"), 2, 0, 3);
        const ficherofestivos::Lectura l = ficherofestivos::leer(x.valor(kImportar), anio, tipo);
        // Any entry the reader could not expand aborts the whole import, so a partly read file
        // writes nothing.
        if (!l.sinDesarrollar.isEmpty()) {
            for (const QString& s : l.sinDesarrollar)
                x.errores << s << Qt::endl;
            x.errores << QStringLiteral("No se ha escrito nada.") << Qt::endl;
            return int(Fallo);
        }
        // Empty warnings are skipped, so avisoMenosDias can return empty text when there is
        // nothing to say.
        for (const QString& aviso : l.avisos + QStringList{ficherofestivos::avisoMenosDias(l, anio)})
            if (!aviso.isEmpty())
                x.salida << QStringLiteral("Aviso: ") << aviso << Qt::endl;
        dias = l.dias;
        // The official mode always uses Regla::Oficial. A file either overwrites days already
        // marked with another type or keeps them, depending on --reemplazar.
        regla = x.tiene(kReemplazar.mid(2)) ? oficiales::Regla::Reemplazar : oficiales::Regla::Conservar;
        x.salida << QStringLiteral("Festivos de %1 en el fichero, %2:").arg(anio).arg(nombreCalendario(numero))
                 << Qt::endl;
    }
    // The preview is printed in both modes, so a real run also lists each day's effect before
    // writing.
    listar(oficiales::prever(x.db, numero, dias, regla), x.salida);
    if (x.tiene(kComprobar.mid(2))) {
        x.salida << QStringLiteral("No se ha escrito nada (--comprobar).") << Qt::endl;
        return Correcto;
    }
    // The preview has already been printed by this point, so --comprobar stops the run without
    // reaching the write.
    const int escritos = oficiales::aplicar(x.db, numero, dias, regla);
    // The community is stored only after an official write to a numbered calendar. A later run on
    // that calendar can then leave out --comunidad.
    if (oficial && numero != 0)
        oficiales::guardarComunidad(x.db, numero, comunidad);
    x.salida << QStringLiteral("Días escritos: %1.").arg(escritos) << Qt::endl;
    return Correcto;
}

} // namespace

lote::Modo modoFestivos()
{
    Modo m;
    m.elegir = [](const QStringList& argumentos) {
        // The mode is chosen by the official flag, or when `pide` finds the import option among
        // the arguments.
        return argumentos.contains(kOficiales) || pide(argumentos, kImportar);
    };
    // These options take a value. The names in `banderas` stand alone.
    m.conValor = {kImportar, QStringLiteral("comunidad"), QStringLiteral("anio"), QStringLiteral("calendario"),
                  QStringLiteral("tipo")};
    m.banderas = {kOficiales.mid(2), kComprobar.mid(2), kReemplazar.mid(2)};
    m.uso = kAyudaFestivos;
    m.ayuda = kAyudaFestivos;
    m.pista = QStringLiteral("Use --help para ver las opciones.");
    m.desconocida = QStringLiteral("Opción desconocida: --%1.");
    m.comprobar = [](const QHash<QString, QString>& opciones) {
        const bool oficial = opciones.contains(kOficiales.mid(2));
        // Each of the two takes only its own options.
        const QStringList ajenas = oficial ? QStringList{QStringLiteral("tipo"), kReemplazar.mid(2)}
                                           : QStringList{QStringLiteral("comunidad")};
        for (const QString& a : ajenas) {
            if (opciones.contains(a))
                throw ErrorArgumentos{QStringLiteral("Opción desconocida: --%1.").arg(a)};
        }
        if (oficial && opciones.contains(kImportar))
            throw ErrorArgumentos{QStringLiteral("Use --festivos-oficiales o --importar-festivos, no los dos.")};
        if (!opciones.contains(QStringLiteral("anio")))
            throw ErrorArgumentos{QStringLiteral("Indique el año con --anio AAAA.")};
        // The results are discarded: these calls only reject bad values early. ejecutar and
        // aplicarFestivos read the values again.
        entero(opciones, QStringLiteral("anio"), 0, 1900, 2999);
        entero(opciones, QStringLiteral("calendario"), 0, 0, 999999999);
        entero(opciones, QStringLiteral("tipo"), 2, 0, 3);
        if (oficial && opciones.contains(QStringLiteral("comunidad")) &&
            !oficiales::comunidad(opciones.value(QStringLiteral("comunidad"))))
            throw ErrorArgumentos{QStringLiteral("«%1» no es el código de una comunidad autónoma. Códigos: %2.")
                                      .arg(opciones.value(QStringLiteral("comunidad")), [] {
                                          // An unknown code lists every valid code, sorted, in the
                                          // error message.
                                          QStringList c;
                                          for (const auto& com : oficiales::comunidades())
                                              c << com.codigo;
                                          c.sort();
                                          return c.join(QStringLiteral(", "));
                                      }())};
        // A file name made only of spaces counts as missing.
        if (!oficial && opciones.value(kImportar).trimmed().isEmpty())
            throw ErrorArgumentos{QStringLiteral("Indique el fichero con --importar-festivos FICHERO.")};
    };
    m.ejecutar = [](Contexto& x) {
        // Read outside the try block so that both handlers can name the calendar.
        const int numero = entero(x.opciones, QStringLiteral("calendario"), 0, 0, 999999999);
        try {
            return aplicarFestivos(x, numero);
        } catch (const ficherofestivos::ErrorFichero& e) {
            x.errores << e.message() << Qt::endl << QStringLiteral("No se ha escrito nada.") << Qt::endl;
            return int(Fallo);
        } catch (const calendarios::CalendarioInexistente&) {
            // Rethrown as NoDisponibleError, so a calendar that disappears during the run gives
            // the same status as one that was missing from the start.
            throw NoDisponibleError{QStringLiteral("No existe el calendario %1.").arg(numero)};
        }
    };
    return m;
}
