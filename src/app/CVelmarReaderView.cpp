/*
 * Beginning and ending a painter without drawing yields the blank page; if begin fails, end is not
 * called.
 */
#include "app/CVelmarReaderView.h"

#include <QPainter>
#include <QPrinter>

void CVelmarReaderView::print(QPrinter* printer)
{
    QPainter painter;
    if (painter.begin(printer))
        painter.end();
}
