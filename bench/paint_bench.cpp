// What one committed change costs in the program: the channel update and the
// repaint of the areas it dirtied (text included) straight into the window's
// pixels, against the repaint of the whole window; and our painter against
// QPainter's raster engine for the same picture, with the circles where
// horote2 has them (fractional pixels) and rounded to whole pixels. Times are
// the CPU of the whole process, so work Qt hands to its threads counts too.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "app/wiring.h"
#include "channels/channel.h"
#include "forms/text_fit.h"
#include "tests/null_host/null_platform.h"
#include "hosts/qt/qt_platform.h"
#include "window/form1.h"

namespace {

// The null platform with Qt's text engine: what the Qt platform paints,
// without a window.
struct QtTextPlatform : forms::NullPlatform {
    using NullPlatform::NullPlatform;
    int measureText(const std::string& text, const forms::TextStyle& style) override
    {
        return qt.measureText(text, style);
    }
    void drawText(const forms::BitmapView& view, const forms::PixelRect& clip, int x, int y, const std::string& text,
                  const forms::TextStyle& style, forms::Colour colour) override
    {
        qt.drawText(view, clip, x, y, text, style, colour);
    }
    forms::qt::QtPlatform qt;
};

// Form1 after Load and its first picture, at a scale.
struct Picture {
    explicit Picture(double ratio) : platform(15 / ratio)
    {
        app::wire(form, session);
        session.start(form);
        platform.present(session);
    }
    QtTextPlatform platform;
    forms::Session session{platform, app::identity().name};
    window::Form1 form;
};

void committedChange(benchmark::State& state)
{
    Picture picture(static_cast<double>(state.range(0)));
    std::int16_t value = 200;
    for (auto _ : state) {
        value = value == 200 ? 201 : 200;
        picture.session.scroll(picture.form.hscrColor(2), forms::ScrollAction::ThumbRelease, value);
        picture.platform.present(picture.session);
    }
}
BENCHMARK(committedChange)->Arg(1)->Arg(2)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void fullRepaint(benchmark::State& state)
{
    Picture picture(static_cast<double>(state.range(0)));
    for (auto _ : state) {
        picture.platform.invalidate(picture.platform.bitmap().rect());
        picture.platform.present(picture.session);
    }
}
BENCHMARK(fullRepaint)->Arg(1)->Arg(2)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The three discs of the start-up picture, merged over black.
const forms::Circle fractionalDiscs[] = {{173.33, 226.67, 120}, {293.33, 226.67, 120}, {233.33, 330.59, 120}};
const forms::Circle wholeDiscs[] = {{173, 227, 120}, {293, 227, 120}, {233, 331, 120}};
const forms::Colour colours[] = {0x0000FF, 0x00FF00, 0xFF0000};

const forms::Circle* discsOf(const benchmark::State& state)
{
    return state.range(0) ? wholeDiscs : fractionalDiscs;
}

void ourPainterDiscs(benchmark::State& state)
{
    const forms::Circle* discs = discsOf(state);
    forms::Bitmap bitmap(518, 545);
    for (auto _ : state) {
        forms::Painter painter(bitmap.view(), bitmap.rect());
        painter.fillRect(bitmap.rect(), 0);
        for (int i = 0; i < 3; ++i)
            painter.fillCircle(discs[i], colours[i], forms::DrawMode::MergePen);
        benchmark::ClobberMemory();
    }
}

void qpainterDiscs(benchmark::State& state)
{
    const forms::Circle* discs = discsOf(state);
    const bool whole = state.range(0) != 0;
    QImage image(518, 545, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::black);
        painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            const auto& disc = discs[i];
            painter.setBrush(
                QColor(forms::redOf(colours[i]), forms::greenOf(colours[i]), forms::blueOf(colours[i])));
            if (whole) {
                const int radius = static_cast<int>(disc.radius);
                painter.drawEllipse(QPoint(static_cast<int>(disc.centreX), static_cast<int>(disc.centreY)),
                                    radius, radius);
            } else {
                painter.drawEllipse(QPointF(disc.centreX, disc.centreY), disc.radius, disc.radius);
            }
        }
        painter.end();
        benchmark::ClobberMemory();
    }
}

// The red label's fit of its 256 captions through Qt's text engine, the
// channel's name said 1, 4 and 16 times over as a longer name would make
// them, in the label's room at scale 1: a fresh engine each time (nothing
// measured kept), the lines it measured in the label.
struct CountedText : forms::TextEngine {
    int measureText(const std::string& text, const forms::TextStyle& style) override
    {
        ++measured;
        return qt->measureText(text, style);
    }
    void drawText(const forms::BitmapView&, const forms::PixelRect&, int, int, const std::string&,
                  const forms::TextStyle&, forms::Colour) override
    {
    }
    std::unique_ptr<forms::qt::QtPlatform> qt;
    int measured = 0;
};

void captionFit(benchmark::State& state)
{
    std::vector<std::string> captions;
    for (std::int16_t value = 0; value <= 255; ++value) {
        std::string caption = channels::channelCaption(1, value);
        const std::string name = caption.substr(0, caption.find('='));
        for (int more = 1; more < state.range(0); ++more)
            caption.insert(0, name);
        captions.push_back(std::move(caption));
    }
    const forms::TextStyle designed = forms::textStyleOf({"ＭＳ Ｐゴシック", 128, 12.75, 700}, 15);
    CountedText text;
    for (auto _ : state) {
        text.qt = std::make_unique<forms::qt::QtPlatform>([](int) {});
        text.measured = 0;
        benchmark::DoNotOptimize(forms::fittedTextStyle(designed, 2600 / 15, captions, text));
    }
    // A label, not a counter, which the CSV output would want of every benchmark.
    state.SetLabel("measured=" + std::to_string(text.measured));
}
BENCHMARK(captionFit)->Arg(1)->Arg(4)->Arg(16)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// Argument 0: the circles at fractional pixels; 1: rounded to whole pixels.
BENCHMARK(ourPainterDiscs)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(qpainterDiscs)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    forms::qt::configureApplication(app::identity());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
