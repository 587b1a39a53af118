#pragma once
// The values of caption rasterizing: one word to draw, how glyphs are drawn, the
// complete input of one caption picture (also its cache key), the drawn result, and the
// key of one rounded-box picture. Keys compare and hash member by member, so equal
// looks at equal sizes give equal keys and the layer builder reuses their pictures.
// Coordinates of results are points of the caption picture, top-left origin.

#include "edit-model/YDVideoEditModel/CaptionLook.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace YDVideoEditorCore {

struct CaptionWordSpec {
    QString text;
    QColor fill;
    std::optional<QColor> highlight; // the active-word colour: a second picture in it
    bool operator==(const CaptionWordSpec&) const = default;
};

struct CaptionDrawing {
    QFont font;
    double kern = 0; // after every character
    double lineHeight = 0;
    std::optional<QColor> stroke;
    double strokeWidth = 0; // the outline reaches this far outside the glyph edge
    std::optional<QColor> shadow;
    double shadowBlur = 0;
    QSizeF shadowOffset{0, 0}; // y upwards: a positive height moves the shadow up
    std::optional<QColor> glow;
    double glowRadius = 0;

    // Every length (and the font size) times `factor`, rounded to 1/64 point.
    CaptionDrawing scaled(double factor) const;
    // The room needed outside the glyph outlines, whole points.
    double margin() const;
    // The width left for text in a picture at most `maximumWidth` wide.
    double layoutWidth(double maximumWidth, double paddingWidth) const;
    // The drawing of a caption look at font size `size`.
    static CaptionDrawing forLook(const YDVideoEditModel::CaptionLook& look, double size);

    bool operator==(const CaptionDrawing&) const = default;
};

struct CaptionRasterKey {
    std::vector<CaptionWordSpec> words;
    CaptionDrawing drawing;
    double maximumWidth = 0; // padding and margins included
    QSizeF padding{0, 0};    // between the text and the picture's edge, each side
    bool operator==(const CaptionRasterKey&) const = default;
};

struct CaptionWordImage {
    QRectF box; // typographic box; empty when the word has none
    std::optional<QImage> image;
    QRectF frame; // where image and highlight sit; zero when nothing is drawn
    std::optional<QImage> highlight;
};

struct RasterizedCaption {
    QSizeF size{0, 0};
    std::vector<QRectF> lines;
    QRectF textBlock;
    std::vector<CaptionWordImage> words; // one per input word
};

struct CaptionShapeKey {
    std::optional<std::vector<QRectF>> rects; // none: one box filling `size`
    QSizeF size{0, 0};
    double radius = 0;
    QColor color;
    bool operator==(const CaptionShapeKey&) const = default;
};

struct CaptionRasterKeyHash {
    std::size_t operator()(const CaptionRasterKey& key) const;
};
struct CaptionShapeKeyHash {
    std::size_t operator()(const CaptionShapeKey& key) const;
};

} // namespace YDVideoEditorCore
