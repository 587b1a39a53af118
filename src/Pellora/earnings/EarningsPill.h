#pragma once
// EarningsPill: a small label pill in capitals-sized caption type: "This week’s pick" on
// the accent, or "New" on the highlighter. It never shrinks or grows in width beyond its
// text.
//
//   auto* pill = new EarningsPill(theme, EarningsPill::Tone::accent, EarningsWording::weeksPickLabel());
//
// Main thread only.

#include "PelloraUI/controls/PelloraLabel.h"

namespace Pellora {

class EarningsPill final : public ui::View {
public:
    enum class Tone { accent, highlighter };

    struct Metrics {
        double verticalInset = 3;
        double horizontalInset = 8;
        double cornerRadius = 6;
    };

    EarningsPill(const PelloraUI::ComponentTheme& theme, Tone tone, const QString& text);

    PelloraUI::PelloraLabel* label() const { return label_; }
    Tone tone() const { return tone_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;

private:
    Metrics metrics_;
    Tone tone_;
    PelloraUI::ColorTokens colors_;
    PelloraUI::PelloraLabel* label_;
};

} // namespace Pellora
