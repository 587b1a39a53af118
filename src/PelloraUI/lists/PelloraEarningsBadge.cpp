/*
 * Builds a badge from a coin and a column of two texts in one row, and lets the row decide the
 * size. The constructor assembles the tree and ties the colours to the theme; afterwards
 * setAmount() is the one method that changes content. sizeThatFits() adds the insets around the
 * row and layoutSubviews() takes them off again, so both must use earningsBadgeInsets. The border
 * is drawn inside the bounds and takes no room in the layout.
 */
#include "PelloraUI/lists/PelloraEarningsBadge.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/runtime/ThreadSafety.h"

#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/format/Money.h"

#include <QLocale>
#include <QPainter>

namespace PelloraUI {

namespace {

constexpr ui::EdgeInsets earningsBadgeInsets{5, 5, 5, 12};
constexpr double earningsBorderWidth = 1.5;

// Centres the dollar sign in the coin.
class Coin : public ui::View {
public:
    // Reparenting makes the coin the owner of the sign, which is deleted along with it.
    explicit Coin(PelloraLabel* sign) : sign_(sign) { sign_->setParent(this); }
    QSizeF sizeThatFits(const QSizeF&) const override
    {
        return QSizeF(PelloraEarningsBadge::coinSide, PelloraEarningsBadge::coinSide);
    }
    QSize sizeHint() const override { return QSize(int(PelloraEarningsBadge::coinSide), int(PelloraEarningsBadge::coinSide)); }

protected:
    void layoutSubviews() override
    {
        // The sign keeps its natural size: one of 10 by 18 in the coin of 30 is placed at (10, 6).
        const QSizeF fit = ui::fittingSize(sign_, -1);
        ui::setFrame(sign_, QRectF((width() - fit.width()) / 2, (height() - fit.height()) / 2, fit.width(), fit.height()));
    }

private:
    PelloraLabel* sign_;
};

} // namespace

PelloraEarningsBadge::PelloraEarningsBadge(const ComponentTheme& theme, const QString& label)
    : figure_(new PelloraLabel(theme, PelloraType::Style::figure, &ColorTokens::textOnDark)),
      label_(new PelloraLabel(theme, PelloraType::Style::small, &ColorTokens::textOnDark)),
      dollar_(new PelloraLabel(theme, PelloraType::Style::callout, ColorKey::kit(QStringLiteral("pellora.onHighlighter")))),
      row_(new ui::StackView(this)), colors_(theme.state().colors)
{
    figure_->setNumberOfLines(1);
    // Matches the initial amount_ of 0, so the badge has a figure and an accessibility value
    // before the first setAmount().
    figure_->setText(amountText(0));
    label_->setNumberOfLines(1);
    label_->setText(QLocale().toUpper(label));
    setCornerRadius(cornerRadius);
    setContinuousCorners(true);

    dollar_->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    dollar_->setText(QStringLiteral("$"));
    coin_ = new Coin(dollar_);
    coin_->setCornerRadius(coinSide / 2);

    auto* texts = new ui::StackView();
    texts->setAxis(ui::StackView::Axis::vertical);
    texts->addArrangedSubview(label_);
    texts->addArrangedSubview(figure_);
    row_->setAxis(ui::StackView::Axis::horizontal);
    row_->setSpacing(YDDesignSystem::spacing().half);
    row_->setAlignment(ui::StackView::Alignment::center);
    row_->addArrangedSubview(coin_);
    row_->addArrangedSubview(texts);
    row_->setFlexibleView(texts);

    // Screen readers get the label as it was passed in, not the upper-case form that is drawn.
    setAccessibilityLabel(label);
    setAccessibilityValue(figure_->text());
    // The closure colours coin_, so it must be registered after the coin has been made.
    followTheme(this, theme, colors_, [this] {
        setBackgroundColor(colors_.textOnDark.withAlphaComponent(0.16));
        coin_->setBackgroundColor(PelloraColors::highlighter(colors_));
        update();
    });
}

QString PelloraEarningsBadge::amountText(double amount)
{
    // The user's current locale, as it is at the call.
    return format::wholeDollars(amount, QLocale());
}

void PelloraEarningsBadge::setAmount(double amount)
{
    runtime::assertMainThread("PelloraEarningsBadge::setAmount");
    // Stored before the text comparison, so amount() is exact even when the figure stays the same:
    // going from 210.2 to 210.4 still shows $210 and skips the new layout. Comparing texts also
    // catches a changed locale for an equal amount.
    amount_ = amount;
    const QString text = amountText(amount);
    if (text == figure_->text())
        return;
    figure_->setText(text);
    setAccessibilityValue(text);
    updateGeometry();
}

QSizeF PelloraEarningsBadge::sizeThatFits(const QSizeF& size) const
{
    const double horizontal = earningsBadgeInsets.left + earningsBadgeInsets.right;
    // A width of 117 leaves 100 for the row after the insets of 5 and 12. Zero or a negative
    // width, as sizeHint() passes, means no limit and is handed on as -1, since subtracting the
    // insets would make no sense there.
    const QSizeF row = ui::fittingSize(row_, size.width() > 0 ? size.width() - horizontal : -1);
    return QSizeF(row.width() + horizontal, row.height() + earningsBadgeInsets.top + earningsBadgeInsets.bottom);
}

void PelloraEarningsBadge::layoutSubviews() { ui::setFrame(row_, earningsBadgeInsets.inset(bounds())); }

void PelloraEarningsBadge::draw(QPainter& painter)
{
    const ui::TraitCollection traits = traitCollection();
    QPen pen(colors_.textOnDark.withAlphaComponent(0.3).qColor(traits), earningsBorderWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Half of 1.5 is 0.75: the path moves in by that much and its radius shrinks to match, which
    // keeps the whole stroke inside the badge and parallel to its corners.
    const double half = earningsBorderWidth / 2;
    painter.drawRoundedRect(bounds().adjusted(half, half, -half, -half), cornerRadius - half, cornerRadius - half);
}

} // namespace PelloraUI
