// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mail/Correo.h"

// What composing a message and sending it share; the message itself is composed by componerCorreo.
namespace correo {

// Sets GMime up once for the process, at the first use; it is shut down when the program ends.
void usarGMime();
// A result that did not go out for `f`.
ResultadoCorreo fallo(FalloCorreo f, const QString& detalle = {});
// Control characters, line and paragraph separators, bidirectional and zero-width marks: never in an address,
// a header or a log line.
bool esInvisible(char32_t c);
bool tieneInvisibles(const QString& texto);

} // namespace correo
