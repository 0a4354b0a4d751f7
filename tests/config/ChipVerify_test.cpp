// Verifying a chip against the last written configuration text.
#include "config/ChipVerify.h"

#include "SimulatedSeat.h"
#include "common/Messages.h"
#include "driver/Status.h"

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::test;

namespace {
// Runs verifyChip on the simulated seat: the chip's written fields are read into image, and their
// text is compared with lastWritten. A test sets up the chip bytes and lastWritten.text first,
// then checks the outcome, the fields and the shared log. Showing the fields is a callback that
// adds its own log line, so its place after the message can be checked.
struct ChipVerify : SimulatedSeat {
    ConfigImage image;

    VerifyOutcome verify()
    {
        return verifyChip(driver, op, image, lastWritten, [this] { log->push_back("show fields"); });
    }

    // The configuration text of the chip as it is now.
    std::string chipText()
    {
        ConfigImage chipImage;
        for (std::size_t i = 0; i < kConfigFields.size(); ++i) {
            // Fields that are not written stay empty, as verification does not read them either.
            if (kConfigFields[i].written)
                chipImage.fields[i] = zoneText(kConfigFields[i].address, kConfigFields[i].length);
        }
        return BuildConfigurationText(chipImage);
    }
};
}  // namespace

TEST_F(ChipVerify, NoWriteSinceStartIsAnError)
{
    seedAddressPattern();
    EXPECT_EQ(lastWritten.text, "");
    EXPECT_EQ(verify(), VerifyOutcome::Differs);
    EXPECT_EQ(linesStartingWith(*log, "message"), Transcript{"message 校验错误"});
    EXPECT_EQ(log->back(), "show fields");
}

TEST_F(ChipVerify, ComparesTheBytesWhateverTheCaseOfTheStoredText)
{
    seedAddressPattern();
    std::string upper = chipText();
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    lastWritten.text = upper;
    EXPECT_EQ(verify(), VerifyOutcome::Verified);
    EXPECT_EQ(linesStartingWith(*log, "message"), Transcript{"message 校验正确"});
    EXPECT_EQ(lastWritten.text, upper);  // kept as it was stored
}

TEST_F(ChipVerify, OneDifferingByteIsAnError)
{
    seedAddressPattern();
    lastWritten.text = chipText();
    // Flipping the lowest bit turns the seeded 0xEF into 0xEE. This is the last byte of read
    // password 7, which starts at 0xED, so image must show ed ee ee.
    chip().config()[0xEF] ^= 0x01;
    EXPECT_EQ(verify(), VerifyOutcome::Differs);
    EXPECT_EQ(image[readPassword(7)], "edeeee");
}

TEST_F(ChipVerify, ReadsOnlyTheWrittenFields)
{
    seedAddressPattern();
    image[ConfigFieldId::LotHistoryCode] = "kept";
    verify();
    EXPECT_EQ(image[ConfigFieldId::LotHistoryCode], "kept");
    EXPECT_EQ(image[ConfigFieldId::IdentificationNumber], "191a1b1c1d1e1f");
    // The first call filled image from the chip, so text built from it must match on the second.
    lastWritten.text = BuildConfigurationText(image);
    log->clear();
    EXPECT_EQ(verify(), VerifyOutcome::Verified);
}

TEST_F(ChipVerify, FailedReadIsReportedInsteadOfCompared)
{
    seedAddressPattern();
    lastWritten.text = chipText();
    for (std::string& field : image.fields)
        field = "stale";
    // Verification reaches 0x20 on its third read, a full zone read on its fourth. The failed read
    // must empty its stale fields, while IssuerCode at 0x40 is still read.
    driver.injectFailure("Read_Config_Zone", 3, status::kTransportError);  // AR0 to PR3
    EXPECT_EQ(verify(), VerifyOutcome::ReadFailed);
    EXPECT_EQ(image[ConfigFieldId::AR0], "");
    EXPECT_EQ(image[ConfigFieldId::PR3], "");
    EXPECT_EQ(image[ConfigFieldId::IssuerCode], "404142434445464748494a4b4c4d4e4f");
    EXPECT_EQ(linesStartingWith(*log, "message"),
              Transcript{std::string("message ") + msg::kVerifyReadFailed + " | " +
                         failureText("Read_Config_Zone(0x20, 8)", status::kTransportError)});
    EXPECT_EQ(log->back(), "show fields");
}
