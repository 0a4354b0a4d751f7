// A walk through the main window, its menus and every dialog on the simulated reader, in
// each language: no text is cut off, and in English no text the operator sees holds a Chinese
// character. With VELMAR_SCREENSHOT_DIR set, each window is saved there as a PNG
// (scripts/screenshot-walk.sh).
#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/DialogLaunchers.h"
#include "app/WindowLanguage.h"
#include "authdemo/CCryptoDemoDlg.h"
#include "config/CAccessRegisterDlg.h"
#include "config/CConfigZoneDlg.h"
#include "config/CPasswordRegisterDlg.h"
#include "driver/HostReaderDriver.h"
#include "driver/sim/SimulatedTransport.h"
#include "gang/CGangProductionDlg.h"
#include "gang/CGangProgramDlg.h"
#include "gang/CStationDlg.h"
#include "support/RecordingOperator.h"
#include "support/TempDir.h"
#include "userzone/CUserZoneDlg.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTextDocument>
#include <QTranslator>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace velmar {
// The walk's language by name in GoogleTest's messages.
void PrintTo(Language language, std::ostream* out)
{
    *out << (language == Language::English ? "English" : "Chinese");
}
}  // namespace velmar

using namespace velmar;
using namespace velmar::test;

namespace {

// The same ranges the two-language texts are checked against: CJK punctuation and
// ideographs, full-width forms.
bool holdsChinese(const QString& text)
{
    for (const QChar c : text) {
        // Looks at single UTF-16 units. For example 座 is U+5EA7, inside the first range, and the
        // full-width colon is U+FF1A, inside the last.
        const ushort u = c.unicode();
        if ((u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
            (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

// The text as drawn: without the mnemonic marker, the widest of its lines.
int drawnWidth(const QFontMetrics& metrics, QString text)
{
    // A doubled ampersand stands for one that is drawn, so it is parked as \x01 while the single
    // markers are removed. "&Save && Close" becomes "Save & Close"; removing every ampersand at
    // once would lose the drawn one and measure too narrow.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove('&').replace('\x01', '&');
    int widest = 0;
    for (const QString& line : text.split('\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

QString describe(const QWidget* widget)
{
    const QString name = widget->objectName().isEmpty() ? QStringLiteral("(unnamed)") : widget->objectName();
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(widget->metaObject()->className()), name);
}

// What one window shows: its texts and where they do not fit.
class WindowCheck {
public:
    // Nothing in this class asserts. Findings collect in two lists, so one run can report them
    // together, and the caller decides which list counts as a failure.
    explicit WindowCheck(QString window) : m_window(std::move(window)) {}

    void text(const QString& where, const QString& text)
    {
        // Recorded whatever language is running; the walk's report() ignores this list under
        // Chinese.
        if (holdsChinese(text))
            m_chinese << QStringLiteral("%1: %2 \"%3\"").arg(m_window, where, text);
    }
    void fits(const QString& where, const QString& text, int needed, int available)
    {
        // A text that needs exactly the room it has still fits. The same test serves widths and,
        // for wrapped labels, heights.
        if (needed > available)
            m_cut << QStringLiteral("%1: %2 \"%3\" needs %4 px, has %5")
                         .arg(m_window, where, text)
                         .arg(needed)
                         .arg(available);
    }

    void widget(QWidget* widget)
    {
        const QString where = describe(widget);
        text(where + " tooltip", widget->toolTip());
        // The local variables label, button and combo hide the methods of the same name, hence the
        // calls through this->.
        if (auto* label = qobject_cast<QLabel*>(widget))
            this->label(where, label);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            this->button(where, button);
        else if (auto* box = qobject_cast<QGroupBox*>(widget))
            groupBox(where, box);
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            this->combo(where, combo);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // The text in an edit field can be scrolled, so it is checked for its language and not
            // for its width.
            text(where, edit->text());
            text(where + " placeholder", edit->placeholderText());
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
            text(where, plain->toPlainText());
            text(where + " placeholder", plain->placeholderText());
        }
        // Covers the actions attached to this widget, such as those of a menu bar, and through
        // action() the menus below them.
        for (QAction* action : widget->actions())
            this->action(where, action);
    }

    void action(const QString& where, QAction* action)
    {
        text(where + " action " + action->objectName(), action->text());
        // Qt derives an action's tooltip from its text when none is set, so one Chinese action
        // text can appear twice in the findings.
        text(where + " action tooltip " + action->objectName(), action->toolTip());
        // Descends into submenus to any depth, and the path grows with each level, as in "menu >
        // Port", so a finding can be traced to its popup.
        if (QMenu* menu = action->menu())
            for (QAction* item : menu->actions())
                this->action(where + " > " + action->text(), item);
    }

    // A common small desktop screen: every window fits on it whole.
    static constexpr QSize kScreen{1280, 1024};

    void window(QWidget* window)
    {
        text(QStringLiteral("window title"), window->windowTitle());
        const QSize size = window->size();
        // The smallest size the layout asks for. A window without a layout gives -1 x -1, so the
        // second test below cannot fire for it.
        const QSize least = window->minimumSizeHint();
        // One dimension over the limit is enough. A window of exactly 1280x1024 passes; 1400x300
        // is recorded for its width.
        if (size.width() > kScreen.width() || size.height() > kScreen.height())
            m_cut << QStringLiteral("%1: window is %2x%3, larger than a %4x%5 screen")
                         .arg(m_window)
                         .arg(size.width())
                         .arg(size.height())
                         .arg(kScreen.width())
                         .arg(kScreen.height());
        if (size.width() < least.width() || size.height() < least.height())
            m_cut << QStringLiteral("%1: window is %2x%3, its contents need %4x%5")
                         .arg(m_window)
                         .arg(size.width())
                         .arg(size.height())
                         .arg(least.width())
                         .arg(least.height());
    }

    const QStringList& chinese() const { return m_chinese; }
    const QStringList& cut() const { return m_cut; }

private:
    void label(const QString& where, QLabel* label)
    {
        QString shown = label->text();
        text(where, shown);
        if (shown.isEmpty())
            return;
        // Follows QLabel's own choice: AutoText counts as rich only if the text looks like markup.
        // The tags are then stripped, since measuring them would make the label seem to need far
        // more room than it draws.
        const bool rich =
            label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(shown));
        if (rich) {
            QTextDocument document;
            document.setHtml(shown);
            shown = document.toPlainText();
        }
        // contentsRect already leaves out the frame; the margin counts on both sides. An indent of
        // -1 means that none was set, so it counts as 0: a frameless 200 px label with margin 2
        // has 200 - 4 - 0 = 196 px.
        const int available = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
        // A wrapped label fits itself to any width by adding lines, so what can run out is its
        // height: the height needed at the present width is compared with the height it has.
        if (label->wordWrap())
            fits(where + " (wrapped, height)", shown, label->heightForWidth(label->width()), label->height());
        else
            fits(where, shown, drawnWidth(label->fontMetrics(), shown), available);
    }

    void button(const QString& where, QAbstractButton* button)
    {
        text(where, button->text());
        if (button->text().isEmpty())
            return;
        // The widget's own way of filling in a style option is protected, so the fields that
        // matter are set by hand from its public properties.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        // Check boxes and radio buttons draw an indicator beside the text, so each kind asks the
        // style for its own text area; the push button's area would count the indicator's room as
        // free.
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox*>(button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton*>(button))
            contents = QStyle::SE_RadioButtonContents;
        else if (!qobject_cast<QPushButton*>(button))
            return;  // tool buttons show icons
        const QRect rect = button->style()->subElementRect(contents, &option, button);
        int needed = drawnWidth(button->fontMetrics(), button->text());
        // A push button's icon shares the contents area with the text, so its width and 4 px more
        // are added to what is needed.
        if (!button->icon().isNull() && contents == QStyle::SE_PushButtonContents)
            needed += button->iconSize().width() + 4;
        fits(where, button->text(), needed, rect.width());
    }

    void groupBox(const QString& where, QGroupBox* box)
    {
        text(where + " title", box->title());
        if (box->title().isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        // The style works out the geometry from the parts named here; the check box is added when
        // the group box has one.
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        if (box->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect frame = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, box);
        // The title is measured against the width of the frame, the line it is drawn along.
        fits(where + " title", box->title(), drawnWidth(box->fontMetrics(), box->title()), frame.width());
    }

    void combo(const QString& where, QComboBox* combo)
    {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.subControls = QStyle::SC_All;
        // The edit field is what remains beside the arrow and the border, so the combo box's full
        // width would be too generous.
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // Goes through the whole list and not just the current item, because the operator may
        // select another and it has to fit the closed box too.
        for (int i = 0; i < combo->count(); ++i) {
            const QString item = combo->itemText(i);
            text(where + QStringLiteral(" item %1").arg(i), item);
            fits(where + QStringLiteral(" item %1").arg(i), item, drawnWidth(combo->fontMetrics(), item),
                 field.width());
        }
    }

    QString m_window;
    QStringList m_chinese;
    QStringList m_cut;
};

// The checks themselves: each kind of widget with a text that is Chinese or does not fit.
TEST(WindowCheck, FindsChineseTextsAndTextsCutOff)
{
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        // Both flags are compared for each case, so a check that reports a finding of the wrong
        // kind fails as well as one that misses its own.
        bool chinese;
        bool cut;
    };
    // adjustSize gives the widget its natural height first; then only the width is forced. The
    // size applies at once, so these widgets are measured without being shown.
    auto narrow = [](QWidget* widget, int width) {
        widget->adjustSize();
        widget->setFixedWidth(width);
        return widget;
    };
    const Case cases[] = {
        {"label that fits", [&] { return narrow(new QLabel(QStringLiteral("Address")), 200); }, false, false},
        {"label too narrow", [&] { return narrow(new QLabel(QStringLiteral("Read Configuration Zone")), 40); }, false,
         true},
        {"Chinese label", [&] { return narrow(new QLabel(QString::fromUtf8("地址")), 200); }, true, false},
        {"wrapped label too short",
         [&] {
             auto* label =
                 new QLabel(QStringLiteral("Blows the fuses too. Careful: the chip cannot be programmed again!"));
             label->setWordWrap(true);
             // At 60 px the sentence breaks into many lines, far taller than 20 px.
             label->setFixedSize(60, 20);
             return label;
         },
         false, true},
        {"button that fits", [&] { return narrow(new QPushButton(QStringLiteral("Clear")), 120); }, false, false},
        {"button too narrow", [&] { return narrow(new QPushButton(QStringLiteral("Write Configuration Zone")), 60); },
         false, true},
        {"check box too narrow",
         [&] { return narrow(new QCheckBox(QStringLiteral("Program the user zones too")), 50); }, false, true},
        {"group box title too wide",
         [&] { return narrow(new QGroupBox(QStringLiteral("Encrypted authentication")), 40); }, false, true},
        {"combo item too wide",
         [&] {
             auto* combo = new QComboBox;
             // The first item is current and fits; only the second is too wide. The case therefore
             // passes only if the items that are not selected are measured too.
             combo->addItems({QStringLiteral("0"), QStringLiteral("Programming key set")});
             return narrow(combo, 60);
         },
         false, true},
        {"Chinese combo item",
         [&] {
             auto* combo = new QComboBox;
             combo->addItems({QString::fromUtf8("座子1")});
             return narrow(combo, 200);
         },
         true, false},
        {"Chinese tooltip",
         [&] {
             // No width is set here, because a tooltip is checked for its language alone.
             auto* edit = new QLineEdit;
             edit->setToolTip(QString::fromUtf8("超级密码"));
             return edit;
         },
         true, false},
        {"Chinese placeholder",
         [&] {
             auto* edit = new QLineEdit;
             edit->setPlaceholderText(QString::fromUtf8("空：主机名"));
             return edit;
         },
         true, false},
    };
    for (const Case& c : cases) {
        // Each widget is made just before its check and deleted after it, so the cases do not
        // affect one another.
        const std::unique_ptr<QWidget> widget(c.make());
        WindowCheck check(QString::fromUtf8(c.name));
        check.widget(widget.get());
        EXPECT_EQ(!check.chinese().isEmpty(), c.chinese) << c.name << ": " << check.chinese().join('\n').toStdString();
        EXPECT_EQ(!check.cut().isEmpty(), c.cut) << c.name << ": " << check.cut().join('\n').toStdString();
    }
    // Windows: wider than a small screen, or smaller than what their contents need.
    QWidget wide;
    // 1400 is over the 1280 px limit. This window has no layout, so the finding can come only from
    // the comparison with the screen.
    wide.resize(1400, 300);
    QWidget cramped;
    auto* layout = new QHBoxLayout(&cramped);
    layout->addWidget(new QLabel(QStringLiteral("Configuration zone admin password")));
    // Far below what the label in the layout needs, and well within the screen, so only the
    // comparison with the contents can report it.
    cramped.resize(40, 10);
    for (QWidget* window : {&wide, &cramped}) {
        WindowCheck check(QStringLiteral("window"));
        check.window(window);
        EXPECT_FALSE(check.cut().isEmpty()) << window->width() << "x" << window->height();
    }
}

// The window program in the walk's language, and Chinese without translations after it.
class WindowWalk : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override
    {
        // Translators already present belong to someone else. With this list taken before the
        // install, m_installed holds just the new ones, and TearDown leaves the others alone.
        const auto before = QCoreApplication::instance()->findChildren<QTranslator*>();
        ASSERT_TRUE(installWindowTranslations(*QCoreApplication::instance(), GetParam()));
        for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>())
            if (!before.contains(translator))
                m_installed << translator;
        // SetUp runs before the test body, so the windows are built with the language and the
        // translators in place.
        setCurrentLanguage(GetParam());
    }
    void TearDown() override
    {
        setCurrentLanguage(Language::Chinese);
        // The windows are locals of the test body and already gone here, so no living window loses
        // its translator. GoogleTest runs TearDown after a failed test too, which keeps the
        // language from leaking into the next one.
        for (QTranslator* translator : m_installed) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    // Shows the window laid out as the operator first sees it, checks it, saves its picture
    // when asked to, and hides it.
    void walk(const QString& name, QWidget* window)
    {
        // A layout gives its widgets their final sizes when the window is shown; measured earlier,
        // they would have sizes the operator does not see.
        window->show();
        // A failure here ends this call only: the test is marked as failed but goes on to the next
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << name.toStdString();
        QCoreApplication::processEvents();
        WindowCheck check(name);
        check.window(window);
        // findChildren does not include the window itself, so its own tooltip and actions are
        // checked here.
        check.widget(window);
        for (QWidget* child : window->findChildren<QWidget*>())
            if (child->isVisibleTo(window) && !qobject_cast<QMenu*>(child))
                check.widget(child);
        save(name, window);
        m_chinese << check.chinese();
        m_cut << check.cut();
        window->hide();
    }

    // The menu bar's popups, opened one after another.
    void walkMenus(QMenuBar* bar)
    {
        WindowCheck check(QStringLiteral("menu bar"));
        // The bar must be on screen with its final width by now, which is why the test shows the
        // frame again before calling this.
        const int needed = bar->sizeHint().width();
        if (needed > bar->width())
            m_cut << QStringLiteral("menu bar: needs %1 px, has %2 (titles fold into an extension)")
                         .arg(needed)
                         .arg(bar->width());
        int index = 0;
        for (QAction* popup : bar->actions()) {
            check.action(QStringLiteral("menu"), popup);
            QMenu* menu = popup->menu();
            // An entry without a popup has had its text checked by then; it gets no picture and
            // uses up no number.
            if (!menu)
                continue;
            // popup() returns at once, unlike exec(), which would wait for the operator. The
            // events processed next let the menu be drawn before its picture is taken.
            menu->popup(bar->mapToGlobal(bar->actionGeometry(popup).bottomLeft()));
            QCoreApplication::processEvents();
            save(QStringLiteral("menu-%1").arg(++index), menu);
            menu->hide();
        }
        // Only this list is copied, because action() records texts and measures no widths.
        m_chinese << check.chinese();
    }

    static QString prefix() { return GetParam() == Language::English ? QStringLiteral("en") : QStringLiteral("zh"); }

    static void save(const QString& name, QWidget* window)
    {
        const QString folder = qEnvironmentVariable("VELMAR_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        // The prefix keeps the two languages apart in one folder, as in en-menu-1.png and
        // zh-menu-1.png.
        window->grab().save(QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(prefix(), name)));
    }

    void report() const
    {
        // Chinese texts are expected under Chinese, so that list fails the test only under
        // English. Texts that are cut off fail in both languages.
        if (GetParam() == Language::English) {
            EXPECT_TRUE(m_chinese.isEmpty()) << "Chinese texts under English:\n" << m_chinese.join('\n').toStdString();
        }
        EXPECT_TRUE(m_cut.isEmpty()) << "Texts cut off (" << prefix().toStdString() << "):\n"
                                     << m_cut.join('\n').toStdString();
    }

    // These members outlive the test body, so the frame and the dialogs can use the folder and the
    // operator for as long as they exist.
    TempDir m_state;
    RecordingOperator m_op{std::make_shared<Transcript>()};
    QStringList m_chinese;
    QStringList m_cut;

private:
    QList<QTranslator*> m_installed;
};

TEST_P(WindowWalk, EveryWindowShowsItsLanguageAndNothingIsCutOff)
{
    CMainFrame frame(std::make_unique<HostReaderDriver>(std::make_unique<sim::SimulatedTransport>(m_state.path())),
                     &m_op);
    // The driver and the program state are references obtained from the frame, so the frame has to
    // outlive every dialog built on them. It is declared first and therefore destroyed last.
    ReaderDriver& driver = frame.driver();
    // The reader is opened, powered and set to seat 1 before the first window is shown, so the
    // walk sees a reader in use. Each step has to return 0, or the test stops here.
    ASSERT_EQ(driver.Open_Device(), 0);
    ASSERT_EQ(driver.Chip_Power_On(), 0);
    ASSERT_EQ(driver.SelectSeat(1), 0);
    ProgramState& state = frame.programState();
    walk(QStringLiteral("main-window"), &frame);
    // walk() hides the window when it is done, and the menus need a visible bar to open under.
    frame.show();
    walkMenus(frame.menuBar());
    frame.hide();

    // The list holds functions and not dialogs, so a dialog is built only when its turn comes.
    // They capture by reference, which holds because the list does not outlive the frame.
    const std::vector<std::pair<QString, std::function<std::unique_ptr<QWidget>()>>> dialogs{
        {QStringLiteral("configuration-zone"),
         [&] {
             return std::make_unique<CConfigZoneDlg>(driver, state.lastWritten, gangDialogOpener(driver, state), &m_op);
         }},
        {QStringLiteral("access-register"), [] { return std::make_unique<CAccessRegisterDlg>(); }},
        {QStringLiteral("password-register"), [] { return std::make_unique<CPasswordRegisterDlg>(); }},
        {QStringLiteral("user-zone"), [&] { return std::make_unique<CUserZoneDlg>(driver, &m_op); }},
        {QStringLiteral("gang-programming"),
         [&] { return std::make_unique<CGangProgramDlg>(driver, state.gangFields, &m_op); }},
        {QStringLiteral("production-settings"), [] { return std::make_unique<CGangProductionDlg>(); }},
        {QStringLiteral("station"), [&] { return std::make_unique<CStationDlg>(driver, state.gangFields, &m_op); }},
        {QStringLiteral("cryptography-demo"),
         [&] { return std::make_unique<CCryptoDemoDlg>(driver, state.demo, &m_op); }},
        {QStringLiteral("about"), [] { return std::make_unique<CAboutDlg>(); }},
    };
    for (const auto& [name, make] : dialogs) {
        // Destroyed at the end of each round, so no two of these dialogs exist at the same time.
        const auto dialog = make();
        walk(name, dialog.get());
    }
    // Called once after the last window, so a single run lists the findings of them all.
    report();
}

// The whole walk runs once for each language. The function gives the runs readable names, which
// GoogleTest requires to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Languages, WindowWalk, ::testing::Values(Language::English, Language::Chinese),
                         [](const auto& info) { return info.param == Language::English ? "English" : "Chinese"; });

}  // namespace
