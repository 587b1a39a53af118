/*
 * Lays out a payout notice as one horizontal row: a coin, then a column with the title line above
 * the message. The constructor builds the whole tree and sets the texts; afterwards only the theme
 * callback changes the look. Size and layout are both handed to row_, which fills the banner.
 */
#include "PelloraUI/lists/PelloraPayoutBanner.h"
#include "design-system/YDDesignSystem/Metrics.h"

#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraPalette.h"

namespace PelloraUI {

namespace {

// The coin: a rounded square with its sign centred.
class PayoutCoin : public ui::View {
public:
    explicit PayoutCoin(PelloraLabel* sign) : sign_(sign) { sign_->setParent(this); }
    QSizeF sizeThatFits(const QSizeF&) const override
    {
        // Ignores the offered size, so the coin asks for the same square however narrow the banner
        // is.
        return QSizeF(PelloraPayoutBanner::coinSide, PelloraPayoutBanner::coinSide);
    }

protected:
    void layoutSubviews() override
    {
        const QSizeF fit = ui::fittingSize(sign_, -1);
        // Equal space is left on opposite sides: a 10 x 20 sign in the 38-point coin lands at (14,
        // 9).
        ui::setFrame(sign_, QRectF((width() - fit.width()) / 2, (height() - fit.height()) / 2, fit.width(), fit.height()));
    }

private:
    PelloraLabel* sign_;
};

} // namespace

PelloraPayoutBanner::PelloraPayoutBanner(const ComponentTheme& theme, const QString& title, const QString& note,
                                         const QString& message, const QString& emphasis)
    : coinMark_(new PelloraLabel(theme, PelloraType::Style::cardTitle, ColorKey::kit(QStringLiteral("pellora.onHighlighter")))),
      title_(new PelloraLabel(theme, PelloraType::Style::footnoteStrong, &ColorTokens::textPrimary)),
      note_(new PelloraLabel(theme, PelloraType::Style::caption, &ColorTokens::textSecondary)),
      message_(new PelloraLabel(theme, PelloraType::Style::moment, &ColorTokens::textPrimary)),
      row_(new ui::StackView(this)), colors_(theme.state().colors)
{
    const auto& spacing = YDDesignSystem::spacing();
    coinMark_->setText(QStringLiteral("$"));
    coinMark_->setTextAlignment(Qt::AlignCenter);
    setCornerRadius(cornerRadius);
    setContinuousCorners(true);
    // Made here and not in the initialiser list; it must exist before the row takes it in and the
    // theme callback colours it.
    coin_ = new PayoutCoin(coinMark_);
    coin_->setCornerRadius(coinRadius);
    coin_->setContinuousCorners(true);

    title_->setNumberOfLines(1);
    title_->setText(title);
    note_->setNumberOfLines(1);
    note_->setText(note);
    auto* titleLine = new ui::StackView();
    titleLine->setAxis(ui::StackView::Axis::horizontal);
    titleLine->setSpacing(spacing.half);
    titleLine->addArrangedSubview(title_);
    titleLine->addArrangedSubview(note_);
    // The note keeps its whole width; the title is shortened first.
    titleLine->setFlexibleView(title_);

    // For the message "Your $120 lands in 2 days." with the emphasis "$120", only the amount is
    // set strong.
    message_->setValue(PelloraText::withStrongWord(message, emphasis));

    auto* texts = new ui::StackView();
    texts->setAxis(ui::StackView::Axis::vertical);
    texts->setSpacing(2);
    texts->addArrangedSubview(titleLine);
    texts->addArrangedSubview(message_);

    row_->setAxis(ui::StackView::Axis::horizontal);
    row_->setAlignment(ui::StackView::Alignment::center);
    row_->setSpacing(spacing.threeQuarters);
    row_->setLayoutMargins(ui::EdgeInsets{spacing.threeQuarters, spacing.threeQuarters, spacing.threeQuarters, spacing.regular});
    row_->addArrangedSubview(coin_);
    row_->addArrangedSubview(texts);
    // The texts give way when width is short, so the coin keeps its side.
    row_->setFlexibleView(texts);

    // The banner is a single accessibility element, so its label joins the title and message, as
    // in "Payout on the way, Your $120 lands in 2 days." It is composed once and does not follow
    // later changes to the labels.
    setAccessibilityLabel(title + QStringLiteral(", ") + message);
    followTheme(this, theme, colors_, [this] {
        setBackgroundColor(colors_.surfaceBg);
        coin_->setBackgroundColor(PelloraColors::highlighter(colors_));
        YDDesignSystem::applyShadow(*this, PelloraElevation::floating(colors_), traitCollection());
    });
}

// The padding is part of row_ as its layout margins, so neither this nor layoutSubviews() adds
// any.
QSizeF PelloraPayoutBanner::sizeThatFits(const QSizeF& size) const { return ui::fittingSize(row_, size.width()); }

void PelloraPayoutBanner::layoutSubviews() { ui::setFrame(row_, bounds()); }

} // namespace PelloraUI
