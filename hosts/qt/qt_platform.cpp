// The Qt platform, on Qt's GUI layer alone: a QWindow into whose backing
// store the Session paints everything, the scroll bars and the button
// included, text through Qt's text engine, and a small window of its own for
// the error report.
//
// Of the checklist in forms/platform.h it implements:
//  1. Start: run() (run.cpp).
//  2. Pixels out: the form window and its backing store, painted and put on
//     the screen at once (form_window.cpp).
//  3. Input in: the window's keys, Tab, wheel, activation and lost presses
//     (form_window.cpp).
//  4. Text: Qt fonts, measureText and drawText, here.
//  5. The rest: the palette's colours and the error report here
//     (error_report.cpp), the frame (frame_extents.cpp), announce
//     (form_window.cpp, accessibility.cpp).
//  7. Painted controls: the pointer anywhere in the window (form_window.cpp)
//     and Qt's timer, here; the Session paints the controls.
// Not 6: there are no native controls.

#include "hosts/qt/qt_platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTextLayout>

#include "forms/units.h"
#include "hosts/qt/error_report.h"
#include "hosts/qt/form_window.h"

namespace forms::qt {
namespace {

// The installed families by Qt's own list, which Qt reads from fontconfig
// once (as it would for the first text anyway); asking fontconfig about each
// candidate would read through every font each time.
const QStringList& installedFamilies()
{
    static const QStringList families = QFontDatabase::families();
    return families;
}

// Whether a face of that family is installed.
bool installedFamily(const QString& family)
{
    const QStringList& families = installedFamilies();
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

QtPlatform::QtPlatform(ProcessEnd endProcess) : endProcess_(std::move(endProcess))
{
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { session_->timerElapsed(); });
}

QtPlatform::~QtPlatform() = default;

void QtPlatform::createWindow(const Form& form, Session& session)
{
    session_ = &session;
    window_ = std::make_unique<FormWindow>(form, session);
}

double QtPlatform::twipsPerPixel() const { return twipsPerControlUnit() / window_->devicePixelRatio(); }

double QtPlatform::twipsPerControlUnit() const { return units::twipsPerDesignedPixel; }

std::optional<float> QtPlatform::outerWidth() const
{
    const int frame = window_->frameWidth();
    if (frame < 0)
        return std::nullopt;
    return static_cast<float>((window_->width() + frame) * twipsPerControlUnit());
}

void QtPlatform::showWindow() { window_->showFirst(); }

void QtPlatform::invalidate(const PixelRect& area) { window_->paintDevicePixels(area); }

Colour QtPlatform::systemColour(int index) const
{
    // The colours the program uses, from the desktop's palette; the rest
    // fall back to the window's.
    static constexpr std::pair<Colour, QPalette::ColorRole> roles[] = {
        {windowTextColour, QPalette::WindowText},     {buttonFaceColour, QPalette::Button},
        {buttonTextColour, QPalette::ButtonText},     {buttonHighlightColour, QPalette::Light},
        {lightEdgeColour, QPalette::Midlight},        {buttonShadowColour, QPalette::Dark},
        {darkShadowColour, QPalette::Shadow},         {highlightColour, QPalette::Highlight},
    };
    QPalette::ColorRole role = QPalette::Window;
    for (const auto& [colour, paletteRole] : roles)
        if (index == systemColourIndex(colour))
            role = paletteRole;
    const QColor colour = QGuiApplication::palette().color(role);
    return rgb(colour.red(), colour.green(), colour.blue());
}

QFont QtPlatform::font(const TextStyle& style)
{
    auto family = families_.find(style.face);
    if (family == families_.end()) {
        // A platform that lists no fonts at all (the minimal one) says
        // nothing of which are installed: its own font stands in, and the
        // program claims no face is missing.
        const auto found = installedFamilies().isEmpty()
                               ? std::nullopt
                               : resolveFace(style.face, [](const std::string& name) {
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
    // Outlines as designed, not hinted: the autohinter the Japanese faces
    // need cost every glyph's first load about 50,000 instructions, most of
    // the start-up's text.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QtPlatform::Line& QtPlatform::laidOut(const std::string& text, const TextStyle& style)
{
    auto found = texts_.find({style, text});
    if (found == texts_.end()) {
        // An empty line has no width and nothing to draw; its layout would
        // take its height from a font of its own size.
        std::unique_ptr<QTextLayout> layout;
        int width = 0;
        if (!text.empty()) {
            // The style's font gives the layout the lines through the text.
            layout = std::make_unique<QTextLayout>(QString::fromStdString(text), qtFont(style));
            layout->setRawFont(face(style));
            layout->beginLayout();
            const QTextLine line = layout->createLine();
            layout->endLayout();
            width = static_cast<int>(std::ceil(line.horizontalAdvance()));
        }
        found = texts_.emplace(std::make_pair(style, text), Line{std::move(layout), {}, width}).first;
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

const QRawFont& QtPlatform::face(const TextStyle& style)
{
    TextStyle glyphs = style;
    glyphs.underline = glyphs.strikeout = false;
    auto found = faces_.find(glyphs);
    if (found == faces_.end()) {
        TextStyle sizeless = glyphs;
        sizeless.pixelHeight = 0;
        auto prepared = preparedFaces_.find(sizeless);
        if (prepared == preparedFaces_.end())
            prepared = preparedFaces_.emplace(sizeless, QRawFont::fromFont(qtFont(glyphs))).first;
        QRawFont face = prepared->second;
        face.setPixelSize(style.pixelHeight);
        found = faces_.emplace(glyphs, face).first;
    }
    return found->second;
}

// The line measured is laid out once for drawing it as well: a caption is
// shaped once, not once for its width and again for its glyphs.
int QtPlatform::measureText(const std::string& text, const TextStyle& style) { return laidOut(text, style).width; }

void QtPlatform::drawText(const BitmapView& view, const PixelRect& clip, int x, int y, const std::string& text,
                          const TextStyle& style, Colour colour)
{
    Line& line = laidOut(text, style);
    if (line.layout) {
        line.runs = line.layout->glyphRuns();
        line.layout.reset();
        for (QGlyphRun& run : line.runs) {
            QList<QPointF> positions = run.positions();
            for (QPointF& position : positions)
                position.setX(std::round(position.x()));
            run.setPositions(positions);
        }
    }
    // A painter on the clipped part of the view only; the glyph runs carry
    // their face and size, so the painter needs no font.
    QImage part(reinterpret_cast<uchar*>(view.at(clip.left, clip.top)), clip.width(), clip.height(),
                static_cast<qsizetype>(view.stride * 4), QImage::Format_RGB32);
    QPainter painter(&part);
    const QColor pen(redOf(colour), greenOf(colour), blueOf(colour));
    painter.setPen(pen);
    const QPointF origin(x - clip.left, y - clip.top);
    for (const QGlyphRun& run : line.runs)
        if (LargeGlyphs::beyondQtsCache(style.pixelHeight))
            largeGlyphs_.draw(painter, origin, run, style, pen);
        else
            painter.drawGlyphRun(origin, run);
}

void QtPlatform::controlChanged(const WindowedControl& control)
{
    if (const auto* scrollBar = dynamic_cast<const ScrollBar*>(&control))
        window_->announceValue(*scrollBar);
}

void QtPlatform::controlFocused(const WindowedControl& control) { window_->announceFocus(control); }

void QtPlatform::announce(const Control& control, Property property) { window_->announce(control, property); }

void QtPlatform::showErrorReport(const std::string& title, const std::string& text)
{
    ErrorReport report(QString::fromStdString(title), QString::fromStdString(text), *this);
    report.exec();
}

} // namespace forms::qt
