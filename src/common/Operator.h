// The operator seam: everything a procedure shows to a person or waits for.
// The application implements it with Qt widgets; tests record it into a transcript.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmar {

// What a file dialog offers: the default extension (added to a name typed without one)
// and the filter string in the "Description|pattern|" form.
struct FileDialogSpec {
    std::string defaultExtension = "TXT";
    std::string filter = "Text file(*.txt)|*.TXT|";
};

class Operator {
public:
    virtual ~Operator() = default;

    // A modal message box with an OK button; details, when given, is its informative text.
    virtual void message(std::string_view text, std::string_view details = {}) = 0;
    // The range of the progress bar with this control number.
    virtual void progressRange(int bar, int minimum, int maximum) = 0;
    // A Yes/No question whose default answer is No; true only when the operator chose Yes.
    // Asked before anything that cannot be undone (a fuse, a last attempt, a risky file).
    virtual bool confirm(std::string_view question, std::string_view details = {}) = 0;
    // The position of the progress bar with this control number.
    virtual void progress(int bar, int position) = 0;
    // Wait cursor on or off; use WaitCursor to keep them paired.
    virtual void setWaitCursor(bool on) = 0;
    // Blocks for the given milliseconds (part of the chips' timing).
    virtual void pause(int milliseconds) = 0;
    // The file chosen to open or save, or nothing when the operator cancelled.
    virtual std::optional<std::string> chooseOpenFile(const FileDialogSpec& spec) = 0;
    virtual std::optional<std::string> chooseSaveFile(const FileDialogSpec& spec) = 0;
};

// Shows the wait cursor for the lifetime of the object.
class WaitCursor {
public:
    explicit WaitCursor(Operator& op) : m_op(op) { m_op.setWaitCursor(true); }
    ~WaitCursor() { m_op.setWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    Operator& m_op;
};

}  // namespace velmar
