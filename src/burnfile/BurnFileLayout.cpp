#include "burnfile/BurnFileLayout.h"

namespace velmar {

namespace {
std::array<BurnField, kBurnFieldCount> buildLayout()
{
    std::array<BurnField, kBurnFieldCount> layout{};
    int count = 0;
    int position = 0;
    int line = 1;
    for (int i = 0; i < kConfigFieldCount; ++i) {
        const ConfigField& field = kConfigFields[static_cast<std::size_t>(i)];
        if (field.textLine == 0)
            continue;
        for (; line < field.textLine; ++line)
            position += 2;  // CR LF
        layout[static_cast<std::size_t>(count++)] = BurnField{i, -1, line, position, field.width};
        position += field.width;
    }
    for (int zone = 0; zone < kUserZoneLines; ++zone) {
        position += 2;
        ++line;
        layout[static_cast<std::size_t>(count++)] = BurnField{-1, zone, line, position, kUserZoneWidth};
        position += kUserZoneWidth;
    }
    return layout;
}
}  // namespace

const std::array<BurnField, kBurnFieldCount>& burnFileLayout()
{
    static const std::array<BurnField, kBurnFieldCount> layout = buildLayout();
    return layout;
}

std::string& burnFieldText(BurnImage& image, const BurnField& field)
{
    return field.configField >= 0 ? image.config.fields[static_cast<std::size_t>(field.configField)]
                                  : image.userZones[static_cast<std::size_t>(field.userZone)];
}

const std::string& burnFieldText(const BurnImage& image, const BurnField& field)
{
    return burnFieldText(const_cast<BurnImage&>(image), field);
}

std::string composeBurnFile(const BurnImage& image)
{
    std::string text = BuildConfigurationText(image.config);
    for (const std::string& zone : image.userZones)
        text += zone + "\r\n";
    return text;
}

BurnImage takeFieldsByPosition(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    if (text.size() > static_cast<std::size_t>(kBurnFileReadLimit))
        text = text.substr(0, kBurnFileReadLimit);
    BurnImage image;
    for (const BurnField& field : burnFileLayout()) {
        const auto position = static_cast<std::size_t>(field.position);
        if (position < text.size())
            burnFieldText(image, field) = std::string(text.substr(position, static_cast<std::size_t>(field.width)));
    }
    return image;
}

}  // namespace velmar
