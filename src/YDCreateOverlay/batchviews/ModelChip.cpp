/*
 * Lays out a check glyph and a name side by side and keeps the look in step with one checked flag.
 * Changes go through `setChecked`, which calls `applyLook` to set the glyph, background and traits
 * together. Sizing and layout use the same insets and spacings, so a change to one must be matched
 * in the other.
 */
#include "YDCreateOverlay/batchviews/ModelChip.h"

#include "YDCreateOverlay/batchviews/CheckGlyph.h"
#include "YDCreateOverlay/style/SheetImageView.h"
#include "YDCreateOverlay/style/SheetText.h"

#include <algorithm>
#include <cmath>

namespace YDCreateOverlay {

namespace {
constexpr ui::EdgeInsets chipInsets{5, 5, 5, 11};
constexpr double glyphToName = 6;
constexpr double chipNameSize = 13;
constexpr double chipNameMaximum = 26;
constexpr double chipHighlightedAlpha = 0.6;
} // namespace

ModelChip::ModelChip(QString name, const CreateOverlayStyle& style, QWidget* parent)
    : YDControl(parent), name_(std::move(name)), style_(style), circle_(new SheetImageView(this)),
      label_(wrappingLabel(style.fonts.headline, style.colors.text, this))
{
    setScaledFootnoteFont(label_, style_.fonts.headline, chipNameSize, chipNameMaximum);
    behaveAsButton();
}

void ModelChip::setUp()
{
    label_->setText(name_);
    label_->setNumberOfLines(1);
    label_->setUserInteractionEnabled(false);
    setContinuousCorners(true);
    setIsAccessibilityElement(true);
    setAccessibilityLabel(name_);
    isChecked_ = true; // so that the unchecked look applies
    setChecked(false);
}

void ModelChip::setChecked(bool checked)
{
    // An empty circle means no look has been applied yet, so that call goes through even when the
    // flag already matches.
    if (checked == isChecked_ && !circle_->isEmpty())
        return;
    isChecked_ = checked;
    applyLook();
}

void ModelChip::applyLook()
{
    const CreateOverlayStyle style = style_;
    const bool on = isChecked_;
    // The drawing captures copies of the style and flag, so a later change of state needs a new
    // drawing; only the traits are supplied when it runs.
    circle_->setDrawing([style, on](const ui::TraitCollection& traits) { return checkGlyph(on, style, glyphPoints, traits); },
                        QSizeF(glyphPoints, glyphPoints));
    setBackgroundColor(on ? style_.batch.wash : style_.batch.faint);
    setAccessibilityTraits(on ? ui::AccessibilityTrait::button | ui::AccessibilityTrait::selected
                              : ui::AccessibilityTraits(ui::AccessibilityTrait::button));
}

// The offered size is ignored: the chip asks for its whole name on one line. With a name 60 wide
// and 16 high, the width is 5 + 20 + 6 + 60 + 11 = 102, and the height is 32, since 20 + 5 + 5
// falls short of the minimum.
QSizeF ModelChip::sizeThatFits(const QSizeF&) const
{
    const QSizeF name = label_->textSize(-1, 1);
    const double width = chipInsets.left + glyphPoints + glyphToName + name.width() + chipInsets.right;
    const double height = std::max(minimumHeight, std::max(glyphPoints, name.height()) + chipInsets.top + chipInsets.bottom);
    return QSizeF(std::ceil(width), std::ceil(height));
}

QSize ModelChip::sizeHint() const { return sizeThatFits(QSizeF()).toSize(); }

bool ModelChip::pointInside(const QPointF& point) const
{
    // A chip 32 high gives dy = -6, which adds 6 points above and below to reach 44. From 44 up,
    // dy is 0 and the bounds are used unchanged.
    const double dy = std::min((height() - minimumTouchHeight) / 2, 0.0);
    return bounds().adjusted(0, dy, 0, -dy).contains(point);
}

void ModelChip::layoutSubviews()
{
    setCornerRadius(std::min(height() / 2.0, maximumRadius));
    const QRectF content = chipInsets.inset(bounds());
    ui::setFrame(circle_, QRectF(content.left(), content.center().y() - glyphPoints / 2, glyphPoints, glyphPoints));
    const double nameLeft = content.left() + glyphPoints + glyphToName;
    const double nameHeight = label_->textSize(-1, 1).height();
    // A chip squeezed below the glyph's width gives the name zero width, not a negative one.
    ui::setFrame(label_, QRectF(nameLeft, content.center().y() - nameHeight / 2, std::max(0.0, content.right() - nameLeft),
                                nameHeight));
}

void ModelChip::stateDidChange()
{
    setAlpha(isHighlighted() ? chipHighlightedAlpha : 1.0);
    update();
}

} // namespace YDCreateOverlay
