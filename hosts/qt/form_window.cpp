#include "hosts/qt/form_window.h"

#include <algorithm>
#include <cmath>

#include <QBackingStore>
#include <QGuiApplication>
#include <QIcon>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include "hosts/qt/accessibility.h"
#include "hosts/qt/frame_extents.h"
#include "hosts/qt/peers.h"
#include "forms/geometry.h"
#include "forms/units.h"

namespace forms::qt {
namespace {

// Every image of the form's icon, straight from its pixels: no image format
// plugin is needed.
QIcon iconOf(const Form& form)
{
    QIcon icon;
    for (const IconImage& image : form.iconImages())
        icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(image.pixels), image.size, image.size,
                                                 image.size * 4, QImage::Format_ARGB32)));
    return icon;
}

// The pixels of a paint device where they are a 32-bit image the Session can
// paint into directly.
QImage* directPixels(QPaintDevice* device)
{
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    const auto format = image->format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied ? image : nullptr;
}

} // namespace

FormWindow::FormWindow(const Form& form, Session& session) : form_(form), session_(session)
{
    setWindowTitle(QString::fromStdString(form.caption()));
    setWindowIcon(iconOf(form));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    const PixelSize client = clientUnits(form.clientWidth(), form.clientHeight(), units::twipsPerDesignedPixel);
    resize(client.width, client.height);
}

FormWindow::~FormWindow()
{
    for (const QAccessible::Id id : accessibleItems_)
        QAccessible::deleteAccessibleInterface(id);
}

void FormWindow::showFirst()
{
    // Load has made every element; the items are the painted controls that
    // the form's reading order names.
    for (const Control* control : form_.readingOrder())
        if (const auto* painted = dynamic_cast<const PaintedControl*>(control))
            accessibleItems_.push_back(
                QAccessible::registerAccessibleInterface(new PaintedItemInterface(this, *painted)));
    show();
    activateWindow();
    windowHandle()->installEventFilter(this);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Unmapped (another virtual desktop, say): the release may never come.
    if (event->type() == QEvent::Expose && !windowHandle()->isExposed())
        session_.cancelPress();
    return QWidget::eventFilter(watched, event);
}

int FormWindow::frameWidth()
{
    if (isVisible()) {
        const int frame = frameGeometry().width() - width();
        return frame > 0 ? frame : -1;
    }
    // Not mapped yet: the window manager has not framed the window, but can
    // say what frame it will give it.
    if (!requestedFrame_)
        requestedFrame_ = requestedFrameWidth(*this).value_or(-1);
    return *requestedFrame_ < 0 ? -1 : static_cast<int>(std::lround(*requestedFrame_ / devicePixelRatioF()));
}

void FormWindow::updateDevicePixels(const PixelRect& area)
{
    const double ratio = devicePixelRatioF();
    const int left = static_cast<int>(std::floor(area.left / ratio));
    const int top = static_cast<int>(std::floor(area.top / ratio));
    update(left, top, static_cast<int>(std::ceil(area.right / ratio)) - left,
           static_cast<int>(std::ceil(area.bottom / ratio)) - top);
}

QAccessibleInterface* FormWindow::accessibleItem(const Control& control) const
{
    for (const QAccessible::Id id : accessibleItems_) {
        auto* item = static_cast<PaintedItemInterface*>(QAccessible::accessibleInterface(id));
        if (&item->control() == &control)
            return item;
    }
    return nullptr;
}

QWidget* FormWindow::nativeWidget(const Control& control) const
{
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (controlOf(child) == &control)
            return child;
    return nullptr;
}

void FormWindow::announce(const Control& control, Property property)
{
    if (!QAccessible::isActive())
        return;
    if (QAccessibleInterface* item = accessibleItem(control))
        announceChange(item, property == Property::Caption ? QAccessible::NameChanged
                                                           : QAccessible::DescriptionChanged);
    // A scroll bar's new label caption is its new value text, its description.
    if (const auto* windowed = dynamic_cast<const WindowedControl*>(&control))
        if (auto* scrollBar = dynamic_cast<ScrollBarPeer*>(windowed->native()))
            announceChange(QAccessible::queryAccessibleInterface(scrollBar), QAccessible::DescriptionChanged);
}

void FormWindow::paintEvent(QPaintEvent* event)
{
    const double ratio = devicePixelRatioF();
    // Rendering into something else (a grab, say) goes through a strip too.
    // The widget paints into the backing store, or into whatever it is
    // rendered to (a grab, say) at an offset; a 32-bit image takes the
    // Session's pixels directly, anything else a strip at a time.
    QPoint offset;
    QPaintDevice* target = redirected(&offset);
    if (!target && backingStore())
        target = backingStore()->paintDevice();
    QImage* pixels = sharedPainter() ? nullptr : directPixels(target);
    // Only what is on a screen is painted, so that a window made far larger
    // than the screens (32767 x 32767, say) takes no more memory than they
    // do; the rest is painted when the window moves.
    const QRegion seen = event->region() & onScreen();
    unseen_ = (unseen_ | event->region()) - seen;
    for (const QRect& rect : seen) {
        const PixelRect area{static_cast<int>(std::floor(rect.left() * ratio)),
                             static_cast<int>(std::floor(rect.top() * ratio)),
                             static_cast<int>(std::ceil((rect.right() + 1) * ratio)),
                             static_cast<int>(std::ceil((rect.bottom() + 1) * ratio))};
        if (pixels) {
            const int left = -static_cast<int>(std::lround(offset.x() * ratio));
            const int top = -static_cast<int>(std::lround(offset.y() * ratio));
            const BitmapView view{reinterpret_cast<std::uint32_t*>(pixels->bits()), pixels->bytesPerLine() / 4,
                                  {left, top, left + pixels->width(), top + pixels->height()}};
            session_.paint(view, area.intersected(view.rect));
        } else {
            paintThroughStrip(area);
        }
    }
}

void FormWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (const QRegion due = unseen_ & onScreen(); !due.isEmpty())
        update(due);
}

QRect FormWindow::onScreen() const
{
    QRect screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens |= screen->geometry();
    return rect() & QRect(mapFromGlobal(screens.topLeft()), screens.size());
}

void FormWindow::paintThroughStrip(const PixelRect& area)
{
    // A backing store that is not a plain image: paint a strip of rows at a
    // time and copy it.
    constexpr int stripRows = 64;
    QPainter painter(this);
    const double ratio = devicePixelRatioF();
    QImage strip(area.width(), std::min(stripRows, area.height()), QImage::Format_RGB32);
    strip.setDevicePixelRatio(ratio);
    for (int top = area.top; top < area.bottom; top += stripRows) {
        const PixelRect rows{area.left, top, area.right, std::min(area.bottom, top + stripRows)};
        session_.paint({reinterpret_cast<std::uint32_t*>(strip.bits()), strip.bytesPerLine() / 4, rows}, rows);
        painter.drawImage(QPointF(rows.left / ratio, rows.top / ratio), strip, QRect(0, 0, rows.width(), rows.height()));
    }
}

// Over the painted window (a disc, a label) or the button, which take no turn.
void FormWindow::wheelEvent(QWheelEvent* event)
{
    const WheelTurn turn = wheelTurn(*event);
    session_.wheel(nullptr, turn.delta, turn.unit);
    event->accept();
}

void FormWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        session_.windowActivated();
        return;
    }
    // Deactivated: the pointer's grab is gone with the release it would bring.
    session_.cancelPress();
}

void FormWindow::hideEvent(QHideEvent* event)
{
    session_.cancelPress();
    QWidget::hideEvent(event);
}

bool FormWindow::focusNextPrevChild(bool next)
{
    session_.tab(!next);
    return true;
}

} // namespace forms::qt
