// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Copias.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class TMD;

// "Copias de seguridad…": the copies of the file, newest first, with their date, size and rows per table; a
// copy made now, or one put back in place of the file after a confirmation.
class TFormCopias : public QDialog
{
    Q_OBJECT

public:
    explicit TFormCopias(TMD& md, QWidget* parent = nullptr);

    // A copy was restored: the caller reloads what it shows.
    bool restaurada() const { return m_restaurada; }

    // What follows the description of a damaged file when there is a good copy to put back.
    static QString preguntaDanada();
    // What the clerk is told after a restore; `aparte` is where the file as it was went.
    static QString textoRestaurada(const copias::Copia& copia, const copias::Copia& aparte);

private:
    void cargar();
    void BotCopiarClick();
    void BotRestaurarClick();

    TMD& m_md;
    QString m_carpeta;
    QList<copias::Copia> m_copias;
    QTableWidget* m_tabla;
    QLabel* m_labelCarpeta;
    QPushButton* m_botRestaurar;
    bool m_restaurada = false;
};
