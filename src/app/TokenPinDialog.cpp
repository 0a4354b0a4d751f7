/*
 * Shows a modal masked entry box and holds the calling thread until it closes; a cancelled dialog
 * and an empty entry both come back as nullopt.
 */
#include "app/TokenPinDialog.h"

#include "common/Placeholders.h"
#include "token/TokenMessages.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QThread>

std::optional<std::string> askTokenPin(const std::string& tokenLabel)
{
    const QString prompt =
        QString::fromStdString(velmar::fillPlaceholders(velmar::msg::kTokenPinPrompt.view(), {tokenLabel}));
    std::optional<std::string> pin;
    const auto ask = [&] {
        bool given = false;
        const QString typed = QInputDialog::getText(QApplication::activeWindow(), QString(), prompt,
                                                    QLineEdit::Password, QString(), &given);
        if (given && !typed.isEmpty())
            pin = typed.toStdString();
    };
    // A blocking queued call to the thread it is made from would deadlock, so the window's own
    // thread runs the lambda directly.
    if (QThread::currentThread() == qApp->thread())
        ask();
    else
        QMetaObject::invokeMethod(qApp, ask, Qt::BlockingQueuedConnection);
    return pin;
}
