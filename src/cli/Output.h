// What a command reports: plain text lines for people on standard output, or with --json
// one JSON document; operator messages from the procedures; the error that ends a command.
// Errors always go to standard error; --quiet silences everything else but the JSON document.
#pragma once

#include "cli/Json.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace velmar::cli {

struct OutputMode {
    bool json = false;
    bool quiet = false;
};

class Output {
public:
    Output(OutputMode mode, std::FILE* out, std::FILE* err);

    const OutputMode& mode() const { return m_mode; }

    // One line of the plain-text result (not shown with --json or --quiet). Here and on
    // standard error, control characters are shown escaped (TerminalText.h).
    void line(std::string_view text);
    // A member of the JSON document's result (kept only with --json).
    void set(std::string_view key, json::Value value);
    // A list member of the JSON document written item by item as they come, none kept, for
    // results too long to hold: with --json the document is begun with this member at once,
    // and finish() closes the list and adds the other members, an error's included. At most
    // one per command; nothing is written without --json.
    void beginStreamedList(std::string_view key);
    void streamItem(const json::Value& item);
    // A message that a procedure showed to the operator: printed to standard error as it
    // comes, and kept in the JSON document's "messages".
    void message(std::string_view text, std::string_view details);
    // A warning from velmar itself: standard error, and the JSON document's "warnings".
    void warning(std::string_view text);

    // Ends the command: the JSON document (command, ok, exitCode, error, the result
    // members, messages, warnings) on standard output with --json, and the error, if any,
    // on standard error.
    void finish(std::string_view command, int exitCode, std::string_view error);

    // Standard error, for the progress bar to clear before a message is printed.
    std::FILE* errorStream() const { return m_err; }
    void setBeforeStderr(void (*clear)(void*), void* context);

private:
    void toStderr(std::string_view text);

    OutputMode m_mode;
    std::FILE* m_out;
    std::FILE* m_err;
    json::Value m_result = json::Value::object();
    json::Value m_messages = json::Value::array();
    json::Value m_warnings = json::Value::array();
    bool m_streaming = false;
    bool m_streamedAny = false;
    void (*m_clear)(void*) = nullptr;
    void* m_clearContext = nullptr;
};

}  // namespace velmar::cli
