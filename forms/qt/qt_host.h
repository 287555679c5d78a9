#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include <QFont>
#include <QStaticText>

#include "forms/host.h"

namespace forms::qt {

class FormWindow;

// Hosts one form on Qt Widgets: a top-level window that paints the form's
// bitmap, native scroll bars and a button for the windowed controls, label
// text through Qt's text engine, and a message box for run-time errors.
class QtHost : public Host, public FormPeer {
public:
    // Ends the process with a status; the default ends it at once, without
    // unwinding or handling any further event.
    using ProcessEnd = std::function<void(int status)>;
    static void endProcessNow(int status);

    explicit QtHost(ProcessEnd endProcess = endProcessNow);
    ~QtHost() override;

    // Builds the window for form, raises Load and shows the window; returns
    // false when Load failed (the error has been reported).
    bool start(Form& form);
    FormWindow* window() const { return window_.get(); }
    bool ended() const { return ended_; }

    // Runs the handler of one user notification, then presents what changed.
    void deliverNotification(const std::function<void()>& handler);

    Colour systemColour(int index) const override;
    void drawCaption(Bitmap& bitmap, const PixelRect& box, const PixelRect& clip, const Label& label,
                     Colour textColour, double twipsPerPixel) override;
    void reportError(const RuntimeError& error) override;
    void endProgram() override;
    std::optional<float> outerWidth() const override;

    // A form font at a pixel size, with the Japanese gothic faces that stand
    // in for the requested one.
    static QFont qtFont(const Font& font, int pixelSize);

private:
    const QFont& cachedFont(const Font& font, int pixelSize);

    // A caption laid out once, until its text or size changes.
    struct LaidOutCaption {
        std::string text;
        int pixelSize = 0;
        QStaticText layout;
    };

    ProcessEnd endProcess_;
    std::unique_ptr<FormWindow> window_;
    bool ended_ = false;
    std::map<std::tuple<std::string, int, int, int>, QFont> fonts_;
    std::map<const Label*, LaidOutCaption> captions_;
};

// Application-wide settings of the host: the program's name, the Fusion
// style, the Japanese locale and Qt's Japanese texts where installed.
void configureApplication();

// Twips in one device-independent pixel.
constexpr double twipsPerLogicalPixel = 15;

} // namespace forms::qt
