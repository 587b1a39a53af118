#pragma once
// EarningsDayOneView: what the earnings screen shows while nobody has used the creator's
// code: the face circles, "No one has used your code yet", where signups will show, a
// dashed card with a line to say in a video (only while there are no promo scripts to
// show), and the minimum payout. Given more height than it needs, it stays centred, never
// closer than 32 points to its top and bottom.
//
//   dayOne->show(affiliate.code(), summary.minimumPayoutAmountCents, !scriptsShown);
//
// Main thread only.

#include "Pellora/earnings/EarningsFacesView.h"
#include "Pellora/earnings/EarningsSuggestionCard.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "platform/ui/parts/StackView.h"

#include <cstdint>

namespace Pellora {

class EarningsDayOneView final : public ui::View {
public:
    struct Metrics {
        double margin = 32;
        double sideInset = 8;
    };

    explicit EarningsDayOneView(const PelloraUI::ComponentTheme& theme);

    void show(const QString& code, std::int64_t minimumPayoutAmountCents, bool showsSuggestion);

    EarningsFacesView* faces() const { return faces_; }
    PelloraUI::PelloraLabel* headline() const { return headline_; }
    PelloraUI::PelloraLabel* detail() const { return detail_; }
    PelloraUI::PelloraLabel* suggestion() const { return suggestion_; }
    EarningsSuggestionCard* suggestionCard() const { return suggestionCard_; }
    PelloraUI::PelloraLabel* minimum() const { return minimum_; }
    ui::StackView* stack() const { return stack_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    Metrics metrics_;
    EarningsFacesView* faces_;
    PelloraUI::PelloraLabel* headline_;
    PelloraUI::PelloraLabel* detail_;
    PelloraUI::PelloraLabel* suggestion_;
    EarningsSuggestionCard* suggestionCard_;
    PelloraUI::PelloraLabel* minimum_;
    ui::StackView* stack_;
};

} // namespace Pellora
