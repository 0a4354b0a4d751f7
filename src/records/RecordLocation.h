// Where records go unless told otherwise, and the name a station signs them with.
#pragma once

#include <optional>
#include <string>

namespace velmar::records {

// $XDG_DATA_HOME/velmarreader/records.sqlite, or ~/.local/share/... when XDG_DATA_HOME is
// not set (or not an absolute path); nothing when neither HOME nor XDG_DATA_HOME is usable.
// The window program and velmar share it.
std::optional<std::string> defaultRecordLocation();

// The configured name when there is one, else the host name.
std::string stationName(const std::optional<std::string>& configured);

}  // namespace velmar::records
