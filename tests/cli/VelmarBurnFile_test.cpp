// velmar burnfile check run as a process: every shape problem listed, the 67 fields named, secrets never shown.
#include "VelmarFixture.h"

#include "burnfile/BurnFileLayout.h"
#include "support/BurnFileText.h"

using namespace velmar;
using namespace velmar::test;

namespace {
// A full-width burn file: every field a distinct run of hex digits.
std::string canonicalFile()
{
    BurnImage image;
    int n = 0;
    // The digit follows the field's index modulo 16, so neighbouring fields differ and a value
    // read from the wrong place shows up. Field 0 is all '0', and field 16 starts over with '0'.
    for (const BurnField& field : burnFileLayout())
        burnFieldText(image, field) = std::string(static_cast<std::size_t>(field.width), "0123456789abcdef"[n++ % 16]);
    return composeBurnFile(image);
}
}  // namespace

TEST_F(VelmarTest, BurnFileCheckOfACanonicalFile)
{
    const std::string file = dir.file("good.txt");
    writeFile(file, canonicalFile());
    // The last argument is the exit code the run must end with.
    const auto document = velmarJson({"burnfile", "check", file}, 0);
    EXPECT_TRUE(document.at("canonical").asBool());
    EXPECT_TRUE(document.at("problems").asArray().empty());
    const auto& fields = document.at("fields").asArray();
    // Stops the test here on a wrong count, because entries up to index 66 are accessed below.
    ASSERT_EQ(fields.size(), 67u);
    EXPECT_EQ(fields[0].at("field").asString(), "answer to reset");
    EXPECT_EQ(fields[0].at("label").asString(), "复位应答");
    // The first field has index 0 and 16 digits, so its value is sixteen zeros.
    EXPECT_EQ(fields[0].at("value").asString(), std::string(16, '0'));
    EXPECT_EQ(fields[66].at("field").asString(), "user zone 3 data");
    // Positions count from 0. The last field starts at 664 and has 64 digits, which with its line
    // end makes a file of 730 bytes.
    EXPECT_EQ(fields[66].at("position").asNumber(), 664);
    EXPECT_EQ(fields[66].at("line").asNumber(), 29);

    // Passwords and keys are listed by name, never with their value.
    const ProcessResult text = velmar({"burnfile", "check", file});
    EXPECT_EQ(text.exitCode, 0);
    for (const auto& field : fields) {
        if (!field.at("secret").asBool())
            continue;
        // In JSON a secret has no value key at all; the text output prints a star in its place.
        EXPECT_EQ(field.find("value"), nullptr);
        EXPECT_NE(text.out.find(field.at("label").asString() + "（" + field.at("field").asString() + "）：*"),
                  std::string::npos)
            << field.at("field").asString();
    }
    // Ties a known secret's name to its index in the layout, independently of the loop above.
    EXPECT_EQ(fields[56].at("field").asString(), "write password 6");
}

TEST_F(VelmarTest, BurnFileCheckListsEveryProblem)
{
    struct Expected {
        std::string fault;
        int line;
        const char* field;  // nullptr: none
    };
    struct Case {
        const char* name;
        std::string text;
        std::vector<Expected> problems;  // each in this order among the problems found
    };
    std::string shortAtr = canonicalFile();
    // Only two digits go; the line end stays, so the lines after it keep their numbers.
    shortAtr.erase(0, 2);  // a 14-digit answer to reset
    std::string lfOnly;
    for (char c : canonicalFile())
        if (c != '\r')
            lfOnly += c;
    std::string zero = canonicalFile();
    // Overwrites a character instead of inserting one, so the file's length and line ends stay as
    // they were.
    zero[40] = '\0';
    std::string notHex = canonicalFile();
    setBurnField(notHex, ConfigFieldId::IssuerCode, "g");
    const Case cases[] = {
        {"short answer to reset", shortAtr, {{"line-short", 1, "answer to reset"}}},
        {"line feeds only", lfOnly, {{"line-end-without-cr", 1, nullptr}, {"line-end-without-cr", 29, nullptr}}},
        {"config text only", canonicalFile().substr(0, 466), {{"file-ends", 26, "user zone 0 data"}}},
        {"zero byte", zero, {{"zero-byte", 3, nullptr}}},
        {"not hex", notHex, {{"not-hex-digit", 5, "issuer code"}}},
        {"empty", "", {{"empty-file", 1, nullptr}}},
    };
    for (const Case& c : cases) {
        const std::string file = dir.file("bad.txt");
        writeFile(file, c.text);
        const auto document = velmarJson({"burnfile", "check", file}, 2);
        EXPECT_FALSE(document.at("canonical").asBool()) << c.name;
        const auto& problems = document.at("problems").asArray();
        std::size_t at = 0;
        for (const Expected& expected : c.problems) {
            while (at < problems.size() && !(problems[at].at("fault").asString() == expected.fault &&
                                             problems[at].at("line").asNumber() == expected.line))
                ++at;
            // Must stop the test, since the entry at this index is read next.
            ASSERT_LT(at, problems.size()) << c.name << ": no " << expected.fault << " on line " << expected.line;
            if (expected.field) {
                EXPECT_EQ(problems[at].at("field").asString(), expected.field) << c.name;
            }
            EXPECT_FALSE(problems[at].at("text").asString().empty()) << c.name;
        }
        // The field list stays complete however damaged the file is, even when it is empty.
        EXPECT_EQ(document.at("fields").asArray().size(), 67u) << c.name;
        // The text output lists the problems too.
        const ProcessResult text = velmar({"burnfile", "check", file});
        EXPECT_EQ(text.exitCode, 2);
        EXPECT_NE(text.out.find(problems[0].at("text").asString()), std::string::npos) << c.name;
    }
}

TEST_F(VelmarTest, BurnFileCheckOfAMissingFile)
{
    // A file that cannot be opened gives the same exit code as a malformed one, and the error
    // names it.
    const ProcessResult result = velmar({"burnfile", "check", dir.file("absent.txt")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("absent.txt"), std::string::npos);
}

TEST_F(VelmarTest, BurnFileCheckShowsControlBytesEscapedAndWritesValidUtf8Json)
{
    // A crafted file: an escape sequence and a C1 control in the issuer code, a name that is no UTF-8.
    std::string crafted = canonicalFile();
    // The first part is a sequence with which a file could set a terminal's title; the last two
    // bytes are the UTF-8 form of the control character U+009B, which some terminals take as the
    // start of a command.
    setBurnField(crafted, ConfigFieldId::IssuerCode, "\x1b]0;x\x07\xc2\x9b");
    // The byte 0xE9 followed by a dot is not valid UTF-8, though Linux accepts it in a file name.
    const std::string file = dir.file("crafted-\xe9.txt");
    writeFile(file, crafted);

    const ProcessResult text = velmar({"burnfile", "check", file});
    EXPECT_EQ(text.exitCode, 2);
    // Both streams may reach a terminal, so neither may carry the raw control bytes.
    for (const std::string* stream : {&text.out, &text.err}) {
        EXPECT_EQ(stream->find('\x1b'), std::string::npos) << *stream;
        EXPECT_EQ(stream->find('\x07'), std::string::npos) << *stream;
        EXPECT_EQ(stream->find("\xc2\x9b"), std::string::npos) << *stream;
    }
    // The doubled backslashes look for the escapes as visible characters, one per byte, not for
    // the bytes themselves.
    EXPECT_NE(text.out.find("\\x1b]0;x\\x07\\xc2\\x9b"), std::string::npos) << text.out;

    const ProcessResult json = velmar({"--json", "burnfile", "check", file});
    const auto document = parseJson(json.out);
    // JSON text has to be valid UTF-8, so the stray byte appears as the replacement character
    // U+FFFD, whose encoding is these three bytes.
    EXPECT_EQ(document.at("burnFile").asString(), dir.file("crafted-\xef\xbf\xbd.txt"));
}
