/*
 * Stands in for the operator: each call adds a line to the shared transcript, and questions and
 * file dialogs are answered at once from queues the test fills beforehand. Answers are taken from
 * the front, one per call, so they must be queued in the order in which the procedure asks.
 */
#include "support/RecordingOperator.h"

namespace velmar::test {

void RecordingOperator::message(std::string_view text, std::string_view details)
{
    std::string line = "message " + std::string(text);
    if (!details.empty())
        line += " | " + std::string(details);
    m_log->push_back(line);
}

bool RecordingOperator::confirm(std::string_view question, std::string_view details)
{
    std::string line = "confirm " + std::string(question);
    if (!details.empty())
        line += " | " + std::string(details);
    m_log->push_back(line);
    // The question is already logged here, so one without a queued answer still shows in the
    // transcript.
    if (confirmAnswers.empty())
        return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

void RecordingOperator::progressRange(int bar, int minimum, int maximum)
{
    m_log->push_back("range " + std::to_string(bar) + " " + std::to_string(minimum) + " " + std::to_string(maximum));
}

void RecordingOperator::progress(int bar, int position)
{
    m_log->push_back("progress " + std::to_string(bar) + " " + std::to_string(position));
}

void RecordingOperator::setWaitCursor(bool on)
{
    m_log->push_back(on ? "wait on" : "wait off");
}

void RecordingOperator::pause(int milliseconds)
{
    pausedMilliseconds += milliseconds;
    m_log->push_back("pause " + std::to_string(milliseconds));
}

// Open and save dialogs draw on this same queue. An exhausted queue and a queued nullopt look
// alike to the caller.
std::optional<std::string> RecordingOperator::nextFile()
{
    if (fileChoices.empty())
        return std::nullopt;
    auto choice = fileChoices.front();
    fileChoices.pop_front();
    return choice;
}

std::optional<std::string> RecordingOperator::chooseOpenFile(const FileDialogSpec& spec)
{
    // Kept for both kinds of dialog, so a later one overwrites it.
    lastFileDialog = spec;
    m_log->push_back("open-file");
    return nextFile();
}

std::optional<std::string> RecordingOperator::chooseSaveFile(const FileDialogSpec& spec)
{
    lastFileDialog = spec;
    m_log->push_back("save-file");
    return nextFile();
}

}  // namespace velmar::test
