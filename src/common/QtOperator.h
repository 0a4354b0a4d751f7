// The operator seam on Qt widgets: message boxes owned by a window, its progress bars found
// by control number, the application's wait cursor, sleeping pauses and file dialogs.
#pragma once

#include "common/Operator.h"

#include <QString>

class QWidget;

namespace velmar {

class QtOperator : public Operator {
public:
    explicit QtOperator(QWidget* owner) : m_owner(owner) {}

    void message(std::string_view text, std::string_view details = {}) override;
    bool confirm(std::string_view question, std::string_view details = {}) override;
    void progressRange(int bar, int minimum, int maximum) override;
    void progress(int bar, int position) override;
    void setWaitCursor(bool on) override;
    void pause(int milliseconds) override;
    std::optional<std::string> chooseOpenFile(const FileDialogSpec& spec) override;
    std::optional<std::string> chooseSaveFile(const FileDialogSpec& spec) override;

    // "Text file(*.txt)|*.TXT|" in Qt's form: "Text file(*.txt) (*.TXT)".
    static QString qtFilter(const std::string& filter);

private:
    QWidget* m_owner;
};

}  // namespace velmar
