#pragma once
// EarningsSuggestionCard: a dashed card around one content view: the first-day view's
// suggested line to say. The 1-point dashes (4 on, 3 off) lie inside the card's edges at
// every size.
//
//   auto* card = new EarningsSuggestionCard(theme, label);
//
// Main thread only.

#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/View.h"

namespace Pellora {

class EarningsSuggestionCard final : public ui::View {
public:
    struct Metrics {
        double cornerRadius = 6;
        double line = 1;
        double dash = 4;
        double gap = 3;
        ui::EdgeInsets insets{12, 16, 12, 16};
    };

    EarningsSuggestionCard(const PelloraUI::ComponentTheme& theme, QWidget* content);

    QWidget* content() const { return content_; }
    // The dashed outline in the card's coordinates.
    QPainterPath dashes() const;

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    Metrics metrics_;
    QWidget* content_;
    PelloraUI::ColorTokens colors_;
};

} // namespace Pellora
