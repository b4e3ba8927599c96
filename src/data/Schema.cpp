// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Schema.h"

#include "data/Constantes.h"
#include "store/Database.h"

namespace schema {

namespace {

// The auto-numbered key. ddl writes this column with the store's ColumnaId text instead of the
// INTEGER type.
Field id()
{
    return {QStringLiteral("id"), QStringLiteral("INTEGER"), 0, true};
}
Field integer(const char* name)
{
    return {QString::fromLatin1(name), QStringLiteral("INTEGER")};
}
// A width above 0 makes ddl add a cut for this column to the table's width trigger.
Field text(const char* name, int width = 0)
{
    return {QString::fromLatin1(name), QStringLiteral("TEXT"), width};
}

// A table or column added here reaches only files created from now on. Existing files get it
// through a step in kPasos, as envios and ficheros do.
std::vector<Table> buildTables()
{
    std::vector<Table> t;
    t.push_back({QStringLiteral("empresas"), {id(), text("nomempresa"), text("cif"), text("ccc")}, {}});
    // Each index is {name, column list[, unique]}. ddl prefixes the name with the table's, so this
    // codcentro index is created as "centros_codcentro".
    t.push_back({QStringLiteral("centros"),
                 {id(), text("codcentro", 10), text("codcentro2", 10), text("nomcentro", 25), integer("idempresa"),
                  text("email", 80), text("domicilio", 35), text("poblacion", 35), text("cp", 5), text("telefono", 20),
                  text("calendario", 20), integer("sabados"), integer("domingos"), integer("festivos")},
                 {{QStringLiteral("codcentro"), QStringLiteral("codcentro")},
                  {QStringLiteral("idempresa"), QStringLiteral("idempresa")}}});
    t.push_back({QStringLiteral("trabajadores"),
                 {id(), text("nomtrabajador", 100), text("nif", 20), text("nss", 20), text("telef", 20),
                  text("tipojornada", 2), text("email", 20), text("alias", 30), text("contrato", 30), text("falta"),
                  text("fbaja"), text("observaciones"), text("centros", 25)},
                 {}});
    // The unique trabcentro index allows one row per worker and centre code.
    t.push_back({QStringLiteral("ubicatrabajador"),
                 {integer("idtrabajador"), text("codcentro", 10)},
                 {{QStringLiteral("trabcentro"), QStringLiteral("idtrabajador, codcentro"), true},
                  {QStringLiteral("codcentro"), QStringLiteral("codcentro")}}});
    // The capital C is stored as written. tabla() compares names without case, so "calendarios"
    // still finds it.
    t.push_back({QStringLiteral("Calendarios"), {id(), text("descripcion"), text("comunidad")}, {}});
    // The unique index on fecha allows one row per date.
    t.push_back({QStringLiteral("calendar"),
                 {text("fecha"), text("codreduc", 20)},
                 {{QStringLiteral("fecha"), QStringLiteral("fecha"), true}}});
    // Unique on (fecha, num), so a date may appear once for each num.
    t.push_back({QStringLiteral("calendar2"),
                 {integer("num"), text("fecha"), text("codreduc", 20)},
                 {{QStringLiteral("fecha"), QStringLiteral("fecha, num"), true}}});
    // The single settings row, with no id column. Names with a hyphen or mixed case, such as
    // e-host or E-OK, need double quotes in SQL. ddl adds them through quoted(), and the INSERT in
    // createDatabase writes them by hand.
    t.push_back({QStringLiteral("constantes"),
                 {integer("empresa"),
                  integer("sabados"),
                  integer("domingos"),
                  integer("festivos"),
                  integer("autocentros"),
                  integer("diasemana"),
                  integer("todostrabajadores"),
                  integer("todoscentros"),
                  integer("impresora"),
                  integer("generarPDF"),
                  integer("Multiempresa"),
                  integer("Calenxcentros"),
                  integer("VerHoras"),
                  integer("E-OK"),
                  text("RutaPDF"),
                  text("e-nombreenvio"),
                  text("e-direccionenvio"),
                  text("e-host"),
                  text("e-puerto"),
                  text("e-usuario"),
                  text("e-password"),
                  text("e-certificado"),
                  integer("e-conexiones"),
                  text("RutaCopias")},
                 {}});
    // Listado and PlanFestivos are the work tables usarTablaPropia copies per connection. The
    // tables created here keep their shape.
    t.push_back({QStringLiteral("Listado"),
                 {integer("idempresa"), integer("idcentro"), integer("idcalendario"), text("e_nombre"), text("e_nif"),
                  text("e_ccc"), text("e_nomcentro"), text("t_nombre"), text("t_nif"), text("t_nss"),
                  text("t_tipojornada"), text("t_contrato"), text("mes", 6)},
                 {{QStringLiteral("mes"), QStringLiteral("mes")}}});
    Table plan{QStringLiteral("PlanFestivos"),
               {text("codcentro"), text("nomcentro"), text("calendario")},
               {{QStringLiteral("CODCENTRO"), QStringLiteral("codcentro")}}};
    // One one-character text column per day, D01 to D31. arg(d, 2, 10, '0') pads 7 to "07".
    for (int d = 1; d <= 31; ++d)
        plan.fields.push_back({QStringLiteral("D%1").arg(d, 2, 10, QLatin1Char('0')), QStringLiteral("TEXT"), 1});
    t.push_back(plan);
    // One row per message attempt: what went where and when, and whether the server took it.
    t.push_back({QStringLiteral("envios"),
                 {id(), text("codcentro", 10), integer("idcentro"), text("fichero"), integer("tamano"), text("sha256"),
                  text("messageid"), text("destinatarios"), text("fecha"), text("resultado"), integer("aceptado")},
                 {{QStringLiteral("sha256"), QStringLiteral("sha256")},
                  {QStringLiteral("codcentro"), QStringLiteral("codcentro")}}});
    // One row per PDF a run wrote: the centre it is for, found again by the file's bytes when mailed.
    t.push_back({QStringLiteral("ficheros"),
                 {id(), text("fichero"), text("sha256"), integer("idcentro"), text("fecha")},
                 {{QStringLiteral("sha256"), QStringLiteral("sha256")}}});
    return t;
}

// Double quotes let names such as e-conexiones or RutaCopias be used as identifiers as they stand.
QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

const std::vector<Table>& tables()
{
    // Built once, on first use. The function-local static makes that build run once even across
    // threads.
    static const std::vector<Table> all = buildTables();
    return all;
}

const Table& tabla(const QString& name)
{
    for (const Table& t : tables()) {
        // The first table in tables() order whose name matches without regard to case is returned.
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    }
    throw store::StoreError(QStringLiteral("no such table: %1").arg(name));
}

QStringList ddl(store::Database& db, const Table& table)
{
    QStringList out;
    QStringList columns;
    QStringList cuts;
    // Set once any field is the auto id. Tables without one get the store's extra order column
    // below.
    bool conId = false;
    for (const Field& f : table.fields) {
        conId = conId || f.autoId;
        // No space is added before the ColumnaId text, so that text supplies its own separator
        // from the name.
        columns << (f.autoId ? quoted(f.name) + db.sentencia(store::Sentencia::ColumnaId)
                             : quoted(f.name) + QLatin1Char(' ') + f.type);
        if (f.width > 0)
            cuts << db.sentencia(store::Sentencia::RecorteCampo).arg(quoted(f.name)).arg(f.width);
    }
    const QString orden = db.sentencia(store::Sentencia::ColumnaOrden);
    // For example, calendar has no id and gets the ColumnaOrden text when the store gives one.
    // centros has an id and does not.
    if (!conId && !orden.isEmpty())
        columns << orden;
    out << QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table.name), columns.join(QStringLiteral(", ")));
    // Index names are database-wide, so the table name goes in front of the window's name.
    for (const Index& index : table.indexes) {
        // Example: the unique fecha index of calendar2 becomes CREATE UNIQUE INDEX
        // "calendar2_fecha" ON "calendar2" (fecha, num).
        out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
                        quoted(table.name + QLatin1Char('_') + index.name), quoted(table.name), index.fields);
    }
    // A text longer than its field's width is cut when stored, whoever stores it.
    if (!cuts.isEmpty()) {
        // One trigger per table holds all its cuts, joined with the store's separator. It is named
        // after the table plus "_ancho", e.g. centros_ancho.
        out << db.sentencia(store::Sentencia::RecorteTabla)
                   .arg(table.name + QStringLiteral("_ancho"), quoted(table.name),
                        cuts.join(db.sentencia(store::Sentencia::RecorteSeparador)));
    }
    return out;
}

QStringList ddl(store::Database& db)
{
    QStringList out;
    // When the store provides a functions text, it goes first in the list, before any table.
    const QString funciones = db.sentencia(store::Sentencia::Funciones);
    if (!funciones.isEmpty())
        out << funciones;
    for (const Table& table : tables())
        out << ddl(db, table);
    return out;
}

// Unlike ddl, this writes every field with its plain type and adds no width cuts or triggers. The
// order column is added whenever the store gives one.
void usarTablaPropia(store::Database& db, const QString& tabla)
{
    const Table& t = schema::tabla(tabla);
    QStringList columns;
    for (const Field& f : t.fields)
        columns << quoted(f.name) + QLatin1Char(' ') + f.type;
    const QString orden = db.sentencia(store::Sentencia::ColumnaOrden);
    if (!orden.isEmpty())
        columns << orden;
    // IF NOT EXISTS makes a repeated call on the same connection leave the existing copy and its
    // rows alone. All statements are joined with ';' and run in one exec call.
    QString sql = QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (%2);")
                      .arg(quoted(t.name), columns.join(QStringLiteral(", ")));
    // Index names take the table-name prefix, as in ddl, and use the store's IndiceTemporal text
    // instead of CREATE INDEX.
    for (const Index& index : t.indexes)
        sql += db.sentencia(store::Sentencia::IndiceTemporal)
                   .arg(quoted(t.name + QLatin1Char('_') + index.name), quoted(t.name), index.fields) +
               QLatin1Char(';');
    db.exec(sql);
}

namespace {

bool existeTabla(store::Database& db, const QString& nombre)
{
    // The table name is bound as parameter 1. Any returned row means the table exists.
    store::Statement st = db.prepare(db.sentencia(store::Sentencia::ExisteTabla));
    st.bind(1, nombre);
    return st.step();
}

bool existeCampo(store::Database& db, const QString& tablaNombre, const QString& campo)
{
    // The table name is quoted into the statement text, not bound. Column 1 of each returned row
    // is compared with the field name without regard to case.
    store::Statement st = db.prepare(db.sentencia(store::Sentencia::CamposTabla).arg(quoted(tablaNombre)));
    while (st.step()) {
        if (st.text(1).compare(campo, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Version 2: the register of sent mail and the account's own authority file. Older copies of the program
// read the settings by name and never touch the new table, so they keep working on the file.
void pasoEnvios(store::Database& db)
{
    // The table and the settings column are checked separately, so a file holding only one of them
    // gets the other.
    if (!existeTabla(db, QStringLiteral("envios"))) {
        for (const QString& statement : ddl(db, tabla(QStringLiteral("envios"))))
            db.exec(statement);
    }
    if (!existeCampo(db, QStringLiteral("constantes"), QStringLiteral("e-certificado")))
        db.exec(QStringLiteral("ALTER TABLE constantes ADD COLUMN \"e-certificado\" TEXT"));
}

// Version 3: Calendarios.comunidad, empty for the calendars an older release made.
void pasoComunidad(store::Database& db)
{
    if (!existeCampo(db, QStringLiteral("Calendarios"), QStringLiteral("comunidad")))
        db.exec(QStringLiteral("ALTER TABLE \"Calendarios\" ADD COLUMN \"comunidad\" TEXT"));
}

// Version 4: the register of written PDF files.
void pasoFicheros(store::Database& db)
{
    if (!existeTabla(db, QStringLiteral("ficheros"))) {
        for (const QString& statement : ddl(db, tabla(QStringLiteral("ficheros"))))
            db.exec(statement);
    }
}

// Version 5: how many messages go out at once. Existing rows get the default; older copies never read it.
void pasoConexiones(store::Database& db)
{
    // The DEFAULT clause gives rows already present kConexionesDefecto instead of NULL.
    if (!existeCampo(db, QStringLiteral("constantes"), QStringLiteral("e-conexiones")))
        db.exec(QStringLiteral("ALTER TABLE constantes ADD COLUMN \"e-conexiones\" INTEGER DEFAULT %1")
                    .arg(kConexionesDefecto));
}

// Version 6: constantes.RutaCopias, the copies folder; empty means "Copias" beside the file.
void pasoCopias(store::Database& db)
{
    if (!existeCampo(db, QStringLiteral("constantes"), QStringLiteral("RutaCopias")))
        db.exec(QStringLiteral("ALTER TABLE constantes ADD COLUMN \"RutaCopias\" TEXT DEFAULT ''"));
}

// Pairs the schema version a step reaches with the function that brings a file to it.
struct Paso
{
    int version;
    void (*aplicar)(store::Database&);
};

// In version order. Each step checks what is there before it adds it, so it is harmless on a file that has
// it already and steps can be renumbered.
const Paso kPasos[] = {
    {2, &pasoEnvios}, {3, &pasoComunidad}, {4, &pasoFicheros}, {5, &pasoConexiones}, {6, &pasoCopias}};

} // namespace

void actualizar(store::Database& db)
{
    db.comprobarVersion(kVersion);
    // A quick check without a transaction, for the common case of a file that is already current.
    if (db.userVersion() >= kVersion)
        return;
    store::Transaction tx(db);
    const int actual = db.userVersion(); // another copy may have done it meanwhile
    if (actual >= kVersion)
        return;
    // Example: a file at version 3 runs only steps 4, 5 and 6. All of them run inside the one
    // transaction, which is committed only after the last.
    for (const Paso& paso : kPasos) {
        if (paso.version > actual) {
            paso.aplicar(db);
            // The version is raised after each step, so inside the transaction it always matches
            // the steps already applied.
            db.setUserVersion(paso.version);
        }
    }
    tx.commit();
}

void createDatabase(store::Database& db, const QString& rutaPdf)
{
    db.create();
    store::Transaction tx(db);
    if (db.userVersion() != 0)
        return; // another copy created it first
    // Order matters: ddl creates constantes before the settings row is inserted, and the version
    // is set last.
    for (const QString& statement : ddl(db))
        db.exec(statement);
    // The one settings row. RutaPDF comes from the argument and e-conexiones takes the default.
    // The other named texts start empty and the flags take the listed 0 and 1 values.
    // e-certificado is not named, so it starts NULL.
    db.prepare(QStringLiteral(
                   "INSERT INTO constantes (empresa, sabados, domingos, festivos, autocentros, diasemana, "
                   "todostrabajadores, todoscentros, impresora, generarPDF, Multiempresa, Calenxcentros, VerHoras, "
                   "\"E-OK\", RutaPDF, \"e-nombreenvio\", \"e-direccionenvio\", \"e-host\", \"e-puerto\", "
                   "\"e-usuario\", \"e-password\", \"e-conexiones\", \"RutaCopias\") VALUES (0, 1, 1, 1, 0, 1, 1, 0, "
                   "0, 1, 1, 0, 1, "
                   "0, ?, '', '', '', '', '', '', ?, '')"))
        .bind(1, rutaPdf)
        .bind(2, kConexionesDefecto)
        .run();
    // ddl already wrote every column of the current schema, so the file starts at kVersion and no
    // step will run on it.
    db.setUserVersion(kVersion);
    tx.commit();
}

} // namespace schema
