// The view: a blank client area; printing prints blank pages.
#pragma once

#include <QWidget>

class QPrinter;

class CVelmarReaderView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Prints the view: one blank page.
    static void print(QPrinter* printer);
};
