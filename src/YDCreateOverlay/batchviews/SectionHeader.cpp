/*
 * Puts a title and a detail label into one stack view and flips that stack between a row and a
 * column as the text size changes. The constructor only makes the views; setUp fills them, picks
 * the axis once and registers applyAxis for later changes. The registered callback holds `this`,
 * so the object has to live as long as `view` can still report a change.
 */
#include "YDCreateOverlay/batchviews/SectionHeader.h"

#include "YDCreateOverlay/style/SheetText.h"
#include "platform/ui/parts/StackView.h"

namespace YDCreateOverlay {

namespace {
constexpr double titleToLine = 8;
} // namespace

SectionHeader::SectionHeader(const CreateOverlayStyle& style)
    : view(new ui::StackView), title(wrappingLabel(style.fonts.headline, style.colors.text)),
      line(wrappingLabel(style.fonts.footnote, style.colors.secondaryText))
{
}

void SectionHeader::setUp(const QString& titleText, const std::optional<QString>& lineText)
{
    title->setText(titleText);
    title->setAccessibilityTraits(ui::AccessibilityTrait::header);
    line->setText(lineText.value_or(QString()));
    // Without a detail text the label is hidden, not left out, so both cases share one
    // arrangement.
    line->setVisible(lineText.has_value());
    line->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    view->addArrangedSubview(title);
    view->addArrangedSubview(line);
    view->setSpacing(titleToLine);
    // The title gives way; the line keeps its whole width.
    view->setFlexibleView(title);
    applyAxis();
    ui::registerForTraitChanges(view, ui::Trait::preferredContentSizeCategory,
                                [this](QWidget*, const ui::TraitCollection&) { applyAxis(); });
}

void SectionHeader::applyAxis()
{
    if (isAccessibilityCategory(ui::traitCollection(view))) {
        view->setAxis(ui::StackView::Axis::vertical);
        view->setAlignment(ui::StackView::Alignment::leading);
    } else {
        view->setAxis(ui::StackView::Axis::horizontal);
        view->setAlignment(ui::StackView::Alignment::leading);
    }
}

} // namespace YDCreateOverlay
