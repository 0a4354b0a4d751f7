// Seeds derived inside a PKCS#11 token: each set's master key is a secret key object there,
// sensitive and not extractable, and each seed is the first 8 bytes of the token's
// HMAC-SHA-256 over the chip's Nc. The program never holds a master key.
#pragma once

#include "production/SeedKeySource.h"
#include "token/TokenSession.h"

#include <array>
#include <mutex>
#include <optional>
#include <vector>

namespace velmar::token {

// Which key of a token is the master key of a set: the URI's object, or, without one, the
// key labelled "G<set>".
struct TokenKeyName {
    int set = 0;
    TokenUri uri;
    bool required = true;  // false: the set is left out when the token lacks the key
};

// The names a lone URI gives: the set of its object when the object's label starts with
// "G<n>"; every set 0 to 3 by its label when it names no object (the sets the token lacks
// are left out when the token is opened).
std::vector<TokenKeyName> keyNamesOfUri(const TokenUri& uri);

class TokenKeySource : public production::SeedKeySource {
public:
    // Opens the token the names share, finds each key and checks it. Throws
    // production::SeedKeyError.
    static std::unique_ptr<TokenKeySource> open(const std::vector<TokenKeyName>& names);

    bool hasSet(int set) const override { return m_keys[static_cast<std::size_t>(set)].has_value(); }
    production::Seed derive(int set, const production::ChipNc& nc) override;
    std::string fingerprint() const override { return m_fingerprint; }
    // The mechanism is there and a throw-away key gives the known answer; the keys were
    // checked at opening. Throws production::SeedKeyError.
    void selfTest() override;

    TokenSession& session() { return *m_session; }
    // The key of each set, as the token describes it.
    const std::optional<TokenKeyInfo>& key(int set) const { return m_keys[static_cast<std::size_t>(set)]; }

private:
    explicit TokenKeySource(std::unique_ptr<TokenSession> session) : m_session(std::move(session)) {}

    std::unique_ptr<TokenSession> m_session;
    std::array<std::optional<TokenKeyInfo>, production::kSeedSets> m_keys;
    std::string m_fingerprint;
    std::mutex m_lock;  // one operation at a time on the session
};

// The set a key label names: "G0" to "G3", alone or followed by anything but a digit.
std::optional<int> setOfLabel(const std::string& label);

// Throws production::SeedKeyError unless the token offers CKM_SHA256_HMAC and computes the
// same HMAC as OpenSSL with a key made for the test in the session only, and destroyed.
void checkHmac(TokenSession& session);

// Throws production::SeedKeyError unless the key is sensitive and cannot be extracted.
void refuseExposedKey(const TokenKeyInfo& key, const std::string& tokenLabel);

}  // namespace velmar::token
