/*
 * Finds the master keys of the seed sets in a PKCS#11 token and derives seeds with them through
 * the token's HMAC. keyNamesOfUri turns a URI into key names; open looks each one up, refuses
 * exposed keys and computes the fingerprint. After that, derive and selfTest share the one session
 * and take turns on m_lock. Refusals are thrown as SeedKeyError.
 */
#include "token/TokenKeySource.h"

#include "common/Placeholders.h"
#include "token/TokenMessages.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cctype>

namespace velmar::token {

namespace {
[[noreturn]] void refuse(const std::string& why)
{
    throw production::SeedKeyError(msg::kTokenRefused + why);
}

// For messages only: the object's label, else the whole URI when it names an object, else "G2" for
// set 2.
std::string nameOf(const TokenKeyName& name)
{
    return name.uri.objectLabel().value_or(name.uri.namesObject() ? name.uri.text() : "G" + std::to_string(name.set));
}

// The key the name gives, if the token has it; several are refused.
std::optional<TokenKeyInfo> keyOf(TokenSession& session, const TokenKeyName& name)
{
    const TokenUri& uri = name.uri;
    // An object named without a label leaves this empty, and the search then rests on the object's
    // id.
    const auto label =
        uri.namesObject() ? uri.objectLabel() : std::optional<std::string>("G" + std::to_string(name.set));
    auto keys = session.findKeys(label, uri.objectId());
    // Picking one of several could derive seeds from the wrong key.
    if (keys.size() > 1)
        refuse(fillPlaceholders(msg::kTokenKeySeveral.view(), {session.label(), nameOf(name)}));
    if (keys.empty())
        return std::nullopt;
    return keys.front();
}
}  // namespace

std::optional<int> setOfLabel(const std::string& label)
{
    // "G2" and "g2-spare" give 2; "G12" gives nothing because a digit follows the first one, and
    // "G4" is beyond the last set. The cast is needed because isdigit is undefined for negative
    // char values.
    const bool named = label.size() >= 2 && (label[0] == 'G' || label[0] == 'g') && label[1] >= '0' &&
                       label[1] < '0' + production::kSeedSets &&
                       (label.size() == 2 || !std::isdigit(static_cast<unsigned char>(label[2])));
    return named ? std::optional<int>(label[1] - '0') : std::nullopt;
}

std::vector<TokenKeyName> keyNamesOfUri(const TokenUri& uri)
{
    if (!uri.namesObject()) {
        std::vector<TokenKeyName> names;
        for (int set = 0; set < production::kSeedSets; ++set)
            names.push_back({.set = set, .uri = uri, .required = false});
        return names;
    }
    const auto set = uri.objectLabel() ? setOfLabel(*uri.objectLabel()) : std::nullopt;
    // An object named by id alone is refused too, as only a label tells its set.
    if (!set)
        refuse(fillPlaceholders(msg::kTokenObjectNoSet.view(), {uri.objectLabel().value_or(uri.text())}));
    // required keeps its default of true, so open refuses a token that lacks this key.
    return {{.set = *set, .uri = uri}};
}

void checkHmac(TokenSession& session)
{
    if (!session.hasHmac())
        refuse(fillPlaceholders(msg::kTokenNoMechanism.view(), {session.label()}));
    // A key for nothing but this test: 32 bytes, the shortest HMAC key every token takes.
    std::array<std::uint8_t, 32> testKey{};
    // Gives the bytes 0xa0 to 0xbf.
    for (std::size_t i = 0; i < testKey.size(); ++i)
        testKey[i] = static_cast<std::uint8_t>(0xa0 + i);
    const std::string_view text = "velmar token self-test";
    const std::span<const std::uint8_t> message(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    const CK_OBJECT_HANDLE key = session.createKey("velmar self-test", testKey, false);
    Sha256Digest answer{};
    try {
        answer = session.hmac(key, message);
    } catch (...) {
        // The test key must not stay behind when the HMAC fails; the first error is then passed
        // on.
        session.destroy(key);
        throw;
    }
    session.destroy(key);
    // Compared only after the key is destroyed, so a refusal leaves none in the session.
    if (answer != hmacSha256(testKey, message))
        refuse(fillPlaceholders(msg::kTokenKnownAnswerWrong.view(), {session.label()}));
}

void refuseExposedKey(const TokenKeyInfo& key, const std::string& tokenLabel)
{
    // An attribute the token does not report counts against the key: unknown extractable is taken
    // as true, and unknown sensitive below as false.
    if (key.extractable.value_or(true))
        refuse(fillPlaceholders(msg::kTokenKeyExtractable.view(), {tokenLabel, key.label}));
    if (!key.sensitive.value_or(false))
        refuse(fillPlaceholders(msg::kTokenKeyNotSensitive.view(), {tokenLabel, key.label}));
}

std::unique_ptr<TokenKeySource> TokenKeySource::open(const std::vector<TokenKeyName>& names)
{
    // names must not be empty. Only the first URI opens a session, so all the names have to mean
    // the same token.
    std::unique_ptr<TokenKeySource> source(new TokenKeySource(TokenSession::open(names.front().uri)));
    TokenSession& session = *source->m_session;
    for (const TokenKeyName& name : names) {
        auto key = keyOf(session, name);
        if (!key && name.required)
            refuse(fillPlaceholders(msg::kTokenNoKey.view(), {session.label(), nameOf(name)}));
        if (!key)
            continue;
        refuseExposedKey(*key, session.label());
        source->m_keys[static_cast<std::size_t>(name.set)] = std::move(key);
    }
    // Reached with no key when every name was optional and the token had none of them.
    if (std::none_of(source->m_keys.begin(), source->m_keys.end(), [](const auto& key) { return key.has_value(); }))
        refuse(fillPlaceholders(msg::kTokenNoKeys.view(), {session.label()}));
    // One HMAC of a fixed label per set, so the fingerprint depends on the keys without reading
    // them. A missing set keeps an empty entry, which holds the other sets at their own index.
    std::array<std::vector<std::uint8_t>, production::kSeedSets> macs;
    const std::string_view label = production::kFingerprintLabel;
    for (int set = 0; set < production::kSeedSets; ++set)
        if (const auto& key = source->key(set)) {
            const Sha256Digest mac =
                session.hmac(key->handle, {reinterpret_cast<const std::uint8_t*>(label.data()), label.size()});
            macs[static_cast<std::size_t>(set)].assign(mac.begin(), mac.end());
        }
    source->m_fingerprint = production::keySetFingerprint(macs);
    return source;
}

void TokenKeySource::selfTest()
{
    const std::lock_guard held(m_lock);
    checkHmac(*m_session);
}

production::Seed TokenKeySource::derive(int set, const production::ChipNc& nc)
{
    const std::lock_guard held(m_lock);
    // The set must be one that hasSet confirms; key(set) is empty otherwise.
    Sha256Digest mac = m_session->hmac(key(set)->handle, nc);
    production::Seed seed{};
    std::copy_n(mac.begin(), seed.size(), seed.begin());
    // The digest begins with the seed, so it is wiped with a call the compiler may not optimise
    // away.
    OPENSSL_cleanse(mac.data(), mac.size());
    return seed;
}

}  // namespace velmar::token
