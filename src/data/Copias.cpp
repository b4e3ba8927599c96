// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Copias.h"

#include "data/Schema.h"
#include "store/Copia.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace copias {

namespace {

// Used both to name new copies and to parse names in listar. It must keep the 8+6 digit shape that
// listar's pattern expects.
const QString kFormatoNombre = QStringLiteral("yyyyMMdd-HHmmss");
const QString kSufijoPrevia = QStringLiteral("_antes-de-restaurar");
const QString kSufijoDanada = QStringLiteral("_danada");
// A restore in progress in another copy is short; a start waits this long for it.
constexpr int kEsperaBloqueoMs = 15000;

// Diaria copies carry no suffix. The return after the switch covers a value outside the enum.
QString sufijo(Clase clase)
{
    switch (clase) {
    case Clase::Diaria:
        return {};
    case Clase::Previa:
        return kSufijoPrevia;
    case Clase::Danada:
        return kSufijoDanada;
    }
    return {};
}

// Only the last extension is cut off: "a.b.abs" gives "a.b".
QString raiz(const QString& base)
{
    return QFileInfo(base).completeBaseName();
}

// "Quorvel_20261211-093000.abs"; a second copy within the same second gets "-2" and so on.
QString nombreNuevo(const QString& carpeta, const QString& base, const QDateTime& ahora, Clase clase)
{
    // The counter goes before the class suffix, as in
    // "Quorvel_20261211-093000-2_antes-de-restaurar.abs". That is the order listar's pattern
    // accepts: an optional "-n", then an optional suffix.
    const QString inicio = raiz(base) + QLatin1Char('_') + ahora.toString(kFormatoNombre);
    const QString extension = QLatin1Char('.') + QFileInfo(base).suffix();
    QString ruta = QDir(carpeta).filePath(inicio + sufijo(clase) + extension);
    // Only the final name is checked for existence, not its ".parcial" companion.
    for (int n = 2; QFileInfo::exists(ruta); ++n)
        ruta = QDir(carpeta).filePath(inicio + QStringLiteral("-%1").arg(n) + sufijo(clase) + extension);
    return ruta;
}

void crearCarpeta(const QString& carpeta)
{
    if (!QDir().mkpath(carpeta))
        throw ErrorCopia(QStringLiteral("No se puede crear la carpeta de copias %1.").arg(carpeta));
}

// Moves a file, also to another disk; false when it could not.
bool mover(const QString& desde, const QString& hasta)
{
    // A rename can fail across file systems, so the file is copied and then removed. QFile::copy
    // refuses an existing target. If the copy succeeds but the remove fails, it returns false with
    // the file in both places.
    if (QFile::rename(desde, hasta))
        return true;
    return QFile::copy(desde, hasta) && QFile::remove(desde);
}

} // namespace

// Any value that is not a PostgreSQL URL (compared without regard to case) counts as a file path.
bool esFichero(const QString& base)
{
    return !base.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) &&
           !base.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

// With base "/datos/q.abs": an empty setting gives "/datos/Copias", " sub/x " gives
// "/datos/sub/x", and an absolute setting is kept and cleaned.
QString carpeta(const QString& base, const QString& ajuste)
{
    const QDir junto = QFileInfo(base).absoluteDir();
    if (ajuste.trimmed().isEmpty())
        return junto.filePath(QStringLiteral("Copias"));
    return QDir::cleanPath(junto.absoluteFilePath(ajuste.trimmed()));
}

QString carpeta(store::Database& db, const QString& base)
{
    QString ajuste;
    // Any StoreError, such as a missing RutaCopias column, leaves the setting empty, which means
    // the default folder.
    try {
        store::Statement st = db.prepare(QStringLiteral("SELECT \"RutaCopias\" FROM constantes"));
        if (st.step())
            ajuste = st.text(0);
    } catch (const store::StoreError&) {
        // A file older than the setting, or one that cannot be read: the default folder.
    }
    return carpeta(base, ajuste);
}

// Opens a connection of its own just to read the setting. A file that fails to open falls back to
// the default folder.
QString carpetaDe(const QString& base)
{
    try {
        store::Database db(base);
        db.open();
        return carpeta(db, base);
    } catch (const store::StoreError&) {
        return carpeta(base, QString());
    }
}

QList<Copia> listar(const QString& carpeta, const QString& base)
{
    // Group 1 is the timestamp and group 2 the class suffix. Because of the "$" after the
    // extension, ".parcial" files never match, so a copy is listed only once it has passed its
    // check.
    const QRegularExpression patron(QStringLiteral("^%1_(\\d{8}-\\d{6})(?:-\\d+)?(%2|%3)?\\.%4$")
                                        .arg(QRegularExpression::escape(raiz(base)), kSufijoPrevia, kSufijoDanada,
                                             QRegularExpression::escape(QFileInfo(base).suffix())));
    QList<Copia> copias;
    const QFileInfoList ficheros = QDir(carpeta).entryInfoList(QDir::Files);
    for (const QFileInfo& f : ficheros) {
        const QRegularExpressionMatch m = patron.match(f.fileName());
        // Damaged files are left out of the listing, so the rotation in sobrantes never counts or
        // deletes them.
        if (!m.hasMatch() || m.captured(2) == kSufijoDanada)
            continue;
        // A name with impossible digits, such as month 13, matches the pattern but gives an
        // invalid date, and is skipped.
        const QDateTime fecha = QDateTime::fromString(m.captured(1), kFormatoNombre);
        if (!fecha.isValid())
            continue;
        copias.append({f.absoluteFilePath(), fecha, m.captured(2).isEmpty() ? Clase::Diaria : Clase::Previa, f.size()});
    }
    // Sorted newest first. Ties within the same second fall back to the path in descending order,
    // so the order is always the same.
    std::sort(copias.begin(), copias.end(),
              [](const Copia& a, const Copia& b) { return a.fecha != b.fecha ? a.fecha > b.fecha : a.ruta > b.ruta; });
    return copias;
}

// Keeps the newest kPrevias Previa copies, whatever their date. Only Diaria copies count toward
// the day and month rules. For example, with hoy 2026-12-11, mesHoy is 24323, so months 24312
// (2026-01) through 24323 (2026-12) qualify, while 2025-12 (24311) does not.
QStringList sobrantes(const QList<Copia>& copias, QDate hoy)
{
    // `copias` newest first: the first of a day is its newest, the last of a month its oldest.
    QSet<QString> guardar;
    QList<QDate> dias;
    QHash<int, QString> masAntiguaDelMes;
    const int mesHoy = hoy.year() * 12 + hoy.month() - 1;
    int previas = 0;
    for (const Copia& c : copias) {
        if (c.clase == Clase::Previa) {
            if (previas++ < kPrevias)
                guardar.insert(c.ruta);
            continue;
        }
        const QDate dia = c.fecha.date();
        // Once kDias distinct days are taken, older days add nothing, even where the day itself is
        // new.
        if (!dias.contains(dia) && dias.size() < kDias) {
            dias.append(dia);
            guardar.insert(c.ruta);
        }
        const int mes = dia.year() * 12 + dia.month() - 1;
        // Each later (older) copy of the same month overwrites the entry, so the month's oldest
        // copy is what stays. Copies dated after this month are never kept by this rule.
        if (mes <= mesHoy && mes > mesHoy - kMeses)
            masAntiguaDelMes.insert(mes, c.ruta);
    }
    for (const QString& ruta : std::as_const(masAntiguaDelMes))
        guardar.insert(ruta);
    QStringList borrar;
    // Everything not kept is returned in the input order, including Previa copies beyond kPrevias.
    for (const Copia& c : copias) {
        if (!guardar.contains(c.ruta))
            borrar << c.ruta;
    }
    return borrar;
}

QString fechaTexto(const Copia& copia)
{
    return copia.fecha.toString(QStringLiteral("dd/MM/yyyy 'a las' HH:mm"));
}

QString textoDanada(const QString& base, const QString& problemas, const std::optional<Copia>& ultima,
                    const QString& carpeta, const QString& nota)
{
    // The message has three parts: what the check found, then the optional note, then either the
    // last good copy or the folder that has none.
    QString texto =
        QStringLiteral("La base de datos %1 está dañada:\n%2\n\n").arg(QDir::toNativeSeparators(base), problemas);
    if (!nota.isEmpty())
        texto += nota + QStringLiteral("\n\n");
    if (ultima)
        texto += QStringLiteral("La última copia buena es la del %1:\n%2")
                     .arg(fechaTexto(*ultima), QDir::toNativeSeparators(ultima->ruta));
    else
        texto += QStringLiteral("No hay ninguna copia buena en %1.").arg(QDir::toNativeSeparators(carpeta));
    return texto;
}

// The note is fixed here because this error is raised before anything is written to the file.
BaseDanada::BaseDanada(const QString& base, const QString& problemas, std::optional<Copia> ultima,
                       const QString& carpeta)
    : store::StoreError(
          textoDanada(base, problemas, ultima, carpeta, QStringLiteral("No se ha escrito nada en ella."))),
      m_problemas(problemas), m_ultima(std::move(ultima)), m_carpeta(carpeta)
{
}

// Creates the folder, picks a free name, copies to "<name>.parcial", and checks that copy unless
// it is Danada. Only then does it rename the copy to its final name. On any failure the partial
// file is removed and ErrorCopia is thrown.
Copia hacer(store::Database& db, const QString& base, const QString& carpeta, const QDateTime& ahora, Clase clase)
{
    crearCarpeta(carpeta);
    const QString ruta = nombreNuevo(carpeta, base, ahora, clase);
    // Under a name the listing ignores until it has passed the check.
    const QString parcial = ruta + QStringLiteral(".parcial");
    try {
        store::copiarBase(db, parcial);
    } catch (const store::StoreError& e) {
        throw ErrorCopia(QStringLiteral("No se ha podido hacer la copia de la base de datos en %1:\n%2")
                             .arg(QDir::toNativeSeparators(carpeta), e.message()));
    }
    // A damaged file kept aside is kept as it is: the check would only say what is already known.
    const QString fallo = clase == Clase::Danada ? QString() : store::comprobarFichero(parcial);
    // QFile::rename fails if the target already exists, for example when another process took the
    // name after nombreNuevo checked it.
    if (!fallo.isEmpty() || !QFile::rename(parcial, ruta)) {
        QFile::remove(parcial);
        throw ErrorCopia(
            QStringLiteral("La copia de la base de datos no ha pasado la comprobación y se ha borrado:\n%1")
                .arg(fallo.isEmpty() ? QStringLiteral("no se pudo renombrar %1").arg(parcial) : fallo));
    }
    // The size is read after the rename, from the file under its final name.
    return {ruta, ahora, clase, QFileInfo(ruta).size()};
}

void rotar(const QString& carpeta, const QString& base, QDate hoy)
{
    // Files that cannot be removed are left behind with no error, and are tried again at the next
    // rotation.
    for (const QString& ruta : sobrantes(listar(carpeta, base), hoy))
        QFile::remove(ruta);
}

std::optional<Copia> diaria(store::Database& db, const QString& base, const QString& carpeta, const QDateTime& ahora)
{
    // A Diaria copy of the same date already in the folder means no copy is made today. Previa
    // copies do not count toward this.
    for (const Copia& c : listar(carpeta, base)) {
        if (c.clase == Clase::Diaria && c.fecha.date() == ahora.date())
            return std::nullopt;
    }
    Copia nueva = hacer(db, base, carpeta, ahora);
    // Only once the new copy has passed its check does an old one go.
    rotar(carpeta, base, ahora.date());
    return nueva;
}

std::optional<Copia> ultimaBuena(const QString& carpeta, const QString& base)
{
    // Checks the copies newest first and stops at the first that passes, so a damaged newest copy
    // costs one extra full check.
    for (const Copia& c : listar(carpeta, base)) {
        if (store::comprobarFichero(c.ruta).isEmpty())
            return c;
    }
    return std::nullopt;
}

// Opens each copy on its own connection. A table that cannot be counted is skipped, but a copy
// that cannot be opened at all gives an empty list.
QList<QPair<QString, qint64>> filasPorTabla(const QString& ruta)
{
    QList<QPair<QString, qint64>> filas;
    try {
        store::Database db(ruta);
        db.open();
        for (const schema::Table& t : schema::tables()) {
            // The work tables belong to a run, not to the data.
            if (t.name == QStringLiteral("Listado") || t.name == QStringLiteral("PlanFestivos"))
                continue;
            try {
                store::Statement st = db.prepare(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(t.name));
                if (st.step())
                    filas.append({t.name, st.integer(0)});
            } catch (const store::StoreError&) {
                // A copy made before the table existed.
            }
        }
    } catch (const store::StoreError&) {
        filas.clear();
    }
    return filas;
}

Bloqueo::Bloqueo(const QString& base) : m_ruta(QFileInfo(base).absoluteFilePath() + QStringLiteral("-uso")) {}

Bloqueo::~Bloqueo()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The file is opened once and its descriptor reused. LOCK_NB makes flock return at once. A second
// flock on the same descriptor changes the lock's mode instead of stacking a new lock. A failure
// to open the file throws rather than returning false.
bool Bloqueo::tomar(int modo)
{
    if (m_fd < 0)
        m_fd = ::open(QFile::encodeName(m_ruta).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0)
        throw ErrorCopia(QStringLiteral("No se puede abrir el fichero de uso %1: %2")
                             .arg(m_ruta, QString::fromLocal8Bit(std::strerror(errno))));
    return ::flock(m_fd, modo | LOCK_NB) == 0;
}

// The unwritable-folder shortcut applies only before the file has ever been opened. After that, it
// polls every 50 ms, about 300 tries, and throws StoreError once 15000 ms have passed.
void Bloqueo::compartir()
{
    // A folder where the program cannot write has no restores either: no lock is needed there.
    if (m_fd < 0 && !QFileInfo(QFileInfo(m_ruta).absolutePath()).isWritable())
        return;
    for (int esperado = 0; !tomar(LOCK_SH); esperado += 50) {
        if (esperado >= kEsperaBloqueoMs)
            throw store::StoreError(QStringLiteral("Otra copia de Quorvel está restaurando la base de datos; "
                                                   "vuelva a intentarlo dentro de unos momentos."));
        QThread::msleep(50);
    }
}

bool Bloqueo::exclusivo()
{
    return tomar(LOCK_EX);
}

// Only unlocks. The descriptor stays open, so a later compartir or exclusivo reuses it.
void Bloqueo::soltar()
{
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_UN);
}

namespace {

const QString kOcupada = QStringLiteral("No se puede restaurar la copia: otra copia de Quorvel tiene abierta la base "
                                        "de datos %1. Ciérrela y vuelva a intentarlo.");

void comprobarCopia(const QString& copia)
{
    const QString fallo = store::comprobarFichero(copia);
    if (!fallo.isEmpty())
        throw ErrorCopia(QStringLiteral("La copia %1 no se puede restaurar porque no está en buen estado:\n%2")
                             .arg(QDir::toNativeSeparators(copia), fallo));
}

// The current file kept aside: a sound one as a copy that undoes the restore, a damaged one as it is.
Copia apartar(store::Database& db, const QString& base, const QString& carpeta, const QDateTime& ahora)
{
    // A sound file goes aside as Previa, so restoring it undoes this restore. A file that fails
    // comprobarBase goes aside as Danada, which hacer does not check again.
    const bool sana = store::comprobarBase(db, false).isEmpty();
    return hacer(db, base, carpeta, ahora, sana ? Clase::Previa : Clase::Danada);
}

} // namespace

// Order: exclusive lock, check of the copy, folder, then setting the current file aside. The copy
// is put in place last. The connection opened here is closed at the end of its block, before the
// file is replaced.
Copia restaurarFichero(const QString& base, const QString& carpeta, const QString& copia, const QDateTime& ahora)
{
    Bloqueo bloqueo(base);
    if (!bloqueo.exclusivo())
        throw BaseOcupada(kOcupada.arg(QDir::toNativeSeparators(base)));
    comprobarCopia(copia);
    crearCarpeta(carpeta);
    Copia aparte;
    bool abierta = false;
    if (QFileInfo::exists(base)) {
        try {
            store::Database db(base);
            db.open();
            abierta = true;
            aparte = apartar(db, base, carpeta, ahora);
        } catch (const store::StoreError&) {
            // A file that opened but could not be set aside stops the restore. Only a file that
            // does not open at all is moved aside whole.
            if (abierta)
                throw;
        }
        if (!abierta) {
            // Not even a database any more: the file itself goes aside, with its journal, untouched.
            aparte = {nombreNuevo(carpeta, base, ahora, Clase::Danada), ahora, Clase::Danada, QFileInfo(base).size()};
            if (!mover(base, aparte.ruta))
                throw ErrorCopia(QStringLiteral("No se puede apartar la base de datos dañada %1 a %2.")
                                     .arg(QDir::toNativeSeparators(base), QDir::toNativeSeparators(aparte.ruta)));
        }
    }
    const QString diario = base + QStringLiteral("-journal");
    // When the base was set aside, its journal follows it under the aside name.
    if (QFileInfo::exists(diario))
        mover(diario, (aparte.ruta.isEmpty() ? base : aparte.ruta) + QStringLiteral("-journal"));
    // The copy is written beside the file and then takes its name in one step, so the file is never half there.
    const QString nueva = base + QStringLiteral(".restaurando");
    // A leftover ".restaurando" from an earlier failed attempt is removed first, since QFile::copy
    // will not overwrite it.
    QFile::remove(nueva);
    std::error_code error;
    // std::filesystem::rename replaces an existing target, which QFile::rename does not. The comma
    // expression runs the rename and then tests its error code.
    if (!QFile::copy(copia, nueva) ||
        (std::filesystem::rename(QFile::encodeName(nueva).toStdString(), QFile::encodeName(base).toStdString(), error),
         error)) {
        QFile::remove(nueva);
        throw ErrorCopia(QStringLiteral("No se ha podido poner la copia %1 en lugar de %2.")
                             .arg(QDir::toNativeSeparators(copia), QDir::toNativeSeparators(base)));
    }
    // Returns an empty Copia when there was no file at `base` to set aside.
    return aparte;
}

// The shared lock must be dropped first, or this process's own lock would block the exclusive one.
// Devolver is declared before `bloqueo`, so it is destroyed after it, and the exclusive lock is
// gone before the shared one is taken again.
Copia restaurarAbierta(store::Database& db, Bloqueo& propio, const QString& base, const QString& carpeta,
                       const QString& copia, const QDateTime& ahora)
{
    comprobarCopia(copia);
    // Our own shared lock is given up for the attempt and taken again however it ends, after the exclusive one
    // (declared later, so released first).
    propio.soltar();
    struct Devolver
    {
        Bloqueo& b;
        ~Devolver()
        {
            // The exception is swallowed because a destructor that throws during unwinding would
            // end the program.
            try {
                b.compartir();
            } catch (const std::exception&) {
                // Only another restore could hold it now; this copy goes on without.
            }
        }
    } devolver{propio};
    Bloqueo bloqueo(base);
    if (!bloqueo.exclusivo())
        throw BaseOcupada(kOcupada.arg(QDir::toNativeSeparators(base)));
    // The current file is set aside through the same connection before the copy is written over
    // it. If volcarCopia then fails, that aside copy remains.
    const Copia aparte = apartar(db, base, carpeta, ahora);
    try {
        store::volcarCopia(copia, db);
    } catch (const store::StoreError& e) {
        throw ErrorCopia(QStringLiteral("No se ha podido restaurar la copia %1:\n%2")
                             .arg(QDir::toNativeSeparators(copia), e.message()));
    }
    return aparte;
}

} // namespace copias
