// The access-register and password-register calculators, driven through their widgets.
#include "config/CAccessRegisterDlg.h"
#include "config/CPasswordRegisterDlg.h"

#include "WidgetDriving.h"

#include <QLineEdit>
#include <QPushButton>

using namespace velmar;
using namespace velmar::test;

namespace {
// Returns the texts in list order, so comparing the result checks the order of the items as well
// as their presence.
QStringList items(QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

const QStringList kZeroToThree = {"0", "1", "2", "3"};
}  // namespace

TEST(PasswordRegisterDialog, OpensEmptyWithItsItems)
{
    CPasswordRegisterDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("计算组"));
    // Qt treats a null and an empty QString as equal, so this passes for either.
    EXPECT_EQ(findControl<QLineEdit>(&dialog, 1097)->text(), QString());
    EXPECT_EQ(items(findControl<QComboBox>(&dialog, 1070)),
              (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "999"}));
    EXPECT_EQ(items(findControl<QComboBox>(&dialog, 1077)), kZeroToThree);
    EXPECT_EQ(items(findControl<QComboBox>(&dialog, 1096)), kZeroToThree);
    // Index -1 means nothing is chosen yet, so an operator's first choice is a change even when it
    // is the first item.
    for (int box : {1070, 1077, 1096}) {
        EXPECT_EQ(findControl<QComboBox>(&dialog, box)->currentIndex(), -1) << box;
        EXPECT_TRUE(findControl<QComboBox>(&dialog, box)->isEditable()) << box;
    }
}

TEST(PasswordRegisterDialog, ValueGrowsInTheOrderOfChoosing)
{
    CPasswordRegisterDlg dialog;
    // The helper opens the list and clicks in it, so the dialog has to be on screen first.
    dialog.show();
    auto* value = findControl<QLineEdit>(&dialog, 1097);
    // Digits are appended as they are chosen, whatever box they come from: 3 and then 1 gives
    // "31".
    chooseItem(findControl<QComboBox>(&dialog, 1077), "3");
    chooseItem(findControl<QComboBox>(&dialog, 1096), "1");
    EXPECT_EQ(value->text(), QStringLiteral("31"));

    CPasswordRegisterDlg second;
    second.show();
    auto* secondValue = findControl<QLineEdit>(&second, 1097);
    chooseItem(findControl<QComboBox>(&second, 1070), "5");
    chooseItem(findControl<QComboBox>(&second, 1077), "2");
    // The dialog builds on the choices it has collected, not on the field's text. 5 and 2 give
    // "52", "typed" is put after it by hand, and choosing 999 writes "52999" over both.
    QTest::keyClicks(secondValue, "typed");
    chooseItem(findControl<QComboBox>(&second, 1070), "999");
    EXPECT_EQ(secondValue->text(), QStringLiteral("52999"));  // hand typing is replaced
}

TEST(PasswordRegisterDialog, TypingIntoABoxAddsNothing)
{
    CPasswordRegisterDlg dialog;
    dialog.show();
    auto* value = findControl<QLineEdit>(&dialog, 1097);
    for (int control : {1070, 1077, 1096}) {
        auto* box = findControl<QComboBox>(&dialog, control);
        box->setFocus();
        // Typing, Return and the loss of focus are the ways an editable box could take a value
        // without a choice from its list. None of them may add a digit.
        QTest::keyClicks(box->lineEdit(), "2");
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        value->setFocus();
    }
    EXPECT_EQ(value->text(), QString());
    // A real choice still works afterwards, and "4" alone shows that none of the typed 2s were
    // kept for later.
    chooseItem(findControl<QComboBox>(&dialog, 1070), "4");
    EXPECT_EQ(value->text(), QStringLiteral("4"));
}

TEST(AccessRegisterDialog, TwoBoxesThatChangeNothing)
{
    CAccessRegisterDlg dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("计算权限"));
    for (int id : {1133, 1134}) {
        auto* box = findControl<QComboBox>(&dialog, id);
        EXPECT_EQ(items(box), kZeroToThree);
        EXPECT_EQ(box->currentIndex(), -1);
        chooseItem(box, "2");
    }
    // Each editable box owns one line edit, and findChildren searches nested children too. A count
    // of two therefore means the dialog has no result field.
    EXPECT_TRUE(dialog.findChildren<QLineEdit*>().size() == 2u);  // only the boxes' own edit fields
    QTest::mouseClick(findControl<QPushButton>(&dialog, 1), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
