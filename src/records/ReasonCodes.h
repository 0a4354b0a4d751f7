// The codes a chip record's reason is made of, and how each reads in the reader's language.
// Every text the programs write as a record's reason is built from these, its variable
// parts (serial numbers, statuses, field names) as arguments; a row renders its codes in the
// language it is read in, and a code this program does not know (written by a newer one)
// shows the row's stored text instead.
#pragma once

#include "common/Text.h"
#include "driver/CheckedReader.h"
#include "records/ChipRecord.h"
#include "records/RecordReason.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::records {

enum class ReasonCode {
    // Punctuation between the pieces.
    Comma,
    Colon,
    Semicolon,
    ListSeparator,
    // Free text from outside the table (a database's or the system's message), shown as it came.
    FreeText,
    // A reader call and its status.
    CallFailed,
    Step,
    StepFailed,
    NothingWritten,
    // What the gang run found on a seat.
    Verified,
    UserZoneMismatch,
    ConfigMismatch,
    OperationFailed,
    FusesBlown,
    FuseFailed,
    FusesHeld,
    FusesLeftAlone,
    CounterUnread,
    CounterLocked,
    CounterLastAttempt,
    CodeRefused,
    ChipTypeMismatch,
    ChipTypeUnread,
    WritesHeld,
    // What the station and velmar gang add.
    SecureCodeRefused,
    SeatLeftOut,
    GuardLocked,
    GuardLastAttempt,
    RowLeftOpen,
    SerialNumber,
    SerialKept,
    SerialSpent,
    // velmar write.
    VerifyReadFailed,
    VerifyError,
    WriteZoneFailed,
    // Closing a row from the chip, and a row that could not get its image.
    FieldName,
    SecretDiffers,
    Expected,
    Found,
    CheckedDiffers,
    NumberNeverReached,
    ClosedLost,
    DiversifyNeedsSerials,
    // A chip whose seeds a token could not derive.
    SeedsNotDerived,
};

// How an argument reads.
enum class ArgKind {
    None,     // no further argument
    Literal,  // as it is, in every language
    Status,   // a reader status number: its meaning
    Step,     // a reader operation's name: the step's words where it has them
    Field,    // a burn file field's name: its label, with the name aside
};

struct ReasonCodeRow {
    ReasonCode code;
    std::string_view name;  // stored in the database: never change one
    // The text, followed by the arguments, or filling %1, %2... when it has them; none for a
    // code that is its arguments alone.
    std::optional<Text> text = std::nullopt;
    std::array<ArgKind, 2> args{};
};

std::span<const ReasonCodeRow> reasonCodeTable();

// The reason made of one code.
Reason reasonOf(ReasonCode code, std::vector<std::string> args = {});

// A reader call's failure: "SelectSeat(3) 失败：状态 -2（…）", or a problem noted without a call.
Reason callFailureReason(const ReaderFailure& failure);

// The reason in the current language; nothing when it holds a code this program does not
// know or arguments that do not fit their code.
std::optional<std::string> renderReason(const Reason& reason);
// The text of a reason the program just built (its codes are all known).
std::string reasonText(const Reason& reason);

// A record's reason in the current language: its codes, else its stored text.
std::string shownReason(const ChipRecord& record);

// The closing's reason set: its codes, and its text in the language of the run.
void setReason(ChipClosing& closing, const Reason& reason);
// A closing with its reason set.
ChipClosing closingWith(ChipState state, bool ncWritten, std::optional<std::string> lotHistoryCode,
                        const Reason& reason);

}  // namespace velmar::records
