// The document: it holds nothing. Opening a file reads nothing and succeeds when the file
// can be opened; saving writes an empty file.
#pragma once

#include <QObject>
#include <QString>

class CVelmarReaderDoc : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void onNewDocument();
    bool onOpenDocument(const QString& path);
    bool onSaveDocument(const QString& path);

    const QString& pathName() const { return m_path; }

private:
    QString m_path;
};
