// CSV cells that a spreadsheet would run as formulas are written as text, bytes that are not
// UTF-8 become U+FFFD, and the program's own cells stay as they are.
#include "cli/CsvField.h"

#include <gtest/gtest.h>

using velmar::cli::csvField;

TEST(CsvField, FormulasAreNeutralisedAndOnlyValidUtf8IsWritten)
{
    struct Case {
        std::string text;
        std::string cell;
    };
    const Case cases[] = {
        // A spreadsheet would run these.
        {"=cmd|' /C calc'!A0", "\"'=cmd|' /C calc'!A0\""},
        {"+SUM(1+1)", "\"'+SUM(1+1)\""},
        {"-2+3", "\"'-2+3\""},
        {"@foo", "\"'@foo\""},
        {"\t=1+2", "\"'\t=1+2\""},
        {"\r=1+2", "\"'\r=1+2\""},
        {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
        // Quoting as before.
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {" padded", "\" padded\""},
        // The program's own cells, and text that only holds a formula character inside.
        {"", ""},
        {"-", "-"},
        {"0a000000000100", "0a000000000100"},
        {"17", "17"},
        {"2026-12-16T18:43:58Z", "2026-12-16T18:43:58Z"},
        {"lot-7=a+b", "lot-7=a+b"},
        {"批次七", "批次七"},
        // Not UTF-8: a stray continuation byte, a lone lead byte, an overlong '/', a surrogate,
        // beyond U+10FFFF, a sequence cut short at the end.
        {"a\x80z", "a\xEF\xBF\xBDz"},
        {"a\xC3z", "a\xEF\xBF\xBDz"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"ok\xE6\x89", "ok\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csvField(c.text), c.cell) << c.text;
}
