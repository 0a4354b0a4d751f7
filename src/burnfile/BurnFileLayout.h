// The burn file: one configuration image as plain text. Lines 1 to 25 are the configuration
// text; lines 26 to 29 hold user zones 0 to 3 (64 hex digits each). Every field stands at a
// fixed position; readers take fields by position and width alone.
#pragma once

#include "config/ConfigZoneMap.h"
#include "driver/ChipFacts.h"

#include <array>
#include <string>
#include <string_view>

namespace velmar {

inline constexpr int kUserZoneLines = chip::kBurnUserZones;
inline constexpr int kUserZoneWidth = 2 * chip::kBurnUserZoneBytes;             // hex digits
inline constexpr int kBurnFieldCount = kConfigFieldCount - 1 + kUserZoneLines;  // 67
inline constexpr int kBurnFileLines = kConfigTextLines + kUserZoneLines;        // 29
inline constexpr int kLineEndWidth = 2;                                         // CR LF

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

using BurnFileLayout = std::array<BurnField, kBurnFieldCount>;

namespace detail {
// Lays the fields out line by line from the configuration zone map, then the user zones.
constexpr BurnFileLayout buildBurnFileLayout()
{
    BurnFileLayout layout{};
    std::size_t count = 0;
    int position = 0;
    int line = 1;
    for (int i = 0; i < kConfigFieldCount; ++i) {
        const ConfigField& field = kConfigFields[static_cast<std::size_t>(i)];
        if (field.textLine == 0)
            continue;  // the lot history code is not in the text
        for (; line < field.textLine; ++line)
            position += kLineEndWidth;
        layout[count++] = BurnField{i, -1, line, position, field.width};
        position += field.width;
    }
    for (int zone = 0; zone < kUserZoneLines; ++zone) {
        position += kLineEndWidth;
        ++line;
        layout[count++] = BurnField{-1, zone, line, position, kUserZoneWidth};
        position += kUserZoneWidth;
    }
    return layout;
}
}  // namespace detail

// The 67 fields in the order of the text, derived from the configuration zone map.
inline constexpr BurnFileLayout kBurnFileLayout = detail::buildBurnFileLayout();

// Where the text ends when every field holds its width: the CR of the last line end.
inline constexpr int kBurnFileReadLimit = kBurnFileLayout.back().position + kBurnFileLayout.back().width;
inline constexpr int kBurnFileFullSize = kBurnFileReadLimit + kLineEndWidth;
inline constexpr int kConfigTextFullSize =
    kBurnFileLayout[kConfigFieldCount - 2].position + kBurnFileLayout[kConfigFieldCount - 2].width + kLineEndWidth;
static_assert(kBurnFileReadLimit == 728 && kBurnFileFullSize == 730 && kConfigTextFullSize == 466);

inline const BurnFileLayout& burnFileLayout()
{
    return kBurnFileLayout;
}

// The characters of each line (without its line end) when every field holds its width.
int burnLineWidth(int line);

// The field's datasheet name ("answer to reset", "user zone 2 data") and its dialog label
// ("复位应答", "用户区2"), in the operator's language unless another is asked for.
std::string_view burnFieldName(const BurnField& field);
std::string_view burnFieldLabel(const BurnField& field, Language language = currentLanguage());

// The label of user zone 0 to 3.
const Text& userZoneLabel(int zone);

// Every field as held, CR LF after each line's last field.
std::string composeBurnFile(const BurnImage& image);

// The fields taken by position from a text (up to its first zero byte); a field is cut
// where the text ends, and nothing from position 728 on is read. The line ends are never
// looked at and the characters are neither tested nor re-cased. The lot history code stays
// empty: the burn file does not carry it.
BurnImage takeFieldsByPosition(std::string_view text);

// The text of one layout field in an image.
std::string& burnFieldText(BurnImage& image, const BurnField& field);
const std::string& burnFieldText(const BurnImage& image, const BurnField& field);

}  // namespace velmar
