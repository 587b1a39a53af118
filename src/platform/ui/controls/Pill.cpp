/*
 * Sizes a rounded view to its single content view plus insets. Changing the insets or the content
 * only requests layout; layoutSubviews() then places the content and, for a capsule, takes the
 * radius from the current height.
 */
#include "platform/ui/controls/Pill.h"

#include <algorithm>
#include <cmath>

namespace ui {

Pill::Pill(PillStyle style, QWidget* parent) : View(parent), style_(style)
{
    if (!style_.capsule)
        setCornerRadius(style_.cornerRadius);
    if (style_.continuousCorners)
        setContinuousCorners(true);
}

void Pill::setInsets(const EdgeInsets& insets)
{
    style_.insets = insets;
    setNeedsLayout();
}

void Pill::setContent(View* content)
{
    content_ = content;
    if (content_)
        content_->setParent(this);
    setNeedsLayout();
}

QSizeF Pill::contentSize(double width) const
{
    return content_ ? content_->sizeThatFits(QSizeF(width, -1)) : QSizeF();
}

QSizeF Pill::sizeThatFits(const QSizeF& size) const
{
    const EdgeInsets& insets = style_.insets;
    const double inner = size.width() - insets.left - insets.right;
    // Offered 100 with insets of 9 on each side, a wrapping style measures the content at 82; with
    // no room left, or a style that does not wrap, it passes -1.
    const QSizeF content = contentSize(style_.fitsOfferedWidth && inner > 0 ? inner : -1);
    return QSizeF(std::ceil(content.width()) + insets.left + insets.right,
                  std::ceil(content.height()) + insets.top + insets.bottom);
}

void Pill::layoutSubviews()
{
    if (style_.capsule)
        setCornerRadius(std::min(height() / 2.0, style_.mostRadius));
    if (content_)
        setFrame(content_, style_.insets.inset(bounds()));
}

} // namespace ui
