#pragma once
// What the files that define EditorPreviewView share: the nodes it draws its marks, pills
// and badges with, and a clamp. Included only by those files.

#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "platform/ui/Geometry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace YDVideoEditor {

namespace {

inline double clampTo(double value, double low, double high) { return std::max(low, std::min(value, high)); }

// The ring a node's border paints inside its bounds: a box with a clear middle casts
// its shadow from the border alone, not from the area it encloses.
inline QPainterPath borderRing(const QRectF& bounds, double radius, double width)
{
    QPainterPath ring = ui::roundedRect(bounds, radius);
    ring.addPath(ui::roundedRect(bounds.adjusted(width, width, -width, -width), std::max(0.0, radius - width)));
    ring.setFillRule(Qt::OddEvenFill);
    return ring;
}

} // namespace

// A one-line or wrapped text on a rounded background (pills, hud, labels).
class EditorPreviewView::TextNode : public ui::Node {
public:
    QString text;
    QFont font;
    QColor color = Qt::white;
    int maximumLines = 1;
    // Cast by the glyphs themselves (the node's background, if any, casts none).
    std::optional<ui::Shadow> textShadow;

    QSizeF intrinsicSize() const
    {
        // Asked at every layout of the selection (a key typed in a caption lays it out),
        // mostly for the same text.
        if (intrinsic_ && intrinsic_->text == text && intrinsic_->font == font)
            return intrinsic_->size;
        const QFontMetricsF metrics(font);
        const QSizeF size(std::ceil(metrics.horizontalAdvance(text)), std::ceil(metrics.height()));
        intrinsic_ = Measured{text, font, size};
        return size;
    }
    double fittingHeight(double width) const
    {
        const QFontMetricsF metrics(font);
        const QRectF r = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignHCenter, text);
        return std::min(std::ceil(r.height()), std::ceil(metrics.lineSpacing() * maximumLines));
    }

protected:
    void draw(QPainter& painter) override
    {
        if (textShadow && !text.isEmpty())
            ui::paintShadow(painter, glyphOutline(), *textShadow);
        painter.setFont(font);
        painter.setPen(color);
        const int flags = Qt::AlignCenter | (maximumLines > 1 ? Qt::TextWordWrap : 0);
        painter.drawText(bounds(), flags, text);
    }

private:
    struct Measured {
        QString text;
        QFont font;
        QSizeF size;
    };
    mutable std::optional<Measured> intrinsic_;
    // The glyphs' outline where drawText puts them: lines wrapped at the width, each
    // centred, the block centred vertically. Kept until the text or size changes.
    const QPainterPath& glyphOutline()
    {
        const QSizeF size = bounds().size();
        if (outlineText_ == text && outlineSize_ == size && outlineFont_ == font)
            return outline_;
        outlineText_ = text;
        outlineSize_ = size;
        outlineFont_ = font;
        QTextLayout layout(text, font);
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(maximumLines > 1 ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        double height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(size.width());
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        const double top = (size.height() - height) / 2;
        outline_ = QPainterPath();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const double x = (size.width() - line.naturalTextWidth()) / 2;
            outline_.addText(x, top + line.y() + line.ascent(), font, text.mid(line.textStart(), line.textLength()));
        }
        return outline_;
    }

    QString outlineText_;
    QSizeF outlineSize_;
    QFont outlineFont_;
    QPainterPath outline_;
};

// The dotted path through an item's keyframe positions with a diamond on each but one.
class EditorPreviewView::MotionPathNode : public ui::Node {
public:
    std::vector<QPointF> points;
    std::optional<int> skipped;
    QColor line, fill, stroke;
    std::optional<ui::Shadow> lineShadow;

protected:
    void draw(QPainter& painter) override
    {
        const QRectF b = bounds();
        std::vector<QPointF> at;
        for (const QPointF& p : points)
            at.emplace_back(p.x() * b.width(), p.y() * b.height());
        painter.setRenderHint(QPainter::Antialiasing);
        if (at.size() >= 2) {
            QPen pen(line, 1.5, Qt::CustomDashLine, Qt::RoundCap, Qt::RoundJoin);
            pen.setDashPattern({1 / 1.5, 5 / 1.5});
            if (lineShadow) {
                // The dots cast it, not the line they sit on.
                QPainterPath polyline(at.front());
                for (std::size_t i = 1; i < at.size(); ++i)
                    polyline.lineTo(at[i]);
                QPainterPathStroker stroker(pen);
                ui::paintShadow(painter, stroker.createStroke(polyline), *lineShadow);
            }
            painter.setPen(pen);
            painter.drawPolyline(at.data(), int(at.size()));
        }
        const double r = 5 * std::sqrt(2.0);
        painter.setPen(QPen(stroke, 1.5));
        painter.setBrush(fill);
        for (std::size_t i = 0; i < at.size(); ++i) {
            if (skipped && *skipped == int(i))
                continue;
            const QPointF c = at[i];
            const QPointF diamond[4] = {{c.x(), c.y() - r}, {c.x() + r, c.y()}, {c.x(), c.y() + r}, {c.x() - r, c.y()}};
            painter.drawPolygon(diamond, 4);
        }
    }
};

// A template image tinted and fitted into the node.
class EditorPreviewView::IconNode : public ui::Node {
public:
    QImage image;
    QColor tint;

protected:
    void draw(QPainter& painter) override
    {
        if (image.isNull())
            return;
        QImage tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter p(&tinted);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(tinted.rect(), tint);
        p.end();
        const QSizeF size = QSizeF(image.size()).scaled(bounds().size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(bounds().center() - QPointF(size.width(), size.height()) / 2, size), tinted);
    }
};

// The shadow a clear box's border casts, framed `margin` beyond the box on every side.
// It is one small rendered ring stretched nine ways (corners kept, edges stretched), so a
// box that changes size on every step of a pinch costs no new blur; a box too small to
// slice casts its ring's shadow directly.
class EditorPreviewView::BorderShadowNode : public ui::Node {
public:
    static constexpr double margin = 8;
    ui::Shadow shadow;
    double radius = 0;
    double borderWidth = 1.5;

protected:
    void draw(QPainter& painter) override
    {
        const QRectF b = bounds();
        // Slices are cut at whole pixels, far enough in that the middle holds no shadow.
        const double corner = std::ceil(margin + std::max(radius, 8.0) + 2);
        if (b.width() < 2 * corner + 1 || b.height() < 2 * corner + 1) {
            ui::paintShadow(painter, borderRing(b.adjusted(margin, margin, -margin, -margin), radius, borderWidth),
                            shadow);
            return;
        }
        const double side = 2 * corner + 1;
        if (slices_.isNull() || slicedRadius_ != radius || slicedShadow_ != shadow) {
            slices_ = QImage(int(side), int(side), QImage::Format_ARGB32_Premultiplied);
            slices_.fill(Qt::transparent);
            QPainter p(&slices_);
            ui::paintShadow(p, borderRing(QRectF(margin, margin, side - 2 * margin, side - 2 * margin), radius,
                                          borderWidth),
                            shadow);
            slicedRadius_ = radius;
            slicedShadow_ = shadow;
        }
        const double to[2][4] = {{0, corner, b.width() - corner, b.width()},
                                 {0, corner, b.height() - corner, b.height()}};
        const double from[4] = {0, corner, corner + 1, side};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                if (row == 1 && column == 1)
                    continue; // the clear middle
                painter.drawImage(QRectF(to[0][column], to[1][row], to[0][column + 1] - to[0][column],
                                         to[1][row + 1] - to[1][row]),
                                  slices_,
                                  QRectF(from[column], from[row], from[column + 1] - from[column],
                                         from[row + 1] - from[row]));
            }
        }
    }

private:
    QImage slices_;
    double slicedRadius_ = -1;
    ui::Shadow slicedShadow_;
};

// The picture area: the player's frame, then the overlays; the marks are its children.
class EditorPreviewView::CanvasNode : public ui::Node {
public:
    explicit CanvasNode(EditorPreviewView* owner) : owner_(owner) {}

protected:
    void draw(QPainter& painter) override { owner_->paintCanvas(painter); }

private:
    EditorPreviewView* owner_;
};

} // namespace YDVideoEditor
