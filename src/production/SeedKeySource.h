// Where each chip's secret seeds come from: a master key per seed set, held either in a key
// file (the keys in this process) or in a PKCS#11 token (the keys never leave it). Either way
// Gi = the first 8 bytes of HMAC-SHA-256(master key i, Nc).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmar::production {

inline constexpr int kSeedSets = 4;
inline constexpr int kSeedBytes = 8;

using ChipNc = std::array<std::uint8_t, 7>;
using Seed = std::array<std::uint8_t, kSeedBytes>;

// Why keys could not be opened or a seed not derived, in the operator's words. Never quotes
// a key, a seed or a PIN.
class SeedKeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SeedKeySource {
public:
    virtual ~SeedKeySource() = default;

    // Whether set n (0 to 3) has a master key here.
    virtual bool hasSet(int set) const = 0;
    // The seed of set n for a chip's Nc. Throws SeedKeyError (a token removed or failing).
    virtual Seed derive(int set, const ChipNc& nc) = 0;

    // Tells key sets apart without giving a key away, the same for the same keys in a file or
    // a token: 16 hex digits of SHA-256 over each set named and HMAC(its key, a fixed label).
    virtual std::string fingerprint() const = 0;
    // Whether a chip record's fingerprint names these keys (a key file also answers to the
    // fingerprint that rows written before tokens carry).
    virtual bool isFingerprint(const std::string& recorded) const { return recorded == fingerprint(); }
    // Checks, before the first chip, that seeds can be derived; nothing to check for keys held
    // here. Throws SeedKeyError.
    virtual void selfTest() {}
};

// The message every fingerprint's HMAC is over.
inline constexpr char kFingerprintLabel[] = "velmar key set fingerprint";

// The fingerprint from each set's HMAC over kFingerprintLabel (empty for a set not named).
std::string keySetFingerprint(const std::array<std::vector<std::uint8_t>, kSeedSets>& labelMacs);

// Opens what --diversify names: a PKCS#11 URI ("pkcs11:..."), a key map file ("G0 pkcs11:..."
// lines) or a key file ("G0 <hex>" lines). A failing token never falls back to a file.
// Throws SeedKeyError.
std::unique_ptr<SeedKeySource> openSeedKeys(const std::string& source);

}  // namespace velmar::production
