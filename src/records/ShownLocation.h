// A records location as messages, logs and JSON documents may show it: a PostgreSQL
// connection string without its password.
#pragma once

#include <string>

namespace velmar::records {

// The location with the password of a PostgreSQL connection string (postgresql://user:PW@host/db,
// a "password=PW" query parameter, or password=PW in key=value form) replaced by "****";
// anything else as it is.
std::string shownLocation(const std::string& location);

// A text that may quote the location or a piece of it (libpq's errors quote the URI, or a
// token it could not decode): the location as shownLocation shows it, and every other
// occurrence of its password, as written or decoded, replaced by "****".
std::string withoutPassword(std::string text, const std::string& location);

}  // namespace velmar::records
