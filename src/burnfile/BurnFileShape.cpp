#include "burnfile/BurnFileShape.h"

#include "burnfile/BurnFileMessages.h"
#include "common/HexText.h"
#include "common/Messages.h"

namespace velmar {

namespace {

// The fields of each line: the first one's index into the layout, how many, and the line's width.
struct LineFields {
    int first = 0;
    int count = 0;
    int width = 0;
};

constexpr std::array<LineFields, kBurnFileLines + 1> buildLineFields()
{
    // Lines count from 1, so slot 0 stays unused and the array has 30 entries.
    std::array<LineFields, kBurnFileLines + 1> lines{};
    for (int i = kBurnFieldCount - 1; i >= 0; --i) {
        const BurnField& field = kBurnFileLayout[static_cast<std::size_t>(i)];
        LineFields& line = lines[static_cast<std::size_t>(field.line)];
        line.first = i;
        ++line.count;
        line.width += field.width;
    }
    return lines;
}

constexpr std::array<LineFields, kBurnFileLines + 1> kLineFields = buildLineFields();

// Collects the problems of one pass over the file.
class ShapeChecker {
public:
    // Both members are views, so the caller's bytes must outlive the checker. Without a zero byte
    // find returns npos and substr keeps the whole file.
    explicit ShapeChecker(std::string_view bytes) : m_bytes(bytes), m_text(bytes.substr(0, bytes.find('\0'))) {}

    std::vector<ShapeProblem> run()
    {
        if (m_bytes.empty()) {
            add({.fault = ShapeFault::EmptyFile, .line = 1, .field = 0, .expected = kBurnFileFullSize, .found = 0});
            // Moving the list out leaves the checker without it, so a checker serves for one run.
            return std::move(m_problems);
        }
        std::size_t start = 0;
        for (int line = 1; line <= kBurnFileLines; ++line) {
            const std::size_t end = m_text.find_first_of("\r\n", start);
            if (end == std::string_view::npos) {
                textEndsIn(line, start);
                return std::move(m_problems);
            }
            checkFields(line, start, m_text.substr(start, end - start), true);
            start = lineEnd(line, start, end);
        }
        if (start < m_bytes.size())
            add({.fault = ShapeFault::TrailingBytes, .line = 0, .position = start, .found = m_bytes.size() - start});
        return std::move(m_problems);
    }

private:
    void add(ShapeProblem problem) { m_problems.push_back(problem); }

    static const LineFields& fieldsOf(int line) { return kLineFields[static_cast<std::size_t>(line)]; }

    // The field of the line that column offset lies in; past the line's width, its last field.
    static int fieldAt(int line, std::size_t offset)
    {
        const LineFields& fields = fieldsOf(line);
        std::size_t end = 0;
        for (int i = fields.first; i < fields.first + fields.count; ++i) {
            end += static_cast<std::size_t>(kBurnFileLayout[static_cast<std::size_t>(i)].width);
            // With fields of 4 and 8 digits, offset 4 lies in the second field; offset 12 passes
            // both and falls to the return below.
            if (offset < end)
                return i;
        }
        return fields.first + fields.count - 1;
    }

    // The characters of one line before its line end: each field's digits, then the length.
    void checkFields(int line, std::size_t start, std::string_view content, bool ended)
    {
        const LineFields& fields = fieldsOf(line);
        std::size_t offset = 0;
        // The test on offset keeps substr within a short line; fields that are wholly absent are
        // left to the length check.
        for (int i = fields.first; i < fields.first + fields.count && offset < content.size(); ++i) {
            const auto width = static_cast<std::size_t>(kBurnFileLayout[static_cast<std::size_t>(i)].width);
            const std::string_view digits = content.substr(offset, width);
            for (std::size_t k = 0; k < digits.size(); ++k) {
                if (!isHexDigit(digits[k])) {
                    add({.fault = ShapeFault::NotHexDigit,
                         .line = line,
                         .column = column(offset + k),
                         .position = start + offset + k,
                         .field = i,
                         .character = static_cast<unsigned char>(digits[k])});
                    break;  // one problem per field is enough to point at it
                }
            }
            offset += width;
        }
        const auto width = static_cast<std::size_t>(fields.width);
        // Only a line that has a line end is called short; where the text stops inside a line,
        // textEndsIn reports that instead. A user zone line of 60 digits gives column 61, found
        // 60, expected 64.
        if (content.size() < width && ended)
            add({.fault = ShapeFault::LineShort,
                 .line = line,
                 .column = column(content.size()),
                 .position = start + content.size(),
                 .field = fieldAt(line, content.size()),
                 .expected = width,
                 .found = content.size()});
        // Surplus characters are reported by the line's length alone; the loop above does not test
        // them for hex digits.
        if (content.size() > width)
            add({.fault = ShapeFault::LineLong,
                 .line = line,
                 .column = column(width),
                 .position = start + width,
                 .field = fields.first + fields.count - 1,
                 .expected = width,
                 .found = content.size()});
    }

    // The line end found at end; returns where the next line starts.
    std::size_t lineEnd(int line, std::size_t start, std::size_t end)
    {
        const int col = column(end - start);
        if (m_text[end] == '\n') {
            add({.fault = ShapeFault::LineEndWithoutCR, .line = line, .column = col, .position = end});
            return end + 1;
        }
        // The size test comes first, as the CR may be the text's last character.
        if (end + 1 < m_text.size() && m_text[end + 1] == '\n')
            return end + 2;
        // The next line starts right after the lone CR, so in CR CR LF the second CR ends an empty
        // line, which is then reported as short.
        add({.fault = ShapeFault::LineEndWithoutLF, .line = line, .column = col, .position = end});
        return end + 1;
    }

    // The text (the file, or what stands before its first zero byte) ends inside this line.
    void textEndsIn(int line, std::size_t start)
    {
        const std::string_view content = m_text.substr(start);
        checkFields(line, start, content, false);
        const std::size_t at = m_text.size();
        const int field = fieldAt(line, content.size());
        const int col = column(content.size());
        // A text shorter than the file was cut by a zero byte. The bytes behind it are not
        // examined, so no further problem follows.
        if (at < m_bytes.size()) {
            add({.fault = ShapeFault::ZeroByte, .line = line, .column = col, .position = at, .field = field});
            return;
        }
        if (content.size() < static_cast<std::size_t>(fieldsOf(line).width)) {
            add(fileEnds(line, at, field, col));
            return;
        }
        add({.fault = ShapeFault::LineEndMissing, .line = line, .column = col, .position = at});
        if (line < kBurnFileLines)
            add(fileEnds(line + 1, at, fieldsOf(line + 1).first, 1));
    }

    ShapeProblem fileEnds(int line, std::size_t at, int field, int col) const
    {
        return {.fault = ShapeFault::FileEnds,
                .line = line,
                .column = col,
                .position = at,
                .field = field,
                .expected = kBurnFileFullSize,
                .found = m_bytes.size()};
    }

    static int column(std::size_t offset) { return static_cast<int>(offset) + 1; }

    std::string_view m_bytes;
    std::string_view m_text;  // what readers see: the bytes up to the first zero byte
    std::vector<ShapeProblem> m_problems;
};

std::string characterText(unsigned char c)
{
    if (c == ' ')
        return msg::kShapeSpace;
    if (c == '\t')
        return msg::kShapeTab;
    // Printable ASCII is shown as itself; a byte of a multi-byte character goes on to the hex
    // form.
    if (c > ' ' && c < 0x7F)
        return fillPlaceholders(msg::kShapeQuotedCharacter, {std::string_view(reinterpret_cast<const char*>(&c), 1)});
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // 0xE7 gives the indexes 14 and 7, so "E7". The array has no closing zero, hence the explicit
    // length below.
    const char hex[2] = {kDigits[c >> 4], kDigits[c & 0x0F]};
    return fillPlaceholders(msg::kShapeByte, {std::string_view(hex, 2)});
}

std::string whatIsWrong(const ShapeProblem& p)
{
    switch (p.fault) {
    case ShapeFault::NotHexDigit:
        return fillPlaceholders(msg::kShapeNotHexDigit, {std::to_string(p.column), characterText(p.character)});
    case ShapeFault::LineShort:
        return fillPlaceholders(msg::kShapeLineShort, {std::to_string(p.found), std::to_string(p.expected)});
    case ShapeFault::LineLong:
        return fillPlaceholders(msg::kShapeLineLong, {std::to_string(p.found), std::to_string(p.expected)});
    case ShapeFault::LineEndWithoutCR: return msg::kShapeLineEndWithoutCR;
    case ShapeFault::LineEndWithoutLF: return msg::kShapeLineEndWithoutLF;
    case ShapeFault::LineEndMissing: return msg::kShapeLineEndMissing;
    case ShapeFault::FileEnds:
        return fillPlaceholders(msg::kShapeFileEnds, {std::to_string(p.found), std::to_string(p.expected)});
    case ShapeFault::EmptyFile: return msg::kShapeEmptyFile;
    case ShapeFault::ZeroByte: return fillPlaceholders(msg::kShapeZeroByte, {std::to_string(p.column)});
    case ShapeFault::TrailingBytes: return fillPlaceholders(msg::kShapeTrailingBytes, {std::to_string(p.found)});
    }
    return {};
}

}  // namespace

std::vector<ShapeProblem> checkBurnFileShape(std::string_view bytes)
{
    return ShapeChecker(bytes).run();
}

std::optional<BurnField> shapeProblemField(const ShapeProblem& problem)
{
    // An index outside 0 to 66 stands for no field, and the description then names the line alone.
    if (problem.field < 0 || problem.field >= kBurnFieldCount)
        return std::nullopt;
    return kBurnFileLayout[static_cast<std::size_t>(problem.field)];
}

std::string_view shapeFaultName(ShapeFault fault)
{
    switch (fault) {
    case ShapeFault::NotHexDigit: return "not-hex-digit";
    case ShapeFault::LineShort: return "line-short";
    case ShapeFault::LineLong: return "line-long";
    case ShapeFault::LineEndWithoutCR: return "line-end-without-cr";
    case ShapeFault::LineEndWithoutLF: return "line-end-without-lf";
    case ShapeFault::LineEndMissing: return "line-end-missing";
    case ShapeFault::FileEnds: return "file-ends";
    case ShapeFault::EmptyFile: return "empty-file";
    case ShapeFault::ZeroByte: return "zero-byte";
    case ShapeFault::TrailingBytes: return "trailing-bytes";
    }
    return "unknown";
}

std::string describeShapeProblem(const ShapeProblem& problem)
{
    const std::string what = whatIsWrong(problem);
    if (problem.fault == ShapeFault::EmptyFile || problem.fault == ShapeFault::TrailingBytes)
        return what;
    if (const auto field = shapeProblemField(problem))
        return fillPlaceholders(msg::kShapeAtLineField, {std::to_string(problem.line), burnFieldLabel(*field), what});
    return fillPlaceholders(msg::kShapeAtLine, {std::to_string(problem.line), what});
}

ShapeWarning shapeWarning(const std::vector<ShapeProblem>& problems)
{
    // front below needs at least one problem; a file in canonical shape gives an empty warning.
    if (problems.empty())
        return {};
    return {fillPlaceholders(msg::kBurnFileShapeWarning, {describeShapeProblem(problems.front())}),
            fillPlaceholders(msg::kBurnFileShapeDetails, {std::to_string(problems.size())})};
}

}  // namespace velmar
