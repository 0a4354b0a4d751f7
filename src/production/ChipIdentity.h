// Each chip's own image: the burn file's image with the chip's serial number as its
// identification number Nc, and its secret seeds diversified from the master keys:
// Gi = the first 8 bytes of HMAC-SHA-256(master key i, Nc) for each set i the keys name.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "production/SeedKeySource.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace velmar::production {

// The seed of a master key held here (a key file's) for a chip's Nc.
Seed diversifiedSeed(std::span<const std::uint8_t> key, const ChipNc& nc);

// The image for one chip. Without a serial the burn file's Nc stays (seeds are then derived
// from it); keys may be null. Nothing when seeds are to be derived and the image's Nc is not
// 14 hex digits. Throws SeedKeyError when a token fails to derive a seed.
std::optional<BurnImage> chipImage(const BurnImage& base, std::optional<std::uint64_t> serial, SeedKeySource* keys);

}  // namespace velmar::production
