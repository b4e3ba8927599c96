// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/TablaConsulta.h"
#include "data/TMD.h"
#include "store/Database.h"
#include "support/Fixture.h"
#include "support/InteraccionGuion.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The master data screens on a database of their own temporary folder, with the scripted interaction.
class MaestrosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a fresh database file inside its own temporary folder.
        m_md = std::make_unique<TMD>(m_dir.file(QStringLiteral("Quorvel.abs")));
        // Both flags are set after construction and before any editor is created.
        m_md->Multiempresa = true;
        m_md->Calenxcentros = true;
    }

    // Valid only after SetUp has created m_md.
    store::Database& db() { return m_md->Quorvel(); }

    // Runs `accion` on the next modal window of class T as soon as it is shown; a window that never comes
    // fails the test instead of hanging it.
    template <typename T> static void alAbrirse(std::function<void(T*)> accion)
    {
        // Kept on the heap without a parent because alAbrirse returns long before the timer fires;
        // the lambda owns both until it frees them.
        auto* reloj = new QTimer;
        auto* tiempo = new QElapsedTimer;
        tiempo->start();
        // Polls every 5 ms.
        reloj->setInterval(5);
        QObject::connect(reloj, &QTimer::timeout, [reloj, tiempo, accion] {
            // A modal window of another class does not match and is left to the timeout.
            auto* ventana = qobject_cast<T*>(QApplication::activeModalWidget());
            if (ventana && ventana->isVisible()) {
                // Stopped before accion runs: accion may start a nested event loop, in which this
                // timer would otherwise fire again.
                reloj->stop();
                // deleteLater, because the timer is still emitting the signal that runs this
                // lambda.
                reloj->deleteLater();
                delete tiempo;
                accion(ventana);
            } else if (tiempo->elapsed() > 10000) {
                reloj->stop();
                reloj->deleteLater();
                delete tiempo;
                ADD_FAILURE() << "no window " << T::staticMetaObject.className();
                // Closing whatever modal window is up lets the code waiting on it return, so the
                // test ends instead of hanging.
                if (QWidget* otra = QApplication::activeModalWidget())
                    otra->close();
            }
        });
        reloj->start();
    }

    template <typename T> static T* hijo(QWidget* ventana, const char* nombre)
    {
        // On a missing control the failure is recorded and null is returned; the test keeps
        // running.
        T* c = ventana->findChild<T*>(QString::fromLatin1(nombre));
        if (!c)
            ADD_FAILURE() << "no control " << nombre;
        return c;
    }
    static void pulsar(QWidget* ventana, const char* nombre)
    {
        QTest::mouseClick(hijo<QAbstractButton>(ventana, nombre), Qt::LeftButton);
    }
    // Types text key by key into an edit, accented letters included.
    static void escribir(QWidget* ventana, const char* nombre, const QString& texto)
    {
        auto* campo = hijo<QLineEdit>(ventana, nombre);
        // Focus and select-all make the typed keys replace the old contents.
        campo->setFocus();
        campo->selectAll();
        if (texto.isEmpty())
            QTest::keyClick(campo, Qt::Key_Delete);
        for (const QChar c : texto)
            QTest::sendKeyEvent(QTest::Click, campo, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
    static QString texto(QWidget* ventana, const char* nombre) { return hijo<QLineEdit>(ventana, nombre)->text(); }

    static TablaConsulta* modelo(QWidget* ventana, const char* rejilla)
    {
        // Null if the grid's model is not a TablaConsulta.
        return qobject_cast<TablaConsulta*>(hijo<QTableView>(ventana, rejilla)->model());
    }
    // One column of a grid, top to bottom, as shown.
    static QStringList columna(QWidget* ventana, const char* rejilla, const QString& campo)
    {
        TablaConsulta* m = modelo(ventana, rejilla);
        QStringList valores;
        for (int f = 0; f < m->rowCount(); ++f)
            valores << m->valor(f, campo).toString();
        return valores;
    }
    static void elegirFila(QWidget* ventana, const char* rejilla, int fila)
    {
        auto* vista = hijo<QTableView>(ventana, rejilla);
        // Selects the row at its column 0.
        vista->setCurrentIndex(vista->model()->index(fila, 0));
    }
    static void dobleClic(QWidget* ventana, const char* rejilla, int fila, int columnaVista)
    {
        auto* vista = hijo<QTableView>(ventana, rejilla);
        const QModelIndex celda = vista->model()->index(fila, columnaVista);
        // Scrolled into view first so that visualRect gives a point on screen; a single click
        // selects the cell before the double click.
        vista->scrollTo(celda);
        const QPoint punto = vista->visualRect(celda).center();
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseDClick(vista->viewport(), Qt::LeftButton, {}, punto);
    }

    // Rows of a one-column query, as text.
    QStringList valores(const QString& sql)
    {
        store::Statement st = db().prepare(sql);
        QStringList out;
        // step() yields one row per call and is false once the rows run out.
        while (st.step()) {
            QStringList campos;
            for (int c = 0; c < st.columnCount(); ++c)
                campos << st.text(c);
            // Several columns are joined with '|', for example a row (1, ANA) becomes "1|ANA".
            out << campos.join(QLatin1Char('|'));
        }
        return out;
    }

    // Declared before m_md, so it is destroyed after it: the database is closed before its folder
    // is removed.
    TempDir m_dir;
    std::unique_ptr<TMD> m_md;
    InteraccionGuion m_guion;
};
