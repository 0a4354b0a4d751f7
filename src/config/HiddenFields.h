// The fields a chip hides until its secure code is presented: session keys, secret seeds and
// passwords. A read without the code gets the fuse byte in their place, and writing such a
// value back would replace the chip's keys and passwords, its secure code included.
#pragma once

#include "config/ConfigZoneMap.h"

#include <bitset>
#include <string>
#include <string_view>

namespace velmar {

// True for S0-S3, G0-G3 and the read and write passwords of all eight sets.
bool hiddenWithoutSecureCode(ConfigFieldId field);

// Which fields of an image hold a value read while the secure code was not presented, and so
// are not the chip's own. A field leaves the set when the operator types into it.
class HiddenFieldValues {
public:
    // After a read: every hidden field when the code was not presented, none otherwise.
    void afterRead(bool secureCodePresented);
    // The operator typed a value of their own into this field.
    void typed(ConfigFieldId field) { m_fields.reset(static_cast<std::size_t>(field)); }
    // The image no longer comes from a read (cleared, or loaded from a file).
    void clear() { m_fields.reset(); }

    // The labels of the marked fields that hold text, as a list; empty when none.
    std::string labelsIn(const ConfigImage& image) const;

private:
    std::bitset<kConfigFields.size()> m_fields;
};

}  // namespace velmar
