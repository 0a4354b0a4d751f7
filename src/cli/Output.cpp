/*
 * Collects what a command reports and sends it to standard output or standard error according to
 * the mode. Result members, messages and warnings gather in three JSON values, which finish()
 * joins into one document. A streamed list is written at once instead, leaving the document open
 * until finish(), so finish() has to come once and last.
 */
#include "cli/Output.h"

#include "cli/TerminalText.h"
#include "common/Messages.h"
#include "common/Punctuation.h"

namespace velmar::cli {

Output::Output(OutputMode mode, std::FILE* out, std::FILE* err) : m_mode(mode), m_out(out), m_err(err)
{
}

void Output::setBeforeStderr(void (*clear)(void*), void* context)
{
    m_clear = clear;
    m_clearContext = context;
}

void Output::toStderr(std::string_view text)
{
    // The hook runs before the text is printed, so a progress bar can clear its line first.
    if (m_clear)
        m_clear(m_clearContext);
    const std::string shown = escapeControls(text, true);
    std::fprintf(m_err, "velmar: %s\n", shown.c_str());
    std::fflush(m_err);
}

void Output::line(std::string_view text)
{
    if (m_mode.json || m_mode.quiet)
        return;
    const std::string shown = escapeControls(text);
    std::fprintf(m_out, "%s\n", shown.c_str());
    // A line goes out when it is said, also into a file or a pipe (a supervisor, tee).
    std::fflush(m_out);
}

void Output::set(std::string_view key, json::Value value)
{
    m_result.set(key, std::move(value));
}

void Output::beginStreamedList(std::string_view key)
{
    if (!m_mode.json)
        return;
    // Dumping the key as a JSON value adds the quotes and escapes: the key rows gives {"rows":[ as
    // the start.
    std::fprintf(m_out, "{%s:[", json::Value(key).dump().c_str());
    m_streaming = true;
}

void Output::streamItem(const json::Value& item)
{
    if (!m_streaming)
        return;
    std::fprintf(m_out, "%s%s", m_streamedAny ? "," : "", item.dump().c_str());
    m_streamedAny = true;
}

void Output::message(std::string_view text, std::string_view details)
{
    json::Value entry = json::Value::object();
    entry.set("text", text);
    if (!details.empty())
        entry.set("details", details);
    m_messages.push(std::move(entry));
    // With --json a message is only kept for the document, while a warning is also printed.
    if (m_mode.json || m_mode.quiet)
        return;
    toStderr(details.empty() ? std::string(text) : punct::parenthesised(text, details));
}

void Output::warning(std::string_view text)
{
    m_warnings.push(text);
    if (!m_mode.quiet)
        toStderr(text);
}

void Output::finish(std::string_view command, int exitCode, std::string_view error)
{
    if (!error.empty())
        toStderr(error);
    if (m_mode.json) {
        json::Value document = json::Value::object();
        document.set("command", command);
        document.set("ok", exitCode == 0);
        document.set("exitCode", exitCode);
        if (!error.empty())
            document.set("error", error);
        // These follow the fixed members, and set() replaces an equal key, so a result member
        // named "ok" would overwrite the one above.
        for (const auto& [key, value] : m_result.asObject())
            document.set(key, value);
        document.set("messages", m_messages);
        document.set("warnings", m_warnings);
        // A streamed list began the document: it is closed, then the other members follow.
        const std::string text = document.dump();
        // After a streamed list the document's own opening brace is skipped: {"rows":[1,2 is
        // continued by ],"command": and the rest.
        std::fprintf(m_out, "%s%s\n", m_streaming ? "]," : "", text.c_str() + (m_streaming ? 1 : 0));
    }
    std::fflush(m_out);
}

}  // namespace velmar::cli
