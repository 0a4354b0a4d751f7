// Where records go unless told otherwise, how a location given is understood, and the name a
// station signs its records with.
#pragma once

#include <optional>
#include <string>

namespace velmar::records {

// $XDG_DATA_HOME/velmarreader/records.sqlite, or ~/.local/share/... when XDG_DATA_HOME is
// not set (or not an absolute path); nothing when neither HOME nor XDG_DATA_HOME is usable.
// The window program and velmar share it.
std::optional<std::string> defaultRecordLocation();

bool isPostgresLocation(const std::string& location);

// The SQLite file a location names, as SQLite is to be given it: a relative path gets "./"
// before it, so that SQLite reads neither a URI ("file:...") nor ":memory:" into it. Nothing
// for a PostgreSQL address. Throws RecordLocationError for an empty location and for one that
// looks like an address but is not postgresql:// or postgres:// (a mistyped scheme, any
// other scheme://): taken as a file name, it would start a new database beside the real one.
std::optional<std::string> sqliteFileOf(const std::string& location);

// The configured name when there is one, else the host name.
std::string stationName(const std::optional<std::string>& configured);

}  // namespace velmar::records
