// The fields in which a chip differs from a burn file, for listing to the operator.
// Secrets (passwords, secret seeds, session keys) are named but their values never shown.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "records/RecordReason.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmar::production {

struct FieldDifference {
    std::string name;       // the datasheet's term, "write password 7", "user zone 0 data"
    std::string label;      // the dialog's label in the operator's language, "写密码7", "用户区0"
    std::string jsonLabel;  // the dialog's label in Chinese: JSON output keeps it in every language
    std::string expected;   // empty for a secret
    std::string found;      // empty for a secret
    bool secret = false;
};

// Whether a configuration field holds a secret that is never shown in a listing.
bool isSecretField(ConfigFieldId id);
bool isSecretField(const BurnField& field);

// Every configuration field of the configuration text (and with userZones the four
// user-zone lines) whose hex text differs, without regard to case, in layout order.
std::vector<FieldDifference> differingFields(const BurnImage& expected, const BurnImage& found, bool userZones);

struct ChipComparison {
    std::vector<FieldDifference> differences;
    bool secretsCompared = true;  // false once PER is blown: the chip shows the fuse byte for them
    bool userZonesCompared = false;
};

// Compares what was read back from a chip with the image, leaving out the secrets when the
// fuse byte says PER is blown: the chip then shows that byte in their place, even to the
// secure code. The command line's verify and the configuration dialog's both judge this way.
ChipComparison compareReadBack(const BurnImage& expected, const BurnImage& found, std::uint8_t fuses, bool userZones);

// "写密码7（write password 7）：应为 …，实为 …" or, for a secret, without the values.
std::string differenceLine(const FieldDifference& difference);
// The same line as a record's reason.
records::Reason differenceReason(const FieldDifference& difference);

}  // namespace velmar::production
