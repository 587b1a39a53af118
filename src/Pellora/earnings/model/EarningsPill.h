#pragma once
// EarningsPill: a small label pill in capitals-sized caption type: "This week’s pick" on
// the accent, or "New" on the highlighter. The earnings look of the one ui::Pill: fixed
// continuous corners, never wrapping, never wider than its text.
//
//   auto* pill = new EarningsPill(theme, EarningsPill::Tone::accent, EarningsWording::weeksPickLabel());
//
// Main thread only.

#include "PelloraUI/controls/PelloraLabel.h"
#include "platform/ui/controls/Pill.h"

namespace Pellora {

class EarningsPill final : public ui::Pill {
public:
    enum class Tone { accent, highlighter };

    struct Metrics {
        double verticalInset = 3;
        double horizontalInset = 8;
        double cornerRadius = 6;
    };
    // The pill's look: the metrics' insets and continuous corners of a fixed radius.
    static ui::PillStyle pillStyle();

    EarningsPill(const PelloraUI::ComponentTheme& theme, Tone tone, const QString& text);

    PelloraUI::PelloraLabel* label() const { return label_; }
    Tone tone() const { return tone_; }

    QSize sizeHint() const override;

private:
    Tone tone_;
    PelloraUI::ColorTokens colors_;
    PelloraUI::PelloraLabel* label_;
};

} // namespace Pellora
