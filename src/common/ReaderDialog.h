// What every working dialog shares: the reader it works on and the operator it talks to people
// through (message boxes of its own unless one is given, as tests give theirs). Dialogs find
// their controls by number (common/ControlIds.h), and runModal() opens any dialog.
#pragma once

#include "common/Operator.h"

#include <QDialog>

#include <memory>
#include <type_traits>
#include <utility>

namespace velmar {

// Declared only: the driver includes common/, never the other way round. A dialog holds the
// reader by reference; its source includes driver/ReaderDriver.h where it calls the reader.
class ReaderDriver;

class ReaderDialog : public QDialog {
    Q_OBJECT
protected:
    ReaderDialog(ReaderDriver& driver, Operator* op, QWidget* parent);
    ~ReaderDialog() override;

    ReaderDriver& m_driver;

private:
    std::unique_ptr<Operator> m_ownOperator;

protected:
    Operator& m_op;
};

// Constructs the dialog owned by owner, runs it modally and destroys it; how it was closed
// does not matter. A reader dialog gets args and then talks through message boxes of its
// own; any other dialog gets args alone.
template <typename Dialog, typename... Args>
void runModal(QWidget* owner, Args&&... args)
{
    if constexpr (std::is_base_of_v<ReaderDialog, Dialog>) {
        Dialog dialog(std::forward<Args>(args)..., nullptr, owner);
        dialog.exec();
    } else {
        Dialog dialog(std::forward<Args>(args)..., owner);
        dialog.exec();
    }
}

}  // namespace velmar
