/*
 * Turns a finished closure report into text lines, a JSON object or CSV rows, and makes names fit
 * for files and for display. The three formats read the same ClosureReport and share the small
 * helpers for counts, times and serial numbers, so a change to a helper can show in more than one
 * format. Nothing is counted or written to disk here: balance and chain state come from the
 * report's own balanced() and intact(). Names and stations are escaped for text and CSV but go
 * into the JSON as stored.
 */
#include "cli/ClosureReportFormats.h"

#include "cli/CsvField.h"
#include "cli/TerminalText.h"
#include "common/Digest.h"
#include "common/Placeholders.h"
#include "common/UtcTime.h"
#include "production/SerialNumber.h"
#include "records/RecordMessages.h"

namespace velmar::cli {

namespace {
using production::ChipCounts;
using production::ClosureReport;

std::string number(long long value)
{
    return std::to_string(value);
}

// A missing time shows as "-" in the text and CSV, while optionalTime gives the JSON a
// default-made value.
std::string timeText(const std::optional<long long>& time)
{
    return time ? utcText(*time) : "-";
}

std::string rangeText(const production::SerialRange& range)
{
    return production::serialText(range.first) + "-" + production::serialText(range.last) + " (" + number(range.count) +
           ")";
}

// The separator goes in only once the text holds something, so an empty list gives an empty string
// and one item stands without a comma.
template <typename Item, typename Show>
std::string joinedList(const std::vector<Item>& items, Show show)
{
    std::string text;
    for (const Item& item : items)
        text += (text.empty() ? "" : ", ") + show(item);
    return text;
}

// Sets the numbers given out against report.numbered, not report.chips, which closureReportLines
// shows on the line before. The values are listed in the order in which the message is filled.
std::string balanceLine(const ClosureReport& report)
{
    const ChipCounts& numbered = report.numbered;
    return fillPlaceholders(msg::kReportBalance.view(),
                            {number(report.givenOut), number(numbered.passed), number(numbered.failed),
                             number(numbered.voided), number(numbered.lost),
                             (report.balanced() ? msg::kReportBalanced : msg::kReportUnbalanced).view()});
}

std::string seatLine(const production::SeatYield& seat)
{
    const ChipCounts& chips = seat.chips;
    return fillPlaceholders(msg::kReportSeat.view(), {escapeControls(seat.station), std::to_string(seat.seat),
                                                      number(chips.passed), number(chips.failed), number(chips.voided),
                                                      number(chips.lost), production::yieldText(chips)});
}

// The result is a fresh object that a caller may extend: closureReportJson adds station, seat and
// yield to a seat's counts.
json::Value countsJson(const ChipCounts& chips)
{
    json::Value counts = json::Value::object();
    counts.set("passed", static_cast<std::int64_t>(chips.passed));
    counts.set("failed", static_cast<std::int64_t>(chips.failed));
    counts.set("void", static_cast<std::int64_t>(chips.voided));
    counts.set("lost", static_cast<std::int64_t>(chips.lost));
    return counts;
}

json::Value optionalTime(const std::optional<long long>& time)
{
    return time ? json::Value(utcText(*time)) : json::Value();
}

// A CSV field of the report: control characters escaped, as in its text form.
std::string reportCsvField(const std::string& raw)
{
    // Escapes before quoting, so that csvField works on the final text.
    return csvField(escapeControls(raw));
}

// The value is the third argument but the last column: "seat_passed", "40", "A", "2" gives field
// seat_passed, station A, seat 2, value 40. Field and seat are written raw, which holds as long as
// callers pass fixed names and plain digits; free text belongs in station or value.
void csvRow(std::string& csv, const std::string& field, const std::string& value, const std::string& station = "",
            const std::string& seat = "")
{
    csv += field + "," + reportCsvField(station) + "," + seat + "," + reportCsvField(value) + "\n";
}

// The prefix keeps the three groups of counts apart: "passed" for the whole job, "numbered_passed"
// for the numbered chips and "seat_passed" for one seat.
void csvCounts(std::string& csv, const std::string& prefix, const ChipCounts& chips, const std::string& station = "",
               const std::string& seat = "")
{
    csvRow(csv, prefix + "passed", number(chips.passed), station, seat);
    csvRow(csv, prefix + "failed", number(chips.failed), station, seat);
    csvRow(csv, prefix + "void", number(chips.voided), station, seat);
    csvRow(csv, prefix + "lost", number(chips.lost), station, seat);
}
}  // namespace

std::vector<std::string> closureReportLines(const ClosureReport& report)
{
    const ChipCounts& chips = report.chips;
    std::vector<std::string> lines{
        msg::kReportTitle.str(),
        msg::kReportJob.str() + quotedName(report.job),
        fillPlaceholders(msg::kReportClosed.view(),
                         {utcText(report.closure.closedAt), escapeControls(report.closure.closedBy)}),
        fillPlaceholders(msg::kReportCounts.view(),
                         {number(chips.passed), number(chips.failed), number(chips.voided), number(chips.lost)}),
        balanceLine(report),
    };
    // This line appears only when there are such numbers, so the count of lines varies and a
    // reader cannot rely on a line's position.
    if (!report.orphans.empty())
        lines.push_back(msg::kReportOrphans.str() + joinedList(report.orphans, production::serialText));
    // The parentheses are needed because + binds tighter than ?:.
    lines.push_back(msg::kReportRanges.str() +
                    (report.ranges.empty() ? msg::kReportNoSerials.str() : joinedList(report.ranges, rangeText)));
    for (const production::SeatYield& seat : report.seats)
        lines.push_back(seatLine(seat));
    lines.push_back(
        fillPlaceholders(msg::kReportChipTimes.view(), {timeText(report.firstChip), timeText(report.lastChip)}));
    lines.push_back(msg::kReportBurnFiles.str() +
                    joinedList(report.burnFileSha256, [](const std::string& sha) { return escapeControls(sha); }));
    if (!report.chain.intact())
        lines.push_back(
            fillPlaceholders(msg::kReportChainBroken.view(), {std::to_string(report.chain.findings.size())}));
    lines.push_back(msg::kReportLastHash.str() + report.chain.lastHash);
    return lines;
}

// Sets each key whatever the report holds, with an empty array for an empty list, so a program can
// count on the keys being there. Serial numbers go in as text and counts as integers.
json::Value closureReportJson(const ClosureReport& report)
{
    json::Value json = json::Value::object();
    json.set("job", report.job);
    json.set("closedAt", utcText(report.closure.closedAt));
    json.set("closedBy", report.closure.closedBy);
    json.set("chips", countsJson(report.chips));
    json.set("numbersGivenOut", static_cast<std::int64_t>(report.givenOut));
    json.set("numberedChips", countsJson(report.numbered));
    json.set("balanced", report.balanced());
    json::Value orphans = json::Value::array();
    for (std::uint64_t serial : report.orphans)
        orphans.push(production::serialText(serial));
    json.set("numbersWithoutRecord", std::move(orphans));
    json::Value ranges = json::Value::array();
    for (const production::SerialRange& range : report.ranges) {
        json::Value entry = json::Value::object();
        entry.set("first", production::serialText(range.first));
        entry.set("last", production::serialText(range.last));
        entry.set("count", static_cast<std::int64_t>(range.count));
        ranges.push(std::move(entry));
    }
    json.set("serialRanges", std::move(ranges));
    json::Value seats = json::Value::array();
    for (const production::SeatYield& seat : report.seats) {
        json::Value entry = countsJson(seat.chips);
        entry.set("station", seat.station);
        entry.set("seat", seat.seat);
        entry.set("yield", production::yieldText(seat.chips));
        seats.push(std::move(entry));
    }
    json.set("seats", std::move(seats));
    json.set("firstChip", optionalTime(report.firstChip));
    json.set("lastChip", optionalTime(report.lastChip));
    json::Value sums = json::Value::array();
    for (const std::string& sha : report.burnFileSha256)
        sums.push(sha);
    json.set("burnFileSha256", std::move(sums));
    json::Value chain = json::Value::object();
    chain.set("chained", static_cast<std::int64_t>(report.chain.chained));
    chain.set("unchained", static_cast<std::int64_t>(report.chain.unchained));
    chain.set("intact", report.chain.intact());
    chain.set("lastHash", report.chain.lastHash);
    json.set("chain", std::move(chain));
    return json;
}

// Lists become repeated rows with the same field name, one per item, so an empty list leaves no
// row at all. Two orphans give two number_without_record rows.
std::string closureReportCsv(const ClosureReport& report)
{
    std::string csv = "field,station,seat,value\n";
    csvRow(csv, "job", report.job);
    csvRow(csv, "closed_at", utcText(report.closure.closedAt));
    csvRow(csv, "closed_by", report.closure.closedBy);
    csvCounts(csv, "", report.chips);
    csvRow(csv, "numbers_given_out", number(report.givenOut));
    csvCounts(csv, "numbered_", report.numbered);
    csvRow(csv, "balanced", report.balanced() ? "yes" : "no");
    for (std::uint64_t serial : report.orphans)
        csvRow(csv, "number_without_record", production::serialText(serial));
    for (const production::SerialRange& range : report.ranges)
        csvRow(csv, "serial_range", production::serialText(range.first) + "-" + production::serialText(range.last));
    for (const production::SeatYield& seat : report.seats) {
        csvCounts(csv, "seat_", seat.chips, seat.station, std::to_string(seat.seat));
        csvRow(csv, "seat_yield", production::yieldText(seat.chips), seat.station, std::to_string(seat.seat));
    }
    csvRow(csv, "first_chip", timeText(report.firstChip));
    csvRow(csv, "last_chip", timeText(report.lastChip));
    for (const std::string& sha : report.burnFileSha256)
        csvRow(csv, "burn_file_sha256", sha);
    csvRow(csv, "chain_intact", report.chain.intact() ? "yes" : "no");
    csvRow(csv, "chain_last_hash", report.chain.lastHash);
    return csv;
}

// Builds the stem byte by byte: "lot 9/A" becomes "lot_9_A", a dash and eight hex digits, while
// "lot-9" stays as it is. A character of several bytes turns into one '_' per byte.
std::string reportFileStem(const std::string& job)
{
    // A name that is empty or starts with a dot would make a hidden file, or none.
    std::string stem = job.empty() || job.front() == '.' ? "job" : "";
    // Adding "job" in front counts as a replacement, so ".x" gets a hash after "job.x" and does
    // not meet a job really named "job.x".
    bool replaced = !stem.empty();
    for (char c : job) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '-' || c == '_';
        stem += kept ? c : '_';
        replaced = replaced || !kept;
    }
    // The hash is taken over the name as given, not over the stem, since "a b" and "a/b" both give
    // the stem "a_b".
    return replaced ? stem + "-" + sha256Hex(job).substr(0, 8) : stem;
}

std::string quotedName(const std::string& name)
{
    std::string quoted;
    for (char c : name) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    // Control characters are escaped after the loop, because escapeControls adds backslashes of
    // its own that the loop would double. A backslash typed in the name is doubled, which tells it
    // apart from an escape.
    return "\"" + escapeControls(quoted) + "\"";
}

}  // namespace velmar::cli
