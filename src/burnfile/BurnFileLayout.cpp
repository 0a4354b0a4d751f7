/*
 * Maps between a burn image and its text, with kBurnFileLayout as the one table behind both the
 * names and the reading. burnFieldText picks the string a layout entry stands for, and
 * takeFieldsByPosition writes through it. Composing uses no positions but joins the strings in
 * order, so fields land where the reader looks for them only when each has its full width.
 */
#include "burnfile/BurnFileLayout.h"

namespace velmar {

namespace {
constexpr std::array<std::string_view, kUserZoneLines> kUserZoneNames{"user zone 0 data", "user zone 1 data",
                                                                      "user zone 2 data", "user zone 3 data"};
constexpr std::array<Text, kUserZoneLines> kUserZoneLabels{
    {{"用户区0", "User zone 0"}, {"用户区1", "User zone 1"}, {"用户区2", "User zone 2"}, {"用户区3", "User zone 3"}}};
}  // namespace

int burnLineWidth(int line)
{
    int width = 0;
    for (const BurnField& field : kBurnFileLayout)
        if (field.line == line)
            width += field.width;
    return width;
}

std::string_view burnFieldName(const BurnField& field)
{
    // A negative configField makes userZone the index, so a default BurnField, with -1 in both,
    // must not get here.
    return field.configField >= 0 ? kConfigFields[static_cast<std::size_t>(field.configField)].name
                                  : kUserZoneNames[static_cast<std::size_t>(field.userZone)];
}

const Text& userZoneLabel(int zone)
{
    return kUserZoneLabels[static_cast<std::size_t>(zone)];
}

std::string_view burnFieldLabel(const BurnField& field, Language language)
{
    const Text& label = field.configField >= 0 ? kConfigFields[static_cast<std::size_t>(field.configField)].label
                                               : userZoneLabel(field.userZone);
    return label.in(language);
}

std::string& burnFieldText(BurnImage& image, const BurnField& field)
{
    return field.configField >= 0 ? image.config.fields[static_cast<std::size_t>(field.configField)]
                                  : image.userZones[static_cast<std::size_t>(field.userZone)];
}

const std::string& burnFieldText(const BurnImage& image, const BurnField& field)
{
    return field.configField >= 0 ? image.config.fields[static_cast<std::size_t>(field.configField)]
                                  : image.userZones[static_cast<std::size_t>(field.userZone)];
}

std::string composeBurnFile(const BurnImage& image)
{
    // User zone 0 follows directly, so this text must bring its own last line end: 466 characters
    // in all at full width.
    std::string text = BuildConfigurationText(image.config);
    for (const std::string& zone : image.userZones) {
        text += zone;
        text += "\r\n";
    }
    return text;
}

BurnImage takeFieldsByPosition(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    text = text.substr(0, static_cast<std::size_t>(kBurnFileReadLimit));
    BurnImage image;
    for (const BurnField& field : kBurnFileLayout) {
        const auto position = static_cast<std::size_t>(field.position);
        // substr throws when it starts past the end, and a field out there stays empty: from 500
        // characters user zone 0 gets 34 and zones 1 to 3 get none.
        if (position < text.size())
            burnFieldText(image, field) = std::string(text.substr(position, static_cast<std::size_t>(field.width)));
    }
    return image;
}

}  // namespace velmar
