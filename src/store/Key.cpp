// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/Key.h"

namespace store {

QByteArray databaseKey()
{
    return QByteArrayLiteral("Qv1902");
}

} // namespace store
