// The gang run on the real-card path: four virtual cards behind pcscd programmed with their
// user zones from a burn file, and a card pulled out of its reader in the middle of the run.
#include "VirtualCardRig.h"
#include "driver/HostReaderDriver.h"
#include "driver/Status.h"
#include "driver/pcsc/PcscTransport.h"
#include "gang/GangControls.h"
#include "gang/GangFixture.h"
#include "gang/GangSequences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>

using namespace velmar;
using namespace velmar::test;
using Bytes = std::vector<std::uint8_t>;

namespace {
// Every seat holds a chip of the burn file's type: a chip of another type is refused untouched.
const chip::ChipType& kSeatType = chip::kChipTypes[0];
// The type's own answer to reset, so that the readers still take the cards once it is written.
const Bytes kBurnedAnswerToReset(kSeatType.answerToReset.begin(), kSeatType.answerToReset.end());

// A fresh chip whose secure code is the one the run presents.
sim::EmulatedChip chipOfSeat(int /*seat*/)
{
    sim::EmulatedChip chip(kSeatType);
    const Bytes secureCode = *hexToBytes(kFactorySecureCode);
    std::copy(secureCode.begin(), secureCode.end(), chip.config().begin() + configField(writePassword(7)).address);
    return chip;
}

BurnImage burnImage()
{
    BurnImage image = sampleImage();
    image.config[ConfigFieldId::AnswerToReset] = toHex(kBurnedAnswerToReset);
    return image;
}

// What a chip holds of the fields a gang run writes, as a burn file, so that a difference
// shows as text.
std::string burnFileOfChip(const sim::EmulatedChip& chip)
{
    BurnImage image;
    for (std::size_t i = 0; i < kConfigFields.size(); ++i) {
        if (kConfigFields[i].written)
            image.config.fields[i] = toHex(std::span<const std::uint8_t>(chip.config())
                                               .subspan(kConfigFields[i].address, kConfigFields[i].length));
    }
    for (std::size_t zone = 0; zone < image.userZones.size(); ++zone)
        image.userZones[zone] =
            toHex(std::span<const std::uint8_t>(chip.userZones().at(zone)).first(gang::kUserZoneBytes));
    return composeBurnFile(image);
}

// Pulls a seat's card out of its reader the first time the seat's bar reaches a position.
class PullingOperator : public RecordingOperator {
public:
    PullingOperator(SharedTranscript log, VirtualCardRig& rig, int seat, int position)
        : RecordingOperator(std::move(log)), m_rig(rig), m_seat(seat), m_position(position)
    {
    }

    void progress(int bar, int position) override
    {
        RecordingOperator::progress(bar, position);
        if (!m_pulled && bar == gang::seatBar(m_seat) && position == m_position) {
            m_pulled = true;
            m_pull = m_rig.pull(m_seat);
        }
    }

    const ::testing::AssertionResult& pulled() const { return m_pull; }

private:
    VirtualCardRig& m_rig;
    int m_seat;
    int m_position;
    bool m_pulled = false;
    ::testing::AssertionResult m_pull = ::testing::AssertionFailure() << "the card was never pulled";
};

struct PcscGangRun : VirtualCardTest {
    SharedTranscript log = std::make_shared<Transcript>();
    GangBurnFields fields;

    sim::EmulatedChip chipFor(int seat) const override { return chipOfSeat(seat); }

    void SetUp() override
    {
        VirtualCardTest::SetUp();
        if (!reader || HasFatalFailure())
            return;
        ASSERT_EQ(reader->Chip_Power_On(), status::kOk);
    }

    void TearDown() override { VirtualCardTest::TearDown(); }

    // Loads the burn file, written by the burn file code, as the gang's fields.
    void load(RecordingOperator& op)
    {
        writeFile(dir.file("burn.txt"), composeBurnFile(burnImage()));
        op.fileChoices.push_back(dir.file("burn.txt"));
        chooseGangBurnFilePath(fields, op);
        ASSERT_TRUE(loadGangBurnFields(fields, op));
        log->clear();
    }

    GangRunReport runAllSeatsWithUserZones(RecordingOperator& op)
    {
        GangRunRequest request = seatsRequest({}, true);
        request.allSeats = true;
        return OnStartBurn(*reader, op, fields, request);
    }
};
}  // namespace

TEST_F(PcscGangRun, ProgramsAndChecksFourSeatsWithTheirUserZones)
{
    RecordingOperator op{log};
    load(op);
    const GangRunReport report = runAllSeatsWithUserZones(op);

    EXPECT_EQ(linesStartingWith(*log, "message"), Transcript{});
    ASSERT_EQ(report.seats.size(), 4u);
    for (const GangSeatResult& seat : report.seats)
        EXPECT_EQ(gangSeatResultText(seat), "校验正确") << "seat " << seat.seat;
    const std::string expected = composeBurnFile(burnImage());
    for (int seat = 1; seat <= 4; ++seat)
        EXPECT_EQ(burnFileOfChip(rig->chipInFile(seat)), expected) << "seat " << seat;

    // At the next power up each reader reports the answer to reset the file gave.
    ASSERT_EQ(reader->Chip_Power_Off(), status::kOk);
    for (int seat = 1; seat <= 4; ++seat) {
        SCOPED_TRACE(seat);
        ASSERT_EQ(reader->transport().selectSeat(seat), status::kOk);
        Bytes atr;
        ASSERT_EQ(reader->transport().powerOn(atr), status::kOk);
        EXPECT_EQ(atr, kBurnedAnswerToReset);
    }
}

TEST_F(PcscGangRun, ACardPulledOutInTheMiddleFailsItsSeatWhileTheOthersPass)
{
    // Seat 3's card goes when its bar reaches 3: after the identification number, before
    // the issuer code.
    PullingOperator op{log, *rig, 3, 3};
    load(op);
    const GangRunReport report = runAllSeatsWithUserZones(op);
    EXPECT_TRUE(op.pulled());

    ASSERT_EQ(report.seats.size(), 4u);
    for (const int seat : {1, 2, 4})
        EXPECT_EQ(gangSeatResultText(report.seats.at(static_cast<std::size_t>(seat - 1))), "校验正确") << seat;
    // Seat 3's line says its card was removed; the only box is its check's.
    EXPECT_EQ(gangSeatResultText(report.seats.at(2)), "配置区校验错误，写配置区失败：芯片已被取出");
    EXPECT_EQ(report.seats.at(2).details.rfind(failureText("Write_Config_Zone", status::kCardRemoved), 0), 0u);
    const Transcript messages = linesStartingWith(*log, "message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("message 校验错误 | 座子3", 0), 0u) << messages[0];

    const std::string expected = composeBurnFile(burnImage());
    for (const int seat : {1, 2, 4})
        EXPECT_EQ(burnFileOfChip(rig->chipInFile(seat)), expected) << "seat " << seat;
    // The card pulled out holds its user zones and the fields written before it went, and
    // nothing after.
    const sim::EmulatedChip pulled = rig->chipInFile(3);
    const BurnImage taken = takeFieldsByPosition(burnFileOfChip(pulled));
    EXPECT_EQ(taken.userZones, burnImage().userZones);
    EXPECT_EQ(taken.config[ConfigFieldId::IdentificationNumber],
              burnImage().config[ConfigFieldId::IdentificationNumber]);
    EXPECT_EQ(taken.config[ConfigFieldId::IssuerCode], std::string(32, 'f'));
}
