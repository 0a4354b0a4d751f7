// Closing a chip's unfinished row from the chip itself (velmar records resolve, and the
// station when such a chip is seated): what the seated chip shows without its
// secure code (ID number, lot history code, fuse byte), how it compares with the image its row
// was written from, what that makes of the row, and the fuses a run left unblown. Only the
// fuses are ever written here: a chip that differs is reported, never programmed again.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "common/Operator.h"
#include "driver/ReaderDriver.h"
#include "production/ChipReadBack.h"
#include "production/FieldDifferences.h"
#include "records/ChipState.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmar::production {

// How far the chip's fuses are blown: none of FAB, CMA and PER, some of them, or all three.
enum class FuseStage { Unfused, HalfFused, Fused };
FuseStage fuseStage(std::uint8_t fuseByte);

struct SeatedChip {
    std::string nc;  // 14 hex digits
    std::optional<std::string> lotHistoryCode;
    std::uint8_t fuses = 0;
};

// The fuse byte of the chip in the selected seat; throws ChipReadError when it cannot be read.
std::uint8_t readFuseByte(ReaderDriver& driver);

// Reads the chip in the selected seat; throws ChipReadError when the ID number or the fuse
// byte cannot be read.
SeatedChip readSeatedChip(ReaderDriver& driver);

// Reads the configuration zone (and with userZones the four user-zone lines) and compares them
// with the image, leaving out what the fuse byte says the chip no longer shows. Throws
// ChipReadError when a read fails: nothing is judged on bytes not read.
ChipComparison compareWithImage(ReaderDriver& driver, Operator& op, const BurnImage& image, std::uint8_t fuses,
                                bool userZones);

// What becomes of the row.
enum class Resolution {
    Compare,       // the chip decides: compare it with the image first
    Void,          // the row never got as far as a write, and the chip does not carry its number
    Passed,        // the chip is as the image, and fused or not as its run asked
    FuseThenPass,  // as the image; its remaining fuses are to be blown, then it passed
    Failed,        // differs from the image
    NotTheChip,    // refused: the row's chip carried its number when verified; this one does not
    NeedsFuses,    // refused: as the image, but its run was blowing fuses and --blow-fuses was not given
};

// Before comparing: a chip that does not carry the row's number is the row's own only while
// the row may have been partly written and nothing was fused.
Resolution resolveBeforeComparing(records::ChipState state, bool carriesNc, FuseStage stage);

// After comparing; blowFuses: the operator has agreed that the fuses be blown.
Resolution resolveAfterComparing(records::ChipState state, FuseStage stage, bool matches, bool blowFuses);

// The open states a row moves through from its state to target, one step at a time; empty
// when it stands there already.
std::vector<records::ChipState> stepsTo(records::ChipState from, records::ChipState target);

// A failed row's reason: "按芯片核对，与烧录文件不同：" and each difference.
records::Reason failureReason(const ChipComparison& comparison);

// Blows the fuses not yet blown, in the chip's order, each followed by its pause; the secure
// code must have been presented. Returns the fuse byte read back. Throws ChipReadError naming a
// failed call.
std::uint8_t blowRemainingFuses(ReaderDriver& driver, Operator& op, std::uint8_t fuses);

}  // namespace velmar::production
