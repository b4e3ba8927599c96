// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/StoreError.h"

#include "store/Formato4.h"

#include <sqlite3.h>

#include <array>

namespace store {

namespace {

// One known cause of failure. It holds the primary result code it matches, up to two texts the
// store reports for it (an unused slot stays nullptr), and the Spanish explanation shown to the
// user.
struct Explicacion
{
    int codigo;            // primary result code
    const char* textos[2]; // the store's texts for it, in this and in later releases
    // The Spanish text that conOriginal puts before the store's own text. Every row in the table
    // sets it.
    const char* explicacion;
};

// One row per cause; the editors, the general handler and the batch all read this table.
const std::array<Explicacion, 10> kExplicaciones{{
    {SQLITE_FULL,
     {"database or disk is full", nullptr},
     "El disco de la base de datos está lleno. No se ha guardado nada de esta operación: libere espacio en esa "
     "unidad y vuelva a intentarlo"},
    {SQLITE_BUSY,
     {"database is locked", nullptr},
     "La base de datos está ocupada por otra copia de Quorvel que está guardando datos. Espere unos segundos y "
     "vuelva a intentarlo"},
    {SQLITE_LOCKED,
     {"database table is locked", nullptr},
     "La base de datos está ocupada por otra copia de Quorvel que está guardando datos. Espere unos segundos y "
     "vuelva a intentarlo"},
    {SQLITE_READONLY,
     {"attempt to write a readonly database", nullptr},
     "No se puede escribir en la base de datos: el fichero o su carpeta son de solo lectura. Pida permiso de "
     "escritura o copie el fichero a una carpeta en la que pueda escribir"},
    {SQLITE_CORRUPT,
     {"database disk image is malformed", nullptr},
     "El fichero de la base de datos está dañado. No siga trabajando con él: haga una copia del fichero tal como "
     "está y recupere la última copia de seguridad"},
    {SQLITE_NOTADB,
     {"file is encrypted or is not a database", "file is not a database"},
     "El fichero no es una base de datos de Quorvel o está protegido con otra contraseña. No se ha modificado; "
     "compruebe que es el fichero correcto"},
    {SQLITE_IOERR,
     {"disk I/O error", nullptr},
     "Ha fallado la lectura o la escritura en el disco de la base de datos. Compruebe que queda espacio libre y "
     "que la unidad sigue disponible, y vuelva a intentarlo"},
    {SQLITE_TOOBIG,
     {"string or blob too big", nullptr},
     "El dato es demasiado grande para guardarlo en la base de datos. Acorte el texto y vuelva a intentarlo"},
    {SQLITE_CANTOPEN,
     {"unable to open database file", nullptr},
     "No se puede abrir el fichero de la base de datos. Compruebe que la carpeta existe, que está disponible "
     "(unidad de red conectada) y que tiene permiso para leerla y escribir en ella"},
    {SQLITE_NOMEM,
     {"out of memory", nullptr},
     "No queda memoria libre para la base de datos. Cierre otros programas y vuelva a intentarlo"},
}};

// Returns the first row that matches, or nullptr. With a nonzero code only the code is compared
// and the text is ignored. With code 0 only the text is compared, by its start.
const Explicacion* buscar(const QString& texto, int codigo)
{
    // Rows are tried in table order, so the first match wins. SQLITE_BUSY and SQLITE_LOCKED are
    // separate rows that share one explanation.
    for (const Explicacion& e : kExplicaciones) {
        // A known code decides over the text because the store's texts change between releases.
        if (codigo != 0) {
            // Masking with 0xff reduces an extended result code to its primary code. For example,
            // SQLITE_IOERR_READ is 10 + 1·256 = 266, and 266 & 0xff = 10 = SQLITE_IOERR, so every
            // I/O variant reaches the I/O row.
            if ((codigo & 0xff) == e.codigo)
                return &e;
            // A nonzero code never falls back to the text. A code with no row gives nullptr even
            // when the text is one of the table's.
            continue;
        }
        // Failures raised without a code carry the store's text; a longer text (a path after it) still
        // starts with it.
        for (const char* t : e.textos) {
            // Skips an empty second slot. The comparison is case-sensitive, so "unable to open
            // database file: /ruta" matches the SQLITE_CANTOPEN row but a lower-cased variant
            // would not.
            if (t && texto.startsWith(QString::fromUtf8(t)))
                return &e;
        }
    }
    // No row matched, so the caller keeps the original text as it is.
    return nullptr;
}

// Builds "explicacion (original)", so the store's text appears exactly once, after the
// explanation, for support.
QString conOriginal(const QString& explicacion, const QString& original)
{
    return explicacion + QStringLiteral(" (") + original + u')';
}

} // namespace

// Checks the program's own marker texts first, and only when there is no code, since the program
// raises them itself. Then it tries the table. Anything else is returned unchanged.
QString explicarError(const QString& textoOriginal, int codigo)
{
    // startsWith lets details follow the marker text and still be recognised.
    if (codigo == 0 && textoOriginal.startsWith(kFormatoSqlcipher4))
        return conOriginal(QStringLiteral("El fichero es de Quorvel, pero está guardado en el formato de SQLCipher 4, "
                                          "que la versión de SQLCipher de este equipo no sabe leer. No se ha "
                                          "modificado; ábralo con una copia de Quorvel hecha con SQLCipher 4 (por "
                                          "ejemplo, en Debian 13)"),
                           textoOriginal);
    // The marker for a server base that holds other tables. The CausaServidor overload reaches it
    // through CausaServidor::Otra.
    if (codigo == 0 && textoOriginal.startsWith(kNoEsBaseServidor))
        return conOriginal(QStringLiteral("La base de datos del servidor tiene tablas que no son de Quorvel. No se ha "
                                          "modificado; compruebe la dirección o use una base de datos vacía"),
                           textoOriginal);
    // Checked before the table, so this more specific text gets its own explanation rather than a
    // generic row's.
    if (codigo == 0 && textoOriginal.startsWith(kNoEsBaseQuorvel))
        return conOriginal(QStringLiteral("El fichero es una base de datos, pero no de Quorvel. No se ha "
                                          "modificado; compruebe que es el fichero correcto"),
                           textoOriginal);
    // The match came from the code or from the text, whichever buscar used.
    if (const Explicacion* e = buscar(textoOriginal, codigo))
        return conOriginal(QString::fromUtf8(e->explicacion), textoOriginal);
    // Unknown failures, including a nonzero code with no row, such as SQLITE_CONSTRAINT, come back
    // as the bare original with no parentheses.
    return textoOriginal;
}

// Server failures carry no store result code. Each classified cause gets a fixed explanation, and
// only Otra goes through the text matching.
QString explicarError(const QString& textoOriginal, CausaServidor causa)
{
    // Each case below assigns the text and breaks to the shared return at the end.
    const char* explicacion = nullptr;
    switch (causa) {
    case CausaServidor::Otra:
        // Code 0 forces text-only matching, so marker texts such as kNoEsBaseServidor are still
        // explained for a server base.
        return explicarError(textoOriginal, 0);
    case CausaServidor::Inalcanzable:
        explicacion = "No se puede conectar con el servidor de la base de datos. Compruebe que el servidor está en "
                      "marcha, que su nombre y su puerto son correctos y que la red llega hasta él, y vuelva a "
                      "intentarlo";
        break;
    case CausaServidor::ConexionPerdida:
        explicacion = "Se ha perdido la conexión con el servidor de la base de datos. No se ha guardado nada de la "
                      "operación en curso: compruebe la red y que el servidor sigue en marcha, y vuelva a intentarlo";
        break;
    case CausaServidor::Contrasena:
        explicacion = "El servidor de la base de datos no acepta el usuario o la contraseña. Compruebe los dos y "
                      "vuelva a intentarlo";
        break;
    case CausaServidor::Certificado:
        explicacion = "El certificado del servidor de la base de datos no es de confianza o es de otro servidor. No "
                      "se ha enviado nada: compruebe el nombre del servidor y el certificado de su autoridad con quien "
                      "lo administra";
        break;
    case CausaServidor::BaseInexistente:
        explicacion = "La base de datos no existe en el servidor. Compruebe su nombre en la dirección o pida a quien "
                      "administra el servidor que la cree";
        break;
    case CausaServidor::Permiso:
        explicacion = "El usuario no tiene permiso para esta operación en la base de datos del servidor. Pida ese "
                      "permiso a quien administra el servidor";
        break;
    case CausaServidor::Bloqueada:
        // Uses the same wording as the file rows for SQLITE_BUSY and SQLITE_LOCKED, so the user
        // reads the same advice for a file and for a server.
        explicacion = "La base de datos está ocupada por otra copia de Quorvel que está guardando datos. Espere unos "
                      "segundos y vuelva a intentarlo";
        break;
    case CausaServidor::DiscoLleno:
        explicacion = "El disco del servidor de la base de datos está lleno. No se ha guardado nada de esta "
                      "operación: pida a quien administra el servidor que libere espacio y vuelva a intentarlo";
        break;
    case CausaServidor::Memoria:
        explicacion = "El servidor de la base de datos no tiene memoria libre. Vuelva a intentarlo en unos minutos o "
                      "avise a quien lo administra";
        break;
    }
    // The server's own text is kept once in parentheses, as explicadoServidor in the server test
    // checks.
    return conOriginal(QString::fromUtf8(explicacion), textoOriginal);
}

} // namespace store
