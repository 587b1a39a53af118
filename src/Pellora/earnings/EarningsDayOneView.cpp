/*
 * Stacks the parts in one centred column and fills in their texts when `show` is called. Measuring
 * and layout both work from the width less the side insets and round the stack's height up, so a
 * view given its fitted height places the stack exactly at the margin.
 */
#include "Pellora/earnings/EarningsDayOneView.h"

#include "Pellora/earnings/model/EarningsWording.h"

#include <QLocale>

#include <cmath>

namespace Pellora {

using PelloraUI::ColorTokens;
using PelloraUI::PelloraLabel;
namespace PelloraType = PelloraUI::PelloraType;

// Members are initialised in the order the header declares them: `suggestion_` has to stay ahead
// of `suggestionCard_`, which is built around it.
EarningsDayOneView::EarningsDayOneView(const PelloraUI::ComponentTheme& theme)
    : faces_(new EarningsFacesView(theme)),
      headline_(new PelloraLabel(theme, PelloraType::Style::cardTitle, &ColorTokens::textPrimary)),
      detail_(new PelloraLabel(theme, PelloraType::Style::body, &ColorTokens::textSecondary)),
      suggestion_(new PelloraLabel(theme, PelloraType::Style::footnote, &ColorTokens::textSecondary)),
      suggestionCard_(new EarningsSuggestionCard(theme, suggestion_)),
      minimum_(new PelloraLabel(theme, PelloraType::Style::footnote, &ColorTokens::textSecondary)),
      stack_(new ui::StackView(this))
{
    setAccessibilityIdentifier(QStringLiteral("earnings.dayOne"));
    headline_->setText(EarningsWording::noSignupsTitle());
    headline_->setAccessibilityTraits(ui::AccessibilityTrait::header);
    for (auto* label : {headline_, detail_, minimum_})
        label->setTextAlignment(Qt::AlignHCenter);
    stack_->setAxis(ui::StackView::Axis::vertical);
    stack_->setAlignment(ui::StackView::Alignment::center);
    stack_->setSpacing(8);
    for (QWidget* part : std::initializer_list<QWidget*>{faces_, headline_, detail_, suggestionCard_, minimum_})
        stack_->addArrangedSubview(part);
    // From the top the gaps are 12, 8, 12 and 12: only the headline keeps the default spacing to
    // the part after it.
    stack_->setCustomSpacing(12, faces_);
    stack_->setCustomSpacing(12, detail_);
    stack_->setCustomSpacing(12, suggestionCard_);
}

void EarningsDayOneView::show(const QString& code, std::int64_t minimumPayoutAmountCents, bool showsSuggestion)
{
    suggestionCard_->setHidden(!showsSuggestion);
    detail_->setText(EarningsWording::signupsShowUpLine(code));
    // The line starts with the same prefix that is passed on as the strong word, so the two have
    // to keep coming from one source.
    const QString line = EarningsWording::tryPrefix() + QStringLiteral(" \u201C") + EarningsWording::dayOneShareLine(code) +
                         QStringLiteral("\u201D");
    suggestion_->setValue(PelloraUI::PelloraText::withStrongWord(line, EarningsWording::tryPrefix()));
    minimum_->setText(EarningsWording::minimumPayoutLine(minimumPayoutAmountCents, QLocale()));
    // New texts or a hidden card can change the height, so both the stack and whatever lays out
    // this view must measure again.
    stack_->setNeedsLayout();
    updateGeometry();
}

QSizeF EarningsDayOneView::sizeThatFits(const QSizeF& size) const
{
    // A width of zero or less is measured as 343: the stack gets 343 - 16 = 327, and a stack
    // height of 200.4 gives 201 + 64 = 265.
    const double width = size.width() > 0 ? size.width() : 343;
    const QSizeF stack = stack_->sizeThatFits(QSizeF(std::max(0.0, width - 2 * metrics_.sideInset), -1));
    return QSizeF(width, std::ceil(stack.height()) + 2 * metrics_.margin);
}

void EarningsDayOneView::layoutSubviews()
{
    const double inner = std::max(0.0, width() - 2 * metrics_.sideInset);
    const double stackHeight = std::ceil(stack_->sizeThatFits(QSizeF(inner, -1)).height());
    // A stack 201 high in a view 401 high starts at 100; in one 265 high it starts at 32, and less
    // height does not move it further up.
    const double top = std::max(metrics_.margin, (height() - stackHeight) / 2);
    ui::setFrame(stack_, QRectF(metrics_.sideInset, top, inner, stackHeight));
}

} // namespace Pellora
