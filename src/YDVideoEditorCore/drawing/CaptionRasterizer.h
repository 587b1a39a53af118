#pragma once
// Caption lines as pictures: one picture per word, cut to the word's own bounds, plus
// the geometry of the whole caption (picture size, the rectangle of each laid-out line
// and the block they form), so that words can be shown, hidden, recoloured and scaled
// over time without drawing text again. Also the plain rounded boxes captions use.
//
// Line breaks are chosen once at a fixed reference width and then forced, so a caption
// breaks before the same words whether it is drawn small for the preview or large for
// an export. Glyphs become outlines for stroke, shadow and glow; colour glyphs (emoji)
// are drawn as glyph runs.
//
// Stateless and pure; any thread (fonts need the QGuiApplication). Callers cache the
// results by `CaptionRasterKey` and `CaptionShapeKey` (OverlayLayerBuilder).
//
//     const auto caption = CaptionRasterizer::rasterize(words, drawing, 940, QSizeF(10, 3));

#include "YDVideoEditorCore/drawing/CaptionRasterTypes.h"

#include <optional>
#include <set>

namespace YDVideoEditorCore::CaptionRasterizer {

std::optional<RasterizedCaption> rasterize(const std::vector<CaptionWordSpec>& words, const CaptionDrawing& drawing,
                                           double maximumWidth, QSizeF padding);
// The caption `rasterize` draws, without its pictures: the same size, lines, text block,
// word boxes and frames, at the cost of laying the words out.
std::optional<RasterizedCaption> measure(const std::vector<CaptionWordSpec>& words, const CaptionDrawing& drawing,
                                         double maximumWidth, QSizeF padding);
std::optional<QImage> shapeImage(const CaptionShapeKey& key);

// The indices of the words that begin a line when the caption is laid out at the
// reference width; none when a line begins inside a word.
std::optional<std::set<int>> referenceBreaks(const std::vector<CaptionWordSpec>& words, const CaptionDrawing& drawing,
                                             double maximumWidth, QSizeF padding);

} // namespace YDVideoEditorCore::CaptionRasterizer
