/*
 * Compares the fingerprint a row recorded with that of the keys at hand, and on a difference
 * returns both with its kind.
 */
#include "production/RowKeySet.h"

namespace velmar::production {

std::optional<KeySetRefusal> otherKeySet(const records::ChipRecord& row, const SeedKeySource* keys)
{
    const std::string given = keys ? keys->fingerprint() : std::string();
    if (!row.keySet || (keys ? keys->isFingerprint(*row.keySet) : row.keySet->empty()))
        return std::nullopt;
    // The order matters: with no keys at hand it is NeedsKeySet, since the row's fingerprint
    // cannot be empty here.
    const KeySetMismatch mismatch = given.empty()         ? KeySetMismatch::NeedsKeySet
                                    : row.keySet->empty() ? KeySetMismatch::NoKeySet
                                                          : KeySetMismatch::OtherKeySet;
    return KeySetRefusal{.mismatch = mismatch, .given = given, .rows = *row.keySet};
}

}  // namespace velmar::production
