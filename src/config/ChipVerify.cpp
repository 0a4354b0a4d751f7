#include "config/ChipVerify.h"

#include "common/HexText.h"
#include "common/Messages.h"
#include "driver/CheckedReader.h"
#include "driver/ChipFacts.h"
#include "driver/ReaderFailureReport.h"
#include "driver/Status.h"
#include "production/FieldDifferences.h"
#include "records/RecordMessages.h"

#include <array>
#include <optional>

namespace velmar {

namespace {
// address, length, bytes used, between the halves, progress after, the gang run's seat bar
// after (the gang run checks a seat with the same reads)
constexpr std::array<ZoneRead, 14> kReads{{
    {0x00, 16, 16},
    {0x18, 8, 8, kBetweenNothing, 1, 3},
    {0x20, 8, 8},
    {0x40, 16, 16},
    {0x50, 16, 16},
    {0x60, 16, 16, kBetweenNothing, 2, 6},
    {0x70, 16, 16},
    {0x80, 16, 16},
    {0x90, 16, 16},
    {0xA0, 16, 16},
    {0xB0, 16, 16, 3, 0, 8},
    {0xC0, 16, 16, 4, 0, 9},
    {0xD0, 16, 16},
    {0xE0, 16, 16, kBetweenNothing, 0, 10},
}};

// The comparison of a chip that differs from the text only because its PER fuse is blown
// might still match: nothing when its fuse byte cannot be read or PER is intact.
std::optional<production::ChipComparison> comparisonOfFusedChip(ReaderDriver& driver, const ConfigImage& found,
                                                                const LastWrittenConfiguration& written)
{
    CheckedReader reader(driver);
    std::uint8_t fuses = 0;
    if (reader.Read_Fuse(&fuses) != status::kOk || !chip::isBlown(fuses, chip::FuseCode::Per))
        return std::nullopt;
    return production::compareReadBack(BurnImage{written.image, {}}, BurnImage{found, {}}, fuses, false);
}

// What a fused chip's verdict adds: the secrets that could not be compared, and each field
// that differs.
std::string fusedChipDetails(const production::ChipComparison& comparison)
{
    std::string details = msg::kVerifyFusedSecretsUnreadable.str() + "\n" + msg::kResolveNotCompared.str() +
                          msg::kResolveSecretsHidden.str();
    for (const production::FieldDifference& difference : comparison.differences)
        details += "\n" + production::differenceLine(difference);
    return details;
}
}  // namespace

std::span<const ZoneRead> chipVerifyReads()
{
    return kReads;
}

VerifyOutcome verifyChip(ReaderDriver& driver, Operator& op, ConfigImage& image,
                         const LastWrittenConfiguration& written, const ShowFields& showFields)
{
    ReaderFailures failures;
    {
        WaitCursor wait(op);
        op.progressRange(config::kProgressBar, 0, 5);
        op.progress(config::kProgressBar, 0);
        failures = runZoneReads(driver, op, kReads, image, {});
        op.progress(config::kProgressBar, 5);
        op.progress(config::kProgressBar, 0);
    }
    VerifyOutcome outcome = VerifyOutcome::ReadFailed;
    if (failures.any()) {
        reportFailures(op, msg::kVerifyReadFailed, failures);
    } else if (hexTextEquals(BuildConfigurationText(image), written.text)) {
        outcome = VerifyOutcome::Verified;
        op.message(msg::kVerifyOk);
    } else if (const auto fused = comparisonOfFusedChip(driver, image, written)) {
        outcome = fused->differences.empty() ? VerifyOutcome::Verified : VerifyOutcome::Differs;
        op.message(outcome == VerifyOutcome::Verified ? msg::kVerifyOk : msg::kVerifyError, fusedChipDetails(*fused));
    } else {
        outcome = VerifyOutcome::Differs;
        op.message(msg::kVerifyError);
    }
    if (showFields)
        showFields();
    return outcome;
}

}  // namespace velmar
