#include "YDVideoEditorCore/drawing/CaptionRasterizer.h"

#include "YDVideoEditorCore/drawing/TextRasterizer.h"

#include "platform/text/EmojiRuns.h"
#include "platform/text/GlyphOutlines.h"
#include "platform/text/SoftShadow.h"
#include "platform/text/TextDevice.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace YDVideoEditorCore::CaptionRasterizer {

namespace {

constexpr double kReferenceWidth = 1000;
constexpr double kUnboundedWidth = 1'000'000;
constexpr QChar kLineSeparator(0x2028);

struct WordRange {
    int start = 0;
    int length = 0;
    int end() const { return start + length; }
};

struct AttributedText {
    QString text;
    std::vector<WordRange> ranges;
    QList<QTextLayout::FormatRange> separators;
};

AttributedText attributedText(const std::vector<CaptionWordSpec>& words, const CaptionDrawing& drawing,
                              const std::set<int>& breaks)
{
    AttributedText result;
    // The separator keeps the base kern and widens as a space: a letter spacing set on a
    // range's format is not applied by the text layout, so the outline ate the space.
    QTextCharFormat separator;
    separator.setFontWordSpacing(TextRasterizer::outlinedSpaceWidening(drawing.strokeWidth));
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) {
            result.separators.append({int(result.text.size()), 1, separator});
            result.text.append(breaks.count(int(i)) ? kLineSeparator : QChar(u' '));
        }
        result.ranges.push_back({int(result.text.size()), int(words[i].text.size())});
        result.text.append(words[i].text);
    }
    return result;
}

QFont baseFont(const CaptionDrawing& drawing)
{
    QFont font = drawing.font;
    font.setLetterSpacing(QFont::AbsoluteSpacing, drawing.kern);
    return font;
}

// Lays `text` out in lines of `width`, each `lineHeight` tall, centred in the width.
std::unique_ptr<QTextLayout> layOut(const AttributedText& text, const CaptionDrawing& drawing, double width)
{
    auto layout =
        std::make_unique<QTextLayout>(text.text, baseFont(drawing), const_cast<QPaintDevice*>(text::layoutDevice()));
    // Separators and emoji never overlap: one is a space or a line separator.
    layout->setFormats(text.separators + text::emojiFormats(text.text));
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    double top = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        // The fixed line height holds the glyphs' descent at its bottom.
        const double baseline = top + drawing.lineHeight - line.descent();
        line.setPosition(QPointF((width - line.naturalTextWidth()) / 2, baseline - line.ascent()));
        top += drawing.lineHeight;
    }
    layout->endLayout();
    return layout;
}

struct WordGlyphs {
    QPainterPath path;
    std::vector<QGlyphRun> runs; // colour-glyph pieces, positions in layout coordinates
    QRectF box;                  // null until a line adds to it
    bool hasBox = false;
};

void unite(QRectF& into, bool& has, const QRectF& rect)
{
    into = has ? into.united(rect) : rect;
    has = true;
}

QPainterPath strokeOf(const QPainterPath& path, double strokeWidth)
{
    QPainterPathStroker stroker;
    stroker.setWidth(2 * strokeWidth);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath outline = stroker.createStroke(path);
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

text::ShadowStyle dropShadow(const CaptionDrawing& drawing)
{
    return {*drawing.shadow, drawing.shadowBlur,
            QPointF(drawing.shadowOffset.width(), -drawing.shadowOffset.height())};
}

// One picture of a word: `withEffects` draws glow and shadow (the main picture), the
// highlight picture has neither.
QImage wordPicture(const WordGlyphs& glyphs, const CaptionDrawing& drawing, const QColor& fill, const QRect& area,
                   QPointF shift, bool withEffects)
{
    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(shift.x() - area.x(), shift.y() - area.y());
    if (withEffects && drawing.glow && drawing.glowRadius > 0) {
        for (int pass = 0; pass < 2; ++pass) {
            text::paintShadow(painter, glyphs.path, {*drawing.glow, drawing.glowRadius, {}}, drawing.glow->alphaF());
            painter.fillPath(glyphs.path, *drawing.glow);
        }
    }
    const bool stroked = drawing.stroke && drawing.strokeWidth > 0;
    if (stroked) {
        const QPainterPath outline = strokeOf(glyphs.path, drawing.strokeWidth);
        if (withEffects && drawing.shadow)
            text::paintShadow(painter, outline, dropShadow(drawing), drawing.stroke->alphaF());
        painter.fillPath(outline, *drawing.stroke);
    }
    if (withEffects && !stroked && drawing.shadow)
        text::paintShadow(painter, glyphs.path, dropShadow(drawing), fill.alphaF());
    painter.fillPath(glyphs.path, fill);
    for (const QGlyphRun& run : glyphs.runs)
        painter.drawGlyphRun(QPointF(0, 0), run);
    painter.end();
    return picture;
}

} // namespace

std::optional<std::set<int>> referenceBreaks(const std::vector<CaptionWordSpec>& words, const CaptionDrawing& drawing,
                                             double maximumWidth, QSizeF padding)
{
    if (words.empty() || !(maximumWidth > 0))
        return std::nullopt;
    const double factor = kReferenceWidth / maximumWidth;
    const CaptionDrawing reference = drawing.scaled(factor);
    const AttributedText text = attributedText(words, reference, {});
    const double width = reference.layoutWidth(kReferenceWidth, std::round(factor * padding.width() * 64) / 64);
    const auto layout = layOut(text, reference, width);
    std::set<int> breaks;
    for (int i = 1; i < layout->lineCount(); ++i) {
        const int first = layout->lineAt(i).textStart();
        bool found = false;
        for (std::size_t w = 0; w < text.ranges.size(); ++w) {
            if (text.ranges[w].start == first || text.ranges[w].start == first + 1) {
                breaks.insert(int(w));
                found = true;
                break;
            }
        }
        if (!found)
            return std::nullopt;
    }
    return breaks;
}

namespace {

// The caption laid out; its pictures drawn only when `drawn` (without, every size, box
// and frame is the same: what places a caption costs no drawing).
std::optional<RasterizedCaption> laidOut(const std::vector<CaptionWordSpec>& words, const CaptionDrawing& drawing,
                                         double maximumWidth, QSizeF padding, bool drawn)
{
    if (words.empty() || !(maximumWidth > 0))
        return std::nullopt;
    const auto breaks = referenceBreaks(words, drawing, maximumWidth, padding);
    const AttributedText text = attributedText(words, drawing, breaks.value_or(std::set<int>{}));
    const double width = breaks ? kUnboundedWidth : drawing.layoutWidth(maximumWidth, padding.width());
    const auto layout = layOut(text, drawing, width);

    std::vector<WordGlyphs> glyphs(words.size());
    std::vector<QRectF> lineRects;
    for (int l = 0; l < layout->lineCount(); ++l) {
        const QTextLine line = layout->lineAt(l);
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        const double baseline = line.y() + line.ascent();
        QRectF lineRect;
        bool hasLine = false;
        for (std::size_t w = 0; w < words.size(); ++w) {
            const WordRange& range = text.ranges[w];
            const int first = std::max(range.start, lineStart);
            const int end = std::min(range.end(), lineEnd);
            if (first >= end)
                continue;
            const double x0 = line.cursorToX(first);
            const double x1 = line.cursorToX(end);
            // Right-to-left runs put the first character's caret on the right.
            const QRectF rect(std::min(x0, x1), baseline - line.ascent(),
                              std::max(std::abs(x1 - x0) - drawing.kern, 0.0), line.ascent() + line.descent());
            unite(glyphs[w].box, glyphs[w].hasBox, rect);
            unite(lineRect, hasLine, rect);
            for (const QGlyphRun& run : line.glyphRuns(first, end - first)) {
                if (run.glyphIndexes().isEmpty() || !run.rawFont().isValid())
                    continue;
                if (text::isColorFont(run.rawFont()))
                    glyphs[w].runs.push_back(run);
                else
                    glyphs[w].path.addPath(text::runOutline(run));
            }
        }
        if (hasLine)
            lineRects.push_back(lineRect);
    }

    QRectF bounds;
    bool hasBounds = false;
    for (WordGlyphs& word : glyphs) {
        word.path.setFillRule(Qt::WindingFill);
        if (word.hasBox)
            unite(bounds, hasBounds, word.box);
        if (!word.path.isEmpty())
            unite(bounds, hasBounds, word.path.boundingRect());
    }
    if (!hasBounds)
        return std::nullopt;

    const double m = drawing.margin();
    const QPointF shift(m + padding.width() - bounds.left(), m + padding.height() - bounds.top());
    RasterizedCaption caption;
    caption.size = QSizeF(std::ceil(2 * (m + padding.width()) + bounds.width()),
                          std::ceil(2 * (m + padding.height()) + bounds.height()));
    const QRect canvas(0, 0, int(caption.size.width()), int(caption.size.height()));

    for (std::size_t w = 0; w < words.size(); ++w) {
        const WordGlyphs& word = glyphs[w];
        CaptionWordImage image;
        const QRectF box = word.hasBox ? word.box : QRectF();
        QRectF wordBounds = box;
        if (!word.path.isEmpty())
            wordBounds = word.hasBox ? box.united(word.path.boundingRect()) : word.path.boundingRect();
        if (word.hasBox)
            image.box = box.translated(shift);
        if ((word.path.isEmpty() && word.runs.empty()) || wordBounds.isEmpty()) {
            caption.words.push_back(image);
            continue;
        }
        const QRectF grown = wordBounds.adjusted(-m, -m, m, m).translated(shift);
        const QRect area =
            QRect(QPoint(int(std::floor(grown.left())), int(std::floor(grown.top()))),
                  QPoint(int(std::ceil(grown.right())) - 1, int(std::ceil(grown.bottom())) - 1))
                .intersected(canvas);
        if (area.width() >= 1 && area.height() >= 1) {
            if (drawn) {
                image.image = wordPicture(word, drawing, words[w].fill, area, shift, true);
                if (words[w].highlight)
                    image.highlight = wordPicture(word, drawing, *words[w].highlight, area, shift, false);
            }
            image.frame = QRectF(area);
        }
        caption.words.push_back(image);
    }

    for (const QRectF& line : lineRects)
        caption.lines.push_back(line.translated(shift));
    if (caption.lines.empty()) {
        caption.textBlock = QRectF(QPointF(0, 0), caption.size);
    } else {
        caption.textBlock = caption.lines.front();
        for (const QRectF& line : caption.lines)
            caption.textBlock = caption.textBlock.united(line);
    }
    return caption;
}

} // namespace

std::optional<RasterizedCaption> rasterize(const std::vector<CaptionWordSpec>& words, const CaptionDrawing& drawing,
                                           double maximumWidth, QSizeF padding)
{
    return laidOut(words, drawing, maximumWidth, padding, true);
}

std::optional<RasterizedCaption> measure(const std::vector<CaptionWordSpec>& words, const CaptionDrawing& drawing,
                                         double maximumWidth, QSizeF padding)
{
    return laidOut(words, drawing, maximumWidth, padding, false);
}

std::optional<QImage> shapeImage(const CaptionShapeKey& key)
{
    QSize size;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (key.rects) {
        if (key.rects->empty() || key.size.width() < 1 || key.size.height() < 1)
            return std::nullopt;
        size = QSize(int(key.size.width()), int(key.size.height()));
        for (const QRectF& rect : *key.rects) {
            if (!(rect.width() > 0) || !(rect.height() > 0))
                continue;
            const double radius = std::min({rect.width() / 2, rect.height() / 2, key.radius});
            path.addRoundedRect(rect, radius, radius);
        }
    } else {
        size = QSize(int(std::ceil(key.size.width())), int(std::ceil(key.size.height())));
        if (size.width() <= 0 || size.height() <= 0)
            return std::nullopt;
        const double radius = std::min({size.width() / 2.0, size.height() / 2.0, key.radius});
        path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    }
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return std::nullopt;
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(path, key.color);
    painter.end();
    return picture;
}

} // namespace YDVideoEditorCore::CaptionRasterizer
