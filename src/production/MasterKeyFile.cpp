/*
 * Reads master keys from a private file, derives chip seeds from them and identifies the key set
 * by a fingerprint. Text flows from load through parse to fromLines, which checks and decodes each
 * value into its set's slot. Buffers that held key text are wiped along the way, on failure as
 * well, and the destructor wipes the decoded keys.
 */
#include "production/MasterKeyFile.h"

#include "common/Digest.h"
#include "common/HexText.h"
#include "common/PrivateFile.h"
#include "production/ChipIdentity.h"
#include "records/RecordMessages.h"

#include <openssl/crypto.h>

namespace velmar::production {

namespace {
// Four lines with the longest keys take about 528 bytes (4 x 132), which leaves room for remarks.
constexpr std::size_t kMaxKeyFileBytes = 4096;
constexpr std::size_t kFingerprintBytes = 8;

bool isKeyHex(const std::string& value)
{
    // Two digits make a byte, so an odd count is refused: 32 digits pass as 16 bytes, 33 do not.
    return value.size() % 2 == 0 && value.size() >= 2 * kMinMasterKeyBytes && value.size() <= 2 * kMaxMasterKeyBytes &&
           isHexText(value);
}

MasterKey keyOf(const std::string& hex)
{
    MasterKey key(hex.size() / 2);
    // The pair's value is used without a test, so hex must have passed isKeyHex first.
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = *hexPairValue(hex[2 * i], hex[2 * i + 1]);
    return key;
}
}  // namespace

MasterKeys::~MasterKeys()
{
    for (auto& key : m_keys)
        if (key)
            OPENSSL_cleanse(key->data(), key->size());
}

Seed MasterKeys::derive(int set, const ChipNc& nc)
{
    // The set must have a key; callers ask hasSet first, as an empty slot is dereferenced here.
    return diversifiedSeed(*key(set), nc);
}

std::string MasterKeys::fingerprint() const
{
    const std::string_view label = kFingerprintLabel;
    std::array<std::vector<std::uint8_t>, kSeedSets> macs;
    // A set without a key keeps an empty entry, so its position still tells the sets apart.
    for (int set = 0; set < kSeedSets; ++set)
        if (const auto& slot = key(set)) {
            const Sha256Digest mac =
                hmacSha256(*slot, {reinterpret_cast<const std::uint8_t*>(label.data()), label.size()});
            macs[static_cast<std::size_t>(set)].assign(mac.begin(), mac.end());
        }
    return keySetFingerprint(macs);
}

bool MasterKeys::isFingerprint(const std::string& recorded) const
{
    return recorded == fingerprint() || recorded == keyDigestFingerprint();
}

std::string MasterKeys::keyDigestFingerprint() const
{
    // A prefix of its own, so that the digest is of nothing else this program hashes.
    std::string material = "velmar key set";
    for (int set = 0; set < kSeedSets; ++set) {
        const auto& slot = key(set);
        if (!slot)
            continue;
        // The set's digit goes in before its key, so the same key under G0 and under G1 gives
        // different digests.
        material += static_cast<char>('0' + set);
        material.append(reinterpret_cast<const char*>(slot->data()), slot->size());
    }
    const Sha256Digest digest = sha256(material);
    OPENSSL_cleanse(material.data(), material.size());
    return toHex(std::span<const std::uint8_t>(digest.data(), kFingerprintBytes));
}

std::unique_ptr<MasterKeys> MasterKeys::load(const std::string& path)
{
    std::string text;
    try {
        text = readPrivateFile(path, kMaxKeyFileBytes);
    } catch (const PrivateFileError& refusal) {
        refuseKeyFile(path, refusal.what());
    }
    try {
        auto keys = parse(text, path);
        OPENSSL_cleanse(text.data(), text.size());
        return keys;
    } catch (...) {
        // The text is wiped before the refusal travels on, since parse throws on any bad line.
        OPENSSL_cleanse(text.data(), text.size());
        throw;
    }
}

std::unique_ptr<MasterKeys> MasterKeys::parse(const std::string& text, const std::string& path)
{
    auto lines = keyFileLines(text, path);
    return fromLines(lines, path);
}

std::unique_ptr<MasterKeys> MasterKeys::fromLines(std::vector<KeyFileLine>& lines, const std::string& path)
{
    auto keys = std::make_unique<MasterKeys>();
    std::optional<int> badLine;
    // The loop runs on after a bad line so that the remaining values are wiped as well; only the
    // first bad line is reported, once all are done.
    for (KeyFileLine& line : lines) {
        if (!badLine && isKeyHex(line.value))
            keys->m_keys[static_cast<std::size_t>(line.set)] = keyOf(line.value);
        else if (!badLine)
            badLine = line.line;
        OPENSSL_cleanse(line.value.data(), line.value.size());
    }
    if (badLine)
        refuseKeyFile(path, keyFileLineError(*badLine, msg::kKeyFileBadLine.get()));
    return keys;
}

}  // namespace velmar::production
