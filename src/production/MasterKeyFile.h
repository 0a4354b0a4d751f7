// The master keys that each chip's secret seeds are derived from, read from a key file:
// one line "G<n> <hex>" per set n (0 to 3) that it diversifies, each key 16 to 64 bytes
// (32 to 128 hex digits); empty lines and lines starting with # are skipped. The file must be
// a regular file of the current user that nobody else can read or write. The keys stay in
// this object, wiped when it goes; no error message ever quotes them.
#pragma once

#include "production/KeyFileLines.h"
#include "production/SeedKeySource.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar::production {

inline constexpr int kMinMasterKeyBytes = 16;
inline constexpr int kMaxMasterKeyBytes = 64;

using MasterKey = std::vector<std::uint8_t>;

class MasterKeys : public SeedKeySource {
public:
    MasterKeys() = default;
    ~MasterKeys() override;
    MasterKeys(const MasterKeys&) = delete;
    MasterKeys& operator=(const MasterKeys&) = delete;

    // Throws KeyFileError.
    static std::unique_ptr<MasterKeys> load(const std::string& path);
    // The keys of a key file's text (for load and the tests). Throws KeyFileError.
    static std::unique_ptr<MasterKeys> parse(const std::string& text, const std::string& path);
    // The keys of lines already split; the lines' values are wiped. Throws KeyFileError.
    static std::unique_ptr<MasterKeys> fromLines(std::vector<KeyFileLine>& lines, const std::string& path);

    // The master key of set n, when the file names it.
    const std::optional<MasterKey>& key(int set) const { return m_keys[static_cast<std::size_t>(set)]; }

    bool hasSet(int set) const override { return key(set).has_value(); }
    Seed derive(int set, const ChipNc& nc) override;
    std::string fingerprint() const override;
    // Also the fingerprint of rows written before tokens: 16 hex digits of SHA-256 over the
    // sets named and their keys.
    bool isFingerprint(const std::string& recorded) const override;

private:
    std::string keyDigestFingerprint() const;

    std::array<std::optional<MasterKey>, kSeedSets> m_keys;
};

}  // namespace velmar::production
