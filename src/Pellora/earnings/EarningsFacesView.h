#pragma once
// EarningsFacesView: the decoration at the top of the first-day view: two face circles in
// poster tones and an empty place with a plus, overlapping by 16 points, each ringed in
// the screen's background so they look cut out of it. Not read by accessibility.
//
//   auto* faces = new EarningsFacesView(theme);
//
// Main thread only.

#include "PelloraUI/controls/PelloraSymbolView.h"

namespace Pellora {

class EarningsFacesView final : public ui::View {
public:
    struct Metrics {
        double side = 60;
        double overlap = 16;
        double ring = 4;
    };

    explicit EarningsFacesView(const PelloraUI::ComponentTheme& theme);

    bool isAccessibilityElement() const override { return false; }
    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override { return sizeThatFits({}).toSize(); }
    // The circles' rectangles, left to right (the empty place last).
    std::vector<QRectF> circles() const;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    Metrics metrics_;
    PelloraUI::PelloraSymbolView* plus_;
    PelloraUI::ColorTokens colors_;
};

} // namespace Pellora
