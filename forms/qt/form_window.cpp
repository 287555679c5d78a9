/*
 * Shows a form as a Qt window backed by a bitmap at device resolution. The constructor builds the
 * native peers and their tab order; showFirst registers the accessible items, shows the window and
 * makes the first bitmap. After that, presentChanges has the form repaint what changed and
 * schedules those areas, and paintEvent copies them to the screen through view_, an image over the
 * bitmap's own memory.
 */
#include "forms/qt/form_window.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QBuffer>
#include <QIcon>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>

#include "forms/qt/accessibility.h"
#include "forms/qt/peers.h"
#include "forms/qt/qt_host.h"

namespace forms::qt {
namespace {

// Every image of the form's icon file.
QIcon iconOf(const Form& form)
{
    const auto bytes = form.icon();
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "ico");
    QIcon icon;
    // An image the reader cannot reach is left out, and the rest still go into the icon.
    for (int i = 0; i < reader.imageCount(); ++i)
        if (reader.jumpToImage(i))
            icon.addPixmap(QPixmap::fromImage(reader.read()));
    return icon;
}

} // namespace

FormWindow::FormWindow(Form& form, QtHost& host) : form_(form), host_(host)
{
    setWindowTitle(QString::fromStdString(form.caption()));
    setWindowIcon(iconOf(form));
    form.addObserver(this);
    // Qt does not erase the background with these attributes, so paintEvent has to cover each
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // A client width of 4800 twips at 15 twips per pixel gives 320 logical pixels.
    resize(static_cast<int>(std::lround(form.clientWidth() / twipsPerLogicalPixel)),
           static_cast<int>(std::lround(form.clientHeight() / twipsPerLogicalPixel)));

    std::map<const WindowedControl*, QWidget*> widgets;
    for (WindowedControl* control : form.windowedControls()) {
        if (auto* scrollBar = dynamic_cast<ScrollBar*>(control))
            peers_.push_back(std::make_unique<ScrollBarPeer>(this, *scrollBar, host));
        else if (auto* button = dynamic_cast<Button*>(control))
            peers_.push_back(std::make_unique<ButtonPeer>(this, *button, host));
        else
            continue;
        widgets[control] = peers_.back().get();
    }
    for (WindowedControl* control : form.tabOrder()) {
        // Each control in the tab order needs a peer from the loop above; at() throws for one that
        // was passed over there.
        QWidget* widget = widgets.at(control);
        if (!tabOrder_.empty())
            setTabOrder(tabOrder_.back(), widget);
        tabOrder_.push_back(widget);
    }
}

// At a pixel ratio of 1.5 this is 15 / 1.5 = 10 twips.
double FormWindow::twipsPerDevicePixel() const { return twipsPerLogicalPixel / devicePixelRatioF(); }

FormWindow::~FormWindow()
{
    // The registered interfaces have no QObject whose destruction would remove them, so they are
    // deleted by id here.
    for (const QAccessible::Id id : accessibleItems_)
        QAccessible::deleteAccessibleInterface(id);
}

void FormWindow::propertySet(const Control& control, Property property)
{
    // Only these two properties feed an item's text: the caption its name, the background colour
    // its description.
    if (!QAccessible::isActive() || (property != Property::Caption && property != Property::BackColour))
        return;
    for (const QAccessible::Id id : accessibleItems_) {
        auto* item = static_cast<PaintedItemInterface*>(QAccessible::accessibleInterface(id));
        if (&item->control() == &control) {
            QAccessibleEvent event(item, property == Property::Caption ? QAccessible::NameChanged
                                                                       : QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void FormWindow::showFirst()
{
    // Load has made every element; the items are the labels and the named shapes.
    const auto& stacking = form_.stackingOrder();
    // The reverse walk also fixes the order in which FormWindowInterface numbers the painted
    // children.
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it)
        if (dynamic_cast<const Label*>(*it) || !(*it)->accessibleName().empty())
            accessibleItems_.push_back(QAccessible::registerAccessibleInterface(new PaintedItemInterface(this, **it)));

    show();
    activateWindow();
    // resizeEvent does nothing while the window is hidden, so the first bitmap has to be made
    // here.
    rebuildBitmap();
    if (!tabOrder_.empty())
        tabOrder_.front()->setFocus(Qt::OtherFocusReason);
}

void FormWindow::presentChanges()
{
    if (!form_.hasChanges())
        return;
    for (const PixelRect& area : form_.paintChanged(bitmap_, host_, twipsPerDevicePixel()))
        update(logicalRect(area));
}

QRect FormWindow::logicalRect(const PixelRect& area) const
{
    // Edges are rounded outwards so that partly covered logical pixels are repainted too. At ratio
    // 1.5, device columns 10 to 20 become left 6 and right 14, a width of 8.
    const double ratio = devicePixelRatioF();
    const int left = static_cast<int>(std::floor(area.left / ratio));
    const int top = static_cast<int>(std::floor(area.top / ratio));
    return {left, top, static_cast<int>(std::ceil(area.right / ratio)) - left,
            static_cast<int>(std::ceil(area.bottom / ratio)) - top};
}

void FormWindow::rebuildBitmap()
{
    const double ratio = devicePixelRatioF();
    // Rounding up covers a fractional last pixel, and the minimum of 1 keeps the bitmap from being
    // empty when the window has no width or height.
    bitmap_ = Bitmap(std::max(1, static_cast<int>(std::ceil(width() * ratio))),
                     std::max(1, static_cast<int>(std::ceil(height() * ratio))));
    // QImage borrows this memory without copying it, so view_ must be remade whenever bitmap_ is
    // replaced, before anything draws from it.
    view_ = QImage(reinterpret_cast<const uchar*>(bitmap_.data()), bitmap_.width(), bitmap_.height(),
                   bitmap_.width() * 4, QImage::Format_RGB32);
    view_.setDevicePixelRatio(ratio);
    form_.paintAll(bitmap_, host_, twipsPerDevicePixel());
    update();
}

void FormWindow::resizeEvent(QResizeEvent*)
{
    if (isVisible())
        rebuildBitmap();
}

void FormWindow::paintEvent(QPaintEvent* event)
{
    // The bitmap is at device resolution, like the backing store: each area
    // is a plain copy.
    QPainter painter(this);
    const double ratio = devicePixelRatioF();
    for (const QRect& area : event->region()) {
        // The source rectangle is in the image's own pixels, while the target size follows from
        // the ratio set on view_. At ratio 2, an area at x 10 and 30 wide is read from x 20, 60
        // wide.
        const QRect source(static_cast<int>(std::floor(area.x() * ratio)), static_cast<int>(std::floor(area.y() * ratio)),
                           static_cast<int>(std::ceil(area.width() * ratio)),
                           static_cast<int>(std::ceil(area.height() * ratio)));
        painter.drawImage(QPointF(area.topLeft()), view_, source);
    }
}

} // namespace forms::qt
