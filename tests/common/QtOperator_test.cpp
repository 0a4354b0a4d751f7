// The Qt message boxes: short details under the text, long ones in a scrolling details
// area so that the box fits the screen, with lines kept whole and the caption not cut; the
// file dialogs' filter text; hex fields in a fixed-width font.
#include "common/KeystrokeGuard.h"
#include "common/QtOperator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

using namespace velmar;

namespace {
struct ShownBox {
    QString informative;
    QString detailed;
    QSize size;
    QTextEdit::LineWrapMode wrap = QTextEdit::WidgetWidth;
};

// Shows a message, notes how its box looks and closes it. With VELMAR_SCREENSHOT_DIR set,
// the box is also saved there as name.png, details opened.
ShownBox showMessage(const std::string& text, const std::string& details, const char* name)
{
    ShownBox shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown.informative = box->informativeText();
        shown.detailed = box->detailedText();
        shown.size = box->sizeHint();
        if (auto* area = box->findChild<QTextEdit*>())
            shown.wrap = area->lineWrapMode();
        if (const QByteArray dir = qgetenv("VELMAR_SCREENSHOT_DIR"); !dir.isEmpty()) {
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) == QMessageBox::ActionRole)
                    button->click();
            box->adjustSize();
            box->grab().save(QString::fromLocal8Bit(dir) + '/' + name + ".png");
        }
        box->accept();
    });
    QtOperator op(nullptr);
    op.message(text, details);
    return shown;
}
}  // namespace

TEST(QtOperatorMessage, ShortDetailsStayUnderTheText)
{
    const ShownBox shown = showMessage("选择座子失败", "SelectSeat(2) 失败：状态 -1（串口未打开）", "short");
    EXPECT_EQ(shown.informative, QStringLiteral("SelectSeat(2) 失败：状态 -1（串口未打开）"));
    EXPECT_TRUE(shown.detailed.isEmpty());
    EXPECT_GE(shown.size.width(), 360);
}

TEST(QtOperatorMessage, LongDetailsScrollAndTheBoxFitsTheScreen)
{
    std::string details;
    for (int line = 1; line <= 63; ++line)
        details += "第" + std::to_string(line) +
                   "行：访问寄存器0 Write_Config_Zone(0x20, 1) 失败：状态 -6（芯片拒绝：未授权或密码、认证错误）\n";
    const ShownBox shown = showMessage("写配置区失败，以下字段未写入", details, "long");
    EXPECT_TRUE(shown.informative.isEmpty());
    EXPECT_EQ(shown.detailed, QString::fromStdString(details));
    EXPECT_EQ(shown.wrap, QTextEdit::NoWrap);
    EXPECT_LT(shown.size.height(), 400);
}

TEST(QtOperatorFileDialog, FilterReadsAsTheOperatorKnowsIt)
{
    QStringList shownFilters;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < types->count(); ++i)
                shownFilters << types->itemText(i);
        dialog->reject();
    });
    QtOperator op(nullptr);
    EXPECT_FALSE(op.chooseOpenFile(FileDialogSpec{}).has_value());
    EXPECT_EQ(shownFilters, QStringList{QStringLiteral("Text file(*.txt)")});
}

TEST(HexFields, ShowTheirTextInAFixedWidthFont)
{
    QLineEdit edit;
    KeystrokeGuard::attach(&edit, 6);
    EXPECT_EQ(edit.font(), QFontDatabase::systemFont(QFontDatabase::FixedFont));
}
