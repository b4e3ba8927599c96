// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/EnvioLote.h"

#include "base/ModoLote.h"
#include "data/Constantes.h"
#include "mail/EnvioPdf.h"
#include "store/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

// Mails batch PDF sheets to their centres from the command line, either as a mode of its own that
// sends the Quorvel_*.pdf files already in a folder, or as a step after a run, which hands over
// the paths it wrote. Both paths end in the local enviar. It checks the verified account read from
// the settings row, groups the files by folder and passes each group to one EnvioPdf, counting
// failures through a callback. The number of connections comes from --conexiones when that is
// given and valid, otherwise from the account's stored value. The help text serves the mode both
// as usage and as help.
const QString kAyudaEnvioLote =
    QStringLiteral("Envío por correo (con la cuenta comprobada en Constantes):\n"
                   "  --enviar              tras generar los PDF, envía cada uno al correo de su centro\n"
                   "  quorvel-lote --enviar [--base FICHERO] [--carpeta DIR]\n"
                   "                        envía los Quorvel_*.pdf que ya están en la carpeta\n"
                   "  --reenviar            envía también los ficheros que ya se enviaron a las mismas\n"
                   "                        direcciones (sin él se omiten con una línea «Ya enviado el ...»)\n"
                   "  --conexiones N        mensajes que salen a la vez, cada uno por su conexión (de 1 a 8;\n"
                   "                        por defecto, el valor de Constantes; 1 los envía de uno en uno)\n"
                   "Con --enviar el estado de salida es 1 si algún fichero no se pudo enviar.\n");

using namespace lote;

namespace {

// Sends each file (folder and name) and prints its lines; 0 when every one went out.
int enviar(store::Database& db, const QList<QPair<QString, QString>>& ficheros, QTextStream& salida,
           QTextStream& errores, bool reenviar, std::optional<int> conexiones)
{
    // The account is checked before the list, so an unverified account is reported even when there
    // is nothing to send; either refusal returns Fallo without creating an EnvioPdf.
    const CuentaConstantes cuenta = leerCuenta(db);
    if (!cuenta.ok) {
        errores << kCuentaNoComprobada << Qt::endl;
        return Fallo;
    }
    if (ficheros.isEmpty()) {
        errores << kNingunFicheroSeleccionado << Qt::endl;
        return Fallo;
    }
    // One EnvioPdf serves every folder group, so its prepared lookups and register stay open for
    // the whole call.
    EnvioPdf envio(db, cuenta.cuenta);
    int fallidos = 0;
    // Called once per file, in the files' order within each group. A file counts as failed only
    // when it neither went out nor was left out as already sent, so a call where every file had
    // gone before still ends in Correcto.
    const auto anotar = [&](int, const ResultadoFichero& r) {
        for (const QString& linea : r.lineas)
            salida << linea << Qt::endl;
        if (!r.enviado && !r.yaEnviado)
            ++fallidos;
    };
    // An explicit --conexiones wins over the stored value; enviarFicheros then bounds it to
    // between 1 and the number of files in the group.
    const int n = conexiones.value_or(cuenta.conexiones);
    // Files of one folder go together (a run writes all of its files into one), in the order given.
    for (qsizetype i = 0; i < ficheros.size();) {
        const QString carpeta = ficheros.at(i).first;
        QStringList nombres;
        // Only adjacent entries with the same folder are merged, and i advances here rather than
        // in the outer loop: [(A,x),(A,y),(B,z),(A,w)] gives three calls, A with x and y, then B
        // with z, then A with w.
        for (; i < ficheros.size() && ficheros.at(i).first == carpeta; ++i)
            nombres << ficheros.at(i).second;
        envio.enviarFicheros(carpeta, nombres, kAsuntoCorreo, kTextoCorreo, reenviar, n, anotar);
    }
    return fallidos == 0 ? Correcto : Fallo;
}

} // namespace

std::optional<int> conexionesDadas(const QHash<QString, QString>& opciones)
{
    // An absent option gives nullopt, and enviar then falls back on the account's e-conexiones
    // value.
    if (!opciones.contains(QStringLiteral("conexiones")))
        return std::nullopt;
    const QString valor = opciones.value(QStringLiteral("conexiones"));
    bool ok = false;
    const int n = valor.toInt(&ok);
    // Text that is not an integer, and any value outside 1..kConexionesMaximo, throws with the raw
    // text quoted back; "0", "abc" and one past the maximum all fail here.
    if (!ok || n < 1 || n > kConexionesMaximo)
        throw ErrorArgumentos{QStringLiteral("El valor de --conexiones debe ser un número entero de 1 a %1, no «%2».")
                                  .arg(kConexionesMaximo)
                                  .arg(valor)};
    return n;
}

lote::Modo modoEnvio()
{
    Modo m;
    // Mailing is a step of its own after a run, or the whole job when no run is named.
    m.elegir = [](const QStringList& argumentos) {
        // The mode is chosen only when --enviar or --reenviar is asked for and no run option
        // (empresa, centro, mes, hasta) or help request is; with those present, this mode is not
        // chosen.
        if (!pide(argumentos, QStringLiteral("enviar")) && !pide(argumentos, QStringLiteral("reenviar")))
            return false;
        for (const char* run : {"empresa", "centro", "mes", "hasta", "help", "ayuda"}) {
            if (pide(argumentos, QString::fromLatin1(run)))
                return false;
        }
        return !argumentos.contains(QStringLiteral("-h"));
    };
    m.conValor = {QStringLiteral("conexiones")};
    m.banderas = {QStringLiteral("enviar"), QStringLiteral("reenviar")};
    m.carpeta = true;
    m.uso = kAyudaEnvioLote;
    m.ayuda = kAyudaEnvioLote;
    m.pista = QStringLiteral("Use --help para ver las opciones.");
    m.desconocida = QStringLiteral("Con --enviar solo se admiten --base FICHERO y --carpeta DIR, o una generación "
                                   "completa (--empresa o --centro, y --mes); no «--%1».");
    // Used only to validate: a bad --conexiones throws ErrorArgumentos from here, and the result
    // is discarded and read again in ejecutar.
    m.comprobar = [](const QHash<QString, QString>& opciones) { conexionesDadas(opciones); };
    m.ejecutar = [](Contexto& x) {
        // Every entry gets the same folder, so enviar makes a single enviarFicheros call with the
        // folder's files in name order.
        const QString carpeta = x.carpetaPdf(configuracion(x.db));
        QList<QPair<QString, QString>> ficheros;
        for (const QString& nombre : ficherosPdf(carpeta))
            ficheros.append({carpeta, nombre});
        return enviar(x.db, ficheros, x.salida, x.errores, x.tiene(QStringLiteral("reenviar")),
                      conexionesDadas(x.opciones));
    };
    return m;
}

int enviarFicherosLote(store::Database& db, const QStringList& ficheros, QTextStream& salida, QTextStream& errores,
                       bool reenviar, std::optional<int> conexiones)
{
    // Each full path is split into folder and file name; only paths of one folder that lie next to
    // each other in the list are sent as one group.
    QList<QPair<QString, QString>> lista;
    for (const QString& f : ficheros) {
        const QFileInfo info(f);
        lista.append({info.path(), info.fileName()});
    }
    return enviar(db, lista, salida, errores, reenviar, conexiones);
}
