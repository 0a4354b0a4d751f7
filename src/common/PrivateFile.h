// Reading a small file that holds a secret (master keys, a secure code): it must be a regular
// file of the current user that nobody else can read or write, and no larger than expected.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace velmar {

// Why a private file was refused, in the operator's language, without the path.
class PrivateFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole file. Refuses a symbolic link, a FIFO or other non-regular file, a file of another
// user or one that others may read or write, and one larger than maxBytes. The caller wipes the
// text once used; on a refusal nothing read is left behind.
std::string readPrivateFile(const std::string& path, std::size_t maxBytes);

}  // namespace velmar
