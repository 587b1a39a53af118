#include "YDCreateOverlay/batchviews/PillLabel.h"

#include "YDCreateOverlay/style/SheetText.h"

#include <cmath>

namespace YDCreateOverlay {

namespace {
constexpr double textSize = 11;
constexpr double textMaximum = 22;
} // namespace

PillLabel::PillLabel(const CreateOverlayStyle& style, QWidget* parent)
    : View(parent), style_(style), label_(wrappingLabel(style.fonts.headline, style.batch.tint, this))
{
    setScaledFootnoteFont(label_, style_.fonts.headline, textSize, textMaximum);
}

void PillLabel::setUp()
{
    label_->setNumberOfLines(1);
    label_->setUserInteractionEnabled(false);
    setContinuousCorners(true);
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
    if (looked_ && isQuiet_ == isQuiet)
        return;
    looked_ = true;
    isQuiet_ = isQuiet;
    label_->setTextColor(isQuiet ? style_.colors.secondaryText : style_.batch.tint);
    setBackgroundColor(isQuiet ? style_.batch.faint : style_.batch.wash);
}

QSizeF PillLabel::sizeThatFits(const QSizeF&) const
{
    const QSizeF text = label_->textSize(-1, 1);
    return QSizeF(std::ceil(text.width() + insets.left + insets.right), std::ceil(text.height() + insets.top + insets.bottom));
}

QSize PillLabel::sizeHint() const { return sizeThatFits(QSizeF()).toSize(); }

void PillLabel::layoutSubviews()
{
    setCornerRadius(height() / 2.0);
    ui::setFrame(label_, insets.inset(bounds()));
}

} // namespace YDCreateOverlay
