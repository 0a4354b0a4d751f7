// The two directions of a dialog's data exchange between its controls and its plain fields.
//
// Controls-to-fields copies the controls into their fields in the dialog's exchange order.
// An integer control whose text is not a decimal 16-bit integer is refused with a message;
// that field and every later one keep their last accepted values, the refused control gets
// the focus, and the command that asked for the exchange goes on with the values it holds.
//
//     ControlsToFields exchange(op);
//     exchange.choice(zoneCombo, m_zone).integer(addressEdit, m_address).text(dataEdit, m_data);
//     if (!exchange.accepted()) ...
#pragma once

#include "common/Operator.h"

#include <cstdint>
#include <string>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace velmar {

class ControlsToFields {
public:
    explicit ControlsToFields(Operator& op) : m_op(op) {}

    ControlsToFields& text(const QLineEdit* edit, std::string& field);
    ControlsToFields& text(const QPlainTextEdit* edit, std::string& field);
    // The index of the chosen item; -1 when none is chosen.
    ControlsToFields& choice(const QComboBox* combo, int& field);
    ControlsToFields& integer(QLineEdit* edit, std::int16_t& field);
    // Whether a check box (or any checkable button) is ticked.
    ControlsToFields& check(const QAbstractButton* box, bool& field);

    // False once a control was refused.
    bool accepted() const { return !m_refused; }

private:
    Operator& m_op;
    bool m_refused = false;
};

// Fields-to-controls, one control at a time. A control that already shows the value is left
// alone, so its cursor stays where the operator put it.
void showField(QLineEdit* edit, const std::string& field);
void showField(QPlainTextEdit* edit, const std::string& field);
void showChoice(QComboBox* combo, int field);
void showInteger(QLineEdit* edit, std::int16_t field);
void showCheck(QAbstractButton* box, bool field);

// The text of the label whose buddy is the control, without mnemonic marks; empty when none.
std::string buddyLabelText(const QWidget* control);

}  // namespace velmar
