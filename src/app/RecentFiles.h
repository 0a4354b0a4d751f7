// The recent-file list of four entries, kept in the profile settings.
#pragma once

#include <QString>
#include <QStringList>

namespace RecentFiles {

inline constexpr int kMaxEntries = 4;

QStringList load();
void save(const QStringList& files);
// The list with path first, without duplicates, at most four entries.
QStringList add(const QStringList& files, const QString& path);

}  // namespace RecentFiles
