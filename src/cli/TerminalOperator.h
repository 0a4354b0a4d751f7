// The command line's operator: messages go to the command's output, pauses really wait
// (they are the chips' timing), progress is drawn as a bar on a terminal and not at all
// anywhere else. Nobody is there to pick a file: an open-file dialog is answered with the
// file named on the command line when the command has given one, and cancelled otherwise.
#pragma once

#include "cli/Output.h"
#include "common/Operator.h"
#include "records/RecordReason.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velmar::cli {

class TerminalOperator : public Operator {
public:
    // terminal: where bars are drawn, or nullptr for none.
    TerminalOperator(Output& output, std::FILE* terminal);
    ~TerminalOperator() override;

    // The name shown before the bar with this control number.
    void nameBar(int bar, std::string name);

    void message(std::string_view text, std::string_view details = {}) override;
    // Nobody is there to answer: the command line asks through flags, so a question
    // reaching here is answered No.
    bool confirm(std::string_view, std::string_view = {}) override { return false; }
    void progressRange(int bar, int minimum, int maximum) override;
    void progress(int bar, int position) override;
    void setWaitCursor(bool) override {}
    void pause(int milliseconds) override;
    std::optional<std::string> chooseOpenFile(const FileDialogSpec&) override
    {
        return std::exchange(m_openFile, std::nullopt);
    }
    std::optional<std::string> chooseSaveFile(const FileDialogSpec&) override { return std::nullopt; }

    // The answer to the next open-file dialog (one dialog only).
    void answerOpenFile(std::string path) { m_openFile = std::move(path); }

    // Takes the bar off the terminal line, if one is drawn.
    void clearBar();

    // While held, messages are kept back instead of shown: a procedure that fails has told
    // the operator why in its messages, and those become the command's error instead.
    struct Message {
        std::string text;
        std::string details;
    };
    void holdMessages();
    // Ends holding; returns the held messages without showing them.
    std::vector<Message> takeHeldMessages();
    // Ends holding and shows the held messages.
    void releaseHeldMessages();

    // The bar as drawn: "name [#####     ] 5/10".
    static std::string renderBar(const std::string& name, int minimum, int maximum, int position);

private:
    struct Range {
        int minimum = 0;
        int maximum = 100;
    };

    Output& m_output;
    std::FILE* m_terminal;
    std::map<int, Range> m_ranges;
    std::map<int, std::string> m_names;
    bool m_drawn = false;
    std::optional<std::string> m_openFile;
    bool m_holding = false;
    std::vector<Message> m_held;
};

// Holds the operator's messages while a shared procedure runs. fail() turns what it said
// into the command's error; otherwise the messages are shown when the scope ends.
class HeldMessages {
public:
    explicit HeldMessages(TerminalOperator& op) : m_op(op) { m_op.holdMessages(); }
    ~HeldMessages() { m_op.releaseHeldMessages(); }
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    // Throws CommandError with the exit code and the held messages as its text, after lead
    // when one is given, and the reason a chip's record gives for it.
    [[noreturn]] void fail(int exitCode, std::string_view lead = {}, const records::Reason& reason = {});

private:
    TerminalOperator& m_op;
};

// Standard error when it is a terminal, nullptr otherwise.
std::FILE* progressTerminal();

}  // namespace velmar::cli
