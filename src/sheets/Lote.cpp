/*
 * Runs the command-line batch: ejecutarLote hands copies, the holiday plan, imports and holidays
 * to their own runners by their flags, and otherwise builds the monthly PDF sheets. For sheets it
 * removes the mailing flags from the arguments, parses the rest into an option hash using
 * kConValor, and checks every option before opening the database. It then reads the settings and
 * turns --empresa or --centro into a PeticionSalida for GenerarFicheroImprimir. InteraccionLote
 * prints each message on the error stream and remembers it, so a run with messages ends in Fallo
 * even when files were written.
 */
#include "sheets/Lote.h"

#include "base/ArgumentosLote.h"
#include "base/CopiasLote.h"
#include "base/Meses.h"
#include "calendars/FestivosLote.h"
#include "calendars/PlanFestivosLote.h"
#include "data/Constantes.h"
#include "data/TMD.h"
#include "mail/EnvioLote.h"
#include "mail/EnvioPdf.h"
#include "masterdata/ImportacionLote.h"
#include "reports/Report.h"
#include "sheets/ListasSeleccion.h"
#include "sheets/SalidaHojas.h"
#include "store/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>
#include <optional>

// Printed on --help ahead of the other jobs' help texts; the options and limits it lists must stay
// in step with kConValor and the checks in ejecutarLote.
const QString kAyudaLote =
    QStringLiteral("Uso: quorvel-lote (--empresa ID | --centro CÓDIGO) --mes AAAAMM [opciones]\n"
                   "\n"
                   "Genera las hojas de registro horario en PDF, un fichero por centro, igual que la opción\n"
                   "\"Generar PDF\" de Quorvel: borra antes los ficheros Quorvel_*.pdf de la carpeta.\n"
                   "\n"
                   "  --empresa ID          todos los centros de la empresa con ese número\n"
                   "  --centro CÓDIGO       un solo centro (código de centro, por ejemplo 0102)\n"
                   "  --mes AAAAMM          mes de las hojas (por ejemplo 201905)\n"
                   "  --hasta AAAAMM        último mes, si son varios (no anterior a --mes)\n"
                   "                        los meses van de 190001 a 999912, y como mucho 120 en total\n"
                   "  --base FICHERO        base de datos (por defecto Quorvel.abs junto al programa)\n"
                   "  --carpeta DIR         carpeta de los PDF (por defecto la de la configuración)\n"
                   "  --sabados si|no       sombrear los sábados\n"
                   "  --domingos si|no      sombrear los domingos\n"
                   "  --festivos si|no      sombrear los festivos del calendario\n"
                   "  --autocentros si|no   aplicar el calendario y los cierres de cada centro\n"
                   "  --diasemana si|no     imprimir la letra del día de la semana\n"
                   "  --hilos N             centros que se escriben a la vez (por defecto, uno por núcleo)\n"
                   "  --help                muestra esta ayuda\n"
                   "\n"
                   "Las opciones de sombreado toman por defecto los valores de la configuración.\n"
                   "Estado de salida: 0 correcto, 1 el proceso no se pudo completar, 2 argumentos\n"
                   "incorrectos, 3 base de datos, empresa o centro no disponibles.\n");

using namespace lote;

namespace {

// Handed to leerArgumentos as the options that take a value; every option whose value ejecutarLote
// reads below appears here, while help is only tested for presence.
const QStringList kConValor = {QStringLiteral("empresa"),     QStringLiteral("centro"),    QStringLiteral("mes"),
                               QStringLiteral("hasta"),       QStringLiteral("base"),      QStringLiteral("carpeta"),
                               QStringLiteral("sabados"),     QStringLiteral("domingos"),  QStringLiteral("festivos"),
                               QStringLiteral("autocentros"), QStringLiteral("diasemana"), QStringLiteral("hilos")};

// An absent option gives nullopt, so the setting's value applies later. The value is lowered
// first, so "SI", "Sí" and "No" are accepted, while "1" throws ErrorArgumentos quoting the lowered
// text.
std::optional<bool> siNo(const QHash<QString, QString>& opciones, const QString& nombre)
{
    if (!opciones.contains(nombre))
        return std::nullopt;
    const QString valor = opciones.value(nombre).toLower();
    if (valor == QStringLiteral("si") || valor == QStringLiteral("sí"))
        return true;
    if (valor == QStringLiteral("no"))
        return false;
    throw ErrorArgumentos{QStringLiteral("El valor de --%1 debe ser «si» o «no», no «%2».").arg(nombre, valor)};
}

// What is wrong with the folder given with --carpeta, before anything is touched; empty when nothing is.
QString carpetaDada(const QString& ruta)
{
    // Whitespace alone counts as empty; a path that does not exist yet passes, and only an
    // existing path that is not a folder is refused.
    if (ruta.trimmed().isEmpty())
        return QStringLiteral("La carpeta de --carpeta está vacía: indique la carpeta en la que se guardarán los "
                              "PDF.");
    const QFileInfo info(ruta);
    if (info.exists() && !info.isDir())
        return QStringLiteral("La carpeta de --carpeta, «%1», es un fichero y no una carpeta.")
            .arg(info.absoluteFilePath());
    return {};
}

// Whoever runs the batch reads the messages on the terminal; the run never waits for an answer.
// A message means a sheet went out without part of its data (centre, company or worker not found), or the
// run was refused: the batch then does not report success.
class InteraccionLote : public InteraccionSalida
{
public:
    explicit InteraccionLote(QTextStream& errores) : m_errores(errores) {}
    // Each message goes out at once as its own line and marks the run, which ejecutarLote then
    // ends in Fallo.
    void mensaje(const QString& texto) override
    {
        m_errores << texto << Qt::endl;
        m_avisos = true;
    }
    // Prints nothing and returns a default result; the batch always asks for ModoSalida::Pdf.
    reports::PrintResult imprimir(TFormImpHojaDef&, ModoSalida) override { return {}; }
    bool avisos() const { return m_avisos; }

private:
    QTextStream& m_errores;
    bool m_avisos = false;
};

} // namespace

int ejecutarLote(const QStringList& argumentos, const QString& baseDefecto, QTextStream& salida, QTextStream& errores)
{
    // Other jobs are recognised first, in this order, and get the untouched arguments: --copia
    // picks a copy and any other copies request is a restore. None of their options reach the
    // sheet parsing below.
    if (esCopiasLote(argumentos))
        return argumentos.contains(QStringLiteral("--copia"))
                   ? ejecutarCopiaLote(argumentos, baseDefecto, salida, errores)
                   : ejecutarRestaurarLote(argumentos, baseDefecto, salida, errores);
    if (argumentos.contains(QStringLiteral("--plan-festivos")))
        return ejecutarPlanFestivosLote(argumentos, baseDefecto, salida, errores);
    if (esImportacionLote(argumentos))
        return ejecutarImportacionLote(argumentos, baseDefecto, salida, errores);
    if (esFestivosLote(argumentos))
        return ejecutarFestivosLote(argumentos, baseDefecto, salida, errores);
    // Mailing the PDFs is a step of its own after the run, or the whole job when no run is named.
    QStringList argumentosHojas = argumentos;
    // Both flags are removed so leerArgumentos never sees them, and --reenviar implies --enviar:
    // "--reenviar --empresa 3 --mes 201905" sets both reenviar and enviar.
    const bool reenviar = argumentosHojas.removeAll(QStringLiteral("--reenviar")) > 0;
    const bool enviar = argumentosHojas.removeAll(QStringLiteral("--enviar")) > 0 || reenviar;
    QString errorConexiones;
    const std::optional<int> conexiones = sacarConexiones(argumentosHojas, errorConexiones);
    // A non-empty error text from sacarConexiones ends the run with Argumentos before any option
    // is parsed.
    if (!errorConexiones.isEmpty()) {
        errores << errorConexiones << Qt::endl;
        return Argumentos;
    }
    // With a mailing flag, soloEnvio decides whether the arguments name no run; if so,
    // enviarCarpetaLote does the whole job and no sheet is built.
    if (enviar && soloEnvio(argumentosHojas))
        return enviarCarpetaLote(argumentosHojas, baseDefecto, salida, errores, reenviar, conexiones);
    QHash<QString, QString> opciones;
    PeticionSalida peticion;
    std::optional<bool> sabados, domingos, festivos, autocentros, diasemana;
    qint64 idempresa = 0;
    // Only ErrorArgumentos is caught here: each check below throws it with its own text, which is
    // printed with a pointer to --help and ends in Argumentos.
    try {
        opciones = leerArgumentos(argumentosHojas, kConValor);
        if (opciones.contains(QStringLiteral("help"))) {
            salida << kAyudaLote << kAyudaEnvioLote << Qt::endl
                   << QStringLiteral("Plan de festivos de una empresa (más en --plan-festivos --help):\n"
                                     "  quorvel-lote --plan-festivos --empresa ID --mes AAAAMM [--base FICHERO] "
                                     "[--carpeta DIR]\n")
                   << QStringLiteral(
                          "Importar o exportar empresas, centros y trabajadores (más en --importar --help):\n"
                          "  quorvel-lote --importar FICHERO [--comprobar] [--parcial] [--base FICHERO]\n"
                          "  quorvel-lote --exportar FICHERO [--empresa ID] [--base FICHERO]\n")
                   << Qt::endl
                   << kAyudaFestivos << Qt::endl
                   << kAyudaCopias;
            return Correcto;
        }
        const bool porEmpresa = opciones.contains(QStringLiteral("empresa"));
        const bool porCentro = opciones.contains(QStringLiteral("centro"));
        // Equal flags mean both or neither were given; both cases are refused.
        if (porEmpresa == porCentro)
            throw ErrorArgumentos{QStringLiteral("Indique --empresa o --centro (uno de los dos).")};
        if (!opciones.contains(QStringLiteral("mes")))
            throw ErrorArgumentos{QStringLiteral("Indique el mes con --mes AAAAMM.")};
        peticion.mesInicio = mes(opciones.value(QStringLiteral("mes")), QStringLiteral("mes"));
        // Without --hasta the run covers the single month of --mes.
        peticion.mesFin = opciones.contains(QStringLiteral("hasta"))
                              ? mes(opciones.value(QStringLiteral("hasta")), QStringLiteral("hasta"))
                              : peticion.mesInicio;
        if (peticion.mesFin < peticion.mesInicio)
            throw ErrorArgumentos{QStringLiteral("El mes de --hasta no puede ser anterior al de --mes.")};
        // meses::comprobar returns the refusal text for an interval it does not accept and an
        // empty text otherwise.
        const QString intervalo = meses::comprobar(peticion.mesInicio, peticion.mesFin);
        if (!intervalo.isEmpty())
            throw ErrorArgumentos{intervalo};
        // The folder is checked here, before the database is opened or any PDF is written.
        if (opciones.contains(QStringLiteral("carpeta"))) {
            const QString carpeta = carpetaDada(opciones.value(QStringLiteral("carpeta")));
            if (!carpeta.isEmpty())
                throw ErrorArgumentos{carpeta};
        }
        // Each stays empty when not given and is replaced by the setting's value once the settings
        // are read.
        sabados = siNo(opciones, QStringLiteral("sabados"));
        domingos = siNo(opciones, QStringLiteral("domingos"));
        festivos = siNo(opciones, QStringLiteral("festivos"));
        autocentros = siNo(opciones, QStringLiteral("autocentros"));
        diasemana = siNo(opciones, QStringLiteral("diasemana"));
        // Only --empresa is read here; with --centro the company comes from the centre's row.
        if (porEmpresa)
            idempresa = idEmpresa(opciones);
        peticion.hilos = hilosPorDefecto();
        // --hilos must parse as an integer from 1 to 64: "0", "65" and "x" are refused. Without
        // it, hilosPorDefecto decides.
        if (opciones.contains(QStringLiteral("hilos"))) {
            bool ok = false;
            peticion.hilos = opciones.value(QStringLiteral("hilos")).toInt(&ok);
            if (!ok || peticion.hilos < 1 || peticion.hilos > 64)
                throw ErrorArgumentos{
                    QStringLiteral("El valor de --hilos debe ser un número entero de 1 a 64, no «%1».")
                        .arg(opciones.value(QStringLiteral("hilos")))};
        }
    } catch (const ErrorArgumentos& e) {
        errores << e.texto << Qt::endl << QStringLiteral("Use --help para ver las opciones.") << Qt::endl;
        return Argumentos;
    }

    const QString base = opciones.value(QStringLiteral("base"), baseDefecto);
    // abrirBase is given errores; a null result ends with NoDisponible.
    const std::unique_ptr<TMD> md = abrirBase(base, errores);
    if (!md)
        return NoDisponible;
    // Store, conversion and report errors from here on end in Fallo, since the arguments were
    // already accepted.
    try {
        store::Database& db = md->Quorvel();
        Constantes c;
        // A missing row and a row with empty fields are the same fault for whoever runs the batch.
        try {
            c = leerConstantes(db);
        } catch (const store::ConversionError& e) {
            errores
                << QStringLiteral("La configuración de la base de datos está incompleta o dañada: %1").arg(e.message())
                << Qt::endl;
            return NoDisponible;
        } catch (const store::StoreError& e) {
            errores << QStringLiteral("No se puede leer la configuración de la base de datos: %1").arg(e.message())
                    << Qt::endl;
            return NoDisponible;
        }
        // Mailing needs the settings' eOK; without it the run stops with Fallo before any sheet is
        // built.
        if (enviar && !c.eOK) {
            errores << kCuentaNoComprobada << Qt::endl;
            return Fallo;
        }

        QString codcentro;
        if (opciones.contains(QStringLiteral("empresa"))) {
            if (!existeEmpresa(db, idempresa, errores))
                return NoDisponible;
        } else {
            store::Statement st =
                db.prepare(QStringLiteral("SELECT idempresa FROM centros WHERE codcentro = ? ORDER BY id"));
            // The code as given first: a short code may end in a space, so trimming is only the fallback.
            const QString dado = opciones.value(QStringLiteral("centro"));
            bool encontrado = false;
            // With --centro "0102 " the exact code is tried first and then "0102"; a code with no
            // outer spaces is simply tried twice. The centre with the lowest id wins, and a centre
            // without a company gives idempresa 0.
            for (const QString& codigo : {dado, dado.trimmed()}) {
                st.bind(1, codigo);
                if (st.step()) {
                    codcentro = codigo;
                    idempresa = st.isNull(0) ? 0 : st.integer(0);
                    st.reset();
                    encontrado = true;
                    break;
                }
            }
            if (!encontrado) {
                errores << QStringLiteral("No existe el centro %1.").arg(dado.trimmed()) << Qt::endl;
                return NoDisponible;
            }
        }

        // The company's centre list is loaded in both modes. With --centro, the loop marks the
        // position whose whole code matches the one found, the last one if codes repeat, and -1 if
        // none does.
        peticion.centros = entradasCentros(db, idempresa, &peticion.codigosCentros, &peticion.idsCentros);
        peticion.idempresa = idempresa;
        peticion.todosCentros = opciones.contains(QStringLiteral("empresa"));
        if (!peticion.todosCentros) {
            peticion.centroSeleccionado = -1;
            for (int i = 0; i < peticion.codigosCentros.size(); ++i) {
                if (peticion.codigosCentros.at(i) == codcentro)
                    peticion.centroSeleccionado = i;
            }
            peticion.trabajadores = entradasTrabajadores(db, codcentro);
            peticion.trabajadorSeleccionado = peticion.trabajadores.isEmpty() ? -1 : 0;
        }
        peticion.todosTrabajadores = true;
        // A value given on the command line wins over the stored setting; verHoras has no option
        // and always comes from the settings.
        peticion.opciones.sabados = sabados.value_or(c.sabados);
        peticion.opciones.domingos = domingos.value_or(c.domingos);
        peticion.opciones.festivos = festivos.value_or(c.festivos);
        peticion.opciones.autocentros = autocentros.value_or(c.autocentros);
        peticion.opciones.diaSemana = diasemana.value_or(c.diasemana);
        peticion.opciones.verHoras = c.VerHoras;
        peticion.modo = ModoSalida::Pdf;
        // A folder given on the command line is the user's, from where the user stands; the settings' one
        // belongs to the database file.
        peticion.rutaPdf = opciones.contains(QStringLiteral("carpeta"))
                               ? QFileInfo(opciones.value(QStringLiteral("carpeta"))).absoluteFilePath()
                               : rutaPdfResuelta(base, c.RutaPDF);
        if (!peticion.rutaPdf.trimmed().isEmpty())
            salida << QStringLiteral("Carpeta de los PDF: ") << QDir::toNativeSeparators(peticion.rutaPdf) << Qt::endl;

        InteraccionLote interaccion(errores);
        const ResultadoSalida r = GenerarFicheroImprimir(db, peticion, interaccion);
        // The closing hint is for the window's log panel; the terminal gets the lines themselves.
        for (const QString& linea : r.log) {
            if (linea != kCierreLog)
                salida << linea << Qt::endl;
        }
        for (const QString& fichero : r.ficheros)
            salida << QStringLiteral("PDF: ") << fichero << Qt::endl;
        const bool terminada = r.estado == ResultadoSalida::Estado::Terminada;
        // Files are mailed only after a finished run. Messages during the build still turn the
        // result into Fallo; otherwise the mailing's own result is returned.
        if (enviar && terminada) {
            const int envio = enviarFicherosLote(db, r.ficheros, salida, errores, reenviar, conexiones);
            return interaccion.avisos() ? int(Fallo) : envio;
        }
        // Success needs a finished run and no message at all; any other state, or any message,
        // ends in Fallo.
        return terminada && !interaccion.avisos() ? Correcto : Fallo;
    } catch (const store::StoreError& e) {
        errores << QStringLiteral("Error de la base de datos: %1").arg(e.message()) << Qt::endl;
        return Fallo;
    } catch (const store::ConversionError& e) {
        errores << e.message() << Qt::endl;
        return Fallo;
    } catch (const reports::ReportError& e) {
        errores << e.message() << Qt::endl;
        return Fallo;
    }
}
