#include "common/QtOperator.h"

#include "common/ControlIds.h"
#include "common/Messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QStringList>
#include <QTextEdit>
#include <QThread>

namespace velmar {

namespace {
// Details longer than this go into the box's scrollable details area, shown on request.
constexpr int kShownDetailLines = 3;
constexpr int kShownDetailChars = 200;
// Wide enough for the caption and for a field name with its call on one line.
constexpr int kMinimumBoxWidth = 360;

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// Short details under the main text; long ones in a scrolling area that keeps every line
// whole (scrolled sideways rather than broken), so that the box fits the screen.
void putDetails(QMessageBox& box, std::string_view details)
{
    if (details.empty())
        return;
    const QString text = qs(details);
    if (text.count('\n') < kShownDetailLines && text.size() <= kShownDetailChars) {
        box.setInformativeText(text);
        return;
    }
    box.setDetailedText(text);
    if (auto* area = box.findChild<QTextEdit*>())
        area->setLineWrapMode(QTextEdit::NoWrap);
}

void keepMinimumWidth(QMessageBox& box)
{
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(kMinimumBoxWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}
}  // namespace

void QtOperator::message(std::string_view text, std::string_view details)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(msg::kAppTitle.get()), qs(text), QMessageBox::Ok, m_owner);
    putDetails(box, details);
    keepMinimumWidth(box);
    // A message shown under the wait cursor must still be answerable with the normal pointer.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (waiting)
        QApplication::restoreOverrideCursor();
}

bool QtOperator::confirm(std::string_view question, std::string_view details)
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(msg::kAppTitle.get()),
                    QString::fromUtf8(question.data(), static_cast<int>(question.size())),
                    QMessageBox::Yes | QMessageBox::No, m_owner);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    putDetails(box, details);
    keepMinimumWidth(box);
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool yes = box.exec() == QMessageBox::Yes;
    if (waiting)
        QApplication::restoreOverrideCursor();
    return yes;
}

void QtOperator::progressRange(int bar, int minimum, int maximum)
{
    if (auto* widget = m_owner ? findControl<QProgressBar>(m_owner, bar) : nullptr)
        widget->setRange(minimum, maximum);
}

void QtOperator::progress(int bar, int position)
{
    if (auto* widget = m_owner ? findControl<QProgressBar>(m_owner, bar) : nullptr) {
        widget->setValue(position);
        widget->repaint();  // the command runs on this thread: paint now, not after it ends
    }
}

void QtOperator::setWaitCursor(bool on)
{
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtOperator::pause(int milliseconds)
{
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

QString QtOperator::qtFilter(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
    return filters.join(QStringLiteral(";;"));
}

static std::optional<std::string> runFileDialog(QWidget* owner, const FileDialogSpec& spec, bool save)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QString::fromStdString(spec.defaultExtension));
    // An existing file is replaced without a question, as the operator chose it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, save);
    // Choosing a file to read renames, deletes and creates nothing (nor from operator mode).
    dialog.setOption(QFileDialog::ReadOnly, !save);
    dialog.setNameFilter(QtOperator::qtFilter(spec.filter));
    // The filter reads "Text file(*.txt)", its description alone, as the operator knows it.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

std::optional<std::string> QtOperator::chooseOpenFile(const FileDialogSpec& spec)
{
    return runFileDialog(m_owner, spec, false);
}

std::optional<std::string> QtOperator::chooseSaveFile(const FileDialogSpec& spec)
{
    return runFileDialog(m_owner, spec, true);
}

}  // namespace velmar
