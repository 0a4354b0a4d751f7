#include "production/ProductionJob.h"

#include "production/ChipIdentity.h"
#include "production/ChipRecordBuilder.h"
#include "production/SerialNumber.h"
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
    serials = series.has_value();
    return series;
}

std::optional<ChipIdentity> ProductionJob::nextChip(const BurnImage& base, std::string& error)
{
    ChipIdentity chip;
    if (serials) {
        try {
            chip.serial = store->takeSerial(job, station);
        } catch (const records::SerialSeriesError&) {
            error = msg::kSerialExhausted.str() + job;
            return std::nullopt;
        } catch (const records::RecordStoreError& failure) {
            error = msg::kRecordsFailed.str() + std::string(failure.what());
            return std::nullopt;
        }
    }
    auto image = chipImage(base, chip.serial, keys.get());
    if (!image) {
        error = msg::kDiversifyNeedsSerials;
        return std::nullopt;
    }
    chip.image = std::move(*image);
    chip.nc = chip.image.config[ConfigFieldId::IdentificationNumber];
    return chip;
}

void ProductionJob::append(records::ChipRecord entry)
{
    entry.time = static_cast<long long>(std::time(nullptr));
    entry.station = station;
    entry.reader = reader;
    entry.job = job;
    store->append(entry);
}

std::string serialFateText(std::uint64_t serial, const std::optional<std::string>& chipIdReadBack)
{
    const std::string text = serialText(serial);
    const bool written = ncReachedChip(text, chipIdReadBack);
    return msg::kSerialKeptByFailedChip.str() + text +
           (written ? msg::kSerialKeptSuffix : msg::kSerialSpentSuffix).get();
}

}  // namespace velmar::production
