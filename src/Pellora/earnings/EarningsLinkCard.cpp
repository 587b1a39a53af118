/*
 * Builds the card's views once in the constructor; show() then fills them from the affiliate's
 * code and bonus percent, and applyTextSize() turns the rows into columns for large text. Link
 * text and QR address both come from EarningsQRCardContent. The measured size is cached by width,
 * so whatever changes the content or the arrangement has to drop fitted_ before asking for a new
 * layout.
 */
#include "Pellora/earnings/EarningsLinkCard.h"

#include "Pellora/earnings/EarningsQRCardContent.h"
#include "Pellora/earnings/model/EarningsWording.h"
#include "PelloraUI/rows/PelloraCardView.h"
#include "PelloraUI/tokens/PelloraTheming.h"

#include <QLocale>

#include <cmath>

namespace Pellora {

using PelloraUI::ColorTokens;
using PelloraUI::PelloraButton;
using PelloraUI::PelloraLabel;
namespace PelloraType = PelloraUI::PelloraType;

namespace {

// The words read as one element: "Your link, tovo.ai/r/SAM, Friends get …".
class LinkWords final : public ui::StackView {
public:
    // Being an element itself, the stack is read through the single label that show() sets on it,
    // not label by label.
    bool isAccessibilityElement() const override { return true; }
    ui::AccessibilityTraits accessibilityTraits() const override { return ui::AccessibilityTrait::staticText; }
};

} // namespace

QUrl EarningsLinkCard::linkAddress(const QString& webDomain, const QString& code)
{
    return EarningsQRCardContent::address(webDomain, code);
}

QString EarningsLinkCard::shownLink(const QString& webDomain, const QString& code)
{
    return EarningsQRCardContent{code}.linkText(webDomain);
}

QString EarningsLinkCard::fullLink(const QString& webDomain, const QString& code)
{
    return EarningsQRCardContent{code}.linkAddress(webDomain);
}

// The thumbnail takes a copy of onQRCard and the "QR card" button then moves the original. Members
// are initialised in the header's order, so thumbnail_ has to stay declared before qrCardButton_
// or it would copy a moved-from callback.
EarningsLinkCard::EarningsLinkCard(const PelloraUI::ComponentTheme& theme, QString webDomain, QImage icon,
                                   std::function<void()> onQRCard, std::function<void()> onCopy)
    : webDomain_(std::move(webDomain)), thumbnail_(new EarningsQRThumbnail(theme, std::move(icon), onQRCard)),
      yourLink_(new PelloraLabel(theme, PelloraType::Style::captionStrong, &ColorTokens::textSecondary)),
      link_(new PelloraLabel(theme, PelloraType::Style::body, &ColorTokens::textPrimary)),
      bonus_(new PelloraLabel(theme, PelloraType::Style::footnote, &ColorTokens::textSecondary)),
      words_(new LinkWords), top_(new ui::StackView),
      copyButton_(new PelloraButton(theme, EarningsWording::copyLinkAction(), std::nullopt,
                                    PelloraButton::Treatment::secondary, PelloraButton::Size::small, std::move(onCopy))),
      qrCardButton_(new PelloraButton(theme, EarningsWording::qrCardAction(), std::nullopt,
                                      PelloraButton::Treatment::secondary, PelloraButton::Size::small, std::move(onQRCard))),
      buttons_(new ui::StackView)
{
    setAccessibilityIdentifier(QStringLiteral("earnings.link"));
    copyButton_->setAccessibilityIdentifier(QStringLiteral("earnings.link.copy"));
    qrCardButton_->setAccessibilityIdentifier(QStringLiteral("earnings.link.qrCard"));
    yourLink_->setText(QLocale().toUpper(EarningsWording::yourLinkTitle()));

    words_->setAxis(ui::StackView::Axis::vertical);
    words_->setSpacing(4);
    for (auto* label : {yourLink_, link_, bonus_})
        words_->addArrangedSubview(label);
    top_->setSpacing(16);
    top_->addArrangedSubview(thumbnail_);
    top_->addArrangedSubview(words_);
    top_->setFlexibleView(words_);
    buttons_->setDistribution(ui::StackView::Distribution::fillEqually);
    buttons_->setSpacing(8);
    buttons_->addArrangedSubview(copyButton_);
    buttons_->addArrangedSubview(qrCardButton_);

    auto* outer = new ui::StackView;
    outer->setAxis(ui::StackView::Axis::vertical);
    outer->setSpacing(12);
    outer->addArrangedSubview(top_);
    outer->addArrangedSubview(buttons_);
    card_ = new PelloraUI::PelloraCardView(theme, PelloraUI::PelloraCardView::Style::plain, outer,
                                           PelloraUI::PelloraCardView::standardInsets());
    card_->setParent(this);
    // Runs once the stacks exist, to set the arrangement for the current text size; the follower
    // repeats it when that size changes.
    applyTextSize();
    PelloraUI::followTextSize(this, [this] { applyTextSize(); });
}

void EarningsLinkCard::applyTextSize()
{
    const bool large =
        ui::traitCollection(this).preferredContentSizeCategory >= ui::ContentSizeCategory::accessibilityMedium;
    top_->setAxis(large ? ui::StackView::Axis::vertical : ui::StackView::Axis::horizontal);
    top_->setAlignment(large ? ui::StackView::Alignment::leading : ui::StackView::Alignment::center);
    buttons_->setAxis(large ? ui::StackView::Axis::vertical : ui::StackView::Axis::horizontal);
    top_->setNeedsLayout();
    buttons_->setNeedsLayout();
    // The cache is keyed by width alone, so at an unchanged width the old height would otherwise
    // be returned for the new arrangement.
    fitted_.reset();
    setNeedsLayout();
    updateGeometry();
}

void EarningsLinkCard::show(const PelloraCore::Affiliate& affiliate)
{
    const QString& code = affiliate.code();
    const auto percent = affiliate.referredFirstMonthBonusPercent();
    // Both values must match to skip the work. A changed percent alone goes on to update the bonus
    // line and the spoken label, while the QR code is kept by the separate check on shownCode_.
    if (shownContent_ && shownContent_->first == code && shownContent_->second == percent)
        return;
    shownContent_ = std::pair(code, percent);
    fitted_.reset();
    const QString shown = shownLink(webDomain_, code);
    offersLink_ = !shown.isEmpty();
    if (offersLink_) {
        PelloraUI::PelloraText text(shown);
        // The accent relies on the link ending with the code: "tovo.ai/r/SAM" has 13 characters
        // and the code 3, so it starts at 10 and runs for 3.
        text.accents.push_back({int(shown.size() - code.size()), int(code.size())});
        link_->setValue(text);
    } else {
        // A code in link form got no link because there is no web site to point to; otherwise the
        // code itself is the reason, and the sentence says so.
        link_->setText(EarningsQRCardContent::isLinkCode(code) ? EarningsWording::noLinkPageNotice() : EarningsWording::codeNotALinkNotice());
    }

    // Zero and negative percents both count as no bonus; the line is then emptied as well as
    // hidden, and left out of the spoken label below.
    bonus_->setHidden(percent < 1);
    bonus_->setText(percent < 1 ? QString() : EarningsWording::friendsBonusLine(percent));
    // Uses the title in its normal case, not the capitals drawn on the label, and speaks the
    // notice when there is no link.
    QStringList spoken{EarningsWording::yourLinkTitle(), offersLink_ ? shown : link_->text()};
    if (percent >= 1)
        spoken << EarningsWording::friendsBonusLine(percent);
    words_->setAccessibilityLabel(spoken.join(QStringLiteral(", ")));

    // shownCode_ starts unset, so the first call gets through even with an empty code. The web
    // domain is fixed at construction, so the code alone decides whether the matrix has to be made
    // again.
    if (shownCode_ != code) {
        shownCode_ = code;
        const auto matrix = offersLink_ ? PelloraUI::PelloraQRMatrix::make(fullLink(webDomain_, code)) : std::nullopt;
        offersQRCard_ = matrix.has_value();
        thumbnail_->code()->show(matrix, thumbnail_->icon());
    }
    thumbnail_->setHidden(!offersQRCard_);
    copyButton_->setHidden(!offersLink_);
    qrCardButton_->setHidden(!offersQRCard_);
    // A link whose QR code can't be made still leaves "Copy link", so the row goes away only when
    // neither button is offered.
    buttons_->setHidden(!offersLink_ && !offersQRCard_);
    words_->setNeedsLayout();
    // The words sit centred beside the code: a bonus line shown or hidden moves them
    // without changing the card's size, so the row is laid out again itself.
    top_->setNeedsLayout();
    updateGeometry();
}

QSizeF EarningsLinkCard::sizeThatFits(const QSizeF& size) const
{
    // The screen measures every card on each of its layouts.
    if (fitted_ && fitted_->first == size.width())
        return fitted_->second;
    const QSizeF fitted = ui::fittingSize(card_, size.width());
    // A given width is taken as it is, otherwise the card's own width is used. The height is
    // rounded up, 131.2 to 132, so a fraction doesn't cut off the last line.
    const QSizeF answer(size.width() > 0 ? size.width() : fitted.width(), std::ceil(fitted.height()));
    fitted_ = std::pair(size.width(), answer);
    return answer;
}

void EarningsLinkCard::layoutSubviews() { ui::setFrame(card_, QRectF(0, 0, width(), height())); }

} // namespace Pellora
