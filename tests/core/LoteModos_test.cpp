// SPDX-License-Identifier: GPL-3.0-or-later
// What every mode of the batch tool shares: its help, the refusal of an unknown option and a database that is
// not there or is not one, the same way whichever mode is asked for.
#include "shell/ModosLote.h"
#include "support/TempDir.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// The shortest arguments each mode of the table accepts, in the table's order.
const QList<QStringList> kArgumentosMinimos = {
    {QStringLiteral("--plan-festivos"), QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--mes"),
     QStringLiteral("201905")},
    {QStringLiteral("--importar"), QStringLiteral("clientes.csv")},
    {QStringLiteral("--festivos-oficiales"), QStringLiteral("--comunidad"), QStringLiteral("MD"),
     QStringLiteral("--anio"), QStringLiteral("2027")},
    {QStringLiteral("--enviar")},
    {QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--mes"), QStringLiteral("201905")},
};

class LoteModosTest : public ::testing::TestWithParam<int>
{
protected:
    int lote(const QStringList& args)
    {
        salida.clear();
        errores.clear();
        QTextStream out(&salida);
        QTextStream err(&errores);
        return ejecutarLote(args, dir.file(QStringLiteral("Quorvel.abs")), out, err);
    }
    const lote::Modo& modo() const { return modos.at(size_t(GetParam())); }
    QStringList minimos() const { return kArgumentosMinimos.at(GetParam()); }

    TempDir dir;
    std::vector<lote::Modo> modos = modosLote();
    QString salida;
    QString errores;
};

TEST(LoteModos, EveryModeHasItsArgumentsHereAndTheGeneralHelpListsThemAll)
{
    const std::vector<lote::Modo> modos = modosLote();
    ASSERT_EQ(modos.size(), size_t(kArgumentosMinimos.size())) << "a new mode needs its line in kArgumentosMinimos";
    QString salida;
    QString errores;
    QTextStream out(&salida);
    QTextStream err(&errores);
    EXPECT_EQ(ejecutarLote({QStringLiteral("--help")}, QStringLiteral("no-existe.abs"), out, err), 0);
    EXPECT_TRUE(salida.startsWith(QStringLiteral("Uso: quorvel-lote (--empresa ID | --centro CÓDIGO)")));
    for (const lote::Modo& m : modos)
        EXPECT_TRUE(salida.contains(m.elegir ? m.uso : m.ayuda)) << m.pista.toStdString();
    EXPECT_TRUE(errores.isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("no-existe.abs")));
}

TEST_P(LoteModosTest, HelpUnknownOptionAndMissingOrForeignDatabaseAlike)
{
    // The arguments pick this mode and no other.
    for (int i = 0; i < int(modos.size()); ++i) {
        if (modos.at(size_t(i)).elegir) {
            EXPECT_EQ(modos.at(size_t(i)).elegir(minimos()), i == GetParam()) << "mode " << i;
        }
    }

    EXPECT_EQ(lote(minimos() << QStringLiteral("--help")), 0);
    // A mode without a run of its own (--enviar alone) answers with the general help, which holds its lines.
    EXPECT_TRUE(salida.contains(modo().ayuda));
    EXPECT_TRUE(errores.isEmpty());

    EXPECT_EQ(lote(minimos() << QStringLiteral("--inventada")), 2);
    EXPECT_EQ(errores, modo().desconocida.arg(QStringLiteral("inventada")) + u'\n' + modo().pista + u'\n');
    EXPECT_TRUE(modo().pista.startsWith(QStringLiteral("Use ")) &&
                modo().pista.endsWith(QStringLiteral("--help para ver las opciones.")));

    // A batch never creates a database: a mistyped name would leave an empty one that has no company.
    const QString nueva = dir.file(QStringLiteral("nueva.abs"));
    EXPECT_EQ(lote(minimos() << QStringLiteral("--base") << nueva), 3);
    EXPECT_EQ(errores, QStringLiteral("No existe la base de datos %1.\n").arg(nueva));
    EXPECT_TRUE(salida.isEmpty());
    EXPECT_FALSE(QFile::exists(nueva));

    EXPECT_EQ(lote(minimos() << QStringLiteral("--base=")), 2);
    EXPECT_TRUE(errores.startsWith(QStringLiteral("Falta el valor de --base.\n")));

    QFile ajeno(dir.file(QStringLiteral("ajeno.abs")));
    ASSERT_TRUE(ajeno.open(QIODevice::WriteOnly));
    ajeno.write(QByteArray(4096, 'z'));
    ajeno.close();
    EXPECT_EQ(lote(minimos() << QStringLiteral("--base") << ajeno.fileName()), 3);
    EXPECT_TRUE(errores.startsWith(QStringLiteral("No se puede abrir la base de datos %1: ").arg(ajeno.fileName())))
        << errores.toStdString();
    EXPECT_EQ(ajeno.size(), 4096);
}

INSTANTIATE_TEST_SUITE_P(CadaModo, LoteModosTest, ::testing::Range(0, int(kArgumentosMinimos.size())));

} // namespace
