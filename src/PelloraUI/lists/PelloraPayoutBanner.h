#pragma once
// PelloraPayoutBanner: the floating notice about the affiliate programme's payouts: a
// card with a coin on its leading side, a title line with a short note at its end (the
// title is shortened first), and a message in which one phrase is set strong. Display
// only: all texts are given once, when it is made. Main thread.
//
//     auto* banner = new PelloraPayoutBanner(theme, tr("Payout on the way"), tr("Friday"),
//                                            tr("Your $120 lands in 2 days."), tr("$120"));

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "platform/ui/parts/StackView.h"

namespace PelloraUI {

class PelloraPayoutBanner : public ui::View {
public:
    static constexpr double cornerRadius = PelloraRadius::card;
    static constexpr double coinSide = 38;
    static constexpr double coinRadius = 11;

    PelloraPayoutBanner(const ComponentTheme& theme, const QString& title, const QString& note, const QString& message,
                        const QString& emphasis);

    ui::View* coin() const { return coin_; }
    PelloraLabel* coinMark() const { return coinMark_; }
    PelloraLabel* titleLabel() const { return title_; }
    PelloraLabel* noteLabel() const { return note_; }
    PelloraLabel* messageLabel() const { return message_; }

    bool isAccessibilityElement() const override { return true; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    ui::View* coin_;
    PelloraLabel* coinMark_;
    PelloraLabel* title_;
    PelloraLabel* note_;
    PelloraLabel* message_;
    ui::StackView* row_;
    ColorTokens colors_;
};

} // namespace PelloraUI
