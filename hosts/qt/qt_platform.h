#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <QFont>
#include <QGlyphRun>
#include <QList>

#include "forms/platform.h"
#include "forms/session.h"

namespace forms::qt {

class FormWindow;

// Hosts a form on Qt Widgets: a top-level window that the Session paints
// straight into Qt's backing store, native scroll bars and a button, text
// through Qt's text engine and a message box for the error report.
class QtPlatform : public Platform, private NativeControls {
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
    Colour systemColour(int index) const override;
    int measureText(const std::string& text, const TextStyle& style) override;
    void drawText(const BitmapView& view, const PixelRect& clip, int x, int y, const std::string& text,
                  const TextStyle& style, Colour colour) override;
    NativeControls* nativeControls() override { return this; }
    std::unique_ptr<NativeControl> createScrollBar(ScrollBar& control) override;
    std::unique_ptr<NativeControl> createButton(Button& control) override;
    void announce(const Control& control, Property property) override;
    void showErrorReport(const std::string& title, const std::string& text) override;
    void endProcess(int status) override { endProcess_(status); }

private:
    const QFont& qtFont(const TextStyle& style);
    // A line of text laid out once, captions repeating as a slider moves,
    // each glyph at a whole pixel: at fractional ones, a new caption put
    // its glyphs at offsets not drawn before, each rasterised anew.
    const QList<QGlyphRun>& laidOut(const std::string& text, const TextStyle& style);

    ProcessEnd endProcess_;
    Session* session_ = nullptr;
    std::unique_ptr<FormWindow> window_;
    std::map<std::string, QString> families_;
    std::map<TextStyle, QFont> fonts_;
    std::map<std::pair<TextStyle, std::string>, QList<QGlyphRun>> texts_;
    std::map<std::pair<TextStyle, std::string>, int> widths_;
};

// Application-wide settings: the program's name, desktop file and locale,
// and the Fusion style.
void configureApplication(const ProgramIdentity& identity);

// Qt's own Japanese texts, where installed: loaded when something of Qt's is
// first about to show them (a scroll bar's menu, the error report's button),
// so that a start that shows none does not pay for them.
void loadQtTexts();

} // namespace forms::qt
