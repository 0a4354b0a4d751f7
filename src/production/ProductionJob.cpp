/*
 * Gives each chip its identity and keeps its ledger row. openChip first opens the row, which also
 * takes the serial number, and only then builds the image from that number and the keys; if no
 * image results, the row is closed as void. The caller then moves the row on with advance and ends
 * it with close. beginSeries has to come before the first chip, as it decides whether rows take
 * numbers at all.
 */
#include "production/ProductionJob.h"

#include "common/Messages.h"
#include "common/Placeholders.h"
#include "production/ChipIdentity.h"
#include "production/ChipRecordBuilder.h"
#include "production/JobOpening.h"
#include "production/SerialNumber.h"
#include "records/ReasonCodes.h"
#include "records/RecordMessages.h"

#include <ctime>

namespace velmar::production {

DiversifyWithoutSerials::DiversifyWithoutSerials() : std::runtime_error(msg::kDiversifyNeedsSerials.str())
{
}

std::optional<records::SerialSeries> ProductionJob::beginSeries(std::optional<std::uint64_t> start, std::uint64_t step)
{
    auto series = store->beginSeries(job, start, step);
    // Seeds derived from one Nc would be the same on every chip again.
    if (keys && !series)
        throw DiversifyWithoutSerials();
    // Set only after the keys check, so a refused job does not start taking numbers.
    serials = series.has_value();
    return series;
}

std::optional<ChipIdentity> ProductionJob::openChip(const BurnImage& base, const ChipSigning& signing,
                                                    std::string& error)
{
    const records::ChipStart start{.job = job,
                                   .station = station,
                                   .seat = signing.seat,
                                   .reader = reader,
                                   .command = signing.command,
                                   .burnFileSha256 = signing.burnFileSha256,
                                   .takeSerial = serials,
                                   .fileNc = base.config[ConfigFieldId::IdentificationNumber],
                                   .keySet = keys ? keys->fingerprint() : std::string()};
    ChipIdentity chip;
    // Cleared on each call, so the flag speaks of the latest chip only.
    quotaRefused = false;
    try {
        const records::ChipTicket ticket = store->openChip(start);
        chip.serial = ticket.serial;
        chip.row = ticket.id;
    } catch (const records::SerialSeriesError& refusal) {
        // The store reports a reached quota and a used-up series with the same exception; the
        // reason tells them apart, and the flag passes that on to the caller.
        quotaRefused = refusal.reason() == records::SerialSeriesError::Reason::QuotaReached;
        error = quotaRefused ? msg::kQuotaReached.str() : msg::kSerialExhausted.str() + job;
        return std::nullopt;
    } catch (const records::JobClosedError& closed) {
        // Closed by another station while this one ran.
        error = closedJobText(job, closed.closure());
        return std::nullopt;
    } catch (const records::RecordStoreError& failure) {
        error = msg::kRecordsFailed.str() + std::string(failure.what());
        return std::nullopt;
    }
    std::optional<BurnImage> image;
    // Reason and text are set beforehand for the case where chipImage returns no image without
    // throwing. A SeedKeyError replaces both with its own, and success clears the text below.
    records::Reason refusal = records::reasonOf(records::ReasonCode::DiversifyNeedsSerials);
    error = msg::kDiversifyNeedsSerials;
    try {
        image = chipImage(base, chip.serial, keys.get());
    } catch (const SeedKeyError& failure) {
        // A token removed or failing: this chip is not written, and the caller takes no more.
        error = failure.what();
        refusal = records::reasonOf(records::ReasonCode::SeedsNotDerived, {failure.what()});
    }
    if (!image) {
        // The row is already committed with its number, so it is closed as void rather than left
        // looking like a chip at work.
        voidRow(chip.row, refusal);
        return std::nullopt;
    }
    error.clear();
    chip.image = std::move(*image);
    // Read from the finished image, not from base, because the serial number may have changed it.
    chip.nc = chip.image.config[ConfigFieldId::IdentificationNumber];
    return chip;
}

void ProductionJob::voidRow(long long row, const records::Reason& reason)
{
    // A failure to close is swallowed so that the caller still gets the first error, the one that
    // stopped the chip.
    try {
        records::ChipClosing closing;
        closing.state = records::ChipState::Void;
        records::setReason(closing, reason);
        store->close(row, closing);
    } catch (const std::exception&) {
        // The row stays taken: listed as unfinished, and nothing was written.
    }
}

void ProductionJob::advance(long long row, records::ChipState state)
{
    store->advance(row, state);
}

void ProductionJob::close(long long row, const records::ChipClosing& closing)
{
    store->close(row, closing);
}

void ProductionJob::append(records::ChipRecord entry)
{
    // Whatever the caller put in these four fields is overwritten; entry is a copy, so the
    // caller's record does not change.
    entry.time = static_cast<long long>(std::time(nullptr));
    entry.station = station;
    entry.reader = reader;
    entry.job = job;
    store->append(entry);
}

bool ProductionJob::quotaFilled()
{
    // Without a quota the database is not asked. Only passed chips count: with a quota of 500, 499
    // passed and 3 in progress is not yet filled, though openChip may already refuse.
    return quota && store->jobProgress(job).passed >= *quota;
}

std::string ProductionJob::quotaText()
{
    const records::JobProgress progress = store->jobProgress(job);
    // Chips in progress are shown apart from the passed ones, since they too can hold places in
    // the quota.
    return fillPlaceholders(msg::kQuotaReachedJob.view(),
                            {job, std::to_string(progress.passed), std::to_string(progress.inProgress),
                             quota ? std::to_string(*quota) : msg::kJobValueNone.str()});
}

records::Reason serialFateReason(std::uint64_t serial, bool written)
{
    using records::ReasonCode;
    // Two coded reasons are joined, the number and then its fate; serialFateText renders this same
    // pair, so text and record agree.
    return records::reasonOf(ReasonCode::SerialNumber, {serialText(serial)}) +
           records::reasonOf(written ? ReasonCode::SerialKept : ReasonCode::SerialSpent);
}

std::string serialFateText(std::uint64_t serial, bool written)
{
    return records::reasonText(serialFateReason(serial, written));
}

}  // namespace velmar::production
