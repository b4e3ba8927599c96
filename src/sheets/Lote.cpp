// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/Lote.h"

#include "base/Meses.h"
#include "base/ModoLote.h"
#include "data/Constantes.h"
#include "mail/EnvioLote.h"
#include "mail/EnvioPdf.h"
#include "reports/Report.h"
#include "sheets/ListasSeleccion.h"
#include "sheets/SalidaHojas.h"
#include "store/Database.h"

#include <QDir>
#include <QTextStream>
#include <optional>
#include <tuple>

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
                   "  --base BASE           base de datos: un fichero (por defecto Quorvel.abs junto al\n"
                   "                        programa) o un servidor (postgresql://usuario@servidor/base)\n"
                   "  --carpeta DIR         carpeta de los PDF (por defecto la de la configuración)\n"
                   "  --sabados si|no       sombrear los sábados\n"
                   "  --domingos si|no      sombrear los domingos\n"
                   "  --festivos si|no      sombrear los festivos del calendario\n"
                   "  --autocentros si|no   aplicar el calendario y los cierres de cada centro\n"
                   "  --diasemana si|no     imprimir la letra del día de la semana\n"
                   "  --hilos N             centros que se escriben a la vez (por defecto, uno por núcleo)\n"
                   "  --crear               sólo crea las tablas en una base nueva (fichero o servidor)\n"
                   "  --help                muestra esta ayuda\n"
                   "\n"
                   "Las opciones de sombreado toman por defecto los valores de la configuración.\n"
                   "Estado de salida: 0 correcto, 1 el proceso no se pudo completar, 2 argumentos\n"
                   "incorrectos, 3 base de datos, empresa o centro no disponibles.\n");

using namespace lote;

namespace {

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

// Whoever runs the batch reads the messages on the terminal; the run never waits for an answer.
// A message means a sheet went out without part of its data (centre, company or worker not found), or the
// run was refused: the batch then does not report success.
class InteraccionLote : public InteraccionSalida
{
public:
    explicit InteraccionLote(QTextStream& errores) : m_errores(errores) {}
    void mensaje(const QString& texto) override
    {
        m_errores << texto << Qt::endl;
        m_avisos = true;
    }
    reports::PrintResult imprimir(TFormImpHojaDef&, ModoSalida) override { return {}; }
    bool avisos() const { return m_avisos; }

private:
    QTextStream& m_errores;
    bool m_avisos = false;
};

const QStringList kSombreado = {QStringLiteral("sabados"), QStringLiteral("domingos"), QStringLiteral("festivos"),
                                QStringLiteral("autocentros"), QStringLiteral("diasemana")};

// The months asked for, checked as the window checks them.
std::pair<QDate, QDate> meses(const QHash<QString, QString>& opciones)
{
    if (!opciones.contains(QStringLiteral("mes")))
        throw ErrorArgumentos{QStringLiteral("Indique el mes con --mes AAAAMM.")};
    const QDate inicio = mes(opciones.value(QStringLiteral("mes")), QStringLiteral("mes"));
    const QDate fin = opciones.contains(QStringLiteral("hasta"))
                          ? mes(opciones.value(QStringLiteral("hasta")), QStringLiteral("hasta"))
                          : inicio;
    if (fin < inicio)
        throw ErrorArgumentos{QStringLiteral("El mes de --hasta no puede ser anterior al de --mes.")};
    const QString intervalo = meses::comprobar(inicio, fin);
    if (!intervalo.isEmpty())
        throw ErrorArgumentos{intervalo};
    return {inicio, fin};
}

int hilos(const QHash<QString, QString>& opciones)
{
    if (!opciones.contains(QStringLiteral("hilos")))
        return hilosPorDefecto();
    bool ok = false;
    const int n = opciones.value(QStringLiteral("hilos")).toInt(&ok);
    if (!ok || n < 1 || n > 64)
        throw ErrorArgumentos{QStringLiteral("El valor de --hilos debe ser un número entero de 1 a 64, no «%1».")
                                  .arg(opciones.value(QStringLiteral("hilos")))};
    return n;
}

void comprobarHojas(const QHash<QString, QString>& opciones)
{
    if (opciones.contains(QStringLiteral("empresa")) == opciones.contains(QStringLiteral("centro")))
        throw ErrorArgumentos{QStringLiteral("Indique --empresa o --centro (uno de los dos).")};
    meses(opciones);
    for (const QString& nombre : kSombreado)
        siNo(opciones, nombre);
    if (opciones.contains(QStringLiteral("empresa")))
        idEmpresa(opciones);
    hilos(opciones);
    conexionesDadas(opciones);
}

// The company of the centre given with --centro, and the code as stored.
std::pair<qint64, QString> centroDado(store::Database& db, const QString& dado)
{
    store::Statement st = db.prepare(QStringLiteral("SELECT idempresa FROM centros WHERE codcentro = ? ORDER BY id"));
    // The code as given first: a short code may end in a space, so trimming is only the fallback.
    for (const QString& codigo : {dado, dado.trimmed()}) {
        st.bind(1, codigo);
        if (st.step()) {
            const qint64 idempresa = st.isNull(0) ? 0 : st.integer(0);
            st.reset();
            return {idempresa, codigo};
        }
    }
    throw NoDisponibleError{QStringLiteral("No existe el centro %1.").arg(dado.trimmed())};
}

int hojas(Contexto& x)
{
    const bool reenviar = x.tiene(QStringLiteral("reenviar"));
    const bool enviar = x.tiene(QStringLiteral("enviar")) || reenviar;
    const Constantes c = configuracion(x.db);
    if (enviar && !c.eOK) {
        x.errores << kCuentaNoComprobada << Qt::endl;
        return Fallo;
    }
    const bool porEmpresa = x.tiene(QStringLiteral("empresa"));
    qint64 idempresa = 0;
    QString codcentro;
    if (porEmpresa) {
        idempresa = idEmpresa(x.opciones);
        if (!existeEmpresa(x.db, idempresa, x.errores))
            return NoDisponible;
    } else {
        std::tie(idempresa, codcentro) = centroDado(x.db, x.valor(QStringLiteral("centro")));
    }

    PeticionSalida peticion;
    std::tie(peticion.mesInicio, peticion.mesFin) = meses(x.opciones);
    peticion.hilos = hilos(x.opciones);
    peticion.centros = entradasCentros(x.db, idempresa, &peticion.codigosCentros, &peticion.idsCentros);
    peticion.idempresa = idempresa;
    peticion.todosCentros = porEmpresa;
    if (!porEmpresa) {
        peticion.centroSeleccionado = int(peticion.codigosCentros.lastIndexOf(codcentro));
        peticion.trabajadores = entradasTrabajadores(x.db, codcentro);
        peticion.trabajadorSeleccionado = peticion.trabajadores.isEmpty() ? -1 : 0;
    }
    peticion.todosTrabajadores = true;
    peticion.opciones.sabados = siNo(x.opciones, QStringLiteral("sabados")).value_or(c.sabados);
    peticion.opciones.domingos = siNo(x.opciones, QStringLiteral("domingos")).value_or(c.domingos);
    peticion.opciones.festivos = siNo(x.opciones, QStringLiteral("festivos")).value_or(c.festivos);
    peticion.opciones.autocentros = siNo(x.opciones, QStringLiteral("autocentros")).value_or(c.autocentros);
    peticion.opciones.diaSemana = siNo(x.opciones, QStringLiteral("diasemana")).value_or(c.diasemana);
    peticion.opciones.verHoras = c.VerHoras;
    peticion.modo = ModoSalida::Pdf;
    peticion.rutaPdf = x.carpetaPdf(c);
    if (!peticion.rutaPdf.trimmed().isEmpty())
        x.salida << QStringLiteral("Carpeta de los PDF: ") << QDir::toNativeSeparators(peticion.rutaPdf) << Qt::endl;

    InteraccionLote interaccion(x.errores);
    const ResultadoSalida r = GenerarFicheroImprimir(x.db, peticion, interaccion);
    // The closing hint is for the window's log panel; the terminal gets the lines themselves.
    for (const QString& linea : r.log) {
        if (linea != kCierreLog)
            x.salida << linea << Qt::endl;
    }
    for (const QString& fichero : r.ficheros)
        x.salida << QStringLiteral("PDF: ") << fichero << Qt::endl;
    const bool terminada = r.estado == ResultadoSalida::Estado::Terminada;
    if (enviar && terminada) {
        const int envio =
            enviarFicherosLote(x.db, r.ficheros, x.salida, x.errores, reenviar, conexionesDadas(x.opciones));
        return interaccion.avisos() ? int(Fallo) : envio;
    }
    return terminada && !interaccion.avisos() ? Correcto : Fallo;
}

} // namespace

lote::Modo modoHojas()
{
    Modo m;
    m.conValor = QStringList{QStringLiteral("empresa"), QStringLiteral("centro"), QStringLiteral("mes"),
                             QStringLiteral("hasta"),   QStringLiteral("hilos"),  QStringLiteral("conexiones")} +
                 kSombreado;
    m.banderas = {QStringLiteral("enviar"), QStringLiteral("reenviar")};
    m.carpeta = true;
    m.ayuda = kAyudaLote;
    m.pista = QStringLiteral("Use --help para ver las opciones.");
    m.desconocida = QStringLiteral("Opción desconocida: --%1.");
    m.comprobar = comprobarHojas;
    m.ejecutar = hojas;
    return m;
}
