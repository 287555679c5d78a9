// Text at a size made from a face the Qt host prepared at another size: the
// same pixels as a font Qt prepares for that size itself.
#include <gtest/gtest.h>

#include <cmath>

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include "hosts/qt/qt_platform.h"

namespace {

constexpr QRgb paper = 0xffffffe0;

QImage blank()
{
    QImage image(480, 120, QImage::Format_RGB32);
    image.fill(paper);
    return image;
}

// The text as Qt draws it in a font of its own, at whole-pixel glyph positions.
QImage byQt(QFont font, const QString& text, QPoint origin, QColor colour)
{
    // A strategy that changes no pixel of a scalable face but keeps this font
    // from sharing the engine the platform made.
    font.setStyleStrategy(QFont::PreferMatch);
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QImage image = blank();
    QPainter painter(&image);
    painter.setPen(colour);
    for (QGlyphRun run : layout.glyphRuns()) {
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions)
            position.setX(std::round(position.x()));
        run.setPositions(positions);
        painter.drawGlyphRun(origin, run);
    }
    return image;
}

struct Sizes {
    int prepared;
    int drawn;
    int weight;
    const char* text;
};

// The window's styles at scales 1 and 2 (the title regular, the captions and
// the button bold, the bold ones made from one another).
TEST(TextFaces, SizesMadeFromOnePreparedFaceDrawAsFontsPreparedApartAtScaleOneAndScaleTwo)
{
    const Sizes cases[] = {
        {17, 16, 700, "終 了"},          {16, 17, 700, "赤(Red)= 255[FF]"}, {34, 32, 700, "終 了"},
        {32, 34, 700, "緑(Green)= 9[09]"}, {27, 54, 400, "ホロテ ２（加色混合）"}, {54, 27, 400, "ホロテ ２（加色混合）"},
    };
    const QColor colour(0, 0, 255);
    for (const Sizes& sizes : cases) {
        forms::qt::QtPlatform platform{[](int) {}};
        QImage image = blank();
        const forms::BitmapView view{reinterpret_cast<std::uint32_t*>(image.bits()), image.bytesPerLine() / 4,
                                     {0, 0, image.width(), image.height()}};
        const forms::TextStyle first{"ＭＳ Ｐゴシック", 128, sizes.prepared, sizes.weight};
        platform.drawText(view, view.rect, 4, 10, sizes.text, first, forms::rgb(0, 0, 255));
        image.fill(paper);
        forms::TextStyle drawn = first;
        drawn.pixelHeight = sizes.drawn;
        platform.drawText(view, view.rect, 4, 10, sizes.text, drawn, forms::rgb(0, 0, 255));

        const QImage expected = byQt(platform.font(drawn), QString::fromUtf8(sizes.text), {4, 10}, colour);
        EXPECT_NE(expected, blank()) << sizes.drawn;
        EXPECT_EQ(image, expected) << sizes.drawn << " pixels from " << sizes.prepared;
    }
}

} // namespace
