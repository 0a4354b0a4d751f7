// Loading the gang burn fields: the chosen path, a cancelled file dialog, failed reads that
// keep the earlier fields, and files with and without user-zone lines.
#include "gang/GangFixture.h"

using namespace velmar;
using namespace velmar::test;

namespace {
// Adds nothing to the chipless recorder setup but a shortcut, since loading a burn file works on
// the fields and the operator alone.
class GangLoadFixture : public GangRecorderFixture {
protected:
    // Steps of button 1066 without the dialog: choose, then read.
    bool select(std::optional<std::string> choice)
    {
        op.fileChoices.push_back(std::move(choice));
        // A cancelled choice (nullopt) leaves the earlier path in place, so the read that follows
        // opens that path, or the empty one if nothing was chosen before.
        chooseGangBurnFilePath(fields, op);
        return loadGangBurnFields(fields, op);
    }
};
}  // namespace

TEST_F(GangLoadFixture, CancelWithoutAnEarlierFileReportsOpeningError)
{
    EXPECT_FALSE(select(std::nullopt));
    EXPECT_EQ(op.lastFileDialog.defaultExtension, "TXT");
    EXPECT_EQ(op.lastFileDialog.filter, "Text file(*.txt)|*.TXT|");
    // Exactly two entries: the dialog, then the error. A cancel is not reported by itself; the
    // failed read of the empty path is.
    ASSERT_EQ(log->size(), 2u);
    EXPECT_EQ((*log)[0], "open-file");
    EXPECT_EQ((*log)[1].rfind("message Openning file error", 0), 0u) << (*log)[1];
    EXPECT_EQ(fields.path, "");
    EXPECT_EQ(fields.image, BurnImage{});
}

TEST_F(GangLoadFixture, CancelAfterAChoiceReadsThatFileAgainFromDisk)
{
    const std::string path = dir.file("master.txt");
    writeFile(path, sampleBurnFile());
    ASSERT_TRUE(select(path));
    BurnImage changed = sampleImage();
    // The file changes on disk between the two reads, so a load that reused the fields in memory
    // would still show the old answer to reset.
    changed.config[ConfigFieldId::AnswerToReset] = "3bb2110010800001";
    writeFile(path, composeBurnFile(changed));

    ASSERT_TRUE(select(std::nullopt));
    EXPECT_EQ(fields.path, path);
    EXPECT_EQ(fields.image.config[ConfigFieldId::AnswerToReset], "3bb2110010800001");
}

TEST_F(GangLoadFixture, AFailedLoadKeepsTheEarlierFields)
{
    writeFile(dir.file("master.txt"), sampleBurnFile());
    ASSERT_TRUE(select(dir.file("master.txt")));
    EXPECT_FALSE(select(dir.file("missing.txt")));
    EXPECT_EQ(lines("message Openning file error").size(), 1u);
    // The whole image is compared, so a failed read may neither clear the fields nor overwrite
    // some of them.
    EXPECT_EQ(fields.image, takeFieldsByPosition(sampleBurnFile()));
}

TEST_F(GangLoadFixture, FilesWithAndWithoutUserZoneLines)
{
    const BurnImage full = takeFieldsByPosition(sampleBurnFile());
    ASSERT_EQ(sampleBurnFile().size(), 730u);

    writeFile(dir.file("full.txt"), sampleBurnFile());
    ASSERT_TRUE(select(dir.file("full.txt")));
    EXPECT_EQ(fields.image.config, sampleImage().config);
    EXPECT_EQ(fields.image.userZones, sampleImage().userZones);

    // The four user-zone lines are the last 264 of the 730 characters: 66 per zone, 64 of them the
    // digits of its 32 bytes. Cutting at 466 leaves the configuration part.
    writeFile(dir.file("config-only.txt"), sampleBurnFile().substr(0, 466));
    ASSERT_TRUE(select(dir.file("config-only.txt")));
    EXPECT_EQ(fields.image.config, full.config);
    // The full file was loaded just before, so this also shows that its user zones do not linger.
    EXPECT_EQ(fields.image.userZones, (std::array<std::string, 4>{}));
}
