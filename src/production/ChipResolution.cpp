/*
 * Settles an unfinished row by what the seated chip shows. The two resolve functions work on
 * values alone: the first rules on the chip's number and fuses, and where it answers Compare, the
 * result of compareWithImage goes to the second. FuseThenPass is the answer that calls for
 * blowRemainingFuses, and stepsTo lists the states the row passes through. The functions that
 * touch the chip throw ChipReadError when a read they need, or a fuse write, fails.
 */
#include "production/ChipResolution.h"

#include "common/Punctuation.h"
#include "config/ChipVerify.h"
#include "config/ConfigControls.h"
#include "driver/CheckedReader.h"
#include "driver/ChipFacts.h"
#include "driver/Status.h"
#include "production/ChipReadBack.h"
#include "records/ReasonCodes.h"
#include "records/RecordMessages.h"

#include <algorithm>
#include <array>

namespace velmar::production {

using records::ChipState;

FuseStage fuseStage(std::uint8_t fuseByte)
{
    // A set bit is a fuse still intact. Other bits of the byte are masked off, or they could make
    // an unfused or fused chip look half fused.
    const std::uint8_t intact = fuseByte & chip::kOurFuseBits;
    if (intact == chip::kOurFuseBits)
        return FuseStage::Unfused;
    return intact == 0 ? FuseStage::Fused : FuseStage::HalfFused;
}

std::uint8_t readFuseByte(ReaderDriver& driver)
{
    CheckedReader reader(driver);
    std::uint8_t fuses = 0;
    if (reader.Read_Fuse(&fuses) != status::kOk)
        throw ChipReadError(reader.lastFailure());
    return fuses;
}

SeatedChip readSeatedChip(ReaderDriver& driver)
{
    CheckedReader reader(driver);
    SeatedChip chip;
    // Reading through the checking reader instead of the bare driver lets lastFailure tell of the
    // call that failed inside readChipId.
    const auto nc = readChipId(reader);
    if (!nc)
        throw ChipReadError(reader.lastFailure());
    chip.nc = *nc;
    // A failed read is accepted here and leaves the code empty; the number and the fuse byte are
    // needed to resolve the row.
    chip.lotHistoryCode = readLotHistoryCode(reader);
    chip.fuses = readFuseByte(driver);
    return chip;
}

ChipComparison compareWithImage(ReaderDriver& driver, Operator& op, const BurnImage& image, std::uint8_t fuses,
                                bool userZones)
{
    BurnImage found;
    op.progressRange(config::kProgressBar, 0, 5);
    const ReaderFailures failures = runZoneReads(driver, op, chipVerifyReads(), found.config, {});
    op.progress(config::kProgressBar, 0);
    // Must come before the comparison: a field that was not read would count as a difference and
    // could fail a good chip.
    if (failures.any())
        throw ChipReadError(failures.lines());
    if (userZones)
        found.userZones = readUserZoneImage(driver);

    return compareReadBack(image, found, fuses, userZones);
}

Resolution resolveBeforeComparing(ChipState state, bool carriesNc, FuseStage stage)
{
    if (carriesNc)
        return Resolution::Compare;
    if (state == ChipState::Taken)
        return Resolution::Void;
    // A row in writing may have stopped before the number was written; a fused chip, or one
    // whose row got as far as verified, would carry it.
    if (state == ChipState::Writing && stage == FuseStage::Unfused)
        return Resolution::Compare;
    return Resolution::NotTheChip;
}

Resolution resolveAfterComparing(ChipState state, FuseStage stage, bool matches, bool blowFuses)
{
    // Tested before the fuses, so a chip that differs is never sent on to have them blown.
    if (!matches)
        return Resolution::Failed;
    switch (stage) {
    case FuseStage::Fused: return Resolution::Passed;
    // Some fuses are already gone, so blowing had begun whatever the row's state says; the chip
    // cannot pass as it is.
    case FuseStage::HalfFused: return blowFuses ? Resolution::FuseThenPass : Resolution::NeedsFuses;
    case FuseStage::Unfused: break;
    }
    if (blowFuses)
        return Resolution::FuseThenPass;
    // With every fuse intact and none to be blown, only a row at Fusing shows that its run wanted
    // them blown; from an earlier state the chip passes unfused.
    return state == ChipState::Fusing ? Resolution::NeedsFuses : Resolution::Passed;
}

std::vector<ChipState> stepsTo(ChipState from, ChipState target)
{
    // The array's order is the order of the steps. Taken to Fusing gives Writing, Verified,
    // Fusing; going backwards, standing still or naming a closed state gives an empty list.
    constexpr std::array kOpenSteps{ChipState::Taken, ChipState::Writing, ChipState::Verified, ChipState::Fusing};
    const auto start = std::find(kOpenSteps.begin(), kOpenSteps.end(), from);
    const auto end = std::find(kOpenSteps.begin(), kOpenSteps.end(), target);
    if (start == kOpenSteps.end() || end == kOpenSteps.end() || end <= start)
        return {};
    return {start + 1, end + 1};
}

records::Reason failureReason(const ChipComparison& comparison)
{
    using records::ReasonCode;
    using records::reasonOf;
    records::Reason reason = reasonOf(ReasonCode::CheckedDiffers);
    for (std::size_t i = 0; i < comparison.differences.size(); ++i) {
        if (i)
            reason += reasonOf(ReasonCode::Semicolon);
        reason += differenceReason(comparison.differences[i]);
    }
    return reason;
}

std::uint8_t blowRemainingFuses(ReaderDriver& driver, Operator& op, std::uint8_t fuses)
{
    CheckedReader reader(driver);
    for (const chip::FuseCode fuse : chip::kFuseOrder) {
        // Skips by the byte passed in, which must therefore be this chip's current one.
        if (chip::isBlown(fuses, fuse))
            continue;
        // A failure leaves the fuses before it blown, so another attempt needs the fuse byte read
        // afresh.
        if (reader.Write_Fuse(chip::code(fuse)) != status::kOk)
            throw ChipReadError(reader.lastFailure());
        op.pause(chip::kFusePauseMs);
    }
    return readFuseByte(driver);
}

}  // namespace velmar::production
