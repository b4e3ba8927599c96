// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Schema.h"
#include "data/TMD.h"
#include "store/Database.h"
#include "store/Espanol.h"
#include "support/ServidorPostgres.h"
#include "support/TempDir.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The SQL texts written in the program's sources: each QStringLiteral whose text starts a statement, joined
// with the literals and the Spanish collation's name added to it with +. Texts finished by .arg() or built in
// pieces fail to prepare on both engines and are not counted.
QStringList sentenciasDelPrograma()
{
    QStringList sentencias;
    static const QRegularExpression literal(QStringLiteral(R"re(^\s*"((?:[^"\\]|\\.)*)")re"));
    static const QRegularExpression inicio(QStringLiteral("^(SELECT|INSERT|UPDATE|DELETE|WITH)\\b"));
    QDirIterator it(QStringLiteral(QUORVEL_FUENTES), {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        // The store's own statements are each engine's by design.
        if (ruta.contains(QLatin1String("/store/")))
            continue;
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString texto = QString::fromUtf8(f.readAll());
        qsizetype pos = 0;
        const QString llamada = QStringLiteral("QStringLiteral(");
        while ((pos = texto.indexOf(llamada, pos)) >= 0) {
            QString sql;
            qsizetype p = pos + llamada.size();
            for (;;) {
                // Adjacent literals inside one call.
                for (;;) {
                    const auto m = literal.match(texto.mid(p, 4000));
                    if (!m.hasMatch())
                        break;
                    sql += m.captured(1)
                               .replace(QStringLiteral("\\\""), QStringLiteral("\""))
                               .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
                    p += m.capturedLength(0);
                }
                // ") + store::kColacionEspanol + QStringLiteral(" goes on with the collation's name.
                static const QRegularExpression sigue(
                    QStringLiteral(R"re(^\)\s*\+\s*(?:store::)?kColacionEspanol\s*\+\s*QStringLiteral\()re"));
                const auto m = sigue.match(texto.mid(p, 200));
                if (!m.hasMatch())
                    break;
                sql += store::kColacionEspanol;
                p += m.capturedLength(0);
            }
            pos = p;
            if (inicio.match(sql).hasMatch() && sql.trimmed().size() > 12 &&
                !sql.contains(QRegularExpression(QStringLiteral("%\\d"))))
                sentencias << sql;
        }
    }
    sentencias.removeDuplicates();
    return sentencias;
}

bool prepara(store::Database& db, const QString& sql, QString& error)
{
    try {
        db.prepare(sql).comprobar();
        return true;
    } catch (const store::StoreError& e) {
        error = e.original();
        return false;
    }
}

// A statement of the program that one engine accepts and the other refuses fails here, before any user meets it.
TEST(SentenciasMotores, EveryStatementOfTheProgramPreparesOnBothEnginesOrOnNeither)
{
    const QStringList sentencias = sentenciasDelPrograma();
    // The program's own statements, not a handful: a broken collector would pass everything.
    ASSERT_GT(sentencias.size(), 90);
    TempDir dir;
    TMD fichero(dir.file(QStringLiteral("Quorvel.abs")));
    TMD servidor(servidor_postgres::nuevaBase());
    for (TMD* md : {&fichero, &servidor}) {
        schema::usarTablaPropia(md->Quorvel(), QStringLiteral("Listado"));
        schema::usarTablaPropia(md->Quorvel(), QStringLiteral("PlanFestivos"));
    }
    int ambos = 0;
    for (const QString& sql : sentencias) {
        QString errorFichero, errorServidor;
        const bool enFichero = prepara(fichero.Quorvel(), sql, errorFichero);
        const bool enServidor = prepara(servidor.Quorvel(), sql, errorServidor);
        EXPECT_EQ(enFichero, enServidor) << sql.toStdString() << "\n  fichero: " << errorFichero.toStdString()
                                         << "\n  servidor: " << errorServidor.toStdString();
        ambos += enFichero && enServidor;
    }
    EXPECT_GT(ambos, 80);
}

} // namespace
