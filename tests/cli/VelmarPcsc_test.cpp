// velmar run as a process on real-card PC/SC: detect names each seat's reader and card, a gang run programs them, through the tests' pcscd.
#include "JsonReader.h"
#include "ProcessRunner.h"
#include "VirtualCardRig.h"
#include "cli/SecureCode.h"
#include "support/BurnFileText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::test;

namespace {
struct VelmarPcsc : ::testing::Test {
    TempDir dir;
    std::unique_ptr<VirtualCardRig> rig;

    void SetUp() override
    {
        if (const std::string why = pcscTestServiceUnavailable(); !why.empty())
            GTEST_SKIP() << why;
        rig = std::make_unique<VirtualCardRig>(dir.path());
        rig->putChip(1, sim::EmulatedChip(chip::kChipTypes[0]));
        rig->putChip(2, sim::EmulatedChip(*chip::chipTypeByName("AT88SC0808")));
        rig->putChip(4, sim::EmulatedChip(chip::kChipTypes[0]));
        ASSERT_TRUE(rig->insert({1, 2, 4}));
    }

    void TearDown() override
    {
        if (rig) {
            EXPECT_TRUE(rig->pullAll());
        }
    }

    ProcessResult velmar(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), "--reader=pcsc");
        return runProcess(VELMAR_EXECUTABLE, arguments, {{cli::kSecureCodeVariable, std::nullopt}});
    }
};
}  // namespace

TEST_F(VelmarPcsc, DetectNamesEachSeatsReaderAndCard)
{
    const ProcessResult result = velmar({"detect", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto document = parseJson(result.out);
    const auto& seats = document.at("seats").asArray();
    ASSERT_EQ(seats.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(seats[i].at("pcscReader").asString(), kVirtualReaders[i]);
    EXPECT_EQ(seats[0].at("type").asString(), "AT88SC0104");
    EXPECT_EQ(seats[0].at("answerToReset").asString(), "3bb2110010800001");
    EXPECT_EQ(seats[1].at("type").asString(), "AT88SC0808");
    EXPECT_FALSE(seats[2].at("chip").asBool());
    EXPECT_EQ(seats[2].find("error"), nullptr);
    EXPECT_TRUE(seats[3].at("chip").asBool());
    EXPECT_GE(document.at("readers").asArray().size(), 4u);
}

TEST_F(VelmarPcsc, GangProgramsTheCardsInTheirReaders)
{
    // A burn file from the card in seat 1, with its card manufacturer code changed.
    const std::string master = dir.file("master.txt");
    ASSERT_EQ(velmar({"read", "-o", master, "--secure-code", "dd4297"}).exitCode, 0);
    std::string text = readFile(master);
    setBurnField(text, ConfigFieldId::CardManufacturerCode, "c0ffee11");
    writeFile(master, text);

    const ProcessResult result = velmar({"gang", master, "--seats", "1,4", "--secure-code", "dd4297", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
    EXPECT_EQ(parseJson(result.out).at("passed").asNumber(), 2);
    for (int seat : {1, 4})
        EXPECT_EQ(rig->chipInFile(seat).config()[0x0C], 0xC0) << seat;
}
