// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CopiasLote.h"

#include "base/ArgumentosLote.h"
#include "data/Copias.h"
#include "data/TMD.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

const QString kAyudaCopias =
    QStringLiteral("Copias de seguridad de la base de datos:\n"
                   "  quorvel-lote --copia [--base FICHERO]       hace una copia ahora y escribe su ruta\n"
                   "  quorvel-lote --restaurar COPIA [--base FICHERO]\n"
                   "                                             pone la copia en lugar de la base; la base\n"
                   "                                             actual se guarda antes como una copia más\n"
                   "Las copias van a la carpeta Copias junto a la base, o a la de la configuración.\n");

using namespace lote;

namespace {

// Option names without "--", as leerArgumentos keys them in its result.
const QString kCopia = QStringLiteral("copia");
const QString kRestaurar = QStringLiteral("restaurar");

// Reads the options of either mode; false (after saying why) when they are wrong.
bool leer(const QStringList& argumentos, const QString& baseDefecto, const QStringList& conValor,
          const QStringList& saltar, QHash<QString, QString>& opciones, QString& base, QTextStream& errores)
{
    try {
        opciones = leerArgumentos(argumentos, conValor, saltar);
    } catch (const ErrorArgumentos& e) {
        // Both messages go out together so the user learns how to get help along with the fault.
        errores << e.texto << Qt::endl << QStringLiteral("Use --help para ver las opciones.") << Qt::endl;
        return false;
    }
    base = opciones.value(QStringLiteral("base"), baseDefecto);
    if (!copias::esFichero(base)) {
        errores << QStringLiteral("Las copias de una base de datos en un servidor las hace su administrador.")
                << Qt::endl;
        return false;
    }
    return true;
}

} // namespace

// Looks at every argument, not only the first, so the mode is found wherever it sits.
// "--restaurar=COPIA" also counts because leerArgumentos accepts that form; "--copia" takes no
// value, so only its bare form matches.
bool esCopiasLote(const QStringList& argumentos)
{
    for (const QString& a : argumentos) {
        if (a == QStringLiteral("--") + kCopia || a == QStringLiteral("--") + kRestaurar ||
            a.startsWith(QStringLiteral("--") + kRestaurar + u'='))
            return true;
    }
    return false;
}

int ejecutarCopiaLote(const QStringList& argumentos, const QString& baseDefecto, QTextStream& salida,
                      QTextStream& errores)
{
    QHash<QString, QString> opciones;
    QString base;
    // Only "base" takes a value here; "--copia" is given as a flag to skip so it is not refused as
    // unknown.
    if (!leer(argumentos, baseDefecto, {QStringLiteral("base")}, {QStringLiteral("--") + kCopia}, opciones, base,
              errores))
        return Argumentos;
    if (opciones.contains(QStringLiteral("help"))) {
        salida << kAyudaCopias;
        return Correcto;
    }
    // This copy is the day's: the opening does not take another.
    if (!QFileInfo::exists(base)) {
        errores << QStringLiteral("No existe la base de datos %1.").arg(base) << Qt::endl;
        return NoDisponible;
    }
    // The file is known to exist by this point, so opening it here does not create a new base.
    TMD md(base);
    md.copiaDiaria = false;
    try {
        store::Database& db = md.Quorvel();
        const QString carpeta = md.carpetaCopias();
        // The copy is made first and the folder is rotated afterwards, both with the same
        // timestamp taken from TMD.
        const copias::Copia copia = copias::hacer(db, base, carpeta, md.ahora());
        copias::rotar(carpeta, base, md.ahora().date());
        salida << QDir::toNativeSeparators(copia.ruta) << Qt::endl;
        return Correcto;
    } catch (const copias::ErrorCopia& e) {
        errores << e.message() << Qt::endl;
        return Fallo;
    } catch (const store::StoreError& e) {
        errores << QStringLiteral("No se puede abrir la base de datos %1: %2").arg(base, e.message()) << Qt::endl;
        return NoDisponible;
    }
}

int ejecutarRestaurarLote(const QStringList& argumentos, const QString& baseDefecto, QTextStream& salida,
                          QTextStream& errores)
{
    QHash<QString, QString> opciones;
    QString base;
    // "restaurar" is a value option, so both "--restaurar COPIA" and "--restaurar=COPIA" work; no
    // flag needs skipping.
    if (!leer(argumentos, baseDefecto, {QStringLiteral("base"), kRestaurar}, {}, opciones, base, errores))
        return Argumentos;
    if (opciones.contains(QStringLiteral("help"))) {
        salida << kAyudaCopias;
        return Correcto;
    }
    // A relative path to the copy is resolved against the current directory before the check and
    // the restore.
    const QString copia = QFileInfo(opciones.value(kRestaurar)).absoluteFilePath();
    // An empty value is refused on its own, so the test does not depend on what QFileInfo makes of
    // an empty path.
    if (opciones.value(kRestaurar).isEmpty() || !QFileInfo(copia).isFile()) {
        errores << QStringLiteral("No existe la copia %1.").arg(opciones.value(kRestaurar)) << Qt::endl;
        return NoDisponible;
    }
    try {
        // No TMD is opened in this mode; the copy folder comes from copias::carpetaDe(base), and
        // the current time stamps the kept-aside base.
        const copias::Copia aparte =
            copias::restaurarFichero(base, copias::carpetaDe(base), copia, QDateTime::currentDateTime());
        salida << QStringLiteral("Restaurada la copia %1 en %2.")
                      .arg(QDir::toNativeSeparators(copia), QDir::toNativeSeparators(base))
               << Qt::endl;
        // The second line is printed only when restaurarFichero returns a path for the base it
        // kept aside.
        if (!aparte.ruta.isEmpty())
            salida
                << QStringLiteral("La base anterior se ha guardado en %1.").arg(QDir::toNativeSeparators(aparte.ruta))
                << Qt::endl;
        return Correcto;
    } catch (const copias::ErrorCopia& e) {
        errores << e.message() << Qt::endl;
        return Fallo;
    }
}
