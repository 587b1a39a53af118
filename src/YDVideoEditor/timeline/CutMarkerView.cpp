/*
 * Draws a small square marker for a cut between clips and gives a row of such markers its hit
 * testing. setUp builds the drawn body and must run before configure, which uses that body.
 * configure turns index, selection and overlap into colours and spoken text, then asks for a
 * repaint; drawBody later reads those stored colours. Finished pictures go through a shelf handed
 * in from outside, so markers with equal looks can share one.
 */
#include "YDVideoEditor/timeline/CutMarkerView.h"

#include "YDVideoEditor/timeline/PictureLayers.h"
#include "YDVideoEditor/timeline/TimelineDrawnNode.h"
#include "platform/ui/Geometry.h"

#include <QDataStream>
#include <QPainter>
#include <algorithm>

namespace YDVideoEditor {

namespace {
// An overlap must exceed this to count: 0.0004 is still announced as no overlap, so rounding
// residue does not recolour a marker.
constexpr double noOverlap = 0.0005;
constexpr double edgeWidth = 1.5;
} // namespace

CutMarkerView::CutMarkerView(YDVideoEditModel::EditCut cut, EditorTheme theme,
                             std::shared_ptr<ui::DevicePictureShelf> pictures)
    : cut_(std::move(cut))
    , theme_(std::move(theme))
    , pictures_(std::move(pictures))
{
}

void CutMarkerView::setUp()
{
    // A repeated call must not add a second body.
    if (body_)
        return;
    body_ = add<TimelineDrawnNode>([this](QPainter& painter, const QRectF& box) { drawBody(painter, box); });
    body_->setCornerRadius(theme_.appearance.radii.laneItem);
    icon_ = theme_.image(EditorIcon::audio, 8, QStringLiteral("waveform"), ui::SymbolWeight::black, 2);
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTrait::button);
    setAccessibilityHint(QStringLiteral("Opens overlap settings"));
}

void CutMarkerView::configure(int index, bool selected, double overlap)
{
    const bool overlaps = overlap > noOverlap;
    // The raw overlap is compared, so going from 1.21 to 1.22 still passes this check though both
    // are spoken as 1.2.
    const Shown shown{index, selected, overlaps, overlap};
    if (shown_ == shown)
        return;
    shown_ = shown;
    const auto& colors = theme_.colors();
    ui::Color fill = colors.background;
    ui::Color edge = colors.textPrimary.withAlphaComponent(0.75);
    ui::Color tint = colors.textPrimary.withAlphaComponent(0.75);
    // Selection wins over overlap for the colours, while the spoken value below still reports the
    // overlap.
    if (selected) {
        fill = colors.handle;
        edge = colors.handle;
        tint = colors.onHandle;
    } else if (overlaps) {
        fill = colors.audioItem;
        edge = colors.handle;
        tint = colors.textPrimary;
    }
    fill_ = fill;
    edge_ = edge;
    // The tinted icon is dropped only when its colour really changes, as tinting is repeated on
    // the next draw that needs it.
    if (const QColor tinted = tint.qColor(); tinted != iconTint_) {
        iconTint_ = tinted;
        tintedIcon_ = QImage();
    }
    body_->setNeedsDisplay();
    setAccessibilityLabel(QStringLiteral("Cut %1").arg(index + 1));
    setAccessibilityValue(overlaps ? QStringLiteral("Audio overlaps ") + QString::asprintf("%.1f", overlap) +
                                         QStringLiteral(" seconds")
                                   : QStringLiteral("No audio overlap"));
    // Starts from the current traits so that the button trait from setUp survives.
    auto traits = accessibilityTraits();
    traits.setFlag(ui::AccessibilityTrait::selected, selected);
    setAccessibilityTraits(traits);
}

void CutMarkerView::drawBody(QPainter& painter, const QRectF& box)
{
    // A marker sits on every cut: a fresh antialiased edge per marker and paint is split
    // across Qt's thread pool, so the filled, outlined square is kept as a picture, one
    // the markers share: after a cut each later marker stands where an earlier one stood.
    const ui::TraitCollection traits = body_->traitCollection();
    const QColor fill = fill_.qColor(traits);
    const QColor edge = edge_.qColor(traits);
    // The key has to name every varying input of the drawing below; one left out could bring up a
    // picture with the wrong look.
    QByteArray key;
    QDataStream what(&key, QIODevice::WriteOnly);
    const double radius = body_->cornerRadius();
    what << fill << edge << iconTint_ << box << radius << icon_.cacheKey();
    pictures_->paint(painter, box, key, [&](QPainter& into) {
        into.fillPath(ui::roundedRect(box, radius), fill);
        if (!icon_.isNull()) {
            // Tinted once a colour: every later marker drawn again at a new place reuses it.
            if (tintedIcon_.isNull())
                tintedIcon_ = ui::tintedMask(icon_, iconTint_);
            into.drawImage(box.adjusted(3, 3, -3, -3), tintedIcon_);
        }
        // A stroke straddles its path, so the path moves in by 0.75 to keep the 1.5 wide line
        // inside the box. The radius shrinks equally, stopping at 0.
        const double half = edgeWidth / 2;
        const QPainterPath outline = ui::roundedRect(box.adjusted(half, half, -half, -half), std::max(0.0, radius - half));
        const auto stroke = [&](QPainter& on, const QColor& colour) {
            on.setPen(QPen(colour, edgeWidth));
            on.setBrush(Qt::NoBrush);
            on.drawPath(outline);
        };
        if (&into == &painter) {
            stroke(into, edge);
            return;
        }
        // The edge's colour is translucent: stroked opaque and faded to its alpha.
        PictureLayers layers(into);
        QColor opaque = edge;
        opaque.setAlpha(255);
        layers.draw(box, [&](QPainter& layer) { stroke(layer, opaque); }, edge.alpha());
    });
}

bool CutMarkerView::accessibilityActivate()
{
    if (!onActivateCut)
        return false;
    onActivateCut();
    return true;
}

CutMarkersView::CutMarkersView()
{
    setIsAccessibilityElement(false);
    setDrawsOnlyChildren(true);
}

ui::Node* CutMarkersView::hitTest(const QPointF& point)
{
    if (isHidden() || !isUserInteractionEnabled())
        return nullptr;
    // Later children are drawn on top, so they are asked first. A miss returns null, never this
    // container.
    for (auto it = children().rbegin(); it != children().rend(); ++it) {
        if (Node* hit = (*it)->hitTest(mapTo(it->get(), point)))
            return hit;
    }
    return nullptr;
}

} // namespace YDVideoEditor
