// Why a chip failed, as codes with their arguments rather than as text, so that each reader
// sees it in the reader's own language (ReasonCodes.h renders it). Stored beside the text
// of the run's language, which older programs and rows stored before codes still show.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::records {

// One piece of a reason: a code's stable name and its variable parts (a serial number, a
// status, a field's name), which read the same in every language.
struct ReasonPart {
    std::string code;
    std::vector<std::string> args{};

    bool operator==(const ReasonPart&) const = default;
};

// The pieces read one after the other, as the text they render to.
struct Reason {
    std::vector<ReasonPart> parts{};

    bool empty() const { return parts.empty(); }
    Reason& operator+=(const Reason& more);
    friend Reason operator+(Reason first, const Reason& second) { return first += second; }
    bool operator==(const Reason&) const = default;
};

// [["code","arg",...],...]; "" for no reason.
std::string reasonJson(const Reason& reason);
// The pieces of reasonJson's text; nothing for text of another shape.
std::optional<Reason> parseReasonJson(std::string_view json);

}  // namespace velmar::records
