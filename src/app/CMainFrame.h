// The main window: menu 128, toolbar 128 and the status bar, the document and its blank
// view, and the reader driver, loaded when the window is built and released with it.
#pragma once

#include "app/ProgramState.h"
#include "common/Operator.h"
#include "driver/TrackedReaderDriver.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class CVelmarReaderDoc;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // op receives the window's own messages; by default a message box owned by the window.
    CMainFrame(std::unique_ptr<velmar::ReaderDriver> driver, velmar::Operator* op = nullptr, QWidget* parent = nullptr);
    ~CMainFrame() override;

    velmar::ReaderDriver& driver() { return *m_driver; }
    // What the calls made so far say about the reader, as the status bar shows it.
    const velmar::ReaderState& readerState() const { return m_driver->state(); }
    CVelmarReaderDoc& document() { return *m_document; }
    // What the dialogs opened from the menu keep between openings.
    velmar::ProgramState& programState() { return m_programState; }

    // The action of a menu or toolbar command number, or nullptr.
    QAction* action(int command) const;

    // Opens a file as the (empty) document; false when it cannot be opened.
    bool openDocument(const QString& path);

protected:
    // During a gang run the window stays: the run stops after the seat in progress, then the
    // window closes.
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createToolBar();
    void createStatusBar();
    QAction* makeAction(int command, const QString& text);
    void runCommand(int command);
    void runFileCommand(int command);
    void updateRecentFiles();
    void addRecentFile(const QString& path);
    void saveDocumentAs();

    void showReaderState(const velmar::ReaderState& state);

    // Every command and dialog goes through it, so the status bar follows them all.
    std::unique_ptr<velmar::TrackedReaderDriver> m_driver;
    std::unique_ptr<velmar::Operator> m_ownOperator;
    velmar::Operator* m_op;
    // Lives as long as the window, the whole program run: the dialogs come and go.
    velmar::ProgramState m_programState;
    CVelmarReaderDoc* m_document;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_readerStatus = nullptr;
    QMenu* m_recentMenu = nullptr;
    QStringList m_recentFiles;
};
