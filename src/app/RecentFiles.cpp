/*
 * Keeps the list newest first under the numbered keys File1 to File4. add() works on a list in
 * memory and stores nothing; the caller has to pass its result to save().
 */
#include "app/RecentFiles.h"

#include <QSettings>

namespace RecentFiles {

static constexpr char kGroup[] = "Recent File List";

QStringList load()
{
    QSettings settings;
    settings.beginGroup(QString::fromLatin1(kGroup));
    QStringList files;
    for (int i = 1; i <= kMaxEntries; ++i) {
        const QString path = settings.value(QStringLiteral("File%1").arg(i)).toString();
        // Missing keys read as empty and are skipped, so File1 and File3 alone load as a list of
        // two.
        if (!path.isEmpty())
            files << path;
    }
    return files;
}

void save(const QStringList& files)
{
    QSettings settings;
    settings.beginGroup(QString::fromLatin1(kGroup));
    for (int i = 1; i <= kMaxEntries; ++i) {
        // Keys count from 1, the list from 0. Two files fill File1 and File2, and File3 and File4
        // are removed; otherwise old entries would return at the next load.
        if (i <= files.size())
            settings.setValue(QStringLiteral("File%1").arg(i), files[i - 1]);
        else
            settings.remove(QStringLiteral("File%1").arg(i));
    }
}

QStringList add(const QStringList& files, const QString& path)
{
    QStringList result{path};
    for (const QString& file : files) {
        // Adding C to A, B, C, D gives C, A, B, D; adding E gives E, A, B, C and drops D.
        if (file != path && result.size() < kMaxEntries)
            result << file;
    }
    return result;
}

}  // namespace RecentFiles
