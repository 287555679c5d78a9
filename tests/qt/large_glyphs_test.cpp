// Text beyond the sizes whose glyphs Qt keeps: drawn from images kept by the Qt host, as Qt fills them.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include "hosts/qt/large_glyphs.h"
#include "hosts/qt/qt_platform.h"

namespace {

constexpr QRgb paper = 0xffffffe0;

QList<QGlyphRun> runsOf(const QString& text, int pixelHeight)
{
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(pixelHeight);
    font.setWeight(QFont::Bold);
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

QImage blank()
{
    QImage image(1200, 120, QImage::Format_RGB32);
    image.fill(paper);
    return image;
}

// Pixels that differ by more than a step of antialiasing, and pixels changed at all.
int differing(const QImage& a, const QImage& b, int by = 8)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            count += std::abs(qRed(p) - qRed(q)) > by || std::abs(qGreen(p) - qGreen(q)) > by ||
                     std::abs(qBlue(p) - qBlue(q)) > by;
        }
    return count;
}

// Captions at four times the designed size, drawn from kept images: as Qt
// fills the same glyphs from their outlines, at every draw, in each colour.
TEST(LargeGlyphs, DrawAsQtFillsTheOutlinesAgainAndInEachColour)
{
    const QList<QGlyphRun> runs = runsOf(QStringLiteral("赤(Red)= 254[FE]"), 68);
    forms::qt::LargeGlyphs glyphs;
    const forms::TextStyle style{"IPAPGothic", 128, 68, 700};
    const QImage empty = blank();
    for (const QColor colour : {QColor(255, 0, 0), QColor(0, 160, 0), QColor(255, 0, 0)}) {
        QImage qts = blank(), kept = blank();
        QPainter byQt(&qts), byImages(&kept);
        byQt.setPen(colour);
        for (const QGlyphRun& run : runs) {
            byQt.drawGlyphRun(QPointF(10.25, 20.5), run);
            glyphs.draw(byImages, QPointF(10.25, 20.5), run, style, colour);
        }
        const int ink = differing(qts, empty);
        EXPECT_GT(ink, 5000) << "Qt's own";
        EXPECT_LT(differing(kept, qts), ink / 100) << colour.name().toStdString();
    }
}

// Through the platform, text has its ink at every size, those Qt keeps
// the glyphs of and those it does not.
TEST(LargeGlyphs, ThePlatformDrawsTextOfEverySize)
{
    forms::qt::QtPlatform platform{[](int) {}};
    for (const int pixelHeight : {17, 68, 136}) {
        QImage image = blank();
        const forms::BitmapView view{reinterpret_cast<std::uint32_t*>(image.bits()),
                                     image.bytesPerLine() / 4,
                                     {0, 0, image.width(), image.height()}};
        const forms::TextStyle style{"IPAPGothic", 128, pixelHeight, 700};
        platform.drawText(view, view.rect, 4, 0, "赤(Red)= 254[FE]", style, forms::rgb(255, 0, 0));
        EXPECT_GT(differing(image, blank()), pixelHeight * pixelHeight / 2) << pixelHeight << " pixels high";
    }
}

} // namespace
