// Hex text conversion, the keystroke check and its guard on an edit control.
#include "common/HexText.h"
#include "common/KeystrokeCheck.h"
#include "common/KeystrokeGuard.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmar;

// Output has one fixed case while input and comparison take both, so text typed in capitals equals
// the same bytes read back.
TEST(HexText, LowerCaseOutputAndEitherCaseInput)
{
    const std::uint8_t bytes[] = {0x3b, 0xB2, 0x00, 0xff};
    EXPECT_EQ(toHex(bytes), "3bb200ff");
    EXPECT_EQ(hexToBytes("3BB200Ff"), (std::vector<std::uint8_t>{0x3b, 0xb2, 0x00, 0xff}));
    EXPECT_EQ(hexToBytes("abc"), (std::vector<std::uint8_t>{0xab}));  // a last odd digit is ignored
    // One bad character refuses the whole text: the result is empty, not the bytes before it.
    EXPECT_FALSE(hexToBytes("a g0").has_value());
    EXPECT_TRUE(hexTextEquals("ABcd", "abCD"));
    EXPECT_FALSE(hexTextEquals("abcd", "abc"));
}

// One text as it would stand after a keystroke; the width counts characters, not bytes.
struct KeystrokeCase {
    const char* text;
    int width;
    bool accepted;
};

class KeystrokeCheck : public ::testing::TestWithParam<KeystrokeCase> {};

TEST_P(KeystrokeCheck, AcceptsHexWithinWidth)
{
    EXPECT_EQ(keystrokeAccepted(GetParam().text, GetParam().width), GetParam().accepted) << GetParam().text;
}

// The width is inclusive: sixteen digits pass at width 16 and seventeen do not. Empty text passes,
// so a field can be cleared, and "1 2" fails for its space although it is short enough.
INSTANTIATE_TEST_SUITE_P(Cases, KeystrokeCheck,
                         ::testing::Values(KeystrokeCase{"", 6, true}, KeystrokeCase{"0123456789abcdef", 16, true},
                                           KeystrokeCase{"0123456789abcdef0", 16, false}, KeystrokeCase{"F", 2, true},
                                           KeystrokeCase{"g", 2, false}, KeystrokeCase{"1 2", 6, false}));

TEST(KeystrokeGuard, RefusedKeystrokeRestoresLastAcceptedTextAndCursor)
{
    QLineEdit edit;
    KeystrokeGuard::attach(&edit, 6);
    // The text goes "12", then "g" is refused and "12" put back, then "3" makes "123".
    QTest::keyClicks(&edit, "12");
    QTest::keyClick(&edit, Qt::Key_G);
    QTest::keyClicks(&edit, "3");
    EXPECT_EQ(edit.text(), QStringLiteral("123"));  // Qt's undo would have taken "12" away too
    QTest::keyClicks(&edit, "abcd");
    EXPECT_EQ(edit.text(), QStringLiteral("123abc"));  // the seventh character is refused
    // The cursor is put in the middle because at the end a restored cursor could not be told from
    // one that setting the text had moved there.
    edit.setCursorPosition(1);
    QTest::keyClicks(&edit, "z");
    EXPECT_EQ(edit.text(), QStringLiteral("123abc"));
    EXPECT_EQ(edit.cursorPosition(), 1);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("23abc"));  // deleting is always accepted
}

TEST(KeystrokeGuard, PastedTextWithSpaceIsRefusedAsAWhole)
{
    // Seven characters would fit the width of 16, so the space alone causes the refusal, and the
    // digits around it are not taken either.
    QLineEdit edit;
    KeystrokeGuard::attach(&edit, 16);
    QTest::keyClicks(&edit, "ab");
    edit.insert(QStringLiteral("12 34"));
    EXPECT_EQ(edit.text(), QStringLiteral("ab"));
}
