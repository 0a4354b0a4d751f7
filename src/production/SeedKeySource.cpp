/*
 * Turns the operator's key source into an object that derives seeds, and computes the fingerprint
 * that tells key sets apart. A source starting with the PKCS#11 scheme goes straight to the token;
 * anything else is read as a file, whose lines then decide between keys held in this process and
 * keys named in a token.
 */
#include "production/SeedKeySource.h"

#include "common/Digest.h"
#include "common/HexText.h"
#include "common/PrivateFile.h"
#include "production/MasterKeyFile.h"
#include "token/TokenKeySource.h"
#include "token/TokenMessages.h"

#include <openssl/crypto.h>

#include <algorithm>

namespace velmar::production {

namespace {
constexpr std::size_t kMaxKeyFileBytes = 4096;
constexpr std::size_t kFingerprintBytes = 8;
constexpr std::string_view kUriScheme = "pkcs11:";

// A key map file's lines as the keys they name, all in one token of one module.
std::vector<token::TokenKeyName> mappedKeys(const std::vector<KeyFileLine>& lines, const std::string& path)
{
    std::vector<token::TokenKeyName> names;
    for (const KeyFileLine& line : lines) {
        names.push_back({.set = line.set, .uri = token::TokenUri::parse(line.value)});
        // Each line is compared with the first, so one line naming another token refuses the whole
        // file.
        if (!names.back().uri.sameToken(names.front().uri))
            refuseKeyFile(path, keyFileLineError(line.line, "") + ": " + msg::kTokenMapOneToken.str());
    }
    return names;
}

std::unique_ptr<SeedKeySource> openFile(const std::string& path)
{
    std::string text;
    try {
        text = readPrivateFile(path, kMaxKeyFileBytes);
    } catch (const PrivateFileError& refusal) {
        refuseKeyFile(path, refusal.what());
    }
    std::vector<KeyFileLine> lines;
    try {
        lines = keyFileLines(text, path);
    } catch (...) {
        // The text holds the keys as read, so it is wiped on this path too before the error goes
        // on.
        OPENSSL_cleanse(text.data(), text.size());
        throw;
    }
    OPENSSL_cleanse(text.data(), text.size());
    const auto isUri = [](const KeyFileLine& line) { return line.value.starts_with(kUriScheme); };
    // A file without lines also takes this branch, so mappedKeys() gets at least one line.
    if (std::none_of(lines.begin(), lines.end(), isUri))
        return MasterKeys::fromLines(lines, path);
    if (!std::all_of(lines.begin(), lines.end(), isUri)) {
        for (KeyFileLine& line : lines)
            OPENSSL_cleanse(line.value.data(), line.value.size());
        refuseKeyFile(path, msg::kTokenMapMixed.str());
    }
    return token::TokenKeySource::open(mappedKeys(lines, path));
}
}  // namespace

std::string keySetFingerprint(const std::array<std::vector<std::uint8_t>, kSeedSets>& labelMacs)
{
    std::string material = "velmar key set macs";
    for (int set = 0; set < kSeedSets; ++set) {
        const auto& mac = labelMacs[static_cast<std::size_t>(set)];
        if (mac.empty())
            continue;
        // The set's digit keeps the same key in set 0 and in set 1 apart; with sets 0 and 2 named,
        // the material is the prefix, '0', MAC 0, '2', MAC 2.
        material += static_cast<char>('0' + set);
        material.append(reinterpret_cast<const char*>(mac.data()), mac.size());
    }
    const Sha256Digest digest = sha256(material);
    return toHex(std::span<const std::uint8_t>(digest.data(), kFingerprintBytes));
}

std::unique_ptr<SeedKeySource> openSeedKeys(const std::string& source)
{
    if (source.starts_with(kUriScheme))
        return token::TokenKeySource::open(token::keyNamesOfUri(token::TokenUri::parse(source)));
    return openFile(source);
}

}  // namespace velmar::production
