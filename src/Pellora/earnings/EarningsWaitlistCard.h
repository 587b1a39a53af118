#pragma once
// EarningsWaitlistCard: "On your waitlist": the number of people who will sign up with the
// creator's code at launch in a sky tile, beside the title and a line. The earnings screen
// writes the number and the spoken sentence; the card reads as that one sentence. Made
// with a theme that stays dark on the earnings screen.
//
//   card->count()->setText(QLocale().toString(1200));
//   card->setAccessibilityLabel(EarningsWording::waitlistLine(1200));
//
// Main thread only.

#include "PelloraUI/controls/PelloraLabel.h"

namespace Pellora {

class EarningsWaitlistCard final : public ui::View {
public:
    struct Metrics {
        double tileSide = 56;
        double tileCornerRadius = 8;
        double cornerRadius = 10;
        double countInset = 4;
        double gap = 16;
        double textGap = 4;
        double inset = 16;
    };

    explicit EarningsWaitlistCard(const PelloraUI::ComponentTheme& theme);

    ui::View* tile() const { return tile_; }
    PelloraUI::PelloraLabel* count() const { return count_; }
    PelloraUI::PelloraLabel* title() const { return title_; }
    PelloraUI::PelloraLabel* detail() const { return detail_; }

    bool isAccessibilityElement() const override { return true; }
    ui::AccessibilityTraits accessibilityTraits() const override { return ui::AccessibilityTrait::staticText; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    QSizeF wordsSize(double width) const;

    Metrics metrics_;
    ui::View* tile_;
    PelloraUI::PelloraLabel* count_;
    PelloraUI::PelloraLabel* title_;
    PelloraUI::PelloraLabel* detail_;
};

} // namespace Pellora
