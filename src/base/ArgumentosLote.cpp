// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ArgumentosLote.h"

#include "base/Meses.h"
#include "data/TMD.h"
#include "store/Database.h"

#include <QFileInfo>
#include <QTextStream>

namespace lote {

// Reads the arguments in one pass and checks each in a fixed order: flags listed in `saltar` are
// skipped, the three help spellings become the key "help", anything not starting with "--" is
// refused, "--nombre=valor" is split at the first "=", a name in `conValor` without "=" takes the
// next argument, and then unknown or repeated names are refused. For example {"--base", "x.abs",
// "--mes=201905"} with conValor {"base", "mes"} gives {"base": "x.abs", "mes": "201905"}.
QHash<QString, QString> leerArgumentos(const QStringList& argumentos, const QStringList& conValor,
                                       const QStringList& saltar, const QString& desconocida)
{
    QHash<QString, QString> opciones;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        QString arg = argumentos.at(i);
        if (saltar.contains(arg))
            continue;
        if (arg == QStringLiteral("--help") || arg == QStringLiteral("-h") || arg == QStringLiteral("--ayuda")) {
            opciones.insert(QStringLiteral("help"), QString());
            continue;
        }
        if (!arg.startsWith(QStringLiteral("--")))
            throw ErrorArgumentos{QStringLiteral("Argumento no reconocido: «%1».").arg(arg)};
        // Keys are stored without the leading "--", so callers look up "base", not "--base".
        arg.remove(0, 2);
        QString valor;
        const qsizetype igual = arg.indexOf(u'=');
        if (igual >= 0) {
            valor = arg.mid(igual + 1);
            arg.truncate(igual);
        } else if (conValor.contains(arg)) {
            // A listed option as the last argument has nothing to take as its value.
            if (i + 1 >= argumentos.size())
                throw ErrorArgumentos{QStringLiteral("Falta el valor de --%1.").arg(arg)};
            valor = argumentos.at(++i);
        }
        // A flag with no "=" that is not in `conValor` reaches here with an empty value and is
        // refused like any unknown name.
        if (!conValor.contains(arg))
            throw ErrorArgumentos{desconocida.arg(arg)};
        // Help is not checked here, so "--help" given twice is accepted, while a repeated value
        // option is an error.
        if (opciones.contains(arg))
            throw ErrorArgumentos{QStringLiteral("La opción --%1 aparece dos veces.").arg(arg)};
        opciones.insert(arg, valor);
    }
    return opciones;
}

// Appends day "01" and parses "yyyyMMdd": "201905" becomes 1 May 2019.
QDate mes(const QString& texto, const QString& nombre)
{
    const QDate fecha = QDate::fromString(texto + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
    // The length check refuses texts that are not exactly six characters even when Qt still
    // manages to parse the joined string.
    if (texto.size() != 6 || !fecha.isValid())
        throw ErrorArgumentos{QStringLiteral("El mes de --%1 debe tener la forma AAAAMM (por ejemplo 201905), no «%2».")
                                  .arg(nombre, texto)};
    // A well-formed month outside what meses::permitido accepts is refused separately, with its
    // own message.
    if (!meses::permitido(fecha))
        throw ErrorArgumentos{
            QStringLiteral("El mes de --%1 debe estar entre 190001 y 999912, no «%2».").arg(nombre, texto)};
    return fecha;
}

std::unique_ptr<TMD> abrirBase(const QString& base, QTextStream& errores)
{
    auto md = std::make_unique<TMD>(base);
    try {
        // Opening a missing file (or an empty server database) would create a new base where the user expected
        // theirs: only --crear does that.
        if (md->vacia()) {
            errores << QStringLiteral("No existe la base de datos %1.").arg(base) << Qt::endl;
            return nullptr;
        }
        // Opening the tables is what raises StoreError for a base that cannot be read; it is
        // caught below and turned into a null return.
        md->Quorvel();
    } catch (const store::StoreError& e) {
        errores << QStringLiteral("No se puede abrir la base de datos %1: %2").arg(base, e.message()) << Qt::endl;
        return nullptr;
    }
    // The run goes on without the day's copy; whoever reads the terminal learns it was not made.
    if (!md->avisoCopia().isEmpty())
        errores << md->avisoCopia() << Qt::endl;
    return md;
}

// Does the reverse of abrirBase: a base that is not empty is refused, and an empty or missing one
// is given its tables. The exit codes are Argumentos for bad options, NoDisponible for an existing
// or unopenable base, and Correcto otherwise.
int crearBase(const QStringList& argumentos, const QString& baseDefecto, QTextStream& salida, QTextStream& errores)
{
    QString base = baseDefecto;
    try {
        // "--crear" is passed as a flag to skip so the mode's own switch is not refused as an
        // unknown option.
        const auto opciones = leerArgumentos(argumentos, {QStringLiteral("base")}, {QStringLiteral("--crear")});
        base = opciones.value(QStringLiteral("base"), baseDefecto);
    } catch (const ErrorArgumentos& e) {
        errores << e.texto << Qt::endl;
        return Argumentos;
    }
    TMD md(base);
    try {
        if (!md.vacia()) {
            errores << QStringLiteral("La base de datos %1 ya existe; no se ha modificado.").arg(base) << Qt::endl;
            return NoDisponible;
        }
        md.Quorvel();
    } catch (const store::StoreError& e) {
        errores << QStringLiteral("No se puede crear la base de datos %1: %2").arg(base, e.message()) << Qt::endl;
        return NoDisponible;
    }
    salida << QStringLiteral("Creada la base de datos %1.").arg(base) << Qt::endl;
    return Correcto;
}

qint64 idEmpresa(const QHash<QString, QString>& opciones)
{
    // A missing --empresa yields an empty text, which fails to convert and is refused like any
    // other non-number.
    const QString texto = opciones.value(QStringLiteral("empresa"));
    bool ok = false;
    const qint64 id = texto.toLongLong(&ok);
    if (!ok)
        throw ErrorArgumentos{
            QStringLiteral("El número de empresa de --empresa debe ser un número entero, no «%1».").arg(texto)};
    return id;
}

// Runs one lookup by id; a first row means the company exists.
bool existeEmpresa(store::Database& db, qint64 id, QTextStream& errores)
{
    store::Statement empresa = db.prepare(QStringLiteral("SELECT 1 FROM empresas WHERE id = ?"));
    empresa.bind(1, id);
    if (empresa.step()) {
        empresa.reset();
        return true;
    }
    errores << QStringLiteral("No existe la empresa %1.").arg(id) << Qt::endl;
    return false;
}

} // namespace lote
