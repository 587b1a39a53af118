/*
 * Wraps a single one-line label in a capsule and switches it between two colour pairs. `show`
 * handles text and colours separately, so an unchanged text causes no new layout and an unchanged
 * tone no recolouring.
 */
#include "YDCreateOverlay/batchviews/PillLabel.h"

#include "YDCreateOverlay/style/SheetText.h"

namespace YDCreateOverlay {

namespace {
constexpr double textSize = 11;
constexpr double textMaximum = 22;
} // namespace

ui::PillStyle PillLabel::pillStyle()
{
    ui::PillStyle look;
    look.insets = insets;
    look.capsule = true;
    look.continuousCorners = true;
    return look;
}

// `pillStyle` is static because it is called here for the base class, before any member exists.
PillLabel::PillLabel(const CreateOverlayStyle& style, QWidget* parent)
    : Pill(pillStyle(), parent), style_(style), label_(wrappingLabel(style.fonts.headline, style.batch.tint, this))
{
    setContent(label_);
    setScaledFootnoteFont(label_, style_.fonts.headline, textSize, textMaximum);
}

void PillLabel::setUp()
{
    label_->setNumberOfLines(1);
    label_->setUserInteractionEnabled(false);
}

void PillLabel::show(const QString& text, bool isQuiet)
{
    if (label_->text() != text) {
        label_->setText(text);
        updateGeometry();
        // The row holding the pill gives it its new width.
        if (auto* row = dynamic_cast<ui::View*>(parentWidget()))
            row->setNeedsLayout();
        setNeedsLayout();
    }
    // `isQuiet_` starts false, so without `looked_` a first call with `isQuiet` false would count
    // as unchanged and leave the background unset.
    if (looked_ && isQuiet_ == isQuiet)
        return;
    looked_ = true;
    isQuiet_ = isQuiet;
    label_->setTextColor(isQuiet ? style_.colors.secondaryText : style_.batch.tint);
    setBackgroundColor(isQuiet ? style_.batch.faint : style_.batch.wash);
}

// One line, as wide as the text wants.
QSizeF PillLabel::contentSize(double) const { return label_->textSize(-1, 1); }

QSize PillLabel::sizeHint() const { return sizeThatFits(QSizeF()).toSize(); }

} // namespace YDCreateOverlay
