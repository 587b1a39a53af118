#include "YDVideoEditor/timeline/CutMarkerView.h"

#include "YDVideoEditor/timeline/TimelineDrawnNode.h"

#include <QPainter>

namespace YDVideoEditor {

namespace {
constexpr double noOverlap = 0.0005;
} // namespace

CutMarkerView::CutMarkerView(YDVideoEditModel::EditCut cut, EditorTheme theme)
    : cut_(std::move(cut))
    , theme_(std::move(theme))
{
}

void CutMarkerView::setUp()
{
    if (body_)
        return;
    body_ = add<TimelineDrawnNode>([this](QPainter& painter, const QRectF& box) {
        if (!icon_.isNull())
            painter.drawImage(box.adjusted(3, 3, -3, -3), ui::tintedMask(icon_, iconTint_));
    });
    body_->setCornerRadius(theme_.appearance.radii.laneItem);
    icon_ = theme_.image(EditorIcon::audio, 8, QStringLiteral("waveform"), ui::SymbolWeight::black, 2);
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTrait::button);
    setAccessibilityHint(QStringLiteral("Opens overlap settings"));
}

void CutMarkerView::configure(int index, bool selected, double overlap)
{
    const bool overlaps = overlap > noOverlap;
    const Shown shown{index, selected, overlaps, overlap};
    if (shown_ == shown)
        return;
    shown_ = shown;
    const auto& colors = theme_.colors();
    ui::Color fill = colors.background;
    ui::Color edge = colors.textPrimary.withAlphaComponent(0.75);
    ui::Color tint = colors.textPrimary.withAlphaComponent(0.75);
    if (selected) {
        fill = colors.handle;
        edge = colors.handle;
        tint = colors.onHandle;
    } else if (overlaps) {
        fill = colors.audioItem;
        edge = colors.handle;
        tint = colors.textPrimary;
    }
    body_->setBackgroundColor(fill);
    body_->setBorder({edge, 1.5, {}});
    iconTint_ = tint.qColor();
    body_->setNeedsDisplay();
    setAccessibilityLabel(QStringLiteral("Cut %1").arg(index + 1));
    setAccessibilityValue(overlaps ? QStringLiteral("Audio overlaps ") + QString::asprintf("%.1f", overlap) +
                                         QStringLiteral(" seconds")
                                   : QStringLiteral("No audio overlap"));
    auto traits = accessibilityTraits();
    traits.setFlag(ui::AccessibilityTrait::selected, selected);
    setAccessibilityTraits(traits);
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
}

ui::Node* CutMarkersView::hitTest(const QPointF& point)
{
    if (isHidden() || !isUserInteractionEnabled())
        return nullptr;
    for (auto it = children().rbegin(); it != children().rend(); ++it) {
        if (Node* hit = (*it)->hitTest(mapTo(it->get(), point)))
            return hit;
    }
    return nullptr;
}

} // namespace YDVideoEditor
