#include "YDVideoEditorCore/drawing/TextRasterizer.h"

#include "platform/text/EmojiRuns.h"
#include "platform/text/GlyphOutlines.h"
#include "platform/text/SoftShadow.h"
#include "platform/text/TextDevice.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QTextLayout>

#include <cmath>

namespace YDVideoEditorCore::TextRasterizer {

namespace {

text::ShadowStyle shadowStyle(const TextAppearance& appearance)
{
    // The appearance's offset is y-up; pictures here are y-down.
    return {*appearance.shadow, appearance.shadowBlur,
            QPointF(appearance.shadowOffset.width(), -appearance.shadowOffset.height())};
}

} // namespace

QFont systemFont(FontDesign design, double size, QFont::Weight weight)
{
    QFont font(design == FontDesign::serif ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(size > 0 ? size : 1);
    font.setWeight(weight);
    return font;
}

Layout layout(const QString& text, const TextAppearance& appearance, double maximumWidth)
{
    Layout result;
    QFont font = appearance.font;
    if (appearance.strokeWidth > 0)
        font.setWordSpacing(outlinedSpaceWidening(appearance.strokeWidth));
    const double a = appearance.strokeWidth + appearance.boxPadding.width() + appearance.shadowBlur;
    const double b = appearance.strokeWidth + appearance.boxPadding.height() + appearance.shadowBlur;
    result.inset = QSizeF(std::ceil(a + 2), std::ceil(b + 2));
    const double available = std::max(maximumWidth - 2 * a, text::pixelSize(appearance.font));

    // Typed line breaks end lines, as paragraph breaks do in the design's text system.
    QString content = text;
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    content.replace(QLatin1Char('\n'), QChar::LineSeparator);
    content.replace(QLatin1Char('\r'), QChar::LineSeparator);
    QTextLayout textLayout(content, font, const_cast<QPaintDevice*>(text::layoutDevice()));
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    textLayout.setTextOption(option);
    textLayout.setFormats(text::emojiFormats(content));
    textLayout.setCacheEnabled(true);
    textLayout.beginLayout();
    std::vector<QTextLine> lines;
    double y = 0;
    double widest = 0;
    for (QTextLine line = textLayout.createLine(); line.isValid(); line = textLayout.createLine()) {
        line.setLineWidth(available);
        if (!lines.empty())
            y += appearance.lineSpacing;
        line.setPosition(QPointF(0, y));
        y += line.ascent() + line.descent();
        widest = std::max(widest, line.naturalTextWidth());
        lines.push_back(line);
    }
    textLayout.endLayout();
    const double W = std::ceil(widest);
    const double H = std::ceil(y);

    const QPointF inset(result.inset.width(), result.inset.height());
    for (QTextLine& line : lines) {
        const double x = (W - line.naturalTextWidth()) / 2;
        line.setPosition(QPointF(x, line.y()));
        // A line of nothing but white space has no width of its own (and so no box).
        const bool blank = content.mid(line.textStart(), line.textLength()).trimmed().isEmpty();
        result.lineRects.emplace_back(inset.x() + x, inset.y() + line.y(), blank ? 0.0 : line.naturalTextWidth(),
                                      line.ascent() + line.descent());
        for (const QGlyphRun& run : line.glyphRuns()) {
            if (run.glyphIndexes().isEmpty() || !run.rawFont().isValid())
                continue;
            // Colour glyphs have no outlines; asking a colour face for them also spoils
            // its later drawing, so such runs are drawn whole as the font draws them.
            if (text::isColorFont(run.rawFont())) {
                result.fallbackRuns.push_back({run, inset});
                continue;
            }
            const QPainterPath outline = text::runOutline(run, inset);
            if (!outline.isEmpty())
                result.glyphs.push_back(outline);
        }
    }
    result.size = QSizeF(2 * result.inset.width() + W, 2 * result.inset.height() + H);
    return result;
}

std::optional<QImage> draw(const Layout& layout, const TextAppearance& appearance)
{
    const QSize size(int(std::ceil(layout.size.width())), int(std::ceil(layout.size.height())));
    if (size.isEmpty())
        return std::nullopt;
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return std::nullopt;
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);

    if (appearance.box) {
        QPainterPath boxes;
        boxes.setFillRule(Qt::WindingFill);
        for (const QRectF& line : layout.lineRects) {
            if (!(line.width() > 0))
                continue;
            const QRectF grown = line.adjusted(-appearance.boxPadding.width(), -appearance.boxPadding.height(),
                                               appearance.boxPadding.width(), appearance.boxPadding.height());
            const double radius = std::min(grown.height() / 2, appearance.boxCornerRadius);
            QPainterPath rounded;
            rounded.addRoundedRect(grown, radius, radius);
            boxes.addPath(rounded);
        }
        painter.fillPath(boxes, *appearance.box);
    }

    QPainterPath glyphs;
    glyphs.setFillRule(Qt::WindingFill);
    for (const QPainterPath& glyph : layout.glyphs)
        glyphs.addPath(glyph);

    if (appearance.stroke && appearance.strokeWidth > 0) {
        QPainterPathStroker stroker;
        stroker.setWidth(2 * appearance.strokeWidth);
        stroker.setJoinStyle(Qt::RoundJoin);
        stroker.setCapStyle(Qt::RoundCap);
        QPainterPath outline = stroker.createStroke(glyphs);
        outline.setFillRule(Qt::WindingFill);
        if (appearance.shadow)
            text::paintShadow(painter, outline, shadowStyle(appearance), appearance.stroke->alphaF());
        painter.fillPath(outline, *appearance.stroke);
    }
    if (!appearance.stroke && appearance.shadow)
        text::paintShadow(painter, glyphs, shadowStyle(appearance), appearance.fill.alphaF());
    painter.fillPath(glyphs, appearance.fill);

    for (const FallbackRun& run : layout.fallbackRuns)
        painter.drawGlyphRun(run.origin, run.run);
    painter.end();
    return picture;
}

RasterizedText rasterize(const QString& text, const TextAppearance& appearance, double maximumWidth)
{
    if (text.isEmpty() || !(maximumWidth > 0))
        return {};
    const Layout laidOut = layout(text, appearance, maximumWidth);
    if (!(laidOut.size.width() >= 1) || !(laidOut.size.height() >= 1))
        return {};
    auto image = draw(laidOut, appearance);
    if (!image)
        return {};
    return {std::move(image), laidOut.size};
}

} // namespace YDVideoEditorCore::TextRasterizer
