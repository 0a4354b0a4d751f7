/*
 * Marks by field index which values of an image were read without the secure code, so that a
 * caller can list by label those that still hold text.
 */
#include "config/HiddenFields.h"

#include "common/Messages.h"
#include "common/Punctuation.h"

namespace velmar {

bool hiddenWithoutSecureCode(ConfigFieldId field)
{
    for (int n = 0; n < 4; ++n) {
        if (field == sessionKey(n) || field == secretSeed(n))
            return true;
    }
    for (int k = 0; k < 8; ++k) {
        if (field == writePassword(k) || field == readPassword(k))
            return true;
    }
    return false;
}

void HiddenFieldValues::afterRead(bool secureCodePresented)
{
    // Marks of an earlier read must not survive a read made with the code presented.
    m_fields.reset();
    if (secureCodePresented)
        return;
    // Relies on a field's ConfigFieldId being its index in kConfigFields.
    for (std::size_t i = 0; i < kConfigFields.size(); ++i)
        m_fields.set(i, hiddenWithoutSecureCode(static_cast<ConfigFieldId>(i)));
}

std::string HiddenFieldValues::labelsIn(const ConfigImage& image) const
{
    std::string labels;
    for (std::size_t i = 0; i < kConfigFields.size(); ++i) {
        if (!m_fields.test(i) || image.fields[i].empty())
            continue;
        if (!labels.empty())
            labels += punct::kListSeparator;
        labels += kConfigFields[i].label;
    }
    return labels;
}

}  // namespace velmar
