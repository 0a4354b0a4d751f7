// Integer fields: the decimal 16-bit parse and the controls-to-fields exchange that refuses them.
#include "common/FieldExchange.h"
#include "common/IntegerText.h"
#include "common/Messages.h"
#include "support/RecordingOperator.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace velmar;
using velmar::test::RecordingOperator;
using velmar::test::Transcript;

// A text and the value it parses to; nullopt means the text is refused.
struct ParseCase {
    const char* text;
    std::optional<std::int16_t> value;
};

class ParseInt16 : public ::testing::TestWithParam<ParseCase> {};

// The failure message puts the text in quotes so that blanks and the empty text can be seen.
TEST_P(ParseInt16, DecimalWithinSixteenBits)
{
    EXPECT_EQ(parseInt16Decimal(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Both ends of the 16-bit range pass and the next number outward is refused, not wrapped. The
// twenty-digit case is too large even for 64 bits. Blanks around a number are allowed, but not
// inside it or alone, and "1O" ends in a letter.
INSTANTIATE_TEST_SUITE_P(Cases, ParseInt16,
                         ::testing::Values(ParseCase{"0", 0}, ParseCase{"  42 ", 42}, ParseCase{"+7", 7},
                                           ParseCase{"-1", -1}, ParseCase{"32767", 32767}, ParseCase{"-32768", -32768},
                                           ParseCase{"32768", std::nullopt}, ParseCase{"-32769", std::nullopt},
                                           ParseCase{"99999999999999999999", std::nullopt}, ParseCase{"", std::nullopt},
                                           ParseCase{" ", std::nullopt}, ParseCase{"-", std::nullopt},
                                           ParseCase{"0x10", std::nullopt}, ParseCase{"1O", std::nullopt},
                                           ParseCase{"1 2", std::nullopt}, ParseCase{"3.0", std::nullopt}));

namespace {
// A form with the shape of a dialog's exchange: a text, two integers and a text after them.
struct Form : ::testing::Test {
    // Members are built in this order: the operator needs the log, and the controls need the
    // window, which as their parent also deletes them.
    std::shared_ptr<Transcript> log = std::make_shared<Transcript>();
    RecordingOperator op{log};
    QWidget window;
    QComboBox* combo = new QComboBox(&window);
    QLineEdit* name = new QLineEdit(&window);
    QLineEdit* address = new QLineEdit(&window);
    QLineEdit* length = new QLineEdit(&window);
    QPlainTextEdit* data = new QPlainTextEdit(&window);

    // The fields start with values the tests do not type, so a field the exchange left alone can
    // be told from one it wrote.
    int choice = -1;
    std::string nameField = "old name";
    std::int16_t addressField = 5;
    std::int16_t lengthField = 6;
    std::string dataField = "old data";

    Form()
    {
        combo->addItems({"0", "1"});
        // Only the address gets a label tied to it as buddy. The refusal message takes its name
        // from there, and the length stays without one for the plain message.
        auto* label = new QLabel(QStringLiteral("地址"), &window);
        label->setBuddy(address);
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{combo, name, label, address, length, data})
            layout->addWidget(w);
    }

    // Takes the controls in a fixed order. The first refused integer stops the rest of the chain,
    // so what stands before it is already stored and what follows keeps its old value.
    bool exchange()
    {
        ControlsToFields toFields(op);
        toFields.choice(combo, choice)
            .text(name, nameField)
            .integer(address, addressField)
            .integer(length, lengthField)
            .text(data, dataField);
        return toFields.accepted();
    }
};
}  // namespace

TEST_F(Form, TakesEveryControlWhenAllAreValid)
{
    combo->setCurrentIndex(1);
    name->setText("n");
    address->setText("-3");
    length->setText("12");
    data->setPlainText("abcd");
    EXPECT_TRUE(exchange());
    EXPECT_EQ(choice, 1);
    EXPECT_EQ(nameField, "n");
    EXPECT_EQ(addressField, -3);
    EXPECT_EQ(lengthField, 12);
    EXPECT_EQ(dataField, "abcd");
    // A clean exchange tells the operator nothing.
    EXPECT_TRUE(log->empty());
}

// The address is third in the chain: the name before it is taken, while the valid length "7" and
// the text after it are not.
TEST_F(Form, RefusedIntegerKeepsItsFieldAndTheLaterOnes)
{
    name->setText("new name");
    address->setText("12a");
    length->setText("7");
    data->setPlainText("new data");
    EXPECT_FALSE(exchange());
    EXPECT_EQ(nameField, "new name");  // taken before the refusal
    EXPECT_EQ(addressField, 5);
    EXPECT_EQ(lengthField, 6);
    EXPECT_EQ(dataField, "old data");
    // Comparing the whole log also proves that one refusal gives one message, led by the label's
    // text and a full-width colon.
    EXPECT_EQ(*log, Transcript{std::string("message 地址：") + msg::kIntegerRequired});
    EXPECT_EQ(address->selectedText(), QStringLiteral("12a"));  // ready to be typed over
}

TEST_F(Form, ControlWithoutLabelIsRefusedWithThePlainMessage)
{
    // A valid address lets the exchange get as far as the length, whose empty text is refused like
    // any other non-number.
    address->setText("1");
    length->setText("");
    EXPECT_FALSE(exchange());
    EXPECT_EQ(addressField, 1);
    EXPECT_EQ(*log, Transcript{std::string("message ") + msg::kIntegerRequired});
}

TEST(FieldsToControls, ShowsFieldsAndLeavesAnUnchangedControlAlone)
{
    QLineEdit edit;
    edit.setText("abcdef");
    // Setting a line edit's text moves the cursor to the end, here to 6. Finding it still at 2
    // shows that equal text was not set again.
    edit.setCursorPosition(2);
    showField(&edit, "abcdef");
    EXPECT_EQ(edit.cursorPosition(), 2);
    showInteger(&edit, -12);
    EXPECT_EQ(edit.text(), QStringLiteral("-12"));
    QComboBox combo;
    combo.addItems({"0", "1", "2"});
    showChoice(&combo, 2);
    EXPECT_EQ(combo.currentIndex(), 2);
    // An index of -1 empties the choice, so a field with nothing chosen can be shown too.
    showChoice(&combo, -1);
    EXPECT_EQ(combo.currentIndex(), -1);
}
