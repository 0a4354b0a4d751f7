// The burn file: one configuration image as plain text. Lines 1 to 25 are the configuration
// text; lines 26 to 29 hold user zones 0 to 3 (64 hex digits each). Every field stands at a
// fixed position; readers take fields by position and width alone.
#pragma once

#include "config/ConfigZoneMap.h"

#include <array>
#include <string>
#include <string_view>

namespace velmar {

inline constexpr int kUserZoneLines = 4;
inline constexpr int kUserZoneWidth = 64;  // 32 bytes, the user zone of an AT88SC0104
inline constexpr int kBurnFieldCount = kConfigFieldCount - 1 + kUserZoneLines;  // 67
inline constexpr int kBurnFileFullSize = 730;
inline constexpr int kBurnFileReadLimit = 728;  // nothing from the last line end on is read

// A configuration image with the four user-zone texts.
struct BurnImage {
    ConfigImage config;
    std::array<std::string, kUserZoneLines> userZones;
    bool operator==(const BurnImage&) const = default;
};

// One field of the layout: a configuration field (configField >= 0) or a user zone.
struct BurnField {
    int configField = -1;  // index into kConfigFields, or -1
    int userZone = -1;     // 0 to 3, or -1
    int line = 0;          // 1 to 29
    int position = 0;      // zero-based character offset at full width
    int width = 0;
};

// The 67 fields in the order of the text, derived from the configuration zone map.
const std::array<BurnField, kBurnFieldCount>& burnFileLayout();

// Every field as held, CR LF after each line's last field.
std::string composeBurnFile(const BurnImage& image);

// The fields taken by position from a text (up to its first zero byte); a field is cut
// where the text ends, and nothing from position 728 on is read. The lot history code
// stays empty.
BurnImage takeFieldsByPosition(std::string_view text);

// The text of one layout field in an image.
std::string& burnFieldText(BurnImage& image, const BurnField& field);
const std::string& burnFieldText(const BurnImage& image, const BurnField& field);

}  // namespace velmar
