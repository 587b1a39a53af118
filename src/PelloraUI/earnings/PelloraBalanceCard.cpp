/*
 * Builds a money card once and then refills it: the constructor stacks four parts in a column
 * inside the card, and configure changes their texts and visibility. Split rows are the exception,
 * being deleted and made anew when the incoming split differs from shownSplit_. Each row places
 * its hairline and columns by hand, so its measuring and its layout must add up the same line
 * height and gaps. A row also picks its direction from the text size, at construction and again
 * through followTextSize.
 */
#include "PelloraUI/earnings/PelloraBalanceCard.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/runtime/ThreadSafety.h"

namespace PelloraUI {

namespace {

// Used twice in a row's height: once between the hairline and the columns, once below them.
constexpr double balanceSplitGap = 8;
constexpr double balanceHairlineHeight = 1;

// The label is made without a parent, so the caller has to put it into a view that takes it over.
PelloraLabel* balanceOnDark(const ComponentTheme& theme, PelloraType::Style style)
{
    return new PelloraLabel(theme, style, &ColorTokens::textOnDark);
}

} // namespace

PelloraBalanceCard::PelloraBalanceCard(const ComponentTheme& theme)
    : theme_(theme), balance_(balanceOnDark(theme, PelloraType::Style::numeral)),
      detail_(balanceOnDark(theme, PelloraType::Style::footnote)), caption_(balanceOnDark(theme, PelloraType::Style::footnote)),
      split_(new ui::StackView())
{
    const auto& spacing = YDDesignSystem::spacing();
    auto* column = new ui::StackView();
    column->addArrangedSubview(caption_);
    column->addArrangedSubview(balance_);
    column->addArrangedSubview(detail_);
    column->addArrangedSubview(split_);
    // Made here and not in the initializer list, because the card takes the column that was just
    // filled.
    card_ = new PelloraCardView(theme, PelloraCardView::Style::sky, column, PelloraCardView::standardInsets());
    card_->setParent(this);

    balance_->setNumberOfLines(1);
    balance_->setMinimumScaleFactor(minimumBalanceScale);
    detail_->setAlpha(detailAlpha);
    column->setAxis(ui::StackView::Axis::vertical);
    column->setSpacing(spacing.quarter);
    column->setCustomSpacing(spacing.threeQuarters, detail_);
    split_->setAxis(ui::StackView::Axis::vertical);
    split_->setLayoutMargins(ui::EdgeInsets{spacing.half, 0, 0, 0});
    // Matches the empty shownSplit_: a first configure without a split finds no difference, skips
    // the rebuild and relies on both parts being hidden already.
    caption_->setVisible(false);
    split_->setVisible(false);

    setAccessibilityTraits(ui::AccessibilityTrait::staticText);
}

// A call with a new balance but an equal split changes only labels and keeps the row widgets. No
// split and a split without rows are different values: the second still shows its caption.
void PelloraBalanceCard::configure(const QString& balance, const QString& detail, const std::optional<Split>& split,
                                   const QString& spoken)
{
    runtime::assertMainThread("PelloraBalanceCard::configure");
    balance_->setText(balance);
    detail_->setText(detail);
    detail_->setVisible(!detail.isEmpty());
    setAccessibilityLabel(spoken);
    // The split's rows are made again only for a split that reads otherwise.
    if (split != shownSplit_) {
        // Stored together with the rebuild, so that shownSplit_ describes the rows in split_ when
        // the next call compares.
        shownSplit_ = split;
        // A copy of the list, because the loop takes rows out of split_ while walking it. Each row
        // leaves the stack before it is deleted.
        const std::vector<QWidget*> old = split_->arrangedSubviews();
        for (QWidget* row : old) {
            split_->removeArrangedSubview(row);
            delete row;
        }
        if (split) {
            caption_->setText(split->caption);
            // Rows can be made long after construction, which is why the card keeps its own
            // theme_.
            for (const Row& row : split->rows)
                split_->addArrangedSubview(new PelloraBalanceSplitRow(theme_, row));
        } else {
            caption_->setText(std::nullopt);
        }
        caption_->setVisible(split.has_value());
        split_->setVisible(split.has_value());
    }
    // Runs even when the split is unchanged, since a new balance or detail text can change the
    // height too.
    card_->updateGeometry();
    updateGeometry();
    setNeedsLayout();
}

// A row takes its texts here and has no setter for them; changed words arrive as a new row.
PelloraBalanceSplitRow::PelloraBalanceSplitRow(const ComponentTheme& theme, const PelloraBalanceCard::Row& row)
    : hairline_(new ui::View(this)), columns_(new ui::StackView(this))
{
    auto* title = balanceOnDark(theme, PelloraType::Style::body);
    title->setText(row.title);
    auto* detail = balanceOnDark(theme, PelloraType::Style::footnote);
    detail->setText(row.detail);
    detail->setAlpha(PelloraBalanceCard::detailAlpha);
    detail->setVisible(!row.detail.isEmpty());
    auto* figure = balanceOnDark(theme, PelloraType::Style::figure);
    figure->setText(row.figure);
    figure->setNumberOfLines(1);

    auto* words = new ui::StackView();
    words->setAxis(ui::StackView::Axis::vertical);
    words->addArrangedSubview(title);
    words->addArrangedSubview(detail);
    columns_->addArrangedSubview(words);
    columns_->addArrangedSubview(figure);
    columns_->setSpacing(YDDesignSystem::spacing().half);
    // The figure always shows whole; the words take the rest.
    columns_->setFlexibleView(words);

    // A fixed white line: it sits on the sky in every theme.
    hairline_->setBackgroundColor(QColor(255, 255, 255, 51));

    applyAxis();
    followTextSize(this, [this] { applyAxis(); });
}

void PelloraBalanceSplitRow::applyAxis()
{
    // Relies on the size categories being ordered: accessibilityMedium and everything above it
    // stack the figure under the words.
    if (traitCollection().preferredContentSizeCategory >= ui::ContentSizeCategory::accessibilityMedium) {
        columns_->setAxis(ui::StackView::Axis::vertical);
        columns_->setAlignment(ui::StackView::Alignment::leading);
    } else {
        columns_->setAxis(ui::StackView::Axis::horizontal);
        // The stack has no baseline alignment: tops line up, which puts the first lines
        // of the words and the figure side by side.
        columns_->setAlignment(ui::StackView::Alignment::leading);
    }
    updateGeometry();
    setNeedsLayout();
}

// Columns 40 points high give 1 + 8 + 40 + 8 = 57. layoutSubviews takes the same parts off again,
// so a change here belongs there too.
QSizeF PelloraBalanceSplitRow::sizeThatFits(const QSizeF& size) const
{
    return QSizeF(size.width(), balanceHairlineHeight + balanceSplitGap + ui::fittingSize(columns_, size.width()).height() + balanceSplitGap);
}

void PelloraBalanceSplitRow::layoutSubviews()
{
    ui::setFrame(hairline_, QRectF(0, 0, width(), balanceHairlineHeight));
    const double top = balanceHairlineHeight + balanceSplitGap;
    // At a height of 57 the columns start at 9 and get 57 - 9 - 8 = 40. Below 17 points the height
    // stops at zero and does not go negative.
    ui::setFrame(columns_, QRectF(0, top, width(), std::max(0.0, height() - top - balanceSplitGap)));
}

} // namespace PelloraUI
