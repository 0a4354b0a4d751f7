#include "production/MasterKeyFile.h"

#include "common/Digest.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "common/PrivateFile.h"
#include "common/Punctuation.h"
#include "records/RecordMessages.h"

#include <openssl/crypto.h>

#include <sstream>

namespace velmar::production {

namespace {
constexpr std::size_t kMaxKeyFileBytes = 4096;
constexpr std::size_t kFingerprintBytes = 8;

[[noreturn]] void refuse(const std::string& path, const std::string& why)
{
    throw KeyFileError(msg::kKeyFileRefused.str() + path + punct::kColon.get() + why);
}

// Reads the whole file after checking what it is; the text is wiped by the caller.
std::string readKeyFile(const std::string& path)
{
    try {
        return readPrivateFile(path, kMaxKeyFileBytes);
    } catch (const PrivateFileError& refusal) {
        refuse(path, refusal.what());
    }
}

std::string lineError(int line, const char* what)
{
    return msg::kKeyFileLine.str() + std::to_string(line) + what;
}
}  // namespace

MasterKeys::~MasterKeys()
{
    for (auto& key : m_keys)
        if (key)
            OPENSSL_cleanse(key->data(), key->size());
}

std::string MasterKeys::fingerprint() const
{
    // A prefix of its own, so that the digest is of nothing else this program hashes.
    std::string material = "velmar key set";
    for (int set = 0; set < kSeedSets; ++set) {
        const auto& slot = key(set);
        if (!slot)
            continue;
        material += static_cast<char>('0' + set);
        material.append(reinterpret_cast<const char*>(slot->data()), slot->size());
    }
    const Sha256Digest digest = sha256(material);
    OPENSSL_cleanse(material.data(), material.size());
    return toHex(std::span<const std::uint8_t>(digest.data(), kFingerprintBytes));
}

std::unique_ptr<MasterKeys> MasterKeys::load(const std::string& path)
{
    std::string text = readKeyFile(path);
    try {
        auto keys = parse(text, path);
        OPENSSL_cleanse(text.data(), text.size());
        return keys;
    } catch (...) {
        OPENSSL_cleanse(text.data(), text.size());
        throw;
    }
}

std::unique_ptr<MasterKeys> MasterKeys::parse(const std::string& text, const std::string& path)
{
    auto keys = std::make_unique<MasterKeys>();
    std::size_t start = 0;
    bool any = false;
    for (int number = 1; start <= text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        // "G<n>", blanks, 32 hex digits.
        const std::size_t keyAt = line.find_first_not_of(" \t", 2);
        const bool wellFormed = line.size() > 2 && (line[0] == 'G' || line[0] == 'g') && line[1] >= '0' &&
                                line[1] < '0' + kSeedSets && (line[2] == ' ' || line[2] == '\t') &&
                                keyAt != std::string_view::npos && line.size() - keyAt == 2 * kMasterKeyBytes &&
                                isHexText(line.substr(keyAt));
        if (!wellFormed)
            refuse(path, lineError(number, msg::kKeyFileBadLine.get()));
        auto& slot = keys->m_keys[static_cast<std::size_t>(line[1] - '0')];
        if (slot)
            refuse(path, lineError(number, msg::kKeyFileSetTwice.get()));
        slot.emplace();
        for (int i = 0; i < kMasterKeyBytes; ++i)
            (*slot)[static_cast<std::size_t>(i)] = *hexPairValue(line[keyAt + 2 * i], line[keyAt + 2 * i + 1]);
        any = true;
    }
    if (!any)
        refuse(path, msg::kKeyFileEmpty.str());
    return keys;
}

}  // namespace velmar::production
