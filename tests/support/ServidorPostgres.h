// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/TempDir.h"

#include <QString>
#include <gtest/gtest.h>

// The two engines a base can live on; the core suites run on both.
enum class Motor { Fichero, Servidor };

// A PostgreSQL server of the test program's own: data folder and Unix socket in a temporary folder, no TCP
// port, stopped when the program ends. Started at the first use; a server that cannot start fails the test
// that needed it with the reason.
namespace servidor_postgres {

// The address of a new, empty database on the server, for one test.
QString nuevaBase();
// Stops the server at once, as a crash or a power cut would (for the lost-connection tests), and starts it
// again when `volver` is true.
void detener(bool volver);
// The address of a database that does not exist, and one of the server's socket folder with a wrong user.
QString direccion(const QString& base, const QString& usuario = QStringLiteral("postgres"));

} // namespace servidor_postgres

// A trigger named falla that makes the store fail as a full disk would, at `momento` ("BEFORE DELETE") on
// `tabla`, for the rows where `cuando` holds (empty: every row); and the statement that removes it.
QString disparadorQueFalla(bool servidor, const QString& momento, const QString& tabla, const QString& cuando = {});
QString quitarDisparador(bool servidor, const QString& tabla);

// A test run once per engine: base() names the test's own base, a file in its folder or a database on the
// server.
class PruebaMotores : public ::testing::TestWithParam<Motor>
{
protected:
    QString base(const QString& fichero = QStringLiteral("Quorvel.abs"));
    bool enServidor() const { return GetParam() == Motor::Servidor; }
    TempDir dir;
};

std::string nombreMotor(const ::testing::TestParamInfo<Motor>& info);

#define QUORVEL_EN_LOS_DOS_MOTORES(Suite)                                                                              \
    INSTANTIATE_TEST_SUITE_P(Motores, Suite, ::testing::Values(Motor::Fichero, Motor::Servidor), nombreMotor)
