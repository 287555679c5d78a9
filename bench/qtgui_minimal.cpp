// The smallest program of horote2's shape on Qt's GUI layer alone, the second
// program horote2 is measured against: the same window as qt_minimal.cpp (a
// fixed 518 x 545 window; three OR-mixed discs in an area 518 x 360; three
// horizontal scroll bars, 0-255, each recolouring its disc; a label in
// IPAPGothic and a push button), with no Qt Widgets linked: one QWindow and
// its QBackingStore, every control painted by hand with QPainter. The scroll
// bars step by 1 on an arrow and by 10 in the trough, repeating as Qt's own
// do (after 500 ms, every 50 ms). A change is painted and flushed at once,
// not on Qt's next update request. It runs until it is ended: the probes end it.

#include <QBackingStore>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>

namespace {

constexpr int arrowWidth = 20, thumbWidth = 40;
const QRect discArea(0, 0, 518, 360);
const QRect labelArea(20, 470, 478, 28);
const QRect buttonArea(20, 505, 140, 30);

QRect sliderArea(int slider)
{
    return {20, 380 + 30 * slider, 478, 20};
}

class Window : public QWindow {
public:
    Window() : store_(this)
    {
        setTitle(QStringLiteral("qtgui-minimal"));
        setMinimumSize({518, 545});
        setMaximumSize({518, 545});
        resize(518, 545);
        repeat_.setSingleShot(false);
        QObject::connect(&repeat_, &QTimer::timeout, this, [this] {
            repeat_.setInterval(50);
            stepHeld();
        });
    }

protected:
    void exposeEvent(QExposeEvent*) override
    {
        if (!isExposed())
            return;
        if (store_.size() != size()) {
            store_.resize(size());
            paint(QRect(QPoint(), size()));
        } else {
            store_.flush(QRect(QPoint(), size()));
        }
    }

    void resizeEvent(QResizeEvent*) override
    {
        if (isExposed()) {
            store_.resize(size());
            paint(QRect(QPoint(), size()));
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        for (int slider = 0; slider < 3; ++slider) {
            const QRect area = sliderArea(slider);
            if (!area.contains(at))
                continue;
            held_ = slider;
            const int thumb = thumbLeft(slider);
            if (at.x() < area.left() + arrowWidth)
                heldStep_ = -1;
            else if (at.x() >= area.right() + 1 - arrowWidth)
                heldStep_ = 1;
            else if (at.x() < thumb)
                heldStep_ = -10;
            else if (at.x() >= thumb + thumbWidth)
                heldStep_ = 10;
            else
                heldStep_ = 0;
            stepHeld();
            repeat_.start(500);
            return;
        }
    }

    void mouseReleaseEvent(QMouseEvent*) override
    {
        repeat_.stop();
        if (held_ < 0)
            return;
        const int slider = held_;
        held_ = -1;
        paint(sliderArea(slider));
    }

private:
    int thumbLeft(int slider) const
    {
        const QRect area = sliderArea(slider);
        const int travel = area.width() - 2 * arrowWidth - thumbWidth;
        return area.left() + arrowWidth + travel * levels_[slider] / 255;
    }

    void stepHeld()
    {
        const int level = std::clamp(levels_[held_] + heldStep_, 0, 255);
        if (level == levels_[held_]) {
            paint(sliderArea(held_)); // the arrow shown pressed
            return;
        }
        levels_[held_] = level;
        paint(QRegion(sliderArea(held_)) + discArea);
    }

    // Paints the area into the backing store and puts it on the screen.
    void paint(const QRegion& area)
    {
        store_.beginPaint(area);
        QPainter painter(store_.paintDevice());
        painter.setClipRegion(area);
        painter.fillRect(area.boundingRect(), QColor(239, 239, 239));
        if (area.intersects(discArea))
            paintDiscs(painter);
        for (int slider = 0; slider < 3; ++slider)
            if (area.intersects(sliderArea(slider)))
                paintSlider(painter, slider);
        if (area.intersects(labelArea)) {
            painter.setPen(Qt::black);
            painter.setFont(QFont(QStringLiteral("IPAPGothic"), 14));
            painter.drawText(labelArea, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("赤・緑・青の光をまぜてみよう"));
        }
        if (area.intersects(buttonArea)) {
            painter.setPen(QColor(118, 118, 118));
            painter.setBrush(QColor(225, 225, 225));
            painter.drawRect(buttonArea.adjusted(0, 0, -1, -1));
            painter.setPen(Qt::black);
            painter.setFont(QFont(QStringLiteral("IPAPGothic"), 12));
            painter.drawText(buttonArea, Qt::AlignCenter, QStringLiteral("もとにもどす"));
        }
        painter.end();
        store_.endPaint();
        store_.flush(area);
    }

    void paintDiscs(QPainter& painter) const
    {
        static constexpr std::array<QPoint, 3> centres{QPoint(189, 130), QPoint(329, 130), QPoint(259, 240)};
        painter.fillRect(discArea, Qt::black);
        painter.save();
        painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        painter.setPen(Qt::NoPen);
        for (int disc = 0; disc < 3; ++disc) {
            painter.setBrush(
                QColor(disc == 0 ? levels_[0] : 0, disc == 1 ? levels_[1] : 0, disc == 2 ? levels_[2] : 0));
            painter.drawEllipse(centres[disc], 110, 110);
        }
        painter.restore();
    }

    void paintSlider(QPainter& painter, int slider) const
    {
        const QRect area = sliderArea(slider);
        painter.fillRect(area, QColor(208, 208, 208));
        const bool pressed = held_ == slider;
        const QRect left(area.left(), area.top(), arrowWidth, area.height());
        const QRect right(area.right() + 1 - arrowWidth, area.top(), arrowWidth, area.height());
        for (const QRect& arrow : {left, right}) {
            const bool sunken = pressed && (arrow == left ? heldStep_ == -1 : heldStep_ == 1);
            painter.fillRect(arrow, sunken ? QColor(160, 160, 160) : QColor(225, 225, 225));
            const int middle = arrow.center().y(), tip = arrow == left ? arrow.left() + 6 : arrow.right() - 6;
            const int back = arrow == left ? tip + 6 : tip - 6;
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawPolygon(QPolygon({QPoint(tip, middle), QPoint(back, middle - 5), QPoint(back, middle + 5)}));
        }
        painter.fillRect(thumbLeft(slider), area.top() + 1, thumbWidth, area.height() - 2, QColor(180, 180, 180));
    }

    QBackingStore store_;
    QTimer repeat_;
    std::array<int, 3> levels_{255, 255, 255};
    int held_ = -1;
    int heldStep_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    Window window;
    window.show();
    return QGuiApplication::exec();
}
