// Records what a procedure shows to or asks of the operator, in the same transcript as the
// recording driver: "message 读完成", "message 校验错误 | <details>", "range 1169 0 5",
// "progress 1169 3", "confirm <question>", "wait on", "wait off", "pause 50", "open-file", "save-file".
// Pauses are recorded, not slept. File choices are answered from a queue (empty: cancel).
#pragma once

#include "common/Operator.h"
#include "support/Transcript.h"

#include <deque>

namespace velmar::test {

class RecordingOperator : public Operator {
public:
    explicit RecordingOperator(SharedTranscript transcript) : m_log(std::move(transcript)) {}

    void message(std::string_view text, std::string_view details = {}) override;
    bool confirm(std::string_view question, std::string_view details = {}) override;
    void progressRange(int bar, int minimum, int maximum) override;
    void progress(int bar, int position) override;
    void setWaitCursor(bool on) override;
    void pause(int milliseconds) override;
    std::optional<std::string> chooseOpenFile(const FileDialogSpec& spec) override;
    std::optional<std::string> chooseSaveFile(const FileDialogSpec& spec) override;

    // Answers for the next file dialogs, in order; nothing stands for a cancelled dialog.
    std::deque<std::optional<std::string>> fileChoices;
    // Answers for the next questions, in order; when empty a question is answered No.
    std::deque<bool> confirmAnswers;
    // The last file dialog's spec.
    FileDialogSpec lastFileDialog;
    // Sum of all pauses, in milliseconds.
    long long pausedMilliseconds = 0;

private:
    std::optional<std::string> nextFile();

    SharedTranscript m_log;
};

}  // namespace velmar::test
