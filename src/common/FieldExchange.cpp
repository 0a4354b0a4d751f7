/*
 * Moves values between Qt controls and plain fields, in both directions. The ControlsToFields
 * methods return the object so that calls can be chained in dialog order, and they share
 * m_refused: once an integer is refused, later calls change nothing. The free show functions go
 * the other way and report no errors.
 */
#include "common/FieldExchange.h"

#include "common/IntegerText.h"
#include "common/Messages.h"
#include "common/Punctuation.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace velmar {

ControlsToFields& ControlsToFields::text(const QLineEdit* edit, std::string& field)
{
    if (!m_refused)
        field = edit->text().toStdString();
    return *this;
}

ControlsToFields& ControlsToFields::text(const QPlainTextEdit* edit, std::string& field)
{
    if (!m_refused)
        field = edit->toPlainText().toStdString();
    return *this;
}

ControlsToFields& ControlsToFields::choice(const QComboBox* combo, int& field)
{
    // Stores -1 when nothing is selected, which showChoice turns back into no selection.
    if (!m_refused)
        field = combo->currentIndex();
    return *this;
}

ControlsToFields& ControlsToFields::integer(QLineEdit* edit, std::int16_t& field)
{
    if (m_refused)
        return *this;
    if (const auto value = parseInt16Decimal(edit->text().toStdString())) {
        field = *value;
        return *this;
    }
    // Stops the rest of the chain, so one message appears and focus stays on this control. Fields
    // stored earlier in the chain keep their new values, and this one keeps its old value.
    m_refused = true;
    const std::string label = buddyLabelText(edit);
    m_op.message(label.empty() ? std::string(msg::kIntegerRequired) : label + punct::kColon + msg::kIntegerRequired);
    edit->setFocus();
    edit->selectAll();
    return *this;
}

ControlsToFields& ControlsToFields::check(const QAbstractButton* box, bool& field)
{
    if (!m_refused)
        field = box->isChecked();
    return *this;
}

void showField(QLineEdit* edit, const std::string& field)
{
    const QString text = QString::fromStdString(field);
    // Setting equal text again would still move the cursor and clear the undo history.
    if (edit->text() != text)
        edit->setText(text);
}

void showField(QPlainTextEdit* edit, const std::string& field)
{
    const QString text = QString::fromStdString(field);
    if (edit->toPlainText() != text)
        edit->setPlainText(text);
}

void showChoice(QComboBox* combo, int field)
{
    // An index outside the list clears the selection: with 3 entries, 0 to 2 are selected and 3
    // becomes -1.
    combo->setCurrentIndex(field >= 0 && field < combo->count() ? field : -1);
}

void showInteger(QLineEdit* edit, std::int16_t field)
{
    showField(edit, int16Text(field));
}

void showCheck(QAbstractButton* box, bool field)
{
    box->setChecked(field);
}

std::string buddyLabelText(const QWidget* control)
{
    // Searches the whole window because a label is normally not a child of its buddy. Shortcut
    // markers are dropped, so "&Count" gives "Count"; without a label the result is empty.
    const QWidget* window = control->window();
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->buddy() == control)
            return label->text().remove(QLatin1Char('&')).toStdString();
    }
    return {};
}

}  // namespace velmar
