// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/TMD.h"

#include "data/Constantes.h"
#include "data/Schema.h"
#include "store/Copia.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

TMD::TMD(const QString& rutaBaseDatos)
    : m_ruta(rutaBaseDatos), m_db(std::make_unique<store::Database>(rutaBaseDatos)), m_bloqueo(rutaBaseDatos)
{
}

TMD::~TMD() = default;

QString TMD::rutaPorDefecto()
{
    return rutaPorDefecto(QCoreApplication::applicationDirPath(),
                          QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString TMD::rutaPorDefecto(const QString& carpetaPrograma, const QString& carpetaDatos)
{
    const QString fichero = QStringLiteral("Quorvel.abs");
    // The store writes its journal beside the file, so the folder, not only the file, must be writable.
    const QFileInfo programa(carpetaPrograma);
    if (programa.isDir() && programa.isWritable())
        return QDir(carpetaPrograma).filePath(fichero);
    QDir().mkpath(carpetaDatos);
    return QDir(carpetaDatos).filePath(fichero);
}

store::Database& TMD::Quorvel()
{
    if (m_abierta)
        return *m_db;
    const bool fichero = copias::esFichero(m_ruta);
    // Held while the file is open, so that a restore from another copy waits for this one to close.
    if (fichero)
        m_bloqueo.compartir();
    if (!m_db->vacia()) {
        try {
            m_db->open();
        } catch (const store::StoreError& e) {
            cerrar();
            // A file that is no database at all is only called damaged when there is a copy to put back.
            if (fichero && store::esFicheroDanado(e.codigo())) {
                const QString carpeta = copias::carpeta(m_ruta, QString());
                if (auto ultima = copias::ultimaBuena(carpeta, m_ruta))
                    throw copias::BaseDanada(m_ruta, e.message(), std::move(ultima), carpeta);
            }
            throw;
        }
        if (fichero) {
            // Before any write: a damaged file written to only gets worse.
            const QString problemas = store::comprobarBase(*m_db, false);
            if (!problemas.isEmpty()) {
                const QString carpeta = carpetaCopias();
                cerrar();
                throw copias::BaseDanada(m_ruta, problemas, copias::ultimaBuena(carpeta, m_ruta), carpeta);
            }
        }
        if (m_db->userVersion() < 1)
            m_db->rechazarAjena();
        if (fichero && copiaDiaria) {
            try {
                m_copiaDelDia = copias::diaria(*m_db, m_ruta, carpetaCopias(), ahora());
            } catch (const copias::ErrorCopia& e) {
                m_avisoCopia = e.message();
            }
        }
        schema::actualizar(*m_db);
    } else {
        // Relative, so that the file and its PDF folder can move together.
        schema::createDatabase(*m_db, kRutaPdfInicial);
    }
    m_abierta = true;
    return *m_db;
}

bool TMD::vacia()
{
    return !m_abierta && m_db->vacia();
}

void TMD::cerrar()
{
    m_db = std::make_unique<store::Database>(m_ruta);
    m_bloqueo.soltar();
}

QString TMD::carpetaCopias()
{
    return m_db->isOpen() ? copias::carpeta(*m_db, m_ruta) : copias::carpetaDe(m_ruta);
}

copias::Copia TMD::restaurar(const QString& copia)
{
    return copias::restaurarAbierta(Quorvel(), m_bloqueo, m_ruta, carpetaCopias(), copia, ahora());
}

bool TMD::caracteresValidos(const QString& text)
{
    for (const QChar c : text) {
        const bool ok = c == u'-' || c == u'.' || c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
                        (c >= u'a' && c <= u'z');
        if (!ok)
            return false;
    }
    return true;
}

bool TMD::emailValido(const QString& address)
{
    const qsizetype at = address.indexOf(u'@');
    if (at < 0)
        return false;
    if (address.contains(QStringLiteral("..")))
        return false;
    const QString local = address.left(at);
    const QString domain = address.mid(at + 1);
    if (domain.size() < 4 || !domain.contains(u'.') || domain.startsWith(u'.') || domain.endsWith(u'.') ||
        domain.at(domain.size() - 2) == u'.')
        return false;
    // A mail server refuses these before the message is sent, so the account test would fail anyway.
    if (local.isEmpty() || local.startsWith(u'.') || local.endsWith(u'.'))
        return false;
    for (const QString& etiqueta : domain.split(u'.')) {
        if (etiqueta.startsWith(u'-') || etiqueta.endsWith(u'-'))
            return false;
    }
    return caracteresValidos(local) && caracteresValidos(domain);
}
