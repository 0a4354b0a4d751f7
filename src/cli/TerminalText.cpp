/*
 * Copies text byte by byte, replacing control characters with visible escapes and leaving other
 * bytes, including the rest of UTF-8, unchanged.
 */
#include "cli/TerminalText.h"

namespace velmar::cli {

namespace {
// The high half of the byte picks the first digit and the low half the second, so 0x1B becomes
// \x1b.
void appendEscaped(std::string& out, unsigned char byte)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
}
}  // namespace

std::string escapeControls(std::string_view text, bool keepLineFeeds)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n' && keepLineFeeds) {
            out += '\n';
        } else if (byte < 0x20 || byte == 0x7F) {
            appendEscaped(out, byte);
        } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080 to U+009F: the C1 controls, among them the one-byte CSI.
            appendEscaped(out, byte);
            // Steps past the second byte so that it is not handled again; C2 9B comes out as
            // \xc2\x9b.
            appendEscaped(out, static_cast<unsigned char>(text[++i]));
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace velmar::cli
