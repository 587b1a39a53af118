/*
 * Builds and paints the tile for one piece of left-out footage from two stacked children: a faint
 * filmstrip below and a drawn overlay above it. Construction only stores values; setUp creates the
 * children, and make inserts the piece before running it. The overlay keeps no copy of the reason
 * or the size but reads both from the piece at each paint. Border and accessibility traits follow
 * isSelected whenever applySelection runs.
 */
#include "YDVideoEditor/timeline/CutPieceView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace YDVideoEditor {

namespace {
constexpr double pieceCornerRadius = 7;
// The filmstrip and the overlay reach past any piece the timeline lays out; the piece
// clips them to its rounded tile (nodes have no layout pass of their own).
const QRectF unbounded(0, 0, 1e6, 1e3);
const std::vector<double> dashPattern{3, 3};
} // namespace

// The hatching and the reason pill, above the filmstrip; it reads the reason the
// timeline set on its piece at every paint.
class CutPieceView::Overlay : public ui::Node {
public:
    Overlay(const CutPieceView& piece, EditorTheme theme) : piece_(piece), theme_(std::move(theme))
    {
        setUserInteractionEnabled(false);
        setIsAccessibilityElement(false);
    }

    // Measuring and painting both take this font, so the pill fits its text.
    QFont font() const { return theme_.uiFont(10, QFont::DemiBold); }
    QSizeF labelSize() const
    {
        const QFontMetricsF metrics(font());
        return QSizeF(metrics.horizontalAdvance(piece_.reason), metrics.height());
    }

protected:
    void draw(QPainter& painter) override
    {
        // The overlay spans far beyond the piece, which clips it: draw to the piece's size.
        const QRectF box(QPointF(0, 0), piece_.bounds().size());
        const auto& colors = theme_.colors();
        // Resolved for the piece's own appearance, as its border is.
        const ui::TraitCollection traits = traitCollection();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(hatchPath(box.width(), box.height()).translated(box.topLeft()),
                         colors.textPrimary.withAlphaComponent(0.09).qColor(traits));
        if (!piece_.showsReason())
            return;
        const QSizeF label = labelSize();
        // Adds 5 pt at each side and 2 pt above and below: a 40 × 12 label gives a 50 × 16 pill,
        // and the inset text box below is 40 × 12 again.
        const QRectF pill(box.center().x() - (label.width() + 10) / 2, box.center().y() - (label.height() + 4) / 2,
                          label.width() + 10, label.height() + 4);
        const double radius = theme_.appearance.radii.small;
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.background.withAlphaComponent(0.72).qColor(traits));
        painter.drawRoundedRect(pill, radius, radius);
        painter.setFont(font());
        painter.setPen(colors.textPrimary.withAlphaComponent(0.8).qColor(traits));
        painter.drawText(pill.adjusted(5, 2, -5, -2), Qt::AlignCenter, piece_.reason);
    }

private:
    const CutPieceView& piece_;
    EditorTheme theme_;
};

CutPieceView::CutPieceView(QUuid lineID, EditorTheme theme) : lineID_(lineID), theme_(std::move(theme)) {}

CutPieceView* CutPieceView::make(ui::Node& content, const QUuid& lineID, EditorTheme theme)
{
    auto* piece =
        static_cast<CutPieceView*>(content.insertChild(std::make_unique<CutPieceView>(lineID, std::move(theme)), 0));
    piece->setUp();
    return piece;
}

// Run once per piece: another call would add a second filmstrip and overlay.
void CutPieceView::setUp()
{
    setBackgroundColor(ui::Color::clear());
    setCornerRadius(pieceCornerRadius);
    setClipsToBounds(true);
    filmstrip_ = add<ui::Node>();
    filmstrip_->setAlpha(0.32);
    filmstrip_->setUserInteractionEnabled(false);
    filmstrip_->setFrame(unbounded);
    // Added after the filmstrip so it lies above it, and to the piece rather than the filmstrip so
    // the 0.32 alpha doesn't fade the pill.
    overlay_ = add<Overlay>(*this, theme_);
    overlay_->setFrame(unbounded);
    setIsAccessibilityElement(true);
    setAccessibilityHint(QStringLiteral("Opens why it was cut"));
    applySelection();
}

QString CutPieceView::accessibilityIdentifier() const
{
    return QStringLiteral("timeline.cut.") + lineID_.toString(QUuid::WithoutBraces).toLower();
}

bool CutPieceView::showsReason() const
{
    // The pill is 10 pt wider than its label, so 18 leaves 4 pt free on either side: a 60 pt label
    // needs a 78 pt tile. Before setUp there is no overlay and the answer is false.
    return overlay_ && bounds().width() >= overlay_->labelSize().width() + 18;
}

void CutPieceView::applySelection()
{
    const auto& colors = theme_.colors();
    // Starts again from the plain button trait, so deselecting drops the selected one.
    ui::AccessibilityTraits traits = ui::AccessibilityTrait::button;
    if (isSelected) {
        setBorder(ui::NodeBorder{colors.accent, 2, {}});
        traits |= ui::AccessibilityTrait::selected;
    } else {
        setBorder(ui::NodeBorder{colors.textPrimary.withAlphaComponent(0.35), 1, dashPattern});
    }
    setAccessibilityTraits(traits);
    setNeedsDisplay();
}

bool CutPieceView::accessibilityActivate()
{
    if (CutPieceHost::onActivate)
        CutPieceHost::onActivate();
    return true;
}

QPainterPath CutPieceView::hatchPath(double width, double height)
{
    QPainterPath path;
    if (width + height <= 0)
        return path;
    // Lengths along the top edge: a 45° stripe cut horizontally is √2 times as wide as it is
    // thick, so 3 pt becomes about 4.24 and the 8 pt spacing about 11.31.
    const double thick = 3 * std::sqrt(2.0);
    const double step = 8 * std::sqrt(2.0);
    // Each stripe ends `height` further left than it starts, so starts must run past the right
    // edge to cover the bottom right corner. At 100 × 50 the last starts near 147 and meets the
    // bottom near 97. Stripes overhang the rectangle, and the piece's clipping trims them.
    for (double f = 0; f < width + height; f += step) {
        path.moveTo(f, 0);
        path.lineTo(f + thick, 0);
        path.lineTo(f + thick - height, height);
        path.lineTo(f - height, height);
        path.closeSubpath();
    }
    return path;
}

} // namespace YDVideoEditor
