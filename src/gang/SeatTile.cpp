/*
 * Draws a seat's tile by hand from its current face, while the label's own text and tooltip carry
 * the full wording. A new face or a resize recomputes the three fonts, and painting then uses them
 * as they are, so a change to the headline or the size must go through scaleFonts first. Flashing
 * is a countdown driven by a timer: each tick lowers it and repaints, and the colour follows from
 * whether the count is odd.
 */
#include "gang/SeatTile.h"

#include "common/Messages.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace velmar {

namespace {
constexpr int kBlinkMs = 200;
constexpr int kBlinks = 6;  // three times light and back
constexpr int kDetailLines = 2;
constexpr int kMargin = 8;
constexpr int kSmallestPixels = 11;
}  // namespace

SeatTile::SeatTile(int seat, QWidget* parent) : QLabel(parent), m_seat(seat)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_blink.setInterval(kBlinkMs);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        if (--m_flashes <= 0)
            m_blink.stop();
        update();
    });
    scaleFonts();
}

void SeatTile::showFace(const Face& face)
{
    // Shown again on every refresh: only a new face ends a flash.
    if (face.headline == m_face.headline && face.detail == m_face.detail && face.colour == m_face.colour)
        return;
    m_face = face;
    setText(face.detail.isEmpty() ? face.headline : face.headline + "\n" + face.detail);
    setToolTip(face.detail.isEmpty() ? QString() : text());
    setCursor(face.detail.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    m_flashes = 0;
    m_blink.stop();
    // The headline's font depends on its text as well as on the tile's size, so a new face needs a
    // new fit even without a resize.
    scaleFonts();
    update();
}

void SeatTile::flash()
{
    // Flashing again during a flash starts the full count over, and start() also restarts the
    // running interval.
    m_flashes = kBlinks;
    ++m_timesFlashed;
    m_blink.start();
    update();
}

QColor SeatTile::shownColour() const
{
    // The count goes 6, 5, 4, 3, 2, 1, 0 and is light at 5, 3 and 1. The first 200 ms thus keep
    // the normal colour, and the flash ends on it after 1.2 seconds.
    return m_flashes % 2 == 1 ? m_face.colour.lighter(150) : m_face.colour;
}

QSize SeatTile::sizeHint() const
{
    return {240, 160};
}

// The tile never asks for more room for a long text: it elides instead.
QSize SeatTile::minimumSizeHint() const
{
    return {160, 110};
}

void SeatTile::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    scaleFonts();
}

void SeatTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_face.detail.isEmpty())
        emit detailsRequested(m_seat);
}

// The headline takes about a third of the tile's height, less when it would not fit across.
void SeatTile::scaleFonts()
{
    // A tile not yet laid out may be smaller than its minimum, so the fonts are fitted to at least
    // 160 by 110: at height 110 the headline starts from 33 pixels and the detail gets 11, the
    // floor, rather than 10.
    const int h = std::max(height(), minimumSizeHint().height());
    const int w = std::max(width(), minimumSizeHint().width()) - 2 * kMargin;
    m_seatFont = font();
    m_seatFont.setPixelSize(std::max(kSmallestPixels, h / 9));
    m_headlineFont = font();
    m_headlineFont.setBold(true);
    int pixels = std::max(kSmallestPixels, h * 3 / 10);
    m_headlineFont.setPixelSize(pixels);
    // Shrinks one pixel at a time until the headline fits across, but stops at the floor even if
    // it is still too wide.
    while (pixels > kSmallestPixels && QFontMetrics(m_headlineFont).horizontalAdvance(m_face.headline) > w)
        m_headlineFont.setPixelSize(--pixels);
    m_detailFont = font();
    m_detailFont.setPixelSize(std::max(kSmallestPixels, h / 11));
}

QRect SeatTile::detailArea() const
{
    // The detail begins where the headline's band in paintEvent ends, 18 plus 44 percent down;
    // change these together. At height 200 the headline spans 36 to 124 and the detail gets the 72
    // pixels from 124.
    const int top = height() * 62 / 100;
    return QRect(kMargin, top, width() - 2 * kMargin, height() - top - kMargin / 2);
}

QStringList SeatTile::detailLines() const
{
    const int width = detailArea().width();
    QTextLayout layout(m_face.detail, m_detailFont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With two lines allowed, the first is wrapped normally and the second is cut from all the
        // remaining text. Simplifying that rest turns its line breaks into spaces, so it stays one
        // line.
        if (lines.size() == kDetailLines - 1) {
            // The last line drawn takes the rest of the text, elided.
            const QString rest = m_face.detail.mid(line.textStart()).simplified();
            lines << QFontMetrics(m_detailFont).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << m_face.detail.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void SeatTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), shownColour());
    painter.setPen(Qt::white);
    painter.setFont(m_seatFont);
    const QRect inside = rect().adjusted(kMargin, kMargin / 2, -kMargin, -kMargin / 2);
    painter.drawText(inside, Qt::AlignLeft | Qt::AlignTop,
                     QString::fromUtf8(msg::kCliSeat.get()) + QString::number(m_seat));
    painter.setFont(m_headlineFont);
    const QRect headline(kMargin, height() * 18 / 100, width() - 2 * kMargin, height() * 44 / 100);
    painter.drawText(headline, Qt::AlignCenter, m_face.headline);
    painter.setFont(m_detailFont);
    painter.drawText(detailArea(), Qt::AlignHCenter | Qt::AlignTop, detailLines().join('\n'));
}

}  // namespace velmar
