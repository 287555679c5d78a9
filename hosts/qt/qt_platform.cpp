// The Qt platform: a QWidget window that the Session paints into Qt's
// backing store, native scroll bars and a button, text through Qt's text
// engine, and a message box for the error report.
//
// Of the checklist in forms/platform.h it implements:
//  1. Start: run() (run.cpp).
//  2. Pixels out: the form window and its backing store (form_window.cpp).
//  3. Input in: the window's Tab, wheel and activation (form_window.cpp),
//     the controls' keys, focus and lost presses (peers.cpp).
//  4. Text: Qt fonts, measureText and drawText, here.
//  5. The rest: the palette's colours and the error report here, the frame
//     (frame_extents.cpp), announce (form_window.cpp, accessibility.cpp).
//  6. Native controls: QScrollBar and QPushButton (peers.cpp).
// Not 7: the scroll bars are Qt's own, with their own timer.

#include "hosts/qt/qt_platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QTextLayout>

#include "hosts/qt/form_window.h"
#include "hosts/qt/peers.h"
#include "forms/units.h"

namespace forms::qt {
namespace {

// Whether a face of that family is installed, by Qt's own list, which Qt
// reads from fontconfig once (as it would for the first text anyway); asking
// fontconfig about each candidate would read through every font each time.
bool installedFamily(const QString& family)
{
    static const QStringList families = QFontDatabase::families();
    // A family that several foundries make is listed once a foundry, "name [foundry]".
    return std::any_of(families.begin(), families.end(), [&](const QString& name) {
        return QStringView(name).left(name.indexOf(QStringLiteral(" ["))).compare(family, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

void QtPlatform::endProcessNow(int status)
{
#if defined(__SANITIZE_ADDRESS__)
    // The immediate end skips the leak check at exit: run it here.
    __lsan_do_leak_check();
#endif
    std::fflush(nullptr);
    std::_Exit(status);
}

QtPlatform::QtPlatform(ProcessEnd endProcess) : endProcess_(std::move(endProcess)) {}

QtPlatform::~QtPlatform() = default;

void QtPlatform::createWindow(const Form& form, Session& session)
{
    session_ = &session;
    window_ = std::make_unique<FormWindow>(form, session);
}

double QtPlatform::twipsPerPixel() const { return twipsPerControlUnit() / window_->devicePixelRatioF(); }

double QtPlatform::twipsPerControlUnit() const { return units::twipsPerDesignedPixel; }

std::optional<float> QtPlatform::outerWidth() const
{
    const int frame = window_->frameWidth();
    if (frame < 0)
        return std::nullopt;
    return static_cast<float>((window_->width() + frame) * twipsPerControlUnit());
}

void QtPlatform::showWindow() { window_->showFirst(); }

void QtPlatform::invalidate(const PixelRect& area) { window_->updateDevicePixels(area); }

Colour QtPlatform::systemColour(int index) const
{
    // The colours the program uses; the rest fall back to the window's.
    QPalette::ColorRole role = QPalette::Window;
    if (index == systemColourIndex(windowTextColour))
        role = QPalette::WindowText;
    else if (index == systemColourIndex(buttonFaceColour))
        role = QPalette::Button;
    else if (index == systemColourIndex(buttonTextColour))
        role = QPalette::ButtonText;
    const QColor colour = QApplication::palette().color(role);
    return rgb(colour.red(), colour.green(), colour.blue());
}

QFont QtPlatform::font(const TextStyle& style)
{
    auto family = families_.find(style.face);
    if (family == families_.end()) {
        const auto found = resolveFace(style.face, [](const std::string& name) {
            return installedFamily(QString::fromStdString(name));
        });
        family = families_.emplace(style.face, found ? QString::fromStdString(*found) : QString()).first;
    }
    QFont font;
    if (family->second.isEmpty())
        font.setStyleHint(QFont::SansSerif);
    else
        font.setFamily(family->second);
    font.setPixelSize(style.pixelHeight);
    font.setWeight(static_cast<QFont::Weight>(style.weight));
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeout);
    return font;
}

const QList<QGlyphRun>& QtPlatform::laidOut(const std::string& text, const TextStyle& style)
{
    auto found = texts_.find({style, text});
    if (found == texts_.end()) {
        QTextLayout layout(QString::fromStdString(text), qtFont(style));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QList<QGlyphRun> runs = layout.glyphRuns();
        for (QGlyphRun& run : runs) {
            QList<QPointF> positions = run.positions();
            for (QPointF& position : positions)
                position.setX(std::round(position.x()));
            run.setPositions(positions);
        }
        found = texts_.emplace(std::make_pair(style, text), std::move(runs)).first;
    }
    return found->second;
}

const QFont& QtPlatform::qtFont(const TextStyle& style)
{
    auto found = fonts_.find(style);
    if (found == fonts_.end())
        found = fonts_.emplace(style, font(style)).first;
    return found->second;
}

int QtPlatform::measureText(const std::string& text, const TextStyle& style)
{
    // A label measures every caption it may show once, then each again only
    // when it is drawn: keep the widths, not layouts.
    auto found = widths_.find({style, text});
    if (found == widths_.end()) {
        const double width = QFontMetricsF(qtFont(style)).horizontalAdvance(QString::fromStdString(text));
        found = widths_.emplace(std::make_pair(style, text), static_cast<int>(std::ceil(width))).first;
    }
    return found->second;
}

void QtPlatform::drawText(const BitmapView& view, const PixelRect& clip, int x, int y, const std::string& text,
                          const TextStyle& style, Colour colour)
{
    const QList<QGlyphRun>& runs = laidOut(text, style);
    // A painter on the clipped part of the view only.
    QImage part(reinterpret_cast<uchar*>(view.at(clip.left, clip.top)), clip.width(), clip.height(),
                static_cast<qsizetype>(view.stride * 4), QImage::Format_RGB32);
    QPainter painter(&part);
    painter.setFont(qtFont(style));
    painter.setPen(QColor(redOf(colour), greenOf(colour), blueOf(colour)));
    for (const QGlyphRun& run : runs)
        painter.drawGlyphRun(QPointF(x - clip.left, y - clip.top), run);
}

std::unique_ptr<NativeControl> QtPlatform::createScrollBar(ScrollBar& control)
{
    return std::make_unique<ScrollBarPeer>(window_.get(), control, *session_);
}

std::unique_ptr<NativeControl> QtPlatform::createButton(Button& control)
{
    return std::make_unique<ButtonPeer>(window_.get(), control, *session_, *this);
}

void QtPlatform::announce(const Control& control, Property property) { window_->announce(control, property); }

void QtPlatform::showErrorReport(const std::string& title, const std::string& text)
{
    loadQtTexts();
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.exec();
}

} // namespace forms::qt
