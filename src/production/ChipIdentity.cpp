#include "production/ChipIdentity.h"

#include "common/Digest.h"
#include "common/HexText.h"
#include "production/SerialNumber.h"

#include <openssl/crypto.h>

#include <algorithm>

namespace velmar::production {

std::array<std::uint8_t, kSeedBytes> diversifiedSeed(const MasterKey& key, const std::array<std::uint8_t, 7>& nc)
{
    Sha256Digest mac = hmacSha256(key, nc);
    std::array<std::uint8_t, kSeedBytes> seed{};
    std::copy_n(mac.begin(), kSeedBytes, seed.begin());
    OPENSSL_cleanse(mac.data(), mac.size());
    return seed;
}

std::optional<BurnImage> chipImage(const BurnImage& base, std::optional<std::uint64_t> serial, const MasterKeys* keys)
{
    BurnImage image = base;
    std::string& ncText = image.config[ConfigFieldId::IdentificationNumber];
    if (serial)
        ncText = serialText(*serial);
    if (!keys)
        return image;
    const auto nc = parseSerial(ncText);
    if (!nc)
        return std::nullopt;
    for (int set = 0; set < kSeedSets; ++set) {
        if (!keys->key(set))
            continue;
        auto seed = diversifiedSeed(*keys->key(set), serialBytes(*nc));
        image.config[secretSeed(set)] = toHex(seed);
        OPENSSL_cleanse(seed.data(), seed.size());
    }
    return image;
}

}  // namespace velmar::production
