// Small helpers that drive widgets the way an operator does: choosing a combo box item from
// its open list, and closing the modal dialog a button opens.
#pragma once

#include "common/ControlIds.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace velmar::test {

// Opens the box's list and clicks the item with this text.
inline void chooseItem(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->showPopup();
    QAbstractItemView* view = box->view();
    const QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
}

// Runs action, which opens a modal dialog, and closes that dialog as soon as it shows;
// returns the controlId of the dialog that was shown (-1 for none).
template <typename Action>
int controlIdOfModalOpenedBy(Action action)
{
    int shown = -1;
    QTimer::singleShot(0, [&shown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = controlIdOf(modal);
            modal->close();
        }
    });
    action();
    return shown;
}

}  // namespace velmar::test
