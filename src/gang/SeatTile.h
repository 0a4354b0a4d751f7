// One seat's tile in the station window, to be read from across the room: the seat's
// number in the corner, a large headline (通过, 失败, ...) and under it the chip's number or
// a short reason of two lines at most. The fonts grow and shrink with the tile; the full
// text is the tooltip, and a click asks for it. Its text() is the headline and the full
// detail on the next line.
#pragma once

#include <QColor>
#include <QLabel>
#include <QTimer>

namespace velmar {

class SeatTile : public QLabel {
    Q_OBJECT
public:
    struct Face {
        QString headline;
        QString detail;  // the chip's number or the reason; may be long
        QColor colour;
    };

    SeatTile(int seat, QWidget* parent);

    void showFace(const Face& face);
    const Face& face() const { return m_face; }
    // A few blinks, to draw the eye to a failure.
    void flash();
    bool flashing() const { return m_flashes > 0; }
    int timesFlashed() const { return m_timesFlashed; }
    // The colour drawn now: the face's, or its light blink.
    QColor shownColour() const;
    int headlinePixelSize() const { return m_headlineFont.pixelSize(); }
    int detailPixelSize() const { return m_detailFont.pixelSize(); }
    // The detail as drawn: its lines, elided after the second.
    QStringList detailLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void detailsRequested(int seat);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void scaleFonts();
    QRect detailArea() const;

    int m_seat;
    Face m_face;
    QFont m_seatFont;
    QFont m_headlineFont;
    QFont m_detailFont;
    QTimer m_blink;
    int m_flashes = 0;  // blinks still to come
    int m_timesFlashed = 0;
};

}  // namespace velmar
