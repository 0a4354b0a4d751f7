// The gang run as transcripts: seat choice, the 64 writes and 14 reads of a seat with their
// bars, empty burn fields, files refused for their shape or asked about for their risks,
// line ends read line by line, user zones with their pauses, fuses, and the reports.
#include "burnfile/BurnFileProgramming.h"
#include "burnfile/BurnFileRisks.h"
#include "common/Messages.h"
#include "driver/Status.h"
#include "gang/GangFixture.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

using namespace velmar;
using namespace velmar::test;

namespace {
// Formats the log line expected for one configuration write. The bytes come from the sample image
// for that address range, so the line matches only runs that program the sample's values, whatever
// file text was loaded.
std::string writeLine(int address, int length)
{
    char head[40];
    // snprintf cuts silently at 40 characters. The longest use here, a two-digit address and a
    // one-digit length, takes 33 characters plus the terminator; a longer call name needs a larger
    // buffer, or the expected line loses its tail.
    std::snprintf(head, sizeof head, "Write_Config_Zone(0x%02X, %d, 0, 0, ", address, length);
    return head + sampleConfigHex(address, length) + ")";
}

// Gives the call without any data, because the transcript records what was asked for and not the
// bytes read. Wrong bytes therefore show up in the seat's result and messages, never in these
// lines.
std::string readLine(int address, int length)
{
    char line[40];
    std::snprintf(line, sizeof line, "Read_Config_Zone(0x%02X, %d, 0)", address, length);
    return line;
}

// Address, bytes and seat bar after, in the order the writes are made.
struct Step {
    int address;
    int length;
    // Zero means that no progress line follows this step. It is not a bar set to 0: those
    // "progress 1169 0" lines are added by the tests themselves after the last write and after the
    // last read.
    int bar;
};

// The order is part of the expectation, not just the set of addresses: 0x20, 0x22, 0x24 and 0x26
// come before 0x21, 0x23, 0x25 and 0x27. Example of the bar column: {0x0C, 4, 2} is the fourth
// write, so the bar goes to 2 after 0x00, 0x08, 0x0A and 0x0C are done. The tenth bar falls on the
// last entry, 0xED.
constexpr Step kWrites[] = {
    {0x00, 8, 1}, {0x08, 2, 0}, {0x0A, 2, 0}, {0x0C, 4, 2}, {0x18, 1, 0}, {0x19, 7, 0}, {0x20, 1, 0}, {0x22, 1, 3},
    {0x24, 1, 0}, {0x26, 1, 0}, {0x21, 1, 0}, {0x23, 1, 0}, {0x25, 1, 0}, {0x27, 1, 0}, {0x40, 8, 0}, {0x48, 8, 4},
    {0x50, 1, 0}, {0x60, 1, 0}, {0x70, 1, 0}, {0x80, 1, 0}, {0x51, 7, 5}, {0x61, 7, 0}, {0x71, 7, 0}, {0x81, 7, 0},
    {0x58, 8, 6}, {0x68, 8, 0}, {0x78, 8, 0}, {0x88, 8, 0}, {0x90, 8, 0}, {0x98, 8, 0}, {0xA0, 8, 7}, {0xA8, 8, 0},
    {0xB0, 1, 0}, {0xB8, 1, 0}, {0xC0, 1, 0}, {0xC8, 1, 0}, {0xD0, 1, 0}, {0xD8, 1, 0}, {0xE0, 1, 0}, {0xE8, 1, 0},
    {0xB4, 1, 0}, {0xBC, 1, 8}, {0xC4, 1, 0}, {0xCC, 1, 0}, {0xD4, 1, 0}, {0xDC, 1, 0}, {0xE4, 1, 0}, {0xEC, 1, 0},
    {0xB1, 3, 0}, {0xB9, 3, 0}, {0xC1, 3, 0}, {0xC9, 3, 0}, {0xD1, 3, 9}, {0xD9, 3, 0}, {0xE1, 3, 0}, {0xE9, 3, 0},
    {0xB5, 3, 0}, {0xBD, 3, 0}, {0xC5, 3, 0}, {0xCD, 3, 0}, {0xD5, 3, 0}, {0xDD, 3, 0}, {0xE5, 3, 0}, {0xED, 3, 10},
};

// The check reads in larger blocks than the writes use: 16 bytes each, except for 8 at 0x18 and 8
// at 0x20. One read at 0x00 thus covers the first four writes (8 + 2 + 2 + 4 bytes). Bars skip
// values here, going 3, 6, 8, 9, 10.
constexpr Step kReads[] = {
    {0x00, 16, 0}, {0x18, 8, 3},  {0x20, 8, 0},  {0x40, 16, 0}, {0x50, 16, 0}, {0x60, 16, 6}, {0x70, 16, 0},
    {0x80, 16, 0}, {0x90, 16, 0}, {0xA0, 16, 0}, {0xB0, 16, 8}, {0xC0, 16, 9}, {0xD0, 16, 0}, {0xE0, 16, 10},
};

// The bars alone for one seat: 1 to 10 from the writes, 0 between the phases, 1 as the check
// starts, 3 to 10 from the reads, then 0. It repeats the nonzero bars of both tables, so a change
// to a bar there must be made here as well.
const Transcript kSeatBarSequence = {
    "progress 1169 1", "progress 1169 2", "progress 1169 3", "progress 1169 4",  "progress 1169 5",  "progress 1169 6",
    "progress 1169 7", "progress 1169 8", "progress 1169 9", "progress 1169 10", "progress 1169 0",  "progress 1169 1",
    "progress 1169 3", "progress 1169 6", "progress 1169 8", "progress 1169 9",  "progress 1169 10", "progress 1169 0",
};

std::string upper(std::string text)
{
    // toupper is defined only for unsigned char values and EOF, so the lambda takes unsigned char;
    // a plain char above 0x7F could arrive as a negative number.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Index of the first line equal to line, or the transcript's size.
std::size_t indexOf(const Transcript& log, const std::string& line)
{
    // A missing line yields the size, which as an iterator is end(). Callers must compare with the
    // size before they slice the log or dereference at this index.
    return static_cast<std::size_t>(std::find(log.begin(), log.end(), line) - log.begin());
}

}  // namespace

TEST_F(GangRecorderFixture, SeatsAreChosenByTheirBoxesOrAllTogether)
{
    struct Case {
        const char* name;
        // The backing array lives as long as the cases array because the list is initialised in
        // place. Copying a Case elsewhere copies only the view, not the numbers.
        std::initializer_list<int> ticked;
        bool allSeats;
        Transcript selected;
    };
    const Case cases[] = {
        {"no seat", {}, false, {}},
        {"all seats, none ticked", {}, true, {"SelectSeat(1)", "SelectSeat(2)", "SelectSeat(3)", "SelectSeat(4)"}},
        {"seats 2 and 4", {2, 4}, false, {"SelectSeat(2)", "SelectSeat(4)"}},
    };
    load(sampleBurnFile());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log->clear();
        // Built anew for each case, since OnStartBurn changes the request it is given: with
        // allSeats set, it ticks all four boxes, as the last check of the loop shows.
        GangRunRequest request = seatsRequest(c.ticked);
        request.allSeats = c.allSeats;
        const GangRunReport report = OnStartBurn(*driver, op, fields, request);
        EXPECT_EQ(lines("SelectSeat"), c.selected);
        EXPECT_EQ(report.seats.size(), c.selected.size());
        if (c.selected.empty()) {
            EXPECT_TRUE(log->empty()) << "no seat: no driver call, no message";
        }
        if (c.allSeats) {
            EXPECT_EQ(request.seats, (std::array<bool, 4>{true, true, true, true}));
        }
    }
}

TEST_F(GangFixture, OneSeatIsWrittenInItsOrderAndReadBackWithItsBars)
{
    load(sampleBurnFile());
    const GangRunReport report = run(seatsRequest({1}));

    // The transcript is compared whole, so an extra, missing or moved call fails the test. The
    // three single-byte reads must precede Verify_Password: the seat's type and counters are
    // looked at before a code is spent on it.
    Transcript expected = {"SelectSeat(1)",
                           "Read_Config_Zone(0x07, 1, 0)",
                           "Read_Config_Zone(0xE8, 1, 0)",
                           "Read_Config_Zone(0x18, 1, 0)",
                           std::string("Verify_Password(7, 0, ") + kFactorySecureCode + ")",
                           "wait on"};
    for (const Step& write : kWrites) {
        expected.push_back(writeLine(write.address, write.length));
        // A zero bar adds nothing, so most writes are followed directly by the next write.
        if (write.bar != 0)
            expected.push_back("progress 1169 " + std::to_string(write.bar));
    }
    expected.insert(expected.end(), {"progress 1169 0", "wait on", "progress 1169 1"});
    for (const Step& read : kReads) {
        expected.push_back(readLine(read.address, read.length));
        if (read.bar != 0)
            expected.push_back("progress 1169 " + std::to_string(read.bar));
    }
    expected.insert(expected.end(), {"wait off", "progress 1169 0", "wait off"});
    EXPECT_EQ(*log, expected);
    ASSERT_EQ(report.seats.size(), 1u);
    EXPECT_TRUE(report.seats[0].passed());
    EXPECT_EQ(gangSeatResultText(report.seats[0]), "校验正确");
}

// With no file loaded, the 64 writes are skipped one by one while the bars advance as if they had
// been made. The check still reads all 14 blocks and reports the differing fields in a single
// message, of which only the beginning is compared.
TEST_F(GangRecorderFixture, EmptyBurnFieldsWriteNothingButStillStepAndCheck)
{
    run(seatsRequest({1}));
    EXPECT_TRUE(lines("Write_Config_Zone").empty());
    EXPECT_EQ(lines("progress 1169"), kSeatBarSequence);
    EXPECT_EQ(lines("Read_Config_Zone").size(), 14u);
    const Transcript messages = lines("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("message 校验错误 | 座子1 配置区不一致的字段：复位应答、工厂号、", 0), 0u)
        << messages[0];
}

namespace {
std::string lfOnly(std::string text)
{
    // Erasing the '\r' leaves at on the '\n', so the next search goes on from there without
    // rescanning. A '\r' with no '\n' after it is kept.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    return text;
}

struct RefusedFile {
    // Also becomes the suffix of the generated test name, so it must be unique in the table and
    // made of letters and digits, without spaces.
    const char* name;
    std::string bytes;
    // Passed to the request, so a row can ask for the user zones as well as the configuration.
    bool userZones;
};

class ShapeRefusal : public GangRecorderFixture, public ::testing::WithParamInterface<RefusedFile> {};
}  // namespace

// Fields taken from the wrong positions would be written, checked against themselves and
// fused: a file whose shape check fails is refused before any seat is touched.
TEST_P(ShapeRefusal, NothingReachesAnySeat)
{
    const RefusedFile& c = GetParam();
    load(c.bytes);
    // Fuse blowing is requested too, yet the log may hold nothing but the refusal. A bad file must
    // therefore end the run before any seat is selected and without a fuse question in the log.
    const GangRunReport report = run(seatsRequest({1, 2}, c.userZones, true));
    EXPECT_TRUE(report.refused);
    EXPECT_TRUE(report.seats.empty());
    // The expected text is derived from the same bytes through the shape check, so the table needs
    // no message per row. The ASSERT must come before *problem, because dereferencing an empty
    // optional is undefined.
    const auto problem = programmingRefusal(checkBurnFileShape(c.bytes));
    ASSERT_TRUE(problem);
    EXPECT_EQ(*log, Transcript{"message " + shapeRefusalText(*problem)});
}

// The rows cover cuts inside a field, text too short to hold anything, and a line that is one
// character short. The last row keeps every length right and breaks only the content.
INSTANTIATE_TEST_SUITE_P(
    Table, ShapeRefusal,
    ::testing::Values(RefusedFile{"EndsInsideTheIdentificationNumber", sampleBurnFile().substr(0, 50), false},
                      RefusedFile{"EndsInsideTheIssuerCode", sampleBurnFile().substr(0, 100), false},
                      RefusedFile{"ConfigurationTextAloneWithUserZones", sampleBurnFile().substr(0, 466), true},
                      RefusedFile{"Empty", "", true}, RefusedFile{"OneByte", "3", true},
                      RefusedFile{"LfOnlyWithAShortLine", lfOnly(sampleBurnFile()).erase(20, 1), false},
                      RefusedFile{"FullWidthSeedThatIsNotHex",
                                  [] {
                                      BurnImage image = sampleImage();
                                      // Exactly 16 characters, the width of an eight-byte seed in
                                      // hex. All later fields stay at their positions, so only a
                                      // check of the characters themselves can refuse this file.
                                      image.config[secretSeed(2)] = "not hex at all!!";
                                      return composeBurnFile(image);
                                  }(),
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GangRecorderFixture, UserZonesNeedFourWholeLinesInTheFields)
{
    // Nothing loaded: no user-zone line at all, so none is programmed as zeros.
    const GangRunReport report = run(seatsRequest({1, 2}, true));
    EXPECT_TRUE(report.refused);
    EXPECT_EQ(*log, Transcript{"message " + incompleteUserZoneText(0)});
}

// A file whose only fault is its line ends is programmed exactly as its canonical form.
TEST_F(GangFixture, LineEndsAloneAreReadLineByLine)
{
    // Three forms of the same sample: every line end reduced to '\n', the text cut at the read
    // limit, and both together. Each must give the same 64 writes, and the user zones are
    // requested so that the zone lines have to survive as well.
    const std::string variants[] = {lfOnly(sampleBurnFile()), sampleBurnFile().substr(0, kBurnFileReadLimit),
                                    lfOnly(sampleBurnFile()).substr(0, kBurnFileReadLimit - 28)};
    for (const std::string& bytes : variants) {
        load(bytes);
        const GangRunReport report = run(seatsRequest({1}, true));
        Transcript expected;
        for (const Step& write : kWrites)
            expected.push_back(writeLine(write.address, write.length));
        EXPECT_EQ(lines("Write_Config_Zone"), expected);
        ASSERT_EQ(report.seats.size(), 1u);
        EXPECT_TRUE(report.seats[0].passed());
        EXPECT_EQ(lines("message"), Transcript{});
    }
}

namespace {
struct RiskyFile {
    const char* name;
    ConfigFieldId field;
    // Normally the text put into field. The word "fuse byte" is a marker instead: riskyFile then
    // ignores field and fills a whole group of fields.
    std::string value;
    bool asks;
};

// The sample with one field changed, or with the guarded fields all 07 (field S0).
std::string riskyFile(const RiskyFile& c)
{
    BurnImage image = sampleImage();
    // Sets write password 7 to three 07 bytes, and the four session keys and four secret seeds to
    // eight each. They all change together because this risk depends on the guarded fields as a
    // group, not on one of them.
    if (c.value == "fuse byte") {
        image.config[writePassword(7)] = "070707";
        for (int n = 0; n < 4; ++n) {
            image.config[sessionKey(n)] = "0707070707070707";
            image.config[secretSeed(n)] = "0707070707070707";
        }
    } else {
        image.config[c.field] = c.value;
    }
    return composeBurnFile(image);
}

class RiskConfirmation : public GangRecorderFixture, public ::testing::WithParamInterface<RiskyFile> {};
}  // namespace

TEST_P(RiskConfirmation, AskedOnceBeforeAnySeatAndNoStopsEverything)
{
    const RiskyFile& c = GetParam();
    load(riskyFile(c));
    // No answer has been prepared at this point, and the run takes that as a no. The first run of
    // an asking row therefore tests the refusal.
    GangRunReport report = run(seatsRequest({1, 2}));
    // A row that only warns must go through to both seats without a question. It returns here
    // because there is no answer to give in a second run.
    if (!c.asks) {
        EXPECT_FALSE(report.refused);
        EXPECT_EQ(lines("confirm"), Transcript{});
        EXPECT_EQ(lines("SelectSeat").size(), 2u);
        return;
    }
    EXPECT_TRUE(report.refused);
    // The question is rebuilt from the loaded fields, which the refused run leaves in place. The
    // full log comparison then shows that the question and the refusal message are all that
    // happened.
    const RiskQuestion question = burnRiskQuestion(checkBurnFileRisks(fields.image.config));
    EXPECT_EQ(*log, (Transcript{"confirm " + question.question + " | " + question.details,
                                std::string("message ") + msg::kRiskRefused}));

    log->clear();
    // Supplies one yes. The second run uses the same fields, so the answer is the only thing that
    // differs from the refused run.
    op.confirmAnswers = {true};
    report = run(seatsRequest({1, 2}));
    EXPECT_FALSE(report.refused);
    EXPECT_EQ(log->front().rfind("confirm ", 0), 0u);
    EXPECT_EQ(lines("confirm").size(), 1u);
    EXPECT_EQ(lines("SelectSeat"), (Transcript{"SelectSeat(1)", "SelectSeat(2)"}));
}

// The rows mark where asking begins: write counter 7 asks when it is zero and also when merely
// lowered to ee, counter 4 asks at zero, and counter 3 lowered to 88 does not ask.
INSTANTIATE_TEST_SUITE_P(Table, RiskConfirmation,
                         ::testing::Values(RiskyFile{"SecureCodeCounterZero", writeCounter(7), "00", true},
                                           RiskyFile{"SecureCodeCounterLowered", writeCounter(7), "ee", true},
                                           RiskyFile{"OtherWriteCounterZero", writeCounter(4), "00", true},
                                           RiskyFile{"ReadWithoutSecureCode", ConfigFieldId::S0, "fuse byte", true},
                                           RiskyFile{"OtherCounterLoweredOnlyWarns", writeCounter(3), "88", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GangFixture, UserZonesAreWrittenBetweenPausesThenReadBackAfterTheSecureCode)
{
    load(sampleBurnFile());
    const GangRunReport report = run(seatsRequest({1}, true));

    Transcript expected = {"SelectSeat(1)",
                           "Read_Config_Zone(0x07, 1, 0)",
                           "Read_Config_Zone(0xE8, 1, 0)",
                           "Read_Config_Zone(0x18, 1, 0)",
                           std::string("Verify_Password(7, 0, ") + kFactorySecureCode + ")",
                           "progress 1179 0"};
    // Writing and reading back use different bar values for the same zone: the second zone ends at
    // 5 when written but at 4 when read, the third at 8 and 7. One shared table would not fit
    // both.
    const int writeBars[] = {2, 5, 8, 10};
    const int readBars[] = {2, 4, 7, 10};
    for (int zone = 0; zone < 4; ++zone)
        expected.insert(expected.end(), {"Select_Zone(0, " + std::to_string(zone) + ")", "pause 300",
                                         "Small_Write_User_Zone(0, 32, 0, 0, " + sampleUserZone(zone) + ")",
                                         "pause 300", "progress 1179 " + std::to_string(writeBars[zone])});
    expected.push_back("progress 1179 0");
    for (int zone = 0; zone < 4; ++zone)
        expected.insert(expected.end(), {"Select_Zone(0, " + std::to_string(zone) + ")", "Read_User_Zone(0, 32, 0)",
                                         "progress 1179 " + std::to_string(readBars[zone])});
    expected.push_back("progress 1179 0");

    // Keeps the slice below inside the log. Only the beginning is compared, because the
    // configuration phase follows the user zones and has its own test.
    ASSERT_GE(log->size(), expected.size());
    EXPECT_EQ(Transcript(log->begin(), log->begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
    // Two pauses of 300 around each of the four writes give 2400. Reading back adds none.
    EXPECT_EQ(op.pausedMilliseconds, 8 * 300);
    EXPECT_TRUE(lines("message").empty());
    EXPECT_TRUE(report.seats.at(0).passed());
}

TEST_F(GangFixture, FusesFollowTheCheckOfEachPassingSeat)
{
    load(sampleBurnFile());
    const GangRunReport report = run(seatsRequest({1, 3}, false, true));

    // Each Write_Fuse is followed by its own pause, and the closing "wait off" comes after the
    // last one. The order 6, 4, 0 is fixed by this comparison.
    const Transcript fuses = {"Write_Fuse(6)", "pause 10", "Write_Fuse(4)", "pause 10",
                              "Write_Fuse(0)", "pause 10", "wait off"};
    const std::size_t seat3 = indexOf(*log, "SelectSeat(3)");
    ASSERT_LT(seat3, log->size());
    // The indices are unsigned, so seat3 - 8 would wrap to a huge value if seat 3 came too early
    // in the log. Eight lines are needed: the final bar reset of seat 1's check and the seven fuse
    // lines.
    ASSERT_GE(seat3, fuses.size() + 1);
    EXPECT_EQ(Transcript(log->begin() + static_cast<std::ptrdiff_t>(seat3 - fuses.size() - 1),
                         log->begin() + static_cast<std::ptrdiff_t>(seat3)),
              [&] {
                  Transcript t{"progress 1169 0"};
                  t.insert(t.end(), fuses.begin(), fuses.end());
                  return t;
              }());
    // Seat 3 is the last seat, so its fuse lines must be the last lines of the run; nothing may
    // follow the fuses.
    EXPECT_EQ(Transcript(log->end() - static_cast<std::ptrdiff_t>(fuses.size()), log->end()), fuses);
    EXPECT_EQ(lines("Write_Fuse").size(), 6u);
    EXPECT_TRUE(lines("message").empty());
    // The low three bits are 0 once all three fuses are blown and 7 while none is. Seat 2 was not
    // ticked and must still show 7 between two fused seats.
    EXPECT_EQ(fuseByte(1) & 0x07, 0x00);
    EXPECT_EQ(fuseByte(2) & 0x07, 0x07);
    EXPECT_EQ(fuseByte(3) & 0x07, 0x00);
    ASSERT_EQ(report.seats.size(), 2u);
    // Results are stored in the order the seats were run, not by seat number: index 1 is seat 3
    // here.
    EXPECT_EQ(gangSeatResultText(report.seats[1]), "校验正确，熔丝已烧");
}

TEST_F(GangFixture, AFailingFirstSeatKeepsItsFusesAndTheSecondIsCheckedAgainstTheFile)
{
    load(sampleBurnFile());
    // The second argument is the number of the call that fails, counted from 1. The second write
    // is {0x08, 2}, so only that field differs in seat 1's check, and seat 2 meets no failure.
    driver->injectFailure("Write_Config_Zone", 2, status::kNotAuthorised);  // seat 1's fab code
    const GangRunReport report = run(seatsRequest({1, 2}, false, true));

    // Only the check's own box; the failed write and the fuses left alone are in the seat's line.
    EXPECT_EQ(lines("message"), (Transcript{"message 校验错误 | 座子1 配置区不一致的字段：工厂号"}));
    const std::size_t seat2 = indexOf(*log, "SelectSeat(2)");
    ASSERT_LT(seat2, log->size());
    // indexOf returns the log size when the line is absent, which would also be greater than
    // seat2. The count of three on the next line completes the proof: seat 2 was fused and seat 1
    // was not.
    EXPECT_EQ(indexOf(*log, "Write_Fuse(6)") > seat2, true) << "no fuse of seat 1 was touched";
    EXPECT_EQ(lines("Write_Fuse").size(), 3u);
    // Seat 2 must get the file's own first write, not values left over from reading back the
    // faulty seat 1.
    EXPECT_EQ(std::count(log->begin() + static_cast<std::ptrdiff_t>(seat2), log->end(), writeLine(0x00, 8)), 1);
    EXPECT_EQ(fuseByte(1) & 0x07, 0x07);
    EXPECT_EQ(fuseByte(2) & 0x07, 0x00);
    EXPECT_EQ(fields.image, takeFieldsByPosition(sampleBurnFile())) << "the run never changes the fields";
    ASSERT_EQ(report.seats.size(), 2u);
    EXPECT_EQ(gangSeatResultText(report.seats[0]),
              "配置区校验错误，写配置区失败：芯片拒绝：未授权或密码、认证错误，熔丝未烧");
    EXPECT_EQ(report.seats[0].details, failureText("Write_Config_Zone", status::kNotAuthorised));
    EXPECT_EQ(gangSeatResultText(report.seats[1]), "校验正确，熔丝已烧");
}

TEST_F(GangFixture, UpperCaseFileVerifiesAsCorrect)
{
    // Every letter of the file is changed, while the expected lines are still those of the
    // lower-case sample. The hex text must therefore be turned into bytes before it is written and
    // compared.
    load(upper(sampleBurnFile()));
    const GangRunReport report = run(seatsRequest({1}, true));
    EXPECT_EQ(std::count(log->begin(), log->end(), writeLine(0x00, 8)), 1) << "the same bytes as lower case";
    EXPECT_TRUE(lines("message").empty());
    EXPECT_TRUE(report.seats.at(0).passed());
}

// A refused code stops the seat at once: nothing is written or checked, and its line and
// details say why and show the counter.
TEST_F(GangFixture, WrongSecureCodeStopsTheSeatBeforeAnyWrite)
{
    load(sampleBurnFile());
    // User zones and fuses are both requested, so the empty lists below show that a refused code
    // holds back all three kinds of write.
    GangRunRequest request = seatsRequest({1, 2}, true, true);
    request.adminPassword = "123456";
    const GangRunReport report = run(request);

    EXPECT_EQ(lines("Write_Config_Zone"), Transcript{});
    EXPECT_EQ(lines("Small_Write_User_Zone"), Transcript{});
    // Three reads for each of two seats. Seat 2 is still tried after seat 1 is refused, since a
    // bad code ends a seat and not the run.
    EXPECT_EQ(lines("Read_Config_Zone").size(), 6u) << "only the type byte and the two counters of each seat";
    EXPECT_EQ(lines("message"), Transcript{});
    EXPECT_TRUE(lines("Write_Fuse").empty());
    EXPECT_EQ(fuseByte(1) & 0x07, 0x07);
    ASSERT_EQ(report.seats.size(), 2u);
    EXPECT_FALSE(report.seats[0].passed());
    EXPECT_EQ(gangSeatResultText(report.seats[0]), "超级密码被芯片拒绝，未烧写");
    EXPECT_EQ(report.seats[1].details, "座子2 超级密码被芯片拒绝，本座子没有写入也没有校验；写密码7计数器=ee");
}

// A seat whose next wrong code would lock it, or which is locked, is left out unpresented.
TEST_F(GangFixture, SeatsOnTheirLastAttemptsAreLeftOut)
{
    load(sampleBurnFile());
    // Three states of write counter 7: 0x88 leaves one attempt, 0x00 is locked, and 0xCC still has
    // attempts to spare. Seat 1 keeps its fresh counter, so seats 1 and 4 are the ones that may be
    // given the wrong code.
    const std::pair<int, std::uint8_t> counters[] = {{2, 0x88}, {3, 0x00}, {4, 0xCC}};
    for (const auto& [seat, counter] : counters) {
        ASSERT_EQ(m_reader->SelectSeat(seat), 0);
        std::uint8_t code[3] = {0xDD, 0x42, 0x97}, left = 0;
        // The right code is presented first because the counter lies in the protected
        // configuration zone; the write on the next line depends on it.
        ASSERT_EQ(m_reader->Verify_Password(7, 0, code, &left), 0);
        ASSERT_EQ(m_reader->Write_Config_Zone(0xE8, 1, 0, 0, &counter), 0);
    }
    log->clear();
    GangRunRequest request = seatsRequest({1, 2, 3, 4});
    request.adminPassword = "123456";
    const GangRunReport report = run(request);

    // Two identical lines for four seats: the seats' own results below tell that they belong to 1
    // and 4.
    EXPECT_EQ(lines("Verify_Password"), (Transcript{"Verify_Password(7, 0, 123456)", "Verify_Password(7, 0, 123456)"}));
    ASSERT_EQ(report.seats.size(), 4u);
    EXPECT_EQ(gangSeatResultText(report.seats[1]), "写密码7只剩一次尝试机会，未烧写");
    EXPECT_EQ(gangSeatResultText(report.seats[2]), "写密码7已经锁死，未烧写");
    EXPECT_EQ(gangSeatResultText(report.seats[3]), "超级密码被芯片拒绝，未烧写");
    std::uint8_t counter = 0;
    // Reads the chip itself rather than the report. A wrong code presented to seat 2 would have
    // changed this counter.
    ASSERT_EQ(m_reader->SelectSeat(2), 0);
    ASSERT_EQ(m_reader->Read_Config_Zone(0xE8, 1, 0, &counter), 0);
    EXPECT_EQ(counter, 0x88) << "nothing presented to seat 2";
}

TEST_F(GangFixture, BlowingFusesIsAskedOnceAndNoStopsEverything)
{
    load(sampleBurnFile());
    GangRunRequest request = seatsRequest({1, 3}, false, true);
    // Calls OnStartBurn directly so that the fuse question itself is under test. With no answer
    // prepared it counts as a no, and the question, which names seats 1 and 3, is the whole log.
    const GangRunReport report = OnStartBurn(*driver, op, fields, request);
    EXPECT_TRUE(report.refused);
    EXPECT_EQ(*log, Transcript{std::string("confirm ") + msg::kGangBlowFusesQuestion + "1、3"});

    log->clear();
    op.confirmAnswers = {true};
    OnStartBurn(*driver, op, fields, request);
    // One question covers both seats, after which each gets its three fuse writes.
    EXPECT_EQ(lines("confirm").size(), 1u);
    EXPECT_EQ(lines("Write_Fuse").size(), 6u);
}

// One run once needed ten OKs: each seat's failures now go into its result, the first in the
// operator's words, and the run goes on without a box per failed operation.
TEST_F(GangRecorderFixture, DriverFailuresGoIntoEachSeatsResultAndTheRunGoesOn)
{
    load(sampleBurnFile());
    // Call number 0 makes every call fail, hence the count of 64 in each seat's details. The read
    // failure below names a single call and so appears for seat 1 alone.
    driver->injectFailure("Write_Config_Zone", 0, status::kNoChip);
    driver->injectFailure("Read_Config_Zone", 4, status::kTransportError);  // the first read of the check
    const GangRunReport report = run(seatsRequest({1, 2}));
    // The mismatch box of the check is still allowed; any box raised for a single failed operation
    // would not start with this text.
    for (const std::string& line : lines("message"))
        EXPECT_EQ(line.rfind("message 校验错误 | ", 0), 0u) << line;
    EXPECT_EQ(lines("Read_Config_Zone").size(), 30u);
    ASSERT_EQ(report.seats.size(), 2u);
    // Both seats show the same short text even though seat 1 also had a failed read, because only
    // the first failure goes into it. The details below keep both, one per line, with a count only
    // where a failure repeated.
    for (const GangSeatResult& seat : report.seats)
        EXPECT_EQ(gangSeatResultText(seat), "配置区校验错误，写配置区失败：座子上没有芯片") << seat.seat;
    EXPECT_EQ(report.seats[0].details, failureText("Write_Config_Zone", status::kNoChip) + "，共64次\n" +
                                           failureText("Read_Config_Zone", status::kTransportError));
    EXPECT_EQ(report.seats[1].details, failureText("Write_Config_Zone", status::kNoChip) + "，共64次");
}

// Today's chips already held the file, so the check passed although every write was refused:
// the line said "校验正确，操作失败". It now names the refused writes.
TEST_F(GangFixture, ASeatWhoseWritesWereRefusedShowsItsFirstFailure)
{
    load(sampleBurnFile());
    // The first run programs the chip, so the second run's check can match although none of its
    // own writes got through. A matching configuration alone must not be shown as a success.
    run(seatsRequest({1}));
    driver->injectFailure("Write_Config_Zone", 0, status::kNotAuthorised);
    const GangRunReport report = run(seatsRequest({1}));
    ASSERT_EQ(report.seats.size(), 1u);
    EXPECT_TRUE(report.seats[0].configMatch);
    EXPECT_EQ(gangSeatResultText(report.seats[0]), "写配置区失败：芯片拒绝：未授权或密码、认证错误");
    EXPECT_TRUE(lines("message").empty());
}

TEST_F(GangRecorderFixture, ASeatThatCannotBeSelectedGetsNothing)
{
    load(sampleBurnFile());
    driver->injectFailure("SelectSeat", 1, status::kPortNotOpen);
    // User zones and fuses are requested as well, so the single line before seat 2 proves that no
    // phase started on the unselected seat. Seat 2 still gets its turn.
    const GangRunReport report = run(seatsRequest({1, 2}, true, true));
    const std::size_t seat2 = indexOf(*log, "SelectSeat(2)");
    ASSERT_LT(seat2, log->size());
    EXPECT_EQ(Transcript(log->begin(), log->begin() + static_cast<std::ptrdiff_t>(seat2)),
              (Transcript{"SelectSeat(1)"}));
    ASSERT_EQ(report.seats.size(), 2u);
    EXPECT_EQ(gangSeatResultText(report.seats[0]), "选座子失败：串口未打开，未烧写");
    EXPECT_EQ(report.seats[0].details, failureText("SelectSeat", status::kPortNotOpen));
}

TEST_F(GangRecorderFixture, IncompleteSecureCodeIsRefusedBeforeAnySeat)
{
    load(sampleBurnFile());
    // Empty, one digit short, and the right length with a letter that is not hex. The loaded file
    // is good, so the code is the only possible reason for refusal.
    for (const char* code : {"", "dd429", "dd42g7"}) {
        SCOPED_TRACE(code);
        log->clear();
        GangRunRequest request = seatsRequest({1, 2}, true, true);
        request.adminPassword = code;
        const GangRunReport report = run(request);
        EXPECT_TRUE(report.refused);
        EXPECT_EQ(*log, Transcript{"message 超级密码必须是6位十六进制数，本次没有烧写任何芯片"});
    }
}

// Each chip its own image: every seat is written and checked against the image given for it
// just before, and a seat without one stops the run before anything is written to that seat.
TEST_F(GangFixture, EachSeatIsWrittenAndCheckedAgainstItsOwnImage)
{
    load(sampleBurnFile());
    GangRunRequest request = seatsRequest({1, 2, 4});
    std::vector<int> asked;
    std::vector<int> ended;
    // Called once per seat, just before that seat is programmed. Returning nullopt stops the whole
    // run, which is reported as stopped, and that seat gets no result.
    request.imageFor = [&](int seat) -> std::optional<BurnImage> {
        asked.push_back(seat);
        if (seat == 4)
            return std::nullopt;
        // A copy, so the changes for one seat reach neither the loaded fields nor the next seat.
        BurnImage image = fields.image;
        // Thirteen zeros and the seat digit make 14 hex characters, the seven bytes read back from
        // 0x19 below; seat 2 gives 00000000000002. The seed likewise has 15 characters plus the
        // digit, for eight bytes.
        image.config[ConfigFieldId::IdentificationNumber] = "0000000000000" + std::to_string(seat);
        image.config[secretSeed(0)] = "00000000000000a" + std::to_string(seat);
        return image;
    };
    request.seatEnded = [&](const GangSeatResult& result) {
        ended.push_back(result.seat);
        // Returning true lets the run go on, which is why seat 4 is still reached after seats 1
        // and 2.
        return true;
    };
    const GangRunReport report = run(request);

    EXPECT_EQ(asked, (std::vector<int>{1, 2, 4}));
    // Seat 4 was asked about but never ended: the callback is made for seats that have a result,
    // so this list matches report.seats.
    EXPECT_EQ(ended, (std::vector<int>{1, 2}));
    EXPECT_TRUE(report.stopped);
    ASSERT_EQ(report.seats.size(), 2u);
    for (const GangSeatResult& result : report.seats) {
        EXPECT_TRUE(result.passed()) << result.seat;
        std::array<std::uint8_t, 7> nc{};
        // The chip must be selected again, since the run left the reader on another seat.
        ASSERT_EQ(m_reader->SelectSeat(result.seat), 0);
        ASSERT_EQ(m_reader->Read_Config_Zone(0x19, 7, 0, nc.data()), 0);
        EXPECT_EQ(toHex(nc), "0000000000000" + std::to_string(result.seat));
    }
    // Seat 4's chip was checked (type, secure code) before its image was asked for; nothing
    // was written to it.
    const auto seat4 = log->begin() + static_cast<std::ptrdiff_t>(indexOf(*log, "SelectSeat(4)"));
    ASSERT_NE(seat4, log->end());
    // The prefix takes in both Write_Config_Zone and Write_Fuse, and the range starts at seat 4's
    // selection, so writes to seats 1 and 2 are not counted.
    EXPECT_EQ(std::count_if(seat4, log->end(), [](const std::string& line) { return line.starts_with("Write"); }), 0);
    EXPECT_TRUE(lines("message").empty());
}
