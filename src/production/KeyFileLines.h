// The shape key files and key map files share: one line "G<n> <value>" per seed set n (0 to
// 3); empty lines and lines starting with # are skipped.
#pragma once

#include "production/SeedKeySource.h"

#include <string>
#include <vector>

namespace velmar::production {

// Why a key file or key map was refused, in the operator's words, naming the file.
class KeyFileError : public SeedKeyError {
public:
    using SeedKeyError::SeedKeyError;
};

struct KeyFileLine {
    int set = 0;
    std::string value;  // the rest of the line, without the blanks around it
    int line = 0;       // counted from 1
};

// The file's lines. Throws KeyFileError for a line of another shape, a set given twice or a
// file without any.
std::vector<KeyFileLine> keyFileLines(const std::string& text, const std::string& path);

// "Key file cannot be used: <path>: <why>".
[[noreturn]] void refuseKeyFile(const std::string& path, const std::string& why);
// "line <n><what>".
std::string keyFileLineError(int line, const char* what);

}  // namespace velmar::production
