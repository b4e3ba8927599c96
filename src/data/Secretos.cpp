// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Secretos.h"

#include <QByteArray>
#include <QString>
#include <cstring>
#include <sys/prctl.h>

void protegerSecretos()
{
    // The function-local static runs prctl once, at the first call, even when several threads make
    // that call together. Later calls do nothing.
    static const bool hecho = [] {
        prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
        return true;
    }();
    (void)hecho;
}

void borrarSecreto(QString& valor)
{
    // A shared buffer is not detached, so its other holders keep their characters. explicit_bzero
    // writes even though the value is cleared right after.
    if (!valor.isEmpty() && valor.isDetached())
        explicit_bzero(valor.data(), size_t(valor.size()) * sizeof(QChar));
    valor.clear();
}

void borrarSecreto(QByteArray& valor)
{
    if (!valor.isEmpty() && valor.isDetached())
        explicit_bzero(valor.data(), size_t(valor.size()));
    valor.clear();
}
