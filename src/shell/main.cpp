// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/TMD.h"
#include "sheets/TFormPral.h"
#include "shell/Arranque.h"
#include "shell/TraduccionQt.h"

#include <QApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Names the user's data folder (~/.local/share/Quorvel) for both programs alike.
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
    // The result is ignored: without the translation files Qt keeps its English texts and start-up
    // goes on.
    cargarTraduccionQt(app);
    QString base;
    QTextStream salida(stdout);
    QTextStream errores(stderr);
    // A non-negative `fin` ends the program with that code before any base is opened; a negative
    // one goes on to the window, with `base` possibly filled.
    if (const int fin = leerArgumentosVentana(app.arguments().mid(1), base, salida, errores); fin >= 0)
        return fin;
    // An empty `base` falls back to the default data path.
    TMD md(base.isEmpty() ? TMD::rutaPorDefecto() : base);
    const std::unique_ptr<TFormPral> ventana = crearVentanaPrincipal(md);
    // No window means start-up failed; the program exits with code 1.
    if (!ventana)
        return 1;
    ventana->show();
    return app.exec();
}
