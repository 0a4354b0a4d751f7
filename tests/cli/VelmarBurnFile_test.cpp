// velmar burnfile check run as a process: every shape problem listed, the 67 fields named, secrets never shown.
#include "VelmarFixture.h"

#include "burnfile/BurnFileLayout.h"

using namespace velmar;
using namespace velmar::test;

namespace {
// A full-width burn file: every field a distinct run of hex digits.
std::string canonicalFile()
{
    BurnImage image;
    int n = 0;
    for (const BurnField& field : burnFileLayout())
        burnFieldText(image, field) = std::string(static_cast<std::size_t>(field.width), "0123456789abcdef"[n++ % 16]);
    return composeBurnFile(image);
}
}  // namespace

TEST_F(VelmarTest, BurnFileCheckOfACanonicalFile)
{
    const std::string file = dir.file("good.txt");
    writeFile(file, canonicalFile());
    const auto document = velmarJson({"burnfile", "check", file}, 0);
    EXPECT_TRUE(document.at("canonical").asBool());
    EXPECT_TRUE(document.at("problems").asArray().empty());
    const auto& fields = document.at("fields").asArray();
    ASSERT_EQ(fields.size(), 67u);
    EXPECT_EQ(fields[0].at("field").asString(), "answer to reset");
    EXPECT_EQ(fields[0].at("label").asString(), "复位应答");
    EXPECT_EQ(fields[0].at("value").asString(), std::string(16, '0'));
    EXPECT_EQ(fields[66].at("field").asString(), "user zone 3");
    EXPECT_EQ(fields[66].at("position").asNumber(), 664);
    EXPECT_EQ(fields[66].at("line").asNumber(), 29);

    // Passwords and keys are listed by name, never with their value.
    const ProcessResult text = velmar({"burnfile", "check", file});
    EXPECT_EQ(text.exitCode, 0);
    for (const auto& field : fields) {
        if (!field.at("secret").asBool())
            continue;
        EXPECT_EQ(field.find("value"), nullptr);
        EXPECT_NE(text.out.find(field.at("label").asString() + "（" + field.at("field").asString() + "）：*"),
                  std::string::npos)
            << field.at("field").asString();
    }
    EXPECT_EQ(fields[56].at("field").asString(), "write password 6");
}

TEST_F(VelmarTest, BurnFileCheckListsEveryProblem)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> problemParts;  // each must appear in some problem, in this order
    };
    std::string shortAtr = canonicalFile();
    shortAtr.erase(0, 2);  // 14-digit answer to reset: everything after slides two places
    std::string lfOnly;
    for (char c : canonicalFile())
        if (c != '\r')
            lfOnly += c;
    std::string zero = canonicalFile();
    zero[40] = '\0';
    std::string notHex = canonicalFile();
    notHex[72] = 'g';  // first digit of the issuer code
    const Case cases[] = {
        {"short answer to reset", shortAtr, {"第1行：", "行尾不是 CR LF", "730"}},
        {"line feeds only", lfOnly, {"第1行：行尾不是 CR LF"}},
        {"config text only", canonicalFile().substr(0, 466), {"第26行：用户区0 缺失", "第29行：用户区3 缺失", "466"}},
        {"zero byte", zero, {"零字节，位置 40", "第3行：ID号"}},
        {"not hex", notHex, {"第5行：发卡记录 不是规定宽度的十六进制数字"}},
        {"empty", "", {"第1行：复位应答 缺失", "第29行：用户区3 缺失", "实为 0"}},
    };
    for (const Case& c : cases) {
        const std::string file = dir.file("bad.txt");
        writeFile(file, c.text);
        const auto document = velmarJson({"burnfile", "check", file}, 2);
        EXPECT_FALSE(document.at("canonical").asBool()) << c.name;
        std::string all;
        for (const auto& problem : document.at("problems").asArray())
            all += problem.asString() + "\n";
        std::size_t at = 0;
        for (const std::string& part : c.problemParts) {
            const auto found = all.find(part, at);
            EXPECT_NE(found, std::string::npos) << c.name << ": " << part << "\n" << all;
            if (found != std::string::npos)
                at = found;
        }
        EXPECT_EQ(document.at("fields").asArray().size(), 67u) << c.name;
    }
}

TEST_F(VelmarTest, BurnFileCheckOfAMissingFile)
{
    const ProcessResult result = velmar({"burnfile", "check", dir.file("absent.txt")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("absent.txt"), std::string::npos);
}
