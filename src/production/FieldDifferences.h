// The fields in which a chip differs from a burn file, for listing to the operator.
// Secrets (passwords, secret seeds, session keys) are named but their values never shown.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "records/RecordReason.h"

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

// "写密码7（write password 7）：应为 …，实为 …" or, for a secret, without the values.
std::string differenceLine(const FieldDifference& difference);
// The same line as a record's reason.
records::Reason differenceReason(const FieldDifference& difference);

}  // namespace velmar::production
