/*
 * The path is the document's whole state: it changes after a successful open or save, and a failed
 * one leaves the old path.
 */
#include "app/CVelmarReaderDoc.h"

#include <QFile>
#include <QSaveFile>

void CVelmarReaderDoc::onNewDocument()
{
    m_path.clear();
}

bool CVelmarReaderDoc::onOpenDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_path = path;
    return true;
}

bool CVelmarReaderDoc::onSaveDocument(const QString& path)
{
    QSaveFile file(path);
    // QSaveFile replaces the target at commit, so a failed save leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || !file.commit())
        return false;
    m_path = path;
    return true;
}
