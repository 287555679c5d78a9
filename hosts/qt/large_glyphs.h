#pragma once

#include <map>
#include <tuple>

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QString>

#include "forms/text_engine.h"

namespace forms::qt {

// Glyphs larger than Qt keeps: Qt fills a glyph over 64 pixels high from its
// outline at every draw, which at four times the designed size is every
// caption's at every click. Here each is filled once, in its colour at its
// fraction of a pixel, and kept as an image that every later draw copies.
class LargeGlyphs {
  public:
    static bool beyondQtsCache(int pixelHeight) { return pixelHeight > 64; }

    void draw(QPainter& painter, QPointF origin, const QGlyphRun& run, const TextStyle& style, QColor colour);

  private:
    struct Filled {
        QImage image; // nothing for a glyph without ink (a space)
        QPoint offset;
    };
    // The style, the face the run took (a fallback's for a character the
    // style's face lacks), the colour, the glyph and its 64ths of a pixel.
    using Key = std::tuple<TextStyle, QString, QString, QRgb, quint32, int, int>;
    std::map<Key, Filled> glyphs_;
};

} // namespace forms::qt
