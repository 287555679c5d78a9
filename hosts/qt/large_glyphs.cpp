/*
 * Draws glyph runs from images kept per glyph, style, face, colour and subpixel position. Each
 * position is split in two: its fraction finds or fills an image, and its whole pixel places it.
 * Runs with lines bypass the kept images.
 */
#include "hosts/qt/large_glyphs.h"

#include <cmath>

#include <QPainterPath>
#include <QRawFont>

namespace forms::qt {
namespace {

constexpr int fractions = 64; // of a pixel, at which a glyph is filled apart

} // namespace

void LargeGlyphs::draw(QPainter& painter, QPointF origin, const QGlyphRun& run, const TextStyle& style,
                       QColor colour)
{
    // Lines through the text are drawn by Qt with its glyphs.
    if (run.underline() || run.overline() || run.strikeOut()) {
        painter.drawGlyphRun(origin, run);
        return;
    }
    const QRawFont font = run.rawFont();
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        const QPointF at = origin + positions[i];
        // Flooring keeps the fraction non-negative: -0.25 gives pixel -1 and x 48. Rounding may
        // give 64 (from 0.995, say), a full pixel's shift, which still lands right.
        const QPoint whole(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
        const int x = static_cast<int>(std::lround((at.x() - whole.x()) * fractions));
        const int y = static_cast<int>(std::lround((at.y() - whole.y()) * fractions));
        const Key key{style, font.familyName(), font.styleName(), colour.rgba(), indexes[i], x, y};
        auto found = glyphs_.find(key);
        if (found == glyphs_.end()) {
            const QPainterPath path =
                font.pathForGlyph(indexes[i]).translated(x / double(fractions), y / double(fractions));
            const QRect box = path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
            Filled filled{QImage(), box.topLeft()};
            if (!path.isEmpty() && !box.isEmpty()) {
                filled.image = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
                filled.image.fill(Qt::transparent);
                // This painter must end with its block, before the image is moved into the map.
                QPainter fill(&filled.image);
                fill.setRenderHint(QPainter::Antialiasing);
                // Brings the box's corner to the image's (0, 0); drawing adds it back as the
                // offset.
                fill.translate(-box.topLeft());
                fill.fillPath(path, colour);
            }
            // Glyphs without ink are stored too, so their outlines are not fetched again.
            found = glyphs_.emplace(key, std::move(filled)).first;
        }
        if (!found->second.image.isNull())
            painter.drawImage(whole + found->second.offset, found->second.image);
    }
}

} // namespace forms::qt
