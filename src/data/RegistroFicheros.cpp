// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/RegistroFicheros.h"

#include "store/Database.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace ficheros {

// Hashes every byte as given. It is the fingerprint of anything that is not a PDF, and the last
// step of huella once the varying parts are cut out.
QString huellaExacta(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString huella(const QByteArray& bytes)
{
    // The "%PDF-" header is the only test for a PDF. Anything else, an empty array included, is
    // hashed whole.
    if (!bytes.startsWith("%PDF-"))
        return huellaExacta(bytes);
    // What Qt's writer varies between two writes of the same pages, and the offsets that would move if a
    // varying text changed its length. The pages themselves are untouched.
    static const QRegularExpression variable(
        QStringLiteral("/(CreationDate|ModDate) ?\\(D:[^)]*\\)|xmp:(CreateDate|ModifyDate|MetadataDate)=\"[^\"]*\"|"
                       "<xmp:(CreateDate|ModifyDate|MetadataDate)>[^<]*</xmp:\\3>|uuid:[0-9a-fA-F-]{36}|"
                       "/ID ?\\[ ?<[0-9a-fA-F]*> ?<[0-9a-fA-F]*> ?\\]|\nxref\n[0-9 fn\r\n]*|startxref\\s+[0-9]+"));
    // Latin-1 maps each byte to one character and back, so binary streams survive the round trip
    // unchanged while the pattern removes the matched spans. The shortened bytes are then hashed
    // as they are.
    const QByteArray fijo = QString::fromLatin1(bytes).remove(variable).toLatin1();
    return huellaExacta(fijo);
}

void anotar(store::Database& db, const QString& ruta, qint64 idcentro)
{
    QFile f(ruta);
    // When the file cannot be opened, nothing is noted and no error is reported.
    if (!f.open(QIODevice::ReadOnly))
        return;
    // Only the file name is kept, without its folder.
    const QString nombre = QFileInfo(ruta).fileName();
    const QString sha = huella(f.readAll());
    // The delete and the insert share one transaction, so readers see either the old row for this
    // centre and name or the new one.
    store::Transaction tx(db);
    db.prepare(QStringLiteral("DELETE FROM ficheros WHERE idcentro = ? AND fichero = ?"))
        .bindAll(idcentro, nombre)
        .run();
    db.prepare(QStringLiteral("INSERT INTO ficheros (fichero, sha256, idcentro, fecha) VALUES (?, ?, ?, ?)"))
        .bindAll(nombre, sha, idcentro, QDateTime::currentDateTime().toString(Qt::ISODate))
        .run();
    tx.commit();
}

std::optional<qint64> centroDe(store::Database& db, const QString& nombre, const QString& sha)
{
    // LIMIT 2 is enough to tell a single centre from several. DISTINCT keeps repeated rows of one
    // centre from counting as two.
    store::Statement st =
        db.prepare(QStringLiteral("SELECT DISTINCT idcentro FROM ficheros WHERE sha256 = ? AND fichero = ? LIMIT 2"));
    st.bindAll(sha, nombre);
    return st.unicoEntero();
}

} // namespace ficheros
