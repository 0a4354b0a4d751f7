// A production job as a gang run sees it, in velmar and in the gang dialog alike: the
// record database, the job's name, the station and reader that sign its records, the job's
// serial series and the master keys. It gives each chip its identity as its seat comes up
// and keeps each chip's record.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "production/SeedKeySource.h"
#include "records/RecordReason.h"
#include "records/RecordStore.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace velmar::production {

// The image one chip is programmed from, and the serial number taken for it.
struct ChipIdentity {
    BurnImage image;
    std::optional<std::uint64_t> serial;
    std::string nc;     // the identification number the image gives the chip
    long long row = 0;  // the chip's row in the ledger, opened as taken
};

// What a chip's ledger row is signed with besides the job's own.
struct ChipSigning {
    int seat = 0;
    std::string command;  // "write", "gang", "station"
    std::string burnFileSha256;
};

class ProductionJob {
public:
    std::unique_ptr<records::RecordStore> store;
    std::string job;
    std::string station;
    std::string reader;
    bool serials = false;                 // the job has a serial series: each chip its own Nc
    std::unique_ptr<SeedKeySource> keys;  // seeds diversified from these, else the file's seeds
    std::optional<long long> quota;       // the job's quota when its definition has one
    bool quotaRefused = false;            // the last openChip was refused: the quota is reached

    // With start: begins the job's series there (or continues the very same series); without:
    // continues the job's series when it has one. Throws records::SerialSeriesError when the
    // start collides, records::RecordStoreError when the database fails, and
    // DiversifyWithoutSerials when keys are set and the job ends up with no series.
    std::optional<records::SerialSeries> beginSeries(std::optional<std::uint64_t> start, std::uint64_t step);

    // The next chip's identity from the burn file's image, with its ledger row opened as
    // taken: its own serial number taken from the series in the same transaction (never
    // given out again) and seeds derived from it. Nothing, with the operator's text in
    // error, when the row could not be opened; quotaRefused tells whether the job's quota
    // (its passed chips and those at work) refused it.
    std::optional<ChipIdentity> openChip(const BurnImage& base, const ChipSigning& signing, std::string& error);

    // Closes the row of a chip that got no image as void: nothing was written to it.
    void voidRow(long long row, const records::Reason& reason);

    // Moves a chip's row one step on, or closes it; committed before returning. Throw
    // records::RecordStoreError or records::LedgerError.
    void advance(long long row, records::ChipState state);
    void close(long long row, const records::ChipClosing& closing);

    // Appends the record, signed with time, station, reader and job. Throws
    // records::RecordStoreError.
    void append(records::ChipRecord entry);

    // Whether the job has as many passed chips as its quota: no chip can be taken any more.
    // False for a job without a quota. Throws records::RecordStoreError.
    bool quotaFilled();
    // "已达到定额：批次 …，通过 …": the job's count against its quota, read now.
    std::string quotaText();
};

// Keys without a serial series: every chip would get the same seeds again.
class DiversifyWithoutSerials : public std::runtime_error {
public:
    DiversifyWithoutSerials();
};

// The reason's tail for a failed chip that was given a serial number: the number was
// written to the chip (it keeps it) or never reached it (spent); never used again either way.
records::Reason serialFateReason(std::uint64_t serial, bool written);
std::string serialFateText(std::uint64_t serial, bool written);

}  // namespace velmar::production
