/*
 * Shows one row in a grouped card cell and keeps its accessibility state in step with it.
 * configure() makes the content on the first call and then overwrites what the previous row left
 * behind. Until then the cell measures 0 high, has no leading frame and ignores popLeading().
 */
#include "PelloraUI/lists/PelloraListCell.h"

#include "platform/runtime/ThreadSafety.h"
#include "platform/ui/parts/StackView.h"

namespace PelloraUI {

PelloraListCell::PelloraListCell(QWidget* parent) : PelloraGroupCell(parent) {}

void PelloraListCell::configure(const PelloraRow& row, PelloraGroupPosition position, const ComponentTheme& theme)
{
    runtime::assertMainThread("PelloraListCell::configure");
    if (!content_) {
        content_ = new PelloraRowContentView(theme);
        install(theme, content_);
    }
    content_->apply(row);
    setPosition(position);
    card()->setNeedsLayout();
    // The line belongs to the lower of two neighbours: a group of three shows two, on the middle
    // and last rows.
    hairline()->setVisible(position == PelloraGroupPosition::middle || position == PelloraGroupPosition::last);

    // A trailing control has to be reachable by itself, which it would not be inside a single
    // element.
    element_ = !row.trailing.isInteractiveControl();
    setAccessibilityLabel(row.title);
    setAccessibilityValue(row.accessibilityValue());
    // An absent hint is written as an empty one, so that the previous row's hint does not stay.
    setAccessibilityHint(row.accessibilityHint.value_or(QString()));
    setAccessibilityCustomActions(row.customActions().value_or(std::vector<ui::AccessibilityCustomAction>{}));
    traits_ = ui::AccessibilityTrait::button;
    if (row.trailing.kind == PelloraRow::Trailing::Kind::selection && row.trailing.isOn)
        traits_ |= ui::AccessibilityTrait::selected;
    content_->setAlpha(row.isDimmed ? metrics_.dimmedAlpha : 1.0);
    if (row.isDimmed)
        traits_ |= ui::AccessibilityTrait::notEnabled;
    updateGeometry();
}

std::optional<QRectF> PelloraListCell::leadingFrame() const
{
    if (!content_)
        return std::nullopt;
    QWidget* leading = content_->visibleLeadingView();
    if (!leading)
        return std::nullopt;
    return QRectF(QPointF(leading->mapTo(this, QPoint(0, 0))), QSizeF(leading->size()));
}

void PelloraListCell::popLeading()
{
    if (ui::isReduceMotionEnabled() || !content_)
        return;
    QWidget* leading = content_->visibleLeadingView();
    if (!leading)
        return;
    // The animation scales only popping_, so a view left in mid-pop would stay enlarged.
    if (popping_ && popping_ != leading)
        ui::setTransformScale(popping_, 1.0);
    popping_ = leading;
    // Starts at the enlarged scale and springs back to 1.0; popping_ is set first because the
    // value's callback scales that view.
    pop_.start(metrics_.popScale, 1.0,
               ui::Animation::spring(metrics_.popDuration, metrics_.popDamping, 0, QStringLiteral("list.popLeading")));
}

QSizeF PelloraListCell::sizeThatFits(const QSizeF& size) const
{
    if (!content_)
        return QSizeF(size.width(), 0);
    return content_->sizeThatFits(size);
}

} // namespace PelloraUI
