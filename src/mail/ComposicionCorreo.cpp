// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/ComposicionCorreo.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// GLib's headers use "signals" as a field name, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

namespace correo {

// GMime is set up once, at the first message, and shut down when the program ends.
void usarGMime()
{
    // The static's destructor runs at program exit and calls g_mime_shutdown. Thread-safe static
    // initialization makes concurrent first calls run g_mime_init once.
    struct Vida
    {
        Vida() { g_mime_init(); }
        ~Vida() { g_mime_shutdown(); }
    };
    static Vida vida;
}

// Builds a result carrying only the failure kind and its detail. Every other field keeps its
// default.
ResultadoCorreo fallo(FalloCorreo f, const QString& detalle)
{
    ResultadoCorreo r;
    r.fallo = f;
    r.detalle = detalle;
    return r;
}

bool esInvisible(char32_t c)
{
    // Control characters (C0, DEL, C1), the line and paragraph separators and the bidirectional and
    // zero-width formatting characters: none belongs in an address, a header or a log line.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

bool tieneInvisibles(const QString& texto)
{
    // toUcs4 joins surrogate pairs into single code points, so the checks in esInvisible compare
    // whole characters.
    for (const char32_t c : texto.toUcs4()) {
        if (esInvisible(c))
            return true;
    }
    return false;
}

} // namespace correo

using namespace correo;

namespace {

// Owns one GObject reference.
template <typename T> struct Ref
{
    // A null pointer is allowed and is simply not released. Copying is deleted, so each reference
    // is dropped once.
    T* p = nullptr;
    explicit Ref(T* objeto = nullptr) : p(objeto) {}
    ~Ref()
    {
        if (p)
            g_object_unref(p);
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* get() const { return p; }
};

// An address we send to: a dot-atom local part and a host name, ASCII only. Quoted local parts and address
// literals are refused rather than risked.
bool direccionCorrecta(const QString& direccion)
{
    // One per thread: several messages may be composed at once, and a shared pattern compiles lazily.
    static thread_local const QRegularExpression patron(
        QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*"
                       "@[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)+$"));
    // The length is capped at 254 characters before the pattern runs. The host needs at least one
    // dot, and no label may start or end with '-', so "ana@localhost" and "ana@-x.es" both fail.
    return direccion.size() <= 254 && patron.match(direccion).hasMatch();
}

// Splits a field at ',' and ';' outside quoted strings, comments and angle brackets. A group
// ("Equipo: a@x.es, b@x.es;") stays one piece, its ';' included. An unclosed quote, comment or bracket
// leaves the rest in the last piece, which then fails.
QStringList trozos(const QString& lista)
{
    QStringList salida;
    QString actual;
    bool comillas = false;
    int comentario = 0;
    bool angulo = false;
    bool grupo = false;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QChar c = lista.at(i);
        // Inside a quote or comment every character is copied. A backslash copies the next one
        // too, so \" does not end a quote. Comments nest by counting parentheses.
        if (comillas || comentario > 0) {
            actual += c;
            if (c == u'\\' && i + 1 < lista.size())
                actual += lista.at(++i);
            else if (comillas && c == u'"')
                comillas = false;
            else if (!comillas && c == u'(')
                ++comentario;
            else if (!comillas && c == u')')
                --comentario;
            continue;
        }
        if (c == u'"') {
            comillas = true;
        } else if (c == u'(') {
            comentario = 1;
        } else if (c == u'<') {
            // Angle brackets do not nest: one '>' ends the bracket, however many '<' came before
            // it.
            angulo = true;
        } else if (c == u'>') {
            angulo = false;
        } else if (!angulo && c == u':') {
            // A ':' outside brackets starts a group. From then on commas no longer split, until
            // the ';' that ends the group.
            grupo = true;
        } else if (!angulo && c == u';') {
            if (grupo)
                actual += c;
            salida << actual;
            actual.clear();
            grupo = false;
            continue;
        } else if (!angulo && !grupo && c == u',') {
            salida << actual;
            actual.clear();
            continue;
        }
        actual += c;
    }
    // The last piece is always added, even when empty. Callers skip blank pieces.
    salida << actual;
    return salida;
}

// The piece without its comments, and whether quotes, comments and brackets are balanced in it. The
// positions of '<', '>' and ':' outside quotes are returned so the shape can be checked.
struct Forma
{
    QString sinComentarios;
    QList<qsizetype> abre, cierra, dosPuntos;
    bool equilibrada = true;
};

Forma forma(const QString& trozo)
{
    Forma f;
    bool comillas = false;
    int comentario = 0;
    for (qsizetype i = 0; i < trozo.size(); ++i) {
        const QChar c = trozo.at(i);
        if (comentario > 0) {
            // Inside a comment a backslash skips the next character, and nested parentheses are
            // counted. Nothing of the comment is kept.
            if (c == u'\\')
                ++i;
            else if (c == u'(')
                ++comentario;
            else if (c == u')')
                --comentario;
            continue;
        }
        if (comillas) {
            f.sinComentarios += c;
            if (c == u'\\' && i + 1 < trozo.size())
                f.sinComentarios += trozo.at(++i);
            else if (c == u'"')
                comillas = false;
            continue;
        }
        if (c == u'(') {
            comentario = 1;
            // A comment becomes one space, so "a(x)@b.es" turns into "a @b.es", which then fails
            // the address pattern.
            f.sinComentarios += u' ';
            continue;
        }
        if (c == u')') {
            // A ')' outside any comment has no opener, so the piece is unbalanced.
            f.equilibrada = false;
            continue;
        }
        if (c == u'"')
            comillas = true;
        else if (c == u'<')
            f.abre << f.sinComentarios.size();
        else if (c == u'>')
            f.cierra << f.sinComentarios.size();
        else if (c == u':')
            f.dosPuntos << f.sinComentarios.size();
        f.sinComentarios += c;
    }
    if (comillas || comentario > 0)
        f.equilibrada = false;
    return f;
}

// The bare address a mailbox piece names, or empty when its shape is not "address" or "name <address>".
QString direccionDeTrozo(const QString& trozo)
{
    const Forma f = forma(trozo);
    // Any ':' outside quotes marks a group or stray text, never a single mailbox.
    if (!f.equilibrada || !f.dosPuntos.isEmpty())
        return {};
    if (f.abre.isEmpty() && f.cierra.isEmpty()) {
        const QString d = f.sinComentarios.trimmed();
        return direccionCorrecta(d) ? d : QString();
    }
    if (f.abre.size() != 1 || f.cierra.size() != 1 || f.cierra.first() < f.abre.first())
        return {};
    // Only spaces may follow the '>'. Text after it refuses the piece.
    if (!f.sinComentarios.mid(f.cierra.first() + 1).trimmed().isEmpty())
        return {};
    const QString d = f.sinComentarios.mid(f.abre.first() + 1, f.cierra.first() - f.abre.first() - 1).trimmed();
    return direccionCorrecta(d) ? d : QString();
}

// Strict compliance, and addresses without a domain refused. The caller frees the options.
GMimeParserOptions* opcionesEstrictas()
{
    GMimeParserOptions* o = g_mime_parser_options_new();
    g_mime_parser_options_set_address_compliance_mode(o, GMIME_RFC_COMPLIANCE_STRICT);
    g_mime_parser_options_set_allow_addresses_without_domain(o, FALSE);
    return o;
}

// Adds the mailboxes of a parsed GMime list; false when it holds anything but mailboxes (and, at the top,
// one group of mailboxes) or when GMime read a different address than the one the piece shows.
bool anadirBuzones(InternetAddressList* lista, const QStringList& esperadas, QList<Buzon>& salida, bool enGrupo)
{
    // Groups are followed one level down. A group inside a group is refused through enGrupo.
    for (int i = 0; i < internet_address_list_length(lista); ++i) {
        InternetAddress* a = internet_address_list_get_address(lista, i);
        if (INTERNET_ADDRESS_IS_GROUP(a)) {
            if (enGrupo ||
                !anadirBuzones(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(a)), esperadas, salida, true))
                return false;
            continue;
        }
        if (!INTERNET_ADDRESS_IS_MAILBOX(a))
            return false;
        const QString direccion = QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a)));
        // GMime's reading must be one of the addresses found by direccionDeTrozo. A difference
        // between the two parsers refuses the piece.
        if (!esperadas.contains(direccion))
            return false;
        const char* nombre = internet_address_get_name(a);
        // The display name is collapsed to single spaces, and left empty when GMime found none.
        salida << Buzon{nombre ? QString::fromUtf8(nombre).simplified() : QString(), direccion};
    }
    return true;
}

// One piece of the field: a mailbox or a group of mailboxes. Empty `error` on success.
bool analizarTrozo(const QString& trozo, QList<Buzon>& salida)
{
    QStringList esperadas;
    const Forma f = forma(trozo);
    if (!f.equilibrada)
        return false;
    const bool esGrupo = !f.dosPuntos.isEmpty() && (f.abre.isEmpty() || f.dosPuntos.first() < f.abre.first());
    if (esGrupo) {
        const QString s = f.sinComentarios.trimmed();
        // A group must end with ';' and hold exactly one ':'.
        if (!s.endsWith(u';') || f.dosPuntos.size() != 1)
            return false;
        const QString miembros = s.mid(f.dosPuntos.first() + 1).chopped(1);
        qsizetype cuantos = 0;
        for (const QString& m : trozos(miembros)) {
            if (m.trimmed().isEmpty())
                continue;
            const QString d = direccionDeTrozo(m);
            if (d.isEmpty())
                return false;
            esperadas << d;
            ++cuantos;
        }
        if (cuantos == 0)
            return true; // an empty group names nobody
    } else {
        const QString d = direccionDeTrozo(trozo);
        if (d.isEmpty())
            return false;
        esperadas << d;
    }
    // Both parsers must agree. The expected addresses come from the checks above; GMime must then
    // read the whole piece as one entry, whose mailboxes all appear among them.
    GMimeParserOptions* opciones = opcionesEstrictas();
    Ref<InternetAddressList> lista(internet_address_list_parse(opciones, trozo.toUtf8().constData()));
    // The options are freed right after parsing. The list stays owned by its Ref.
    g_mime_parser_options_free(opciones);
    if (!lista.get() || internet_address_list_length(lista.get()) != 1)
        return false;
    QList<Buzon> leidos;
    // The count check catches GMime reading fewer or more mailboxes than the piece showed.
    if (!anadirBuzones(lista.get(), esperadas, leidos, false) || leidos.size() != esperadas.size())
        return false;
    salida << leidos;
    return true;
}

GMimePart* parteTexto(const QString& texto)
{
    // Built from a stream labelled UTF-8: set_text would pick ISO-8859-1 for Spanish text.
    QString lf = texto;
    // CRLF is handled first, then a lone CR, so "a\r\nb\rc" becomes "a\nb\nc".
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QByteArray utf8 = lf.toUtf8();
    GMimeTextPart* parte = g_mime_text_part_new_with_subtype("plain");
    Ref<GMimeStream> flujo(g_mime_stream_mem_new_with_buffer(utf8.constData(), size_t(utf8.size())));
    Ref<GMimeDataWrapper> datos(g_mime_data_wrapper_new_with_stream(flujo.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(GMIME_PART(parte), datos.get());
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(parte), "charset", "utf-8");
    // Quoted-printable carries the UTF-8 bytes of accented letters in 7-bit form and keeps plain
    // ASCII readable.
    g_mime_part_set_content_encoding(GMIME_PART(parte), GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
    return GMIME_PART(parte);
}

GMimePart* parteAnexo(const QString& nombre, const QByteArray& bytes)
{
    // Only a ".pdf" ending, in any case, chooses application/pdf. Any other name is sent as
    // octet-stream.
    const bool pdf = nombre.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
    GMimePart* parte = g_mime_part_new_with_type("application", pdf ? "pdf" : "octet-stream");
    Ref<GMimeStream> flujo(g_mime_stream_mem_new_with_buffer(bytes.constData(), size_t(bytes.size())));
    Ref<GMimeDataWrapper> datos(g_mime_data_wrapper_new_with_stream(flujo.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(parte, datos.get());
    g_mime_object_set_disposition(GMIME_OBJECT(parte), "attachment");
    g_mime_part_set_filename(parte, nombre.toUtf8().constData());
    // Base64 keeps the binary bytes intact through servers that accept only 7-bit text.
    g_mime_part_set_content_encoding(parte, GMIME_CONTENT_ENCODING_BASE64);
    return parte;
}

} // namespace

QStringList ListaDirecciones::direcciones() const
{
    // The addresses in parse order, without display names.
    QStringList d;
    for (const Buzon& b : buzones)
        d << b.direccion;
    return d;
}

ListaDirecciones analizarDirecciones(const QString& lista)
{
    usarGMime();
    ListaDirecciones r;
    // GMime reads past line breaks and stray characters; a field holding any is refused whole.
    if (tieneInvisibles(lista)) {
        // The whole field is the error, because no single piece is to blame.
        r.error = lista;
        return r;
    }
    for (const QString& trozo : trozos(lista)) {
        if (trozo.trimmed().isEmpty())
            continue;
        // The first bad piece stops the parse. The mailboxes found so far are dropped, and the
        // trimmed piece becomes the error. A blank field gives no mailboxes and no error.
        if (!analizarTrozo(trozo, r.buzones)) {
            r.buzones.clear();
            r.error = trozo.trimmed();
            return r;
        }
    }
    return r;
}

QString textoVisible(const QString& texto)
{
    QString salida;
    salida.reserve(texto.size());
    for (const char32_t c : texto.toUcs4()) {
        if (c == u'\n')
            salida += QStringLiteral("\\n");
        else if (c == u'\r')
            salida += QStringLiteral("\\r");
        else if (c == u'\t')
            salida += QStringLiteral("\\t");
        else if (esInvisible(c))
            salida += QStringLiteral("\\u") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
        else
            salida += QString::fromUcs4(&c, 1);
    }
    return salida;
}

MensajeCompuesto componerCorreo(const CuentaCorreo& cuenta, const MensajeCorreo& mensaje)
{
    usarGMime();
    MensajeCompuesto c;
    const ListaDirecciones de = analizarDirecciones(cuenta.direccionEnvio);
    // The sender field must give exactly one mailbox. The failure detail is that field when it
    // does not, otherwise the sender name that held invisible characters.
    if (!de.valida() || de.buzones.size() != 1 || tieneInvisibles(cuenta.nombreEnvio)) {
        c.fallo = fallo(FalloCorreo::RemitenteNoValido,
                        !de.valida() || de.buzones.size() != 1 ? cuenta.direccionEnvio : cuenta.nombreEnvio);
        return c;
    }
    const ListaDirecciones para = analizarDirecciones(mensaje.destinatarios);
    if (!para.valida()) {
        c.fallo = fallo(FalloCorreo::DireccionNoValida, para.error);
        return c;
    }
    // A blank recipients field parses as valid with no mailboxes, so that case is told apart here.
    if (para.buzones.isEmpty()) {
        c.fallo = fallo(FalloCorreo::SinDestinatario);
        return c;
    }
    QByteArray anexo;
    if (!mensaje.adjunto.isEmpty()) {
        // Bytes already in memory take precedence over reading the file. The path still names the
        // attachment.
        if (mensaje.datosAdjunto) {
            anexo = *mensaje.datosAdjunto;
        } else {
            QFile f(mensaje.adjunto);
            if (!f.open(QIODevice::ReadOnly)) {
                c.fallo = fallo(FalloCorreo::SinAnexo, f.errorString());
                return c;
            }
            anexo = f.readAll();
        }
    }
    const Buzon remitente = de.buzones.first();
    // A sender name set on the account wins, collapsed to single spaces. Otherwise the name
    // written in the address field itself is used.
    const QString nombreRemitente =
        cuenta.nombreEnvio.trimmed().isEmpty() ? remitente.nombre : cuenta.nombreEnvio.simplified();
    c.remitente = remitente.direccion;
    c.destinos = para.direcciones();

    Ref<GMimeMessage> m(g_mime_message_new(TRUE));
    g_mime_message_add_mailbox(m.get(), GMIME_ADDRESS_TYPE_FROM, nombreRemitente.toUtf8().constData(),
                               remitente.direccion.toUtf8().constData());
    for (const Buzon& b : para.buzones) {
        const QByteArray nombre = b.nombre.toUtf8();
        // An empty name is passed as null, so the header holds the bare address.
        g_mime_message_add_mailbox(m.get(), GMIME_ADDRESS_TYPE_TO, nombre.isEmpty() ? nullptr : nombre.constData(),
                                   b.direccion.toUtf8().constData());
    }
    // simplified turns line breaks and runs of whitespace into single spaces, so the subject stays
    // on one header line.
    g_mime_message_set_subject(m.get(), mensaje.asunto.simplified().toUtf8().constData(), "utf-8");
    GDateTime* ahora = g_date_time_new_now_local();
    g_mime_message_set_date(m.get(), ahora);
    g_date_time_unref(ahora);
    // The text after the first '@' of the sender address is given to GMime as the domain of the
    // generated id.
    char* id = g_mime_utils_generate_message_id(remitente.direccion.section(u'@', 1).toUtf8().constData());
    g_mime_message_set_message_id(m.get(), id);
    // The stored id is wrapped in angle brackets, the form it takes in the Message-ID header.
    c.messageId = QStringLiteral("<") + QString::fromUtf8(id) + QStringLiteral(">");
    // The id string was allocated by GMime and is released with g_free once copied.
    g_free(id);
    g_mime_object_set_header(GMIME_OBJECT(m.get()), "X-Mailer", "Quorvel", nullptr);

    Ref<GMimePart> texto(parteTexto(mensaje.texto));
    // Without an attachment the text part is the whole body. With one, a multipart/mixed holds the
    // text first, then the file.
    if (mensaje.adjunto.isEmpty()) {
        g_mime_message_set_mime_part(m.get(), GMIME_OBJECT(texto.get()));
    } else {
        Ref<GMimeMultipart> mixta(g_mime_multipart_new_with_subtype("mixed"));
        Ref<GMimePart> fichero(parteAnexo(QFileInfo(mensaje.adjunto).fileName(), anexo));
        g_mime_multipart_add(mixta.get(), GMIME_OBJECT(texto.get()));
        g_mime_multipart_add(mixta.get(), GMIME_OBJECT(fichero.get()));
        g_mime_message_set_mime_part(m.get(), GMIME_OBJECT(mixta.get()));
    }

    // The options are cloned from GMime's defaults. DOS newlines give the CRLF line ends SMTP
    // uses.
    GMimeFormatOptions* formato = g_mime_format_options_clone(nullptr);
    g_mime_format_options_set_newline_format(formato, GMIME_NEWLINE_FORMAT_DOS);
    Ref<GMimeStream> salida(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(GMIME_OBJECT(m.get()), formato, salida.get());
    g_mime_format_options_free(formato);
    const GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(salida.get()));
    // The bytes are copied into the QByteArray before the stream's Ref releases the stream at
    // return.
    c.datos = QByteArray(reinterpret_cast<const char*>(bytes->data), qsizetype(bytes->len));
    return c;
}
