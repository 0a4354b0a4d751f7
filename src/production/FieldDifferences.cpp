/*
 * Compares two burn images field by field and words each difference, as a line of text or as
 * reason codes. The secret mark set in differingFields governs what follows: a secret field's
 * values are not copied into the difference, compareReadBack drops secret differences once PER is
 * blown, and both wordings say only that the field differs.
 */
#include "production/FieldDifferences.h"

#include "common/HexText.h"
#include "common/Messages.h"
#include "common/Punctuation.h"
#include "driver/ChipFacts.h"
#include "records/ReasonCodes.h"

#include <algorithm>

namespace velmar::production {

bool isSecretField(const BurnField& field)
{
    // A negative configField is no configuration field, so it must be caught before the cast; such
    // a field is not secret.
    return field.configField >= 0 && isSecretField(static_cast<ConfigFieldId>(field.configField));
}

bool isSecretField(ConfigFieldId id)
{
    // A secret left out of these loops would have its values put into messages and reasons, so a
    // new kind of secret field must be added here.
    for (int n = 0; n < 4; ++n)
        if (id == secretSeed(n) || id == sessionKey(n))
            return true;
    for (int k = 0; k < 8; ++k)
        if (id == writePassword(k) || id == readPassword(k))
            return true;
    return false;
}

std::vector<FieldDifference> differingFields(const BurnImage& expected, const BurnImage& found, bool userZones)
{
    std::vector<FieldDifference> differences;
    for (const BurnField& field : burnFileLayout()) {
        // Without userZones the caller may have left found's lines unread, as compareWithImage
        // does, and each could then show up as a difference.
        if (field.userZone >= 0 && !userZones)
            continue;
        const std::string& want = burnFieldText(expected, field);
        const std::string& have = burnFieldText(found, field);
        // Case does not matter but length does: 0A1B equals 0a1b, while 0A differs from 0A00.
        if (want.size() == have.size() && hexTextEquals(want, have))
            continue;
        FieldDifference difference;
        difference.name = burnFieldName(field);
        difference.label = burnFieldLabel(field);
        // Asked for in Chinese explicitly, so this label does not depend on the language chosen
        // for the other.
        difference.jsonLabel = burnFieldLabel(field, Language::Chinese);
        difference.secret = isSecretField(field);
        if (!difference.secret) {
            difference.expected = want;
            difference.found = have;
        }
        differences.push_back(std::move(difference));
    }
    return differences;
}

ChipComparison compareReadBack(const BurnImage& expected, const BurnImage& found, std::uint8_t fuses, bool userZones)
{
    ChipComparison comparison;
    comparison.userZonesCompared = userZones;
    comparison.secretsCompared = !chip::isBlown(fuses, chip::FuseCode::Per);
    comparison.differences = differingFields(expected, found, userZones);
    // secretsCompared stays false in the result, so an empty list here means only that the other
    // compared fields match.
    if (!comparison.secretsCompared)
        std::erase_if(comparison.differences, [](const FieldDifference& difference) { return difference.secret; });
    return comparison;
}

std::string differenceLine(const FieldDifference& difference)
{
    std::string line = punct::parenthesised(difference.label, difference.name);
    if (difference.secret)
        return line + msg::kCliSecretDiffers;
    return line + msg::kCliExpected + difference.expected + msg::kCliFound + difference.found;
}

records::Reason differenceReason(const FieldDifference& difference)
{
    using records::ReasonCode;
    using records::reasonOf;
    const records::Reason field = reasonOf(ReasonCode::FieldName, {difference.name});
    // Returns before the values are used: they are empty for a secret field, and would read as if
    // nothing had been expected or found.
    if (difference.secret)
        return field + reasonOf(ReasonCode::SecretDiffers);
    return field + reasonOf(ReasonCode::Expected, {difference.expected}) +
           reasonOf(ReasonCode::Found, {difference.found});
}

}  // namespace velmar::production
