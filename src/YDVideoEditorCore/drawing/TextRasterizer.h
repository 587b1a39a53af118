#pragma once
// Text overlays as pictures: centred, word-wrapped lines with an optional rounded box
// behind each line, an optional outline, an optional drop shadow and a fill. Glyphs
// become outlines, so the outline and the box follow the real glyph shapes; runs of
// colour glyphs (emoji) are drawn as the font draws them, without outline or shadow.
//
// One point of the font size is one pixel of the picture: a caller that wants a sharper
// picture scales the font, every length of the appearance and the maximum width alike.
// Stateless; any thread (fonts need the QGuiApplication to exist).
//
//     TextAppearance look{.font = TextRasterizer::systemFont(FontDesign::standard, 60, QFont::Bold),
//                         .fill = Qt::white};
//     const auto [picture, size] = TextRasterizer::rasterize("Hello", look, 900);

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace YDVideoEditorCore {

// The system font's designs.
enum class FontDesign { standard, rounded, serif };

struct TextAppearance {
    QFont font;
    QColor fill = Qt::white;
    std::optional<QColor> stroke;
    double strokeWidth = 0; // outside the glyph edge; also widens word gaps
    std::optional<QColor> box;
    QSizeF boxPadding{0, 0};
    double boxCornerRadius = 0; // at most half the box height
    std::optional<QColor> shadow;
    double shadowBlur = 0;
    QSizeF shadowOffset{0, 0}; // y upwards, as drawing libraries give shadow offsets
    double lineSpacing = 0;
};

struct RasterizedText {
    std::optional<QImage> image;
    QSizeF size{0, 0}; // zero without an image
};

namespace TextRasterizer {

struct FallbackRun {
    QGlyphRun run;
    QPointF origin;
};

struct Layout {
    QSizeF size{0, 0};
    QSizeF inset{0, 0};
    std::vector<QPainterPath> glyphs; // picture coordinates, top-left origin
    std::vector<FallbackRun> fallbackRuns;
    std::vector<QRectF> lineRects; // without trailing white space
};

RasterizedText rasterize(const QString& text, const TextAppearance& appearance, double maximumWidth);
Layout layout(const QString& text, const TextAppearance& appearance, double maximumWidth);
std::optional<QImage> draw(const Layout& layout, const TextAppearance& appearance);

// What a space between words gains under an outline reaching `strokeWidth` outside the
// glyphs, so the outline does not close the gap between words.
inline double outlinedSpaceWidening(double strokeWidth) { return strokeWidth > 0 ? 1.2 * strokeWidth : 0; }

// The system font (DejaVu here) of `size` and `weight` in `design`; the plain face when
// the design has none (there is no rounded DejaVu).
QFont systemFont(FontDesign design, double size, QFont::Weight weight);

} // namespace TextRasterizer

// The caption and text font tables' name for the same operation.
inline QFont designedSystemFont(FontDesign design, double size, QFont::Weight weight)
{
    return TextRasterizer::systemFont(design, size, weight);
}

} // namespace YDVideoEditorCore
