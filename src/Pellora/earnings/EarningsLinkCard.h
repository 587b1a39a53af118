#pragma once
// EarningsLinkCard: the creator's referral link on the earnings screen: a QR thumbnail,
// "YOUR LINK", the link without its scheme with the code in the accent colour, the
// friends' bonus line (hidden without a bonus), and "Copy link" and "QR card". The
// thumbnail and "QR card" do the same. The QR is rebuilt only when the code changes.
// At accessibility text sizes the thumbnail stands above the words and the buttons stack.
//
// Only a code in the claim's normal form (A-Z and 0-9, at most 20) on a build that names
// a web site makes a link: otherwise a sentence says why there is none, and neither the
// QR code nor "Copy link" and "QR card" are offered. Nor are the QR's parts when its
// code cannot be drawn.
//
//   auto* card = new EarningsLinkCard(theme, webDomain, icon, onQRCard, onCopy);
//   card->show(affiliate);
//
// Main thread only.

#include "Pellora/earnings/EarningsQRThumbnail.h"
#include "PelloraCore/account/AffiliateClient.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "platform/ui/parts/StackView.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace Pellora {

class EarningsLinkCard final : public ui::View {
public:
    EarningsLinkCard(const PelloraUI::ComponentTheme& theme, QString webDomain, QImage icon,
                     std::function<void()> onQRCard, std::function<void()> onCopy);

    void show(const PelloraCore::Affiliate& affiliate);
    void applyTextSize();

    // The link as shared ("https://tovo.ai/r/SAM", plain http for a stand-in's loopback
    // domain); invalid without a web site or for a code that is not in its normal form.
    static QUrl linkAddress(const QString& webDomain, const QString& code);
    // The link as shown: the address without its scheme; empty with no address.
    static QString shownLink(const QString& webDomain, const QString& code);
    static QString fullLink(const QString& webDomain, const QString& code);
    // Whether the shown code makes a link (and a drawn QR code, for `offersQRCard`).
    bool offersLink() const { return offersLink_; }
    bool offersQRCard() const { return offersQRCard_; }

    EarningsQRThumbnail* thumbnail() const { return thumbnail_; }
    PelloraUI::PelloraLabel* yourLink() const { return yourLink_; }
    PelloraUI::PelloraLabel* link() const { return link_; }
    PelloraUI::PelloraLabel* bonus() const { return bonus_; }
    ui::StackView* words() const { return words_; }
    ui::StackView* top() const { return top_; }
    ui::StackView* buttons() const { return buttons_; }
    PelloraUI::PelloraButton* copyButton() const { return copyButton_; }
    PelloraUI::PelloraButton* qrCardButton() const { return qrCardButton_; }
    const std::optional<QString>& shownCode() const { return shownCode_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    QString webDomain_;
    EarningsQRThumbnail* thumbnail_;
    PelloraUI::PelloraLabel* yourLink_;
    PelloraUI::PelloraLabel* link_;
    PelloraUI::PelloraLabel* bonus_;
    ui::StackView* words_;
    ui::StackView* top_;
    PelloraUI::PelloraButton* copyButton_;
    PelloraUI::PelloraButton* qrCardButton_;
    ui::StackView* buttons_;
    QWidget* card_;
    std::optional<QString> shownCode_;
    bool offersLink_ = false;
    bool offersQRCard_ = false;
    // The code and bonus shown: the same again changes nothing.
    std::optional<std::pair<QString, std::int64_t>> shownContent_;
    // The fitted size for one width, kept until the content or the text size changes.
    mutable std::optional<std::pair<double, QSizeF>> fitted_;
};

} // namespace Pellora
