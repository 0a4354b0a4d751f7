// The master keys that each chip's secret seeds are derived from, read from a key file:
// one line "G<n> <32 hex digits>" per set n (0 to 3) that it diversifies; empty lines and
// lines starting with # are skipped. The file must be a regular file of the current user
// that nobody else can read or write. The keys stay in this object, wiped when it goes;
// no error message ever quotes them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace velmar::production {

inline constexpr int kSeedSets = 4;
inline constexpr int kMasterKeyBytes = 16;

using MasterKey = std::array<std::uint8_t, kMasterKeyBytes>;

// Why a key file was refused, in the operator's words, naming the file.
class KeyFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MasterKeys {
public:
    MasterKeys() = default;
    ~MasterKeys();
    MasterKeys(const MasterKeys&) = delete;
    MasterKeys& operator=(const MasterKeys&) = delete;

    // Throws KeyFileError.
    static std::unique_ptr<MasterKeys> load(const std::string& path);
    // The keys of a key file's text (for load and the tests). Throws KeyFileError.
    static std::unique_ptr<MasterKeys> parse(const std::string& text, const std::string& path);

    // The master key of set n, when the file names it.
    const std::optional<MasterKey>& key(int set) const { return m_keys[static_cast<std::size_t>(set)]; }

    // Tells key sets apart without giving a key away: 16 hex digits of SHA-256 over the sets
    // named and their keys. Two files with the same sets and keys have the same fingerprint,
    // whatever their order, blanks or comments.
    std::string fingerprint() const;

private:
    std::array<std::optional<MasterKey>, kSeedSets> m_keys;
};

}  // namespace velmar::production
