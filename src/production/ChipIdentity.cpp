/*
 * Builds one chip's image from a copy of the burn file's: the serial goes in first, because the
 * seeds are then derived from the number that stands in the image.
 */
#include "production/ChipIdentity.h"

#include "common/Digest.h"
#include "common/HexText.h"
#include "production/SerialNumber.h"

#include <openssl/crypto.h>

#include <algorithm>

namespace velmar::production {

Seed diversifiedSeed(std::span<const std::uint8_t> key, const ChipNc& nc)
{
    Sha256Digest mac = hmacSha256(key, nc);
    Seed seed{};
    std::copy_n(mac.begin(), kSeedBytes, seed.begin());
    OPENSSL_cleanse(mac.data(), mac.size());
    return seed;
}

std::optional<BurnImage> chipImage(const BurnImage& base, std::optional<std::uint64_t> serial, SeedKeySource* keys)
{
    BurnImage image = base;
    std::string& ncText = image.config[ConfigFieldId::IdentificationNumber];
    if (serial)
        ncText = serialText(*serial);
    if (!keys)
        return image;
    const auto nc = parseSerial(ncText);
    // Checked only when there are keys: a number that does not parse gives no image, not one that
    // still has the base's seeds.
    if (!nc)
        return std::nullopt;
    for (int set = 0; set < kSeedSets; ++set) {
        // A set without a master key keeps the seed text of the base image.
        if (!keys->hasSet(set))
            continue;
        auto seed = keys->derive(set, serialBytes(*nc));
        image.config[secretSeed(set)] = toHex(seed);
        OPENSSL_cleanse(seed.data(), seed.size());
    }
    return image;
}

}  // namespace velmar::production
