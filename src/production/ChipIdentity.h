// Each chip's own image: the burn file's image with the chip's serial number as its
// identification number Nc, and its secret seeds diversified from the master keys:
// Gi = the first 8 bytes of HMAC-SHA-256(master key i, Nc) for each set i the keys name.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "production/MasterKeyFile.h"

#include <array>
#include <cstdint>
#include <optional>

namespace velmar::production {

inline constexpr int kSeedBytes = 8;

std::array<std::uint8_t, kSeedBytes> diversifiedSeed(const MasterKey& key, const std::array<std::uint8_t, 7>& nc);

// The image for one chip. Without a serial the burn file's Nc stays (seeds are then derived
// from it); keys may be null. Nothing when seeds are to be derived and the image's Nc is not
// 14 hex digits.
std::optional<BurnImage> chipImage(const BurnImage& base, std::optional<std::uint64_t> serial, const MasterKeys* keys);

}  // namespace velmar::production
