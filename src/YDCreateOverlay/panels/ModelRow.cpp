/*
 * Shows one model as a pressable row: its name above a line with the expected duration, and a mark
 * at the trailing edge. The constructor sets the texts and the accessibility label once; later
 * changes of choice pass through `setChosen` to `applyChosen`, which updates the mark and the
 * traits. Measuring and layout both take the text width from `textWidth`, so the labels wrap in
 * their frames just as they did when the height was computed.
 */
#include "YDCreateOverlay/panels/ModelRow.h"

#include "YDCreateOverlay/batchviews/CheckGlyph.h"
#include "YDCreateOverlay/model/CreateOverlayWords.h"
#include "YDCreateOverlay/style/Localized.h"
#include "YDCreateOverlay/style/SheetImageView.h"
#include "YDCreateOverlay/style/SheetText.h"

#include <algorithm>

namespace YDCreateOverlay {

namespace {
constexpr double nameToLine = 2;
constexpr double textToMark = 12;
// The mark sizes serve for drawing and for layout, so changing one also changes the width left for
// the text.
constexpr double tickPoints = 17;
constexpr double circlePoints = 22;
constexpr double rowHighlightedAlpha = 0.6;
} // namespace

ModelRow::ModelRow(OverlayModelChoice choice, bool isChosen, Mark markKind, const CreateOverlayStyle& style,
                   QWidget* parent)
    : YDControl(parent), choice_(std::move(choice)), isChosen_(isChosen), markKind_(markKind), style_(style),
      name_(wrappingLabel(style.fonts.headline, style.colors.text, this)),
      line_(wrappingLabel(style.fonts.footnote, style.colors.secondaryText, this)), mark_(new SheetImageView(this))
{
    name_->setText(choice_.name);
    // Joined with a middle dot: a 12-second model ends in "· about 12 s".
    line_->setText(choice_.line + QStringLiteral(" \u00B7 ") + CreateOverlayWords::modelDuration(choice_.seconds));
    // The labels take no input themselves, so a press on the text counts as a press on the row.
    name_->setUserInteractionEnabled(false);
    line_->setUserInteractionEnabled(false);
    // The tick is set once and later only faded, while the circle is drawn anew in `applyChosen`.
    if (markKind_ == Mark::checkmark)
        mark_->setSymbol(QStringLiteral("checkmark"), tickPoints, ui::SymbolWeight::semibold, style_.colors.accent);
    setIsAccessibilityElement(true);
    behaveAsButton();
    setAccessibilityIdentifier(QStringLiteral("createOverlay.model.") + choice_.key);
    // Spoken text spells out the unit, "about 12 seconds", where the visible line shortens it.
    setAccessibilityLabel(QStringList{choice_.name, choice_.line,
                                      localized("about %1 seconds").arg(choice_.seconds)}
                              .join(QStringLiteral(", ")));
    setHeightFollowsWidth();
    // Needed for the initial look, since `setChosen` returns early when the value doesn't change.
    applyChosen();
}

void ModelRow::setChosen(bool chosen)
{
    if (chosen == isChosen_)
        return;
    isChosen_ = chosen;
    applyChosen();
}

void ModelRow::applyChosen()
{
    if (markKind_ == Mark::circle) {
        // The drawing captures copies instead of `this`, so it doesn't depend on the row when it
        // is called with new traits.
        const CreateOverlayStyle style = style_;
        const bool on = isChosen_;
        mark_->setDrawing([style, on](const ui::TraitCollection& traits) { return checkGlyph(on, style, circlePoints, traits); },
                          QSizeF(circlePoints, circlePoints));
    } else {
        // Faded instead of removed; the mark's width stays reserved either way, so choosing a row
        // never rewraps its text.
        mark_->setAlpha(isChosen_ ? 1.0 : 0.0);
    }
    setAccessibilityTraits(isChosen_ ? ui::AccessibilityTrait::button | ui::AccessibilityTrait::selected
                                     : ui::AccessibilityTraits(ui::AccessibilityTrait::button));
}

// Width left for both labels. Beyond the insets, a tick takes 17 + 12 = 29 points and a circle 22
// + 12 = 34; rows too narrow for that give 0, not a negative width.
double ModelRow::textWidth(double width) const
{
    const double markWidth = markKind_ == Mark::circle ? circlePoints : tickPoints;
    return std::max(0.0, width - insets.left - insets.right - markWidth - textToMark);
}

QSizeF ModelRow::sizeThatFits(const QSizeF& size) const
{
    // Without a usable width, 320 is assumed, because the height depends on where the text wraps.
    const double width = size.width() > 0 ? size.width() : 320;
    const double text = textWidth(width);
    const double height = name_->textSize(text).height() + nameToLine + line_->textSize(text).height();
    return QSizeF(width, std::max(minimumHeight, height + insets.top + insets.bottom));
}

void ModelRow::layoutSubviews()
{
    const double text = textWidth(width());
    const double nameHeight = name_->textSize(text).height();
    const double lineHeight = line_->textSize(text).height();
    // Centres the two labels as one block, so height added by `minimumHeight` is split evenly
    // above and below.
    const double top = (height() - nameHeight - nameToLine - lineHeight) / 2;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const double markSide = markKind_ == Mark::circle ? circlePoints : tickPoints;
    // `insets.right` acts as the trailing inset: in right-to-left layout it is measured from the
    // left edge, with the mark first and the text after it.
    const double textX = rightToLeft ? insets.right + markSide + textToMark : insets.left;
    const double markX = rightToLeft ? insets.right : width() - insets.right - markSide;
    ui::setFrame(name_, QRectF(textX, top, text, nameHeight));
    ui::setFrame(line_, QRectF(textX, top + nameHeight + nameToLine, text, lineHeight));
    ui::setFrame(mark_, QRectF(markX, (height() - markSide) / 2, markSide, markSide));
}

void ModelRow::stateDidChange()
{
    setAlpha(isHighlighted() ? rowHighlightedAlpha : 1.0);
    update();
}

} // namespace YDCreateOverlay
