// The shape check: every departure from the canonical burn file, in file order, and its wording.
#include "SampleImages.h"
#include "burnfile/BurnFileShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>

using namespace velmar;
using velmar::test::fullWidthImage;
using velmar::test::fullWidthText;

TEST(BurnFileShape, CanonicalFilesHaveNoProblem)
{
    // Hex digits count in either case, and without problems the warning's text stays empty.
    EXPECT_TRUE(checkBurnFileShape(fullWidthText()).empty());
    std::string upper = fullWidthText();
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    EXPECT_TRUE(checkBurnFileShape(upper).empty());
    EXPECT_EQ(shapeWarning({}).text, "");
}

// One malformed file with its first problem, the total number of problems and the wording. The
// file is a function, so its bytes are built when the test runs and not while the table is being
// set up.
struct MalformedCase {
    const char* name;
    std::function<std::string()> file;
    ShapeFault fault;
    std::size_t problems;
    const char* first;  // the warning's text names this, after the common opening
};

// GoogleTest finds this overload through the type's namespace, so it must stay beside the struct.
// Without it the parameter would be printed as raw bytes.
void PrintTo(const MalformedCase& c, std::ostream* os)
{
    *os << c.name;
}

class MalformedFile : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedFile, FirstProblemIsNamed)
{
    const MalformedCase& c = GetParam();
    const std::vector<ShapeProblem> problems = checkBurnFileShape(c.file());
    // Stops here on an empty list, since front() below needs an element.
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front().fault, c.fault);
    EXPECT_EQ(problems.size(), c.problems);
    EXPECT_EQ(describeShapeProblem(problems.front()), c.first);
    const ShapeWarning warning = shapeWarning(problems);
    // The warning's text names the first problem alone; the details carry the total.
    EXPECT_EQ(warning.text, std::string("烧录文件格式不规范：") + c.first);
    EXPECT_NE(warning.details.find("共发现 " + std::to_string(c.problems) + " 处问题"), std::string::npos);
    // Problems come in the order of the file.
    EXPECT_TRUE(std::is_sorted(problems.begin(), problems.end(),
                               [](const ShapeProblem& a, const ShapeProblem& b) { return a.position < b.position; }));
}

namespace {
// Goes through composing, so a text of another width moves everything behind it, as in a file
// written with such a field.
std::string withField(ConfigFieldId id, const std::string& text)
{
    BurnImage image = fullWidthImage();
    image.config[id] = text;
    return composeBurnFile(image);
}
// Overwrites in place, so the length and all other positions stay. The text is a std::string so
// that it can hold a zero byte.
std::string replaced(std::size_t position, const std::string& with)
{
    std::string text = fullWidthText();
    text.replace(position, with.size(), with);
    return text;
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    BurnFileShape, MalformedFile,
    ::testing::Values(
        MalformedCase{"Empty", [] { return std::string(); }, ShapeFault::EmptyFile, 1, "文件是空的"},
        MalformedCase{"AnswerToResetOf14Digits",
                      [] { return withField(ConfigFieldId::AnswerToReset, "3b020102030405"); }, ShapeFault::LineShort,
                      1, "第1行 复位应答：本行只有 14 个字符，应为 16 个"},
        MalformedCase{"ShortManufacturerCode", [] { return withField(ConfigFieldId::CardManufacturerCode, "123456"); },
                      ShapeFault::LineShort, 1, "第2行 卡厂号：本行只有 14 个字符，应为 16 个"},
        MalformedCase{"LongIssuerCode", [] { return withField(ConfigFieldId::IssuerCode, std::string(34, 'a')); },
                      ShapeFault::LineLong, 1, "第5行 发卡记录：本行有 34 个字符，应为 32 个"},
        MalformedCase{"EmptyDialog", [] { return composeBurnFile(BurnImage{}); }, ShapeFault::LineShort, 29,
                      "第1行 复位应答：本行只有 0 个字符，应为 16 个"},
        MalformedCase{"LfOnly",
                      [] {
                          auto t = fullWidthText();
                          // All 29 line ends lose their CR, and each is reported as a problem of
                          // its own.
                          std::erase(t, '\r');
                          return t;
                      },
                      ShapeFault::LineEndWithoutCR, 29, "第1行：行尾缺少回车符（只有换行符）"},
        MalformedCase{"CrOnly",
                      [] {
                          auto t = fullWidthText();
                          // The opposite case: the CR remains, so lines can still be told apart
                          // and their widths are not reported.
                          std::erase(t, '\n');
                          return t;
                      },
                      ShapeFault::LineEndWithoutLF, 29, "第1行：行尾缺少换行符（只有回车符）"},
        MalformedCase{"ConfigurationTextAlone", [] { return fullWidthText().substr(0, 466); }, ShapeFault::FileEnds, 1,
                      "第26行 用户区0：文件在此结束（共 466 字节，应为 730 字节）"},
        MalformedCase{"EndsInsideTheIssuerCode", [] { return fullWidthText().substr(0, 80); }, ShapeFault::FileEnds, 1,
                      "第5行 发卡记录：文件在此结束（共 80 字节，应为 730 字节）"},
        MalformedCase{"NoFinalLineEnd", [] { return fullWidthText().substr(0, 728); }, ShapeFault::LineEndMissing, 1,
                      "第29行：行尾缺少回车换行"},
        MalformedCase{"NoLineEndBeforeTheEndOfLine3", [] { return fullWidthText().substr(0, 52); },
                      ShapeFault::LineEndMissing, 2, "第3行：行尾缺少回车换行"},
        MalformedCase{"ZeroByteInTheFabCode", [] { return replaced(20, std::string(1, '\0')); }, ShapeFault::ZeroByte,
                      1, "第2行 工厂号：第3列是零字节，其后的内容都不被读取"},
        MalformedCase{"LetterInTheIdNumber", [] { return replaced(40, "g"); }, ShapeFault::NotHexDigit, 1,
                      "第3行 ID号：第5列不是十六进制数字：“g”"},
        MalformedCase{"SpaceInTheIssuerCode", [] { return replaced(74, " "); }, ShapeFault::NotHexDigit, 1,
                      "第5行 发卡记录：第3列不是十六进制数字：空格"},
        MalformedCase{"ByteOrderMark", [] { return "\xEF\xBB\xBF" + fullWidthText(); }, ShapeFault::NotHexDigit, 2,
                      "第1行 复位应答：第1列不是十六进制数字：字节 0xEF"},
        MalformedCase{"TrailingLineEnd", [] { return fullWidthText() + "\r\n"; }, ShapeFault::TrailingBytes, 1,
                      "最后一行之后多出 2 个字节"},
        MalformedCase{"TrailingZeroByte", [] { return fullWidthText() + std::string(1, '\0'); },
                      ShapeFault::TrailingBytes, 1, "最后一行之后多出 1 个字节"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

TEST(BurnFileShape, EveryProblemIsListedWithLineFieldAndPosition)
{
    BurnImage image = fullWidthImage();
    image.config[ConfigFieldId::AR2] = "zz";         // line 4, column 9
    image.config[ConfigFieldId::S1] = "0123456789";  // line 9 short
    image.userZones[1] += "00";                      // line 27 long
    std::string text = composeBurnFile(image);
    text.erase(text.find("\r\n", 600), 1);  // line 28 ends in LF alone

    const std::vector<ShapeProblem> problems = checkBurnFileShape(text);
    // Four faults give four problems: a line of wrong width does not make the lines after it look
    // wrong.
    ASSERT_EQ(problems.size(), 4u);

    EXPECT_EQ(problems[0].fault, ShapeFault::NotHexDigit);
    EXPECT_EQ(problems[0].line, 4);
    EXPECT_EQ(problems[0].column, 9);
    // The position counts from 0 over the whole file, while line and column count from 1.
    EXPECT_EQ(problems[0].position, 62u);
    EXPECT_EQ(problems[0].character, 'z');
    // Fatal if there is no field, because the next line dereferences the result.
    ASSERT_TRUE(shapeProblemField(problems[0]));
    EXPECT_EQ(burnFieldName(*shapeProblemField(problems[0])), "access register AR2");

    EXPECT_EQ(problems[1].fault, ShapeFault::LineShort);
    EXPECT_EQ(problems[1].line, 9);
    // For a wrong width, found and expected count the characters of the whole line without its
    // line end.
    EXPECT_EQ(problems[1].found, 10u);
    EXPECT_EQ(problems[1].expected, 16u);
    EXPECT_EQ(burnFieldLabel(*shapeProblemField(problems[1])), "会话加密钥匙1");

    EXPECT_EQ(problems[2].fault, ShapeFault::LineLong);
    EXPECT_EQ(problems[2].line, 27);
    EXPECT_EQ(describeShapeProblem(problems[2]), "第27行 用户区1：本行有 66 个字符，应为 64 个");

    EXPECT_EQ(problems[3].fault, ShapeFault::LineEndWithoutCR);
    EXPECT_EQ(problems[3].line, 28);
    // A line end belongs to no field, so there is none to name.
    EXPECT_FALSE(shapeProblemField(problems[3]));
    EXPECT_EQ(shapeFaultName(problems[3].fault), "line-end-without-cr");
}

TEST(BurnFileShape, ZeroByteHidesWhatFollows)
{
    // Everything after a zero byte is invisible to readers, so nothing after it is reported.
    std::string text = fullWidthText();
    text[100] = '\0';
    text[200] = 'x';
    const auto problems = checkBurnFileShape(text);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].fault, ShapeFault::ZeroByte);
    EXPECT_EQ(problems[0].line, 5);
    EXPECT_EQ(problems[0].position, 100u);

    // A zero byte at the start of a line names the line's first field.
    text = fullWidthText();
    text[466] = '\0';
    const auto atLineStart = checkBurnFileShape(text);
    ASSERT_EQ(atLineStart.size(), 1u);
    EXPECT_EQ(describeShapeProblem(atLineStart[0]), "第26行 用户区0：第1列是零字节，其后的内容都不被读取");
}
