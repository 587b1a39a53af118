/*
 * Shows one wrapping text as either a header or a notice, the kind being fixed at construction. A
 * new text or side inset asks for layout again, since both can change how the text wraps.
 */
#include "YDScripts/saved/SavedScriptsLabelCell.h"

#include <algorithm>
#include <cmath>

namespace YDScripts {

SavedScriptsLabelCell::SavedScriptsLabelCell(const ScriptsStyle& style, Kind kind) : kind_(kind), label_(new ui::Label)
{
    label_->setFont(style.fonts.footnote);
    label_->setTextColor(kind == Kind::header ? style.colors.secondaryText : style.colors.problem);
    label_->setNumberOfLines(0);
    label_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::footnote);
    if (kind == Kind::notice)
        label_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    ui::addSubview(this, label_);
    setUserInteractionEnabled(false);
    if (kind == Kind::header)
        setAccessibilityTraits(ui::AccessibilityTrait::header);
}

void SavedScriptsLabelCell::setText(const QString& text)
{
    label_->setText(text);
    setNeedsLayout();
}

void SavedScriptsLabelCell::setSideInset(double inset)
{
    side_ = inset;
    setNeedsLayout();
}

QSizeF SavedScriptsLabelCell::sizeThatFits(const QSizeF& size) const
{
    const double width = size.width() > 0 ? size.width() : 320;
    // With side insets of 8, a width of 320 leaves 304 for the text. A text 16 high gives 16 + 16
    // = 32: a header keeps that, a notice is raised to 44.
    const double text = label_->sizeThatFits(QSizeF(std::max(1.0, width - 2 * side_), 0)).height() + 2 * inset;
    return QSizeF(width, std::ceil(kind_ == Kind::notice ? std::max(noticeHeight, text) : text));
}

void SavedScriptsLabelCell::layoutSubviews()
{
    // These must stay the insets sizeThatFits subtracts, or the text could wrap differently and be
    // cut off.
    ui::setFrame(label_, bounds().adjusted(side_, inset, -side_, -inset));
}

} // namespace YDScripts
