/*
 * Loads and stores a seat's state as a file, following symbolic links first. Both public functions
 * resolve the path to its final target, then read and parse that target or replace it atomically;
 * writing to the path itself would replace the link. Parsing and formatting are left to the seat
 * state functions.
 */
#include "driver/sim/SeatFileIo.h"

#include "common/Messages.h"
#include "common/Punctuation.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace velmar::sim {

namespace {
// One MiB, the size limit handed to readWholeFile.
constexpr std::size_t kMaxSeatFile = 1 << 20;

// Returns false in every case, so that a caller can report and fail in one statement; error may be
// null.
bool refuse(const std::string& path, const std::string& cause, std::string* error)
{
    if (error)
        *error = msg::kSimSeatFileRefused + path + punct::kColon + cause;
    return false;
}

// The file that path names: path itself, or the final target of a link. False for a link
// that leads nowhere or in a loop.
bool resolve(const std::string& path, std::string& target, bool& exists, std::string* error)
{
    struct stat info {};
    // lstat looks at the link itself; stat would report a dangling link as a missing file.
    exists = ::lstat(path.c_str(), &info) == 0;
    target = path;
    if (!exists) {
        // Only ENOENT counts as missing. Another error, such as a denied folder, must not pass for
        // an empty seat.
        if (errno == ENOENT)
            return true;
        return refuse(path, std::strerror(errno), error);
    }
    if (!S_ISLNK(info.st_mode))
        return true;
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved))
        return refuse(path, msg::kSimSeatDanglingLink + punct::kOpenParen + std::strerror(errno) + punct::kCloseParen,
                      error);
    target = resolved;
    return true;
}
}  // namespace

SeatFileRead readSeatFile(const std::string& path, SeatState& state, std::string* error)
{
    std::string target;
    bool exists = false;
    if (!resolve(path, target, exists, error))
        return SeatFileRead::Refused;
    if (!exists)
        return SeatFileRead::Missing;
    std::string text, cause;
    if (!readWholeFile(target, kMaxSeatFile, text, &cause) || !parseSeatState(text, state, &cause)) {
        refuse(path, cause, error);
        return SeatFileRead::Refused;
    }
    return SeatFileRead::Loaded;
}

bool writeSeatFile(const std::string& path, const SeatState& state, int seat, Durability durability, std::string* error)
{
    std::string target;
    bool exists = false;
    if (!resolve(path, target, exists, error))
        return false;
    return writeFileAtomically(target, formatSeatState(state, seat), error, durability);
}

}  // namespace velmar::sim
