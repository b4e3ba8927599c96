// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendars/PlanFestivosLote.h"

#include "base/ModoLote.h"
#include "calendars/PlanFestivos.h"
#include "calendars/TFormLisPlanFestivos.h"
#include "data/Constantes.h"
#include "reports/PdfExport.h"
#include "reports/Report.h"

#include <QDir>
#include <QTextStream>

// This is the full help text. Its exit codes match the Correcto, Fallo and NoDisponible values the
// run returns, with 2 for bad arguments.
const QString kAyudaPlanFestivos =
    QStringLiteral("Uso: quorvel-lote --plan-festivos --empresa ID --mes AAAAMM [--base FICHERO] [--carpeta DIR]\n"
                   "\n"
                   "Escribe el plan de festivos del mes (una línea por centro de la empresa) en el fichero\n"
                   "PlanFestivos_<ID>_<AAAAMM>.pdf de la carpeta. No borra ningún otro fichero.\n"
                   "\n"
                   "  --empresa ID          número de la empresa\n"
                   "  --mes AAAAMM          mes del plan (por ejemplo 201905)\n"
                   "  --base FICHERO        base de datos (por defecto Quorvel.abs junto al programa)\n"
                   "  --carpeta DIR         carpeta del PDF (por defecto la de la configuración)\n"
                   "\n"
                   "Estado de salida: 0 correcto, 1 el proceso no se pudo completar, 2 argumentos\n"
                   "incorrectos, 3 base de datos o empresa no disponibles.\n");

using namespace lote;

lote::Modo modoPlanFestivos()
{
    Modo m;
    m.elegir = [](const QStringList& argumentos) { return argumentos.contains(QStringLiteral("--plan-festivos")); };
    m.conValor = {QStringLiteral("empresa"), QStringLiteral("mes")};
    m.banderas = {QStringLiteral("plan-festivos")};
    m.carpeta = true;
    m.uso = QStringLiteral("Plan de festivos de una empresa (más en --plan-festivos --help):\n"
                           "  quorvel-lote --plan-festivos --empresa ID --mes AAAAMM [--base FICHERO] "
                           "[--carpeta DIR]\n");
    m.ayuda = kAyudaPlanFestivos;
    m.pista = QStringLiteral("Use --plan-festivos --help para ver las opciones.");
    m.desconocida = QStringLiteral("Opción desconocida con --plan-festivos: --%1.");
    // Only the option texts are checked here. idEmpresa and mes are called just so that a bad
    // value throws, and their results are discarded.
    m.comprobar = [](const QHash<QString, QString>& opciones) {
        if (!opciones.contains(QStringLiteral("empresa")))
            throw ErrorArgumentos{QStringLiteral("Indique la empresa con --empresa ID.")};
        if (!opciones.contains(QStringLiteral("mes")))
            throw ErrorArgumentos{QStringLiteral("Indique el mes con --mes AAAAMM.")};
        idEmpresa(opciones);
        mes(opciones.value(QStringLiteral("mes")), QStringLiteral("mes"));
    };
    // The options are parsed again. A missing company returns NoDisponible, and a missing or
    // uncreatable folder returns Fallo, all before any plan is built.
    m.ejecutar = [](Contexto& x) {
        const qint64 idempresa = idEmpresa(x.opciones);
        const QDate mes = lote::mes(x.valor(QStringLiteral("mes")), QStringLiteral("mes"));
        if (!existeEmpresa(x.db, idempresa, x.errores))
            return int(NoDisponible);
        const QString carpeta = x.carpetaPdf(configuracion(x.db));
        if (carpeta.trimmed().isEmpty()) {
            x.errores << QStringLiteral("La configuración no indica la carpeta de los PDF; use --carpeta DIR.")
                      << Qt::endl;
            return int(Fallo);
        }
        // mkpath creates any missing parent folders and also succeeds when the folder already
        // exists.
        if (!QDir().mkpath(carpeta)) {
            x.errores << QStringLiteral("No se puede crear la carpeta %1.").arg(carpeta) << Qt::endl;
            return int(Fallo);
        }

        // The plan is generated before the listing is built. The listing gets the month, its day
        // count and the company name.
        const QStringList noIncluidos = plan::GenerarPlanFestivos(x.db, idempresa, mes);
        TFormLisPlanFestivos listado(x.db, mes, mes.daysInMonth(), plan::nombreEmpresa(x.db, idempresa));
        const QString fichero = QDir(carpeta).filePath(plan::nombreFichero(idempresa, mes));
        reports::exportPdf(listado.QRLisPlanFestivos(), fichero);
        x.salida << QStringLiteral("PDF: ") << QDir::toNativeSeparators(fichero) << Qt::endl;
        // The plan went out without these centres: not a success.
        for (const QString& linea : noIncluidos)
            x.errores << linea << Qt::endl;
        // Centres left out make the run a Fallo even though the PDF was written and its path
        // printed.
        return noIncluidos.isEmpty() ? int(Correcto) : int(Fallo);
    };
    return m;
}
