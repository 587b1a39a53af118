/*
 * Draws a column of icons, one centred on each band of rows, that follows the vertical scroll.
 * setBands does the work on each call: it sizes a clipping container, matches a growing list of
 * glyph nodes to the bands by index, and renders an icon only when its slot needs a different one,
 * so scrolling merely moves the nodes.
 */
#include "YDVideoEditor/timeline/TimelineGutterView.h"

#include <QPainter>

namespace YDVideoEditor {

namespace {
constexpr double glyphSide = 16;
} // namespace

class TimelineGutterView::Glyph : public ui::Node {
public:
    Glyph()
    {
        setUserInteractionEnabled(false);
        setIsAccessibilityElement(false);
    }
    QImage picture;

protected:
    void draw(QPainter& painter) override
    {
        if (picture.isNull())
            return;
        // Uses the size in points, so a high-density image isn't drawn too large.
        const QSizeF size = picture.deviceIndependentSize();
        const QRectF box = bounds();
        painter.drawImage(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size), picture);
    }
};

TimelineGutterView::TimelineGutterView(EditorTheme theme)
    : theme_(std::move(theme))
{
    setIsAccessibilityElement(false);
}

void TimelineGutterView::setUp()
{
    if (rows_)
        return;
    rows_ = add<ui::Node>();
    rows_->setBackgroundColor(theme_.colors().surface);
    rows_->setClipsToBounds(true);
    rows_->setUserInteractionEnabled(false);
    rows_->setIsAccessibilityElement(false);
}

void TimelineGutterView::setBands(const std::vector<Band>& bands, double offsetY, double top)
{
    setUp();
    const double width = frame().width();
    rows_->setFrame(QRectF(0, top, width, std::max(frame().height() - top, 0.0)));
    const std::vector<Band> previous = std::exchange(bands_, bands);
    // Glyph nodes are never removed; spare ones are hidden below and reused when bands return.
    while (glyphs_.size() < bands_.size())
        glyphs_.push_back(rows_->add<Glyph>());
    for (std::size_t i = 0; i < glyphs_.size(); ++i) {
        auto* glyph = static_cast<Glyph*>(glyphs_[i]);
        if (i >= bands_.size()) {
            glyph->setHidden(true);
            continue;
        }
        const Band& band = bands_[i];
        glyph->setHidden(false);
        // A slot beyond the previous bands may still hold an older icon, so it is rendered again.
        if (i >= previous.size() || previous[i].icon != band.icon || glyph->picture.isNull()) {
            glyph->picture = ui::tintedMask(theme_.image(band.icon, glyphSide, ui::SymbolWeight::regular, 2),
                                            theme_.colors().textTertiary.qColor());
            glyph->setNeedsDisplay();
            ++imagesSet_;
        }
        // The container already starts at top, so top is subtracted. A band from 100 to 150 with
        // offset 30 and top 20 puts the glyph at 117 - 30 - 20 = 67.
        glyph->setFrame(QRectF((width - glyphSide) / 2, (band.top + band.bottom - glyphSide) / 2 - offsetY - top,
                               glyphSide, glyphSide));
    }
}

} // namespace YDVideoEditor
