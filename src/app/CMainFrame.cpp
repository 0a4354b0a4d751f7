/*
 * Builds the main window and routes its commands. Menu and toolbar commands end in runCommand,
 * which passes the number to a reader function, a dialog launcher or the file handling. The menu
 * table becomes QActions named "command" plus the number, and the toolbar finds and shares them by
 * that name, so the menus are built first. The driver sits in a tracking wrapper whose listener
 * keeps the reader label in the status bar current. A successful Open or Save As also updates the
 * recent files, and closing is put off while a gang run is going on.
 */
#include "app/CMainFrame.h"

#include "app/CAboutDlg.h"
#include "app/CVelmarReaderDoc.h"
#include "app/CVelmarReaderView.h"
#include "app/DialogLaunchers.h"
#include "app/MainMenu.h"
#include "app/ReaderMenuCommands.h"
#include "app/ReaderStatusText.h"
#include "app/RecentFiles.h"
#include "common/Messages.h"
#include "common/QtOperator.h"
#include "gang/GangRunGuard.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <string>

using namespace velmar;

namespace {
// A text of the menu table in the operator's language: the English translation when one is
// installed, else the table's own text. context: "MainMenuTitle" or "MainMenu".
QString menuText(const char* context, std::string_view text)
{
    // The std::string supplies the terminating null that translate needs and a string_view does
    // not promise.
    return QCoreApplication::translate(context, std::string(text).c_str());
}

QIcon toolbarIcon(int command)
{
    QStyle* style = QApplication::style();
    switch (command) {
    case cmd::kFileNew: return style->standardIcon(QStyle::SP_FileIcon);
    case cmd::kFileOpen: return style->standardIcon(QStyle::SP_DialogOpenButton);
    case cmd::kFileSave: return style->standardIcon(QStyle::SP_DialogSaveButton);
    case cmd::kEditCut: return QIcon(QStringLiteral(":/toolbar/cut.xpm"));
    case cmd::kEditCopy: return QIcon(QStringLiteral(":/toolbar/copy.xpm"));
    case cmd::kEditPaste: return QIcon(QStringLiteral(":/toolbar/paste.xpm"));
    case cmd::kFilePrint: return QIcon(QStringLiteral(":/toolbar/print.xpm"));
    case cmd::kAppAbout: return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    default: return {};
    }
}

QString toolbarText(int command)
{
    switch (command) {
    case cmd::kFileNew: return QStringLiteral("New");
    case cmd::kFileOpen: return QStringLiteral("Open");
    case cmd::kFileSave: return QStringLiteral("Save");
    case cmd::kEditCut: return QStringLiteral("Cut");
    case cmd::kEditCopy: return QStringLiteral("Copy");
    case cmd::kEditPaste: return QStringLiteral("Paste");
    case cmd::kFilePrint: return QStringLiteral("Print");
    case cmd::kAppAbout: return QStringLiteral("About");
    default: return {};
    }
}
}  // namespace

// The window takes over the driver. An operator passed in is only borrowed and must outlive the
// window's use of it; with null the window makes and owns a QtOperator.
CMainFrame::CMainFrame(std::unique_ptr<ReaderDriver> driver, Operator* op, QWidget* parent)
    : QMainWindow(parent), m_driver(std::make_unique<TrackedReaderDriver>(std::move(driver))),
      m_document(new CVelmarReaderDoc(this))
{
    if (!op) {
        m_ownOperator = std::make_unique<QtOperator>(this);
        op = m_ownOperator.get();
    }
    m_op = op;
    // The title never shows a document name.
    setWindowTitle(QString::fromUtf8(msg::kMainWindowTitle.get()));
    setWindowIcon(QIcon(QStringLiteral(":/icons/velmar.xpm")));
    setCentralWidget(new CVelmarReaderView(this));
    // Loaded before createMenus, which ends by filling the recent files menu from this list.
    m_recentFiles = RecentFiles::load();
    // Must come before createToolBar: a toolbar command whose action does not exist yet would get
    // a new, disabled one instead of the menu's.
    createMenus();
    createToolBar();
    createStatusBar();
    resize(640, 480);
}

CMainFrame::~CMainFrame()
{
    // The listener captures this window and writes to its label, so it is removed before the
    // members and child widgets are destroyed.
    m_driver->setListener({});
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!GangRunGuard::running()) {
        QMainWindow::closeEvent(event);
        return;
    }
    // Refusing the event keeps the window open until the seat in progress is done.
    event->ignore();
    // Said where the operator looks, without a box that would wait inside the run.
    statusBar()->showMessage(QString::fromUtf8(msg::kCloseAfterSeatInProgress.get()));
    // Painted now, as the run may not return to the event loop soon.
    statusBar()->repaint();
    // Becomes null if the window is deleted before the run ends, so the callback then does
    // nothing.
    QPointer<CMainFrame> self(this);
    GangRunGuard::deferUntilRunEnds([self] {
        // The close is queued to the event loop instead of made inside the callback. It goes
        // through closeEvent again, which asks the guard afresh.
        if (self)
            QTimer::singleShot(0, self, &QWidget::close);
    });
}

QAction* CMainFrame::makeAction(int command, const QString& text)
{
    auto* act = new QAction(text, this);
    act->setData(command);
    // This name is the key that action() searches by, so the two formats must stay the same.
    act->setObjectName(QStringLiteral("command%1").arg(command));
    connect(act, &QAction::triggered, this, [this, command] { runCommand(command); });
    return act;
}

// Gives null when no action with that command exists; createToolBar relies on this.
QAction* CMainFrame::action(int command) const
{
    return findChild<QAction*>(QStringLiteral("command%1").arg(command));
}

void CMainFrame::createMenus()
{
    QMenu* menu = nullptr;
    std::string_view popup;
    auto addEntry = [&](const MenuEntry& entry) {
        // A new menu starts whenever the popup name changes, so entries of one popup must stand
        // together in the table. The name coming back later would add a second menu with the same
        // title.
        if (!menu || entry.popup != popup) {
            menu = menuBar()->addMenu(menuText("MainMenuTitle", entry.popup));
            popup = entry.popup;
        }
        if (entry.command == 0) {
            menu->addSeparator();
            return;
        }
        const QString text = menuText("MainMenu", entry.text);
        // The part before the tab is the label and the part after it the shortcut: "&Open\tCtrl+O"
        // gives "&Open" and Ctrl+O. The split is made after translation, so a translated text
        // needs the tab too.
        const QString label = text.section('\t', 0, 0);
        // This entry becomes a submenu, filled later by updateRecentFiles, and gets no action of
        // its own.
        if (entry.command == cmd::kRecentFile) {
            m_recentMenu = menu->addMenu(label);
            return;
        }
        QAction* act = makeAction(entry.command, label);
        if (text.contains('\t'))
            act->setShortcut(QKeySequence(text.section('\t', 1)));
        // A dialog command without a launcher is shown but disabled; commands that are not in the
        // dialog table stay enabled.
        if (const DialogCommand* dialog = dialogCommand(entry.command))
            act->setEnabled(dialog->launch != nullptr);
        menu->addAction(act);
    };
    for (const MenuEntry& entry : kMainMenu)
        addEntry(entry);
    addEntry(kHelpMenuEntry);
    // Only now does m_recentMenu exist, as the loop above creates it.
    updateRecentFiles();
}

void CMainFrame::createToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Standard"));
    m_toolBar->setObjectName(QStringLiteral("toolbar128"));
    m_toolBar->setIconSize(QSize(16, 15));
    m_toolBar->setMovable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (int command : kToolbar) {
        if (command == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        // The same object as in the menu, so a click runs the same command and the enabled state
        // is shared. The icon and tips set below therefore belong to the menu item as well.
        QAction* act = action(command);
        if (!act) {
            // Cut, Copy and Paste have no handler anywhere: they stay disabled.
            act = new QAction(toolbarText(command), this);
            act->setObjectName(QStringLiteral("command%1").arg(command));
            act->setData(command);
            act->setEnabled(false);
        }
        act->setIcon(toolbarIcon(command));
        act->setToolTip(toolbarText(command));
        act->setStatusTip(toolbarText(command));
        m_toolBar->addAction(act);
    }
}

void CMainFrame::createStatusBar()
{
    statusBar()->showMessage(QStringLiteral("Ready"));
    m_readerStatus = new QLabel(this);
    m_readerStatus->setObjectName(QStringLiteral("readerStatus"));
    statusBar()->addPermanentWidget(m_readerStatus);
    // Shows the present state first; the listener is set only once there is a label for it to
    // write to.
    showReaderState(m_driver->state());
    m_driver->setListener([this](const ReaderState& state) { showReaderState(state); });
    for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
        auto* pane = new QLabel(QString::fromLatin1(indicator), this);
        pane->setObjectName(QStringLiteral("indicator%1").arg(QString::fromLatin1(indicator)));
        statusBar()->addPermanentWidget(pane);
    }
    // A tip shown on hover replaces "Ready" until the pointer leaves; the reader's label stays
    // the one made above and follows the driver through its listener.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& text) {
        // Showing "Ready" emits messageChanged again, but with a text that is not empty, so this
        // does not loop.
        if (text.isEmpty())
            statusBar()->showMessage(QStringLiteral("Ready"));
    });
}

void CMainFrame::showReaderState(const ReaderState& state)
{
    m_readerStatus->setText(QString::fromStdString(readerStatusText(state)));
    // Shown at once, also while a dialog's command is still running.
    m_readerStatus->repaint();
}

void CMainFrame::runCommand(int command)
{
    switch (command) {
    case cmd::kOpenPort: openPortCommand(*m_driver, *m_op); return;
    case cmd::kClosePort: closePortCommand(*m_driver); return;
    case cmd::kPowerOn: powerOnCommand(*m_driver); return;
    case cmd::kPowerOff: powerOffCommand(*m_driver); return;
    case cmd::kTestReader: testReaderCommand(*m_driver, *m_op); return;
    case cmd::kAppAbout: {
        CAboutDlg about(this);
        about.exec();
        return;
    }
    default: break;
    }
    // The seat commands are consecutive numbers: kSeat1 + 2 gives 2 + 1, seat 3.
    if (command >= cmd::kSeat1 && command < cmd::kSeat1 + chip::kSeatCount) {
        selectSeatCommand(*m_driver, *m_op, command - cmd::kSeat1 + 1);
        return;
    }
    // A dialog command with no launcher falls through to runFileCommand, which ignores numbers it
    // does not know.
    if (const DialogCommand* dialog = dialogCommand(command); dialog && dialog->launch) {
        dialog->launch(this, *m_driver, m_programState);
        return;
    }
    runFileCommand(command);
}

void CMainFrame::runFileCommand(int command)
{
    switch (command) {
    case cmd::kFileNew: m_document->onNewDocument(); return;
    case cmd::kFileOpen: {
        const QString path = QFileDialog::getOpenFileName(this);
        // An empty path means the operator cancelled.
        if (!path.isEmpty())
            openDocument(path);
        return;
    }
    case cmd::kFileSave:
        // A document that has no file yet is saved through Save As. Saving to the known path
        // leaves the recent files as they are.
        if (m_document->pathName().isEmpty())
            saveDocumentAs();
        else if (!m_document->onSaveDocument(m_document->pathName()))
            m_op->message(msg::kDocumentSaveFailed);
        return;
    case cmd::kFileSaveAs: saveDocumentAs(); return;
    case cmd::kFilePrint: {
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            CVelmarReaderView::print(&printer);
        return;
    }
    case cmd::kFilePrintPreview: {
        QPrintPreviewDialog preview(this);
        // The preview asks for its pages through this signal, possibly more than once, and print
        // draws them on the printer it is handed.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, &CVelmarReaderView::print);
        preview.exec();
        return;
    }
    case cmd::kFilePrintSetup: {
        QPrinter printer;
        QPageSetupDialog dialog(&printer, this);
        dialog.exec();
        return;
    }
    // Goes through closeEvent, so Exit also waits for a gang run to end.
    case cmd::kAppExit: close(); return;
    default: return;
    }
}

void CMainFrame::saveDocumentAs()
{
    const QString path = QFileDialog::getSaveFileName(this, QString(), m_document->pathName());
    if (path.isEmpty())
        return;
    if (!m_document->onSaveDocument(path)) {
        m_op->message(msg::kDocumentSaveFailed);
        return;
    }
    // Reached only after a successful save, so a failed or cancelled one never enters the list.
    addRecentFile(path);
}

// Serves both File Open and the recent files menu. On failure it tells the operator and leaves the
// list unchanged.
bool CMainFrame::openDocument(const QString& path)
{
    if (!m_document->onOpenDocument(path)) {
        m_op->message(msg::kDocumentOpenFailed);
        return false;
    }
    addRecentFile(path);
    return true;
}

void CMainFrame::addRecentFile(const QString& path)
{
    // Stored as an absolute path, so the entry still points to the same file when the working
    // directory differs.
    m_recentFiles = RecentFiles::add(m_recentFiles, QFileInfo(path).absoluteFilePath());
    RecentFiles::save(m_recentFiles);
    updateRecentFiles();
}

void CMainFrame::updateRecentFiles()
{
    // Null when the menu table has no recent files entry.
    if (!m_recentMenu)
        return;
    m_recentMenu->clear();
    for (int i = 0; i < m_recentFiles.size(); ++i) {
        const QString path = m_recentFiles[i];
        // The first entry reads "&1 " and its path, so its digit works as the access key.
        QAction* act = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path));
        // The path is captured by value, so the action keeps its own file when the list is
        // reordered.
        connect(act, &QAction::triggered, this, [this, path] { openDocument(path); });
    }
    // The list is grayed while it is empty.
    m_recentMenu->setEnabled(!m_recentFiles.isEmpty());
}
