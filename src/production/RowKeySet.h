// Whether a chip's row may have its seeds derived again with the keys at hand: only from the
// key set its run derived them from, or not at all when its run wrote the burn file's seeds.
// velmar records resolve and the station's recovery of a seated chip both ask it before
// comparing a chip with its row's image.
#pragma once

#include "production/SeedKeySource.h"
#include "records/ChipRecord.h"

#include <optional>
#include <string>

namespace velmar::production {

enum class KeySetMismatch {
    NeedsKeySet,  // the row's run derived its seeds from a key set; none is given
    NoKeySet,     // the row's run derived none; a key set is given
    OtherKeySet,  // a key set other than the row's is given
};

struct KeySetRefusal {
    KeySetMismatch mismatch;
    std::string given;  // the fingerprint of the keys at hand; empty when none
    std::string rows;   // the row's fingerprint; empty when its run had none
};

// Nothing when keys are the row's own key set (none for none); a row older than the key-set
// fingerprint is taken as given.
std::optional<KeySetRefusal> otherKeySet(const records::ChipRecord& row, const SeedKeySource* keys);

}  // namespace velmar::production
