/*
 * Carries a running command's messages and progress to the command line. Messages go straight to
 * the output, or into a queue while holding is on, from where HeldMessages either shows them or
 * joins them into one error. A bar occupies a single terminal line that is redrawn in place, and a
 * callback registered with the output clears it.
 */
#include "cli/TerminalOperator.h"

#include "cli/ExitCodes.h"
#include "common/Messages.h"
#include "common/Punctuation.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <unistd.h>
#include <utility>

namespace velmar::cli {

namespace {
constexpr int kBarWidth = 30;
constexpr Text kProgress{"进度", "Progress"};  // a bar without a name of its own

// The callback is a plain function with an untyped pointer, so self must be the operator that the
// constructor registered.
void clearThunk(void* self)
{
    static_cast<TerminalOperator*>(self)->clearBar();
}
}  // namespace

std::FILE* progressTerminal()
{
    return ::isatty(STDERR_FILENO) ? stderr : nullptr;
}

TerminalOperator::TerminalOperator(Output& output, std::FILE* terminal) : m_output(output), m_terminal(terminal)
{
    m_output.setBeforeStderr(&clearThunk, this);
}

TerminalOperator::~TerminalOperator()
{
    clearBar();
    // The output may outlive this operator, and a callback left registered would then reach a
    // destroyed object.
    m_output.setBeforeStderr(nullptr, nullptr);
}

void TerminalOperator::nameBar(int bar, std::string name)
{
    m_names[bar] = std::move(name);
}

void TerminalOperator::message(std::string_view text, std::string_view details)
{
    if (m_holding)
        m_held.push_back(Message{std::string(text), std::string(details)});
    else
        m_output.message(text, details);
}

void TerminalOperator::holdMessages()
{
    m_holding = true;
}

std::vector<TerminalOperator::Message> TerminalOperator::takeHeldMessages()
{
    m_holding = false;
    // The queue is left empty, so after fail() has taken the messages the HeldMessages destructor
    // finds none to show a second time.
    return std::exchange(m_held, {});
}

void TerminalOperator::releaseHeldMessages()
{
    for (const Message& held : takeHeldMessages())
        m_output.message(held.text, held.details);
}

void HeldMessages::fail(int exitCode, std::string_view lead, const records::Reason& reason)
{
    std::string said;
    for (const TerminalOperator::Message& held : m_op.takeHeldMessages()) {
        if (!said.empty())
            said += punct::kSemicolon;
        said += held.details.empty() ? held.text : punct::parenthesised(held.text, held.details);
    }
    throw CommandError(exitCode, std::string(lead) + said, reason);
}

void TerminalOperator::progressRange(int bar, int minimum, int maximum)
{
    m_ranges[bar] = Range{minimum, std::max(maximum, minimum)};
}

std::string TerminalOperator::renderBar(const std::string& name, int minimum, int maximum, int position)
{
    // At least 1, because an empty range would otherwise divide by zero below.
    const int span = std::max(maximum - minimum, 1);
    // Positions outside the range are clamped, which keeps filled within 0 to 30. For range 0 to 5
    // and position 2, span is 5, done is 2 and filled is 2 * 30 / 5 = 12, giving 12 marks, 18
    // spaces and 2/5.
    const int done = std::clamp(position - minimum, 0, span);
    const int filled = done * kBarWidth / span;
    return name + " [" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') + "] " + std::to_string(done) + "/" +
           std::to_string(span);
}

void TerminalOperator::progress(int bar, int position)
{
    if (!m_terminal)
        return;
    // A bar whose range was never set runs from 0 to 10.
    const Range range = m_ranges.count(bar) ? m_ranges[bar] : Range{0, 10};
    if (position <= range.minimum) {
        // A bar back at its start has finished its pass: take it off the line.
        clearBar();
        return;
    }
    const std::string name = m_names.count(bar) ? m_names[bar] : kProgress.str();
    std::fprintf(m_terminal, "\r\033[K%s", renderBar(name, range.minimum, range.maximum, position).c_str());
    std::fflush(m_terminal);
    m_drawn = true;
}

void TerminalOperator::clearBar()
{
    if (!m_drawn || !m_terminal)
        return;
    std::fputs("\r\033[K", m_terminal);
    std::fflush(m_terminal);
    m_drawn = false;
}

void TerminalOperator::pause(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace velmar::cli
