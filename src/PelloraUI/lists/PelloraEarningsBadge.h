#pragma once
// PelloraEarningsBadge: a small rounded badge of money earned: a coin with a dollar
// sign, and beside it a short upper-case label over the amount in whole US dollars in
// the user's locale. amountText() gives the same text without a badge. Main thread.
//
//     auto* badge = new PelloraEarningsBadge(theme, tr("Earned"));
//     badge->setAmount(210);   // "$210"

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "platform/ui/parts/StackView.h"

namespace PelloraUI {

class PelloraEarningsBadge : public ui::View {
public:
    static constexpr double coinSide = 30;
    static constexpr double cornerRadius = PelloraRadius::small;

    PelloraEarningsBadge(const ComponentTheme& theme, const QString& label);

    double amount() const { return amount_; }
    void setAmount(double amount);
    // The amount rounded half away from zero, as whole US dollars in the user's locale.
    static QString amountText(double amount);

    ui::View* coin() const { return coin_; }
    PelloraLabel* figure() const { return figure_; }
    PelloraLabel* labelLine() const { return label_; }

    bool isAccessibilityElement() const override { return true; }
    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override { return sizeThatFits(QSizeF(-1, -1)).toSize(); }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    double amount_ = 0;
    ui::View* coin_;
    PelloraLabel* figure_;
    PelloraLabel* label_;
    PelloraLabel* dollar_;
    ui::StackView* row_;
    ColorTokens colors_;
};

} // namespace PelloraUI
