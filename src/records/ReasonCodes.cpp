/*
 * Turns the parts of a record's reason into text and builds new reasons from codes. Both
 * directions go through one table: building looks a row up by its enumerator and stores the row's
 * name, rendering looks the stored name up again and turns each argument into words by its kind. A
 * part that cannot be rendered yields nothing, and that carries up through the whole reason, so a
 * half-readable text is not returned. The callers at the end then choose what stands in: the
 * record's stored text, or an empty string.
 */
#include "records/ReasonCodes.h"

#include "burnfile/BurnFileLayout.h"
#include "common/Messages.h"
#include "common/Placeholders.h"
#include "common/Punctuation.h"
#include "driver/ReaderOperation.h"
#include "driver/Status.h"
#include "records/RecordMessages.h"

#include <algorithm>
#include <charconv>

namespace velmar::records {

namespace {
using enum ReasonCode;
// Shortens the rows below, where a literal is the most frequent argument kind.
constexpr ArgKind kLiteral = ArgKind::Literal;

// The order of rows is free, since they are searched by name or by code, but every enumerator
// needs a row because rowOf relies on finding one. Arguments left out are ArgKind::None, the
// enum's zero value. Real kinds must come before any None, since renderPart counts them and then
// reads that many from the front.
constexpr ReasonCodeRow kRows[] = {
    {.code = Comma, .name = "comma", .text = punct::kComma},
    {.code = Colon, .name = "colon", .text = punct::kColon},
    {.code = Semicolon, .name = "semicolon", .text = punct::kSemicolon},
    {.code = ListSeparator, .name = "list-separator", .text = punct::kListSeparator},
    {.code = FreeText, .name = "text", .args = {kLiteral}},
    {.code = CallFailed, .name = "call-failed", .args = {kLiteral, ArgKind::Status}},
    {.code = Step, .name = "step", .args = {ArgKind::Step}},
    {.code = StepFailed, .name = "step-failed", .text = msg::kGangStepFailed, .args = {ArgKind::Status}},
    {.code = NothingWritten, .name = "nothing-written", .text = msg::kGangResultNothingWritten},
    {.code = Verified, .name = "verified", .text = msg::kGangCheckPassed},
    {.code = UserZoneMismatch, .name = "user-zone-mismatch", .text = msg::kGangResultUserZoneError},
    {.code = ConfigMismatch, .name = "config-mismatch", .text = msg::kGangResultConfigError},
    {.code = OperationFailed, .name = "operation-failed", .text = msg::kGangDriverFailed},
    {.code = FusesBlown, .name = "fuses-blown", .text = msg::kGangResultFusesBlown},
    {.code = FuseFailed, .name = "fuse-failed", .text = msg::kGangResultFuseFailed},
    {.code = FusesHeld, .name = "fuses-held", .text = msg::kLedgerFusesHeld},
    {.code = FusesLeftAlone, .name = "fuses-left-alone", .text = msg::kGangResultFusesLeftAlone},
    {.code = CounterUnread, .name = "counter-unread", .text = msg::kGangResultCounterUnread},
    {.code = CounterLocked, .name = "counter-locked", .text = msg::kGangResultLocked},
    {.code = CounterLastAttempt, .name = "counter-last-attempt", .text = msg::kGangResultLastAttempt},
    {.code = CodeRefused, .name = "code-refused", .text = msg::kGangResultCodeRefused},
    {.code = ChipTypeMismatch,
     .name = "chip-type-mismatch",
     .text = msg::kChipTypeMismatch,
     .args = {kLiteral, kLiteral}},
    {.code = ChipTypeUnread, .name = "chip-type-unread", .text = msg::kChipTypeUnread},
    {.code = WritesHeld, .name = "writes-held", .text = msg::kLedgerWritesHeld},
    {.code = SecureCodeRefused, .name = "secure-code-refused", .text = msg::kCliSecureCodeRefused},
    {.code = SeatLeftOut, .name = "seat-left-out", .text = msg::kCliSeatLeftOut},
    {.code = GuardLocked, .name = "guard-locked", .text = msg::kCliCounterLocked, .args = {kLiteral}},
    {.code = GuardLastAttempt, .name = "guard-last-attempt", .text = msg::kCliCounterGuarded, .args = {kLiteral}},
    {.code = RowLeftOpen, .name = "row-left-open", .text = msg::kLedgerRowLeftOpen},
    {.code = SerialNumber, .name = "serial-number", .text = msg::kSerialKeptByFailedChip, .args = {kLiteral}},
    {.code = SerialKept, .name = "serial-kept", .text = msg::kSerialKeptSuffix},
    {.code = SerialSpent, .name = "serial-spent", .text = msg::kSerialSpentSuffix},
    {.code = VerifyReadFailed, .name = "verify-read-failed", .text = msg::kVerifyReadFailed},
    {.code = VerifyError, .name = "verify-error", .text = msg::kVerifyError},
    {.code = WriteZoneFailed, .name = "write-zone-failed", .text = msg::kWriteZoneFailed},
    {.code = FieldName, .name = "field", .args = {ArgKind::Field}},
    {.code = SecretDiffers, .name = "secret-differs", .text = msg::kCliSecretDiffers},
    {.code = Expected, .name = "expected", .text = msg::kCliExpected, .args = {kLiteral}},
    {.code = Found, .name = "found", .text = msg::kCliFound, .args = {kLiteral}},
    {.code = CheckedDiffers, .name = "checked-differs", .text = msg::kResolveFailedReason},
    {.code = NumberNeverReached, .name = "number-never-reached", .text = msg::kResolveVoidReason},
    {.code = ClosedLost, .name = "closed-lost", .text = msg::kResolveLostReason},
    {.code = DiversifyNeedsSerials, .name = "diversify-needs-serials", .text = msg::kDiversifyNeedsSerials},
    {.code = SeedsNotDerived, .name = "seeds-not-derived", .text = msg::kSeedsNotDerived, .args = {kLiteral}},
};

// Null for a name without a row, which is the normal outcome for a code stored by a newer program.
const ReasonCodeRow* rowNamed(std::string_view name)
{
    const auto found =
        std::find_if(std::begin(kRows), std::end(kRows), [&](const auto& row) { return row.name == name; });
    return found == std::end(kRows) ? nullptr : found;
}

const ReasonCodeRow& rowOf(ReasonCode code)
{
    // The result is dereferenced without a check for the end, so an enumerator added without its
    // row in kRows would be undefined behaviour here.
    return *std::find_if(std::begin(kRows), std::end(kRows), [&](const auto& row) { return row.code == code; });
}

// Accepts a text only when all of it is one decimal int: "-2" gives -2, while "", "-2x", "+2" and
// a number too large for an int give nothing.
std::optional<int> statusNumber(std::string_view text)
{
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops without an error at the first character that is no digit, so the end has to
    // be compared as well.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

// "写配置区" for an operation the gang run names in the operator's words, else the name.
std::string stepWords(std::string_view name)
{
    struct StepWords {
        ReaderOperation operation;
        velmar::Text words;
    };
    // Steps are matched through operationName rather than by spelled-out strings, so the table
    // follows the names the driver gives its operations.
    static constexpr StepWords kSteps[] = {
        {ReaderOperation::SelectSeat, msg::kGangStepSelectSeat},
        {ReaderOperation::Verify_Password, msg::kGangStepPresentCode},
        {ReaderOperation::Select_Zone, msg::kGangStepSelectZone},
        {ReaderOperation::Small_Write_User_Zone, msg::kGangStepWriteUserZone},
        {ReaderOperation::Read_User_Zone, msg::kGangStepReadUserZone},
        {ReaderOperation::Write_Config_Zone, msg::kGangStepWriteConfig},
        {ReaderOperation::Read_Config_Zone, msg::kGangStepReadConfig},
        {ReaderOperation::Write_Fuse, msg::kGangStepBlowFuse},
    };
    for (const StepWords& step : kSteps) {
        if (operationName(step.operation) == name)
            return step.words.str();
    }
    // An operation outside the table still renders, under its own name, so an unknown step does
    // not cost the rest of the reason. An unknown field, below, does.
    return std::string(name);
}

// "写密码7（write password 7）"; nothing for a name no field has.
std::optional<std::string> fieldWords(std::string_view name)
{
    for (const BurnField& field : burnFileLayout()) {
        if (burnFieldName(field) == name)
            return punct::parenthesised(burnFieldLabel(field), name);
    }
    return std::nullopt;
}

// Nothing means the argument does not fit its kind: a status that is no number or a field name the
// layout lacks. Literals and steps are accepted whatever they hold.
std::optional<std::string> argumentText(ArgKind kind, const std::string& arg)
{
    switch (kind) {
    case ArgKind::None: return std::nullopt;
    case ArgKind::Literal: return arg;
    case ArgKind::Status: {
        const auto status = statusNumber(arg);
        return status ? std::optional(statusText(*status)) : std::nullopt;
    }
    case ArgKind::Step: return stepWords(arg);
    case ArgKind::Field: return fieldWords(arg);
    }
    // Reached only by a value outside the enumerators, since each case returns.
    return std::nullopt;
}

// Looks the code up, checks the number of arguments, words each of them and puts them into the
// row's text.
std::optional<std::string> renderPart(const ReasonPart& part)
{
    const ReasonCodeRow* row = rowNamed(part.code);
    if (!row)
        return std::nullopt;
    // Two literals give an arity of 2, as for chip-type-mismatch; a row without arguments gives 0.
    const auto arity = static_cast<std::size_t>(
        std::count_if(row->args.begin(), row->args.end(), [](ArgKind kind) { return kind != ArgKind::None; }));
    // Stored parts may hold any number of arguments. The exact match is what makes the indexing of
    // part.args below valid, including args[1] of a failed call.
    if (part.args.size() != arity)
        return std::nullopt;
    // A failed call reads as the reader's failures do: "SelectSeat(3) 失败：状态 -2（…）".
    if (row->code == CallFailed) {
        // The number itself goes to failureText, which words call and status together, so this
        // code bypasses the argument kinds and the pattern.
        const auto status = statusNumber(part.args[1]);
        return status ? std::optional(failureText(part.args[0], *status)) : std::nullopt;
    }
    std::vector<std::string> args;
    for (std::size_t i = 0; i < arity; ++i) {
        auto text = argumentText(row->args[i], part.args[i]);
        if (!text)
            return std::nullopt;
        args.push_back(std::move(*text));
    }
    // A row without a text starts from an empty pattern, so its arguments alone become the result,
    // as for free text.
    std::string pattern = row->text ? row->text->str() : std::string();
    // The text in the current language decides: with a %1 the arguments fill the placeholders,
    // otherwise they are appended in order. A translation may thus place its arguments
    // differently. A missing second argument fills in as empty.
    if (pattern.find("%1") != std::string::npos)
        return fillPlaceholders(pattern, {args.size() > 0 ? args[0] : "", args.size() > 1 ? args[1] : ""});
    for (const std::string& arg : args)
        pattern += arg;
    return pattern;
}
}  // namespace

std::span<const ReasonCodeRow> reasonCodeTable()
{
    return kRows;
}

Reason reasonOf(ReasonCode code, std::vector<std::string> args)
{
    // The number of arguments is not checked here. A wrong count shows only on rendering, where
    // renderReason gives nothing and reasonText an empty string.
    return Reason{{ReasonPart{.code = std::string(rowOf(code).name), .args = std::move(args)}}};
}

Reason callFailureReason(const ReaderFailure& failure)
{
    // With an OK status there is no failure to word, so the call's text is shown as it stands.
    if (failure.status == status::kOk)
        return reasonOf(FreeText, {failure.call});
    return reasonOf(CallFailed, {failure.call, std::to_string(failure.status)});
}

// A reason without parts renders as an empty string, which differs from nothing: nothing means
// that some part could not be rendered.
std::optional<std::string> renderReason(const Reason& reason)
{
    std::string text;
    for (const ReasonPart& part : reason.parts) {
        const auto piece = renderPart(part);
        if (!piece)
            return std::nullopt;
        text += *piece;
    }
    return text;
}

std::string reasonText(const Reason& reason)
{
    // An unrenderable reason becomes an empty string without any error, so this suits only reasons
    // whose codes and arguments are known to fit.
    return renderReason(reason).value_or(std::string());
}

std::string shownReason(const ChipRecord& record)
{
    // Must come before rendering: without codes the result would be an empty text, not nothing,
    // and the stored reason would be hidden.
    if (record.reasonCodes.empty())
        return record.reason;
    return renderReason(record.reasonCodes).value_or(record.reason);
}

// Codes and text are set together because shownReason falls back on the text when a later reader
// cannot render the codes.
void setReason(ChipClosing& closing, const Reason& reason)
{
    closing.reasonCodes = reason;
    closing.reason = reasonText(reason);
}

ChipClosing closingWith(ChipState state, bool ncWritten, std::optional<std::string> lotHistoryCode,
                        const Reason& reason)
{
    ChipClosing closing{.state = state, .ncWritten = ncWritten, .lotHistoryCode = std::move(lotHistoryCode)};
    setReason(closing, reason);
    return closing;
}

}  // namespace velmar::records
