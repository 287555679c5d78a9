#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRawFont>
#include <QTextLayout>
#include <QTimer>

#include "forms/platform.h"
#include "forms/session.h"
#include "hosts/qt/large_glyphs.h"

namespace forms::qt {

class FormWindow;

// Hosts a form on Qt's GUI layer alone: a top-level window into whose
// backing store the Session paints everything, the scroll bars and the
// button included (the toolkit's own, driven by the pointer and Qt's timer),
// text through Qt's text engine and a small window of its own for the error
// report.
class QtPlatform : public Platform, private PaintedControls {
public:
    // Ends the process with a status; the default ends it at once, without
    // unwinding or handling any further event.
    using ProcessEnd = std::function<void(int status)>;
    static void endProcessNow(int status);

    explicit QtPlatform(ProcessEnd endProcess = endProcessNow);
    ~QtPlatform() override;

    FormWindow* window() const { return window_.get(); }

    // The Qt font for a text style: the requested face, or the first
    // installed one of those that stand in for it, resolved once.
    QFont font(const TextStyle& style);

    void createWindow(const Form& form, Session& session) override;
    double twipsPerPixel() const override;
    double twipsPerControlUnit() const override;
    std::optional<float> outerWidth() const override;
    void showWindow() override;
    void invalidate(const PixelRect& area) override;
    PaintedControls* paintedControls() override { return this; }
    ControlsShownBy controlsShownBy() const override { return ControlsShownBy::Session; }
    void startTimer(int milliseconds) override { timer_.start(milliseconds); }
    void cancelTimer() override { timer_.stop(); }
    void controlChanged(const WindowedControl& control) override;
    void controlFocused(const WindowedControl& control) override;
    Colour systemColour(int index) const override;
    int measureText(const std::string& text, const TextStyle& style) override;
    void drawText(const BitmapView& view, const PixelRect& clip, int x, int y, const std::string& text,
                  const TextStyle& style, Colour colour) override;
    void announce(const Control& control, Property property) override;
    void showErrorReport(const std::string& title, const std::string& text) override;
    void endProcess(int status) override { endProcess_(status); }

private:
    const QFont& qtFont(const TextStyle& style);
    // The face a style's glyphs come from. Qt prepares each font it loads
    // through fontconfig, about 2 M instructions a font; a face and weight
    // is prepared once, at the first size asked of it, and its other sizes
    // are made from that one with the same settings, as Qt makes them.
    const QRawFont& face(const TextStyle& style);
    // A line of text shaped once, for its width and for drawing it. Its
    // glyphs are taken from the layout at its first drawing (the fit
    // measures many lines never drawn), each at a whole pixel: at
    // fractional ones, captions repeating as a slider moves put their
    // glyphs at offsets not drawn before, each rasterised anew.
    struct Line {
        std::unique_ptr<QTextLayout> layout; // until the glyphs are taken
        QList<QGlyphRun> runs;
        int width;
    };
    Line& laidOut(const std::string& text, const TextStyle& style);

    ProcessEnd endProcess_;
    Session* session_ = nullptr;
    std::unique_ptr<FormWindow> window_;
    QTimer timer_; // the Session's one-shot timer
    std::map<std::string, QString> families_;
    std::map<TextStyle, QFont> fonts_;
    std::map<TextStyle, QRawFont> preparedFaces_; // by style without size and lines
    std::map<TextStyle, QRawFont> faces_;         // by style without lines
    std::map<std::pair<TextStyle, std::string>, Line> texts_;
    LargeGlyphs largeGlyphs_;
};

// Application-wide settings: the program's name, desktop file and locale,
// and the accessibility of the form's window.
void configureApplication(const ProgramIdentity& identity);

} // namespace forms::qt
