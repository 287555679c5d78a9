#include "hosts/qt/form_window.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QAbstractEventDispatcher>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QWheelEvent>

#include "forms/geometry.h"
#include "forms/units.h"
#include "hosts/qt/accessibility.h"
#include "hosts/qt/announcements.h"
#include "hosts/qt/frame_extents.h"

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

Key keyOf(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_PageUp: return Key::PageUp;
    case Qt::Key_PageDown: return Key::PageDown;
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_End: return Key::End;
    case Qt::Key_Return: return Key::Return;
    case Qt::Key_Enter: return Key::Enter;
    case Qt::Key_Space: return Key::Space;
    case Qt::Key_Escape: return Key::Escape;
    default: return Key::Other;
    }
}

// A wheel turn as the Session counts it, positive away from the user: in
// pixels where the device gives them (a touchpad, a smooth-scrolling mouse),
// else in the wheel's angle; a sideways turn as an upright one.
struct WheelTurn {
    double delta;
    WheelUnit unit;
};

WheelTurn wheelTurn(const QWheelEvent& event)
{
    const bool inPixels = !event.pixelDelta().isNull();
    const QPoint delta = inPixels ? event.pixelDelta() : event.angleDelta();
    return {static_cast<double>(delta.y() != 0 ? delta.y() : delta.x()), inPixels ? WheelUnit::Pixel : WheelUnit::Angle};
}

// The pointer in control units (logical pixels) from the client area's corner.
QPoint unitsOf(const QPointF& position)
{
    return {static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y()))};
}

} // namespace

FormWindow::FormWindow(const Form& form, Session& session)
    : form_(form), session_(session), backingStore_(std::make_unique<QBackingStore>(this))
{
    setSurfaceType(QSurface::RasterSurface);
    setTitle(QString::fromStdString(form.caption()));
    setIcon(iconOf(form));
    const PixelSize client = clientUnits(form.clientWidth(), form.clientHeight(), units::twipsPerDesignedPixel);
    resize(client.width, client.height);
    // What the events just handled changed is painted once they are all
    // handled, before the loop waits for more; the loop says so at every
    // turn, where a posted event would wake it once more a change.
    auto* loop = QAbstractEventDispatcher::instance();
    connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, &FormWindow::paintDue);
    connect(loop, &QAbstractEventDispatcher::awake, this, &FormWindow::paintDue);
}

FormWindow::~FormWindow()
{
    for (const QAccessible::Id id : accessibleItems_)
        QAccessible::deleteAccessibleInterface(id);
}

void FormWindow::showFirst()
{
    // Load has made every element; the items are the controls that the
    // form's reading order names.
    for (const Control* control : form_.readingOrder())
        accessibleItems_.push_back(QAccessible::registerAccessibleInterface(accessibleInterfaceOf(this, *control)));
    show();
    requestActivate();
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
    return *requestedFrame_ < 0 ? -1 : static_cast<int>(std::lround(*requestedFrame_ / devicePixelRatio()));
}

void FormWindow::paintDevicePixels(const PixelRect& area)
{
    const double ratio = devicePixelRatio();
    const int left = static_cast<int>(std::floor(area.left / ratio));
    const int top = static_cast<int>(std::floor(area.top / ratio));
    // A change asks for several areas (a disc, its label, its scroll bar):
    // painted apart, each would be a pass of its own and a flush to the X
    // server of its own.
    due_ |= QRect(left, top, static_cast<int>(std::ceil(area.right / ratio)) - left,
                  static_cast<int>(std::ceil(area.bottom / ratio)) - top);
}

QAccessibleInterface* FormWindow::accessibleRoot() const
{
    return QAccessible::queryAccessibleInterface(const_cast<FormWindow*>(this));
}

QAccessibleInterface* FormWindow::accessibleItem(const Control& control) const
{
    for (const QAccessible::Id id : accessibleItems_)
        if (controlOf(QAccessible::accessibleInterface(id)) == &control)
            return QAccessible::accessibleInterface(id);
    return nullptr;
}

void FormWindow::announce(const Control& control, Property property)
{
    // Before the window is shown no control has its item yet: asking Qt
    // whether accessibility is active would start its bridge to the bus
    // there, ahead of the window's mapping, where Load's captions are set.
    QAccessibleInterface* item = accessibleItem(control);
    if (!item || !QAccessible::isActive())
        return;
    // A windowed control's changed label caption is its new value text, its
    // description.
    const bool name = property == Property::Caption && dynamic_cast<const PaintedControl*>(&control);
    announceChange(item, name ? QAccessible::NameChanged : QAccessible::DescriptionChanged);
}

void FormWindow::announceFocus(const WindowedControl& control)
{
    QAccessibleInterface* item = accessibleItem(control);
    if (item && isActive() && QAccessible::isActive()) {
        QAccessibleEvent event(item, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void FormWindow::announceValue(const ScrollBar& control)
{
    // The first sync, when the control is made, and every show of the same
    // value (a dragged thumb) are no change.
    const auto [last, first] = announcedValues_.try_emplace(&control, control.value());
    if (first || last->second == control.value())
        return;
    last->second = control.value();
    QAccessibleInterface* item = accessibleItem(control);
    if (item && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(item, control.value());
        QAccessible::updateAccessibility(&event);
    }
}

bool FormWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
        // Parts that were off the screens may be on them now.
        if (const QRegion due = unseen_ & onScreen(); !due.isEmpty())
            paintRegion(due);
        break;
    case QEvent::WindowStateChange:
        if (windowStates() & Qt::WindowMinimized)
            session_.cancelPress();
        break;
    case QEvent::ApplicationPaletteChange:
    case QEvent::ThemeChange:
        // Another scheme: the controls and the labels that follow it.
        paintRegion(QRect(QPoint(), size()));
        break;
    case QEvent::ContextMenu:
        // The menu key or button: a menu would take the pointer and the keyboard.
        session_.cancelPress();
        return true;
    default: break;
    }
    return QWindow::event(event);
}

void FormWindow::exposeEvent(QExposeEvent*)
{
    // Unmapped (another virtual desktop, say): the release may never come.
    if (!isExposed()) {
        session_.cancelPress();
        return;
    }
    const double ratio = devicePixelRatio();
    if (paintedRatio_ != 0 && ratio != paintedRatio_) {
        paintedRatio_ = ratio;
        session_.densityChanged(); // repaints everything
        return;
    }
    const QRect whole(QPoint(), size());
    if (paintedRatio_ == 0) {
        paintedRatio_ = ratio;
        paintRegion(whole);
        return;
    }
    // The backing store still holds every pixel painted since: what was
    // never seen is painted, and the rest is only put on screen again.
    paintRegion(QRegion());
    backingStore_->flush(whole & onScreen());
}

void FormWindow::resizeEvent(QResizeEvent* event)
{
    // The new size's pixels are painted now, not when they are exposed.
    backingStore_->resize(event->size());
    paintRegion(QRect(QPoint(), event->size()));
}

QRect FormWindow::onScreen() const
{
    QRect screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens |= screen->geometry();
    return QRect(QPoint(), size()) & QRect(mapFromGlobal(screens.topLeft()), screens.size());
}

void FormWindow::paintDue()
{
    if (!due_.isEmpty())
        paintRegion(std::exchange(due_, QRegion()));
}

void FormWindow::paintRegion(const QRegion& region)
{
    // Only what is on a screen is painted, so that a window made far larger
    // than the screens (32767 x 32767, say) takes no more memory than they
    // do; the rest is painted when it comes into view.
    if (!isExposed()) {
        unseen_ |= region;
        return;
    }
    const QRegion seen = (region | unseen_) & onScreen();
    unseen_ = (unseen_ | region) - seen;
    if (seen.isEmpty())
        return;
    const double ratio = devicePixelRatio();
    backingStore_->beginPaint(seen);
    QPaintDevice* device = backingStore_->paintDevice();
    QImage* pixels = directPixels(device);
    for (const QRect& rect : seen) {
        const PixelRect area{static_cast<int>(std::floor(rect.left() * ratio)),
                             static_cast<int>(std::floor(rect.top() * ratio)),
                             static_cast<int>(std::ceil((rect.right() + 1) * ratio)),
                             static_cast<int>(std::ceil((rect.bottom() + 1) * ratio))};
        if (pixels) {
            const BitmapView view{reinterpret_cast<std::uint32_t*>(pixels->bits()), pixels->bytesPerLine() / 4,
                                  {0, 0, pixels->width(), pixels->height()}};
            session_.paint(view, area.intersected(view.rect));
            continue;
        }
        // A backing store that is not a plain image: paint a strip of rows
        // at a time and copy it.
        constexpr int stripRows = 64;
        QPainter painter(device);
        QImage strip(area.width(), std::min(stripRows, area.height()), QImage::Format_RGB32);
        strip.setDevicePixelRatio(ratio);
        for (int top = area.top; top < area.bottom; top += stripRows) {
            const PixelRect rows{area.left, top, area.right, std::min(area.bottom, top + stripRows)};
            session_.paint({reinterpret_cast<std::uint32_t*>(strip.bits()), strip.bytesPerLine() / 4, rows}, rows);
            painter.drawImage(QPointF(rows.left / ratio, rows.top / ratio), strip,
                              QRect(0, 0, rows.width(), rows.height()));
        }
    }
    backingStore_->endPaint();
    backingStore_->flush(seen);
}

void FormWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Another button (the menu's, say) takes the press.
        session_.cancelPress();
        return;
    }
    pressed_ = true;
    const QPoint at = unitsOf(event->position());
    // A finger's press (Qt makes it the mouse's) takes each arrow and thumb
    // from around it; a unit is a logical pixel.
    const bool byFinger = event->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen;
    session_.pointerPressed(at.x(), at.y(), byFinger ? touchTargetSide : 0);
}

void FormWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_)
        return;
    // A move without the button held: its release was lost.
    if (!(event->buttons() & Qt::LeftButton)) {
        pressed_ = false;
        session_.cancelPress();
        return;
    }
    const QPoint at = unitsOf(event->position());
    session_.pointerMoved(at.x(), at.y());
}

void FormWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    session_.pointerReleased();
}

void FormWindow::wheelEvent(QWheelEvent* event)
{
    const QPoint at = unitsOf(event->position());
    const WheelTurn turn = wheelTurn(*event);
    session_.wheel(session_.controlAt(at.x(), at.y()), turn.delta, turn.unit);
    event->accept();
}

// Tab and Shift+Tab move the focus; every other key goes to the focused
// control, and the Session says whether it was the control's.
void FormWindow::keyPressEvent(QKeyEvent* event)
{
    const auto modifiers = event->modifiers();
    const bool withCommand = (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && !withCommand) {
        session_.tab(event->key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier));
        return;
    }
    if (event->key() == Qt::Key_Menu) {
        session_.cancelPress();
        return;
    }
    WindowedControl* focused = session_.focusedControl();
    event->setAccepted(focused && session_.keyPressed(*focused, keyOf(*event), withCommand));
}

void FormWindow::focusInEvent(QFocusEvent*)
{
    if (QAccessible::isActive())
        announceActivation(accessibleRoot(), true);
    session_.windowActivated();
}

// Deactivated: the pointer's grab is gone with the release it would bring.
void FormWindow::focusOutEvent(QFocusEvent*)
{
    if (QAccessible::isActive())
        announceActivation(accessibleRoot(), false);
    pressed_ = false;
    session_.cancelPress();
}

void FormWindow::hideEvent(QHideEvent*)
{
    pressed_ = false;
    session_.cancelPress();
}

} // namespace forms::qt
