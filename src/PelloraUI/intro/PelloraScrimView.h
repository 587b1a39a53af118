#pragma once
// PelloraScrimView: a dimming layer that takes no touches. It is clear at its top edge,
// reaches half strength of the kit colour "pellora.onWhite" fadeHeight points below and
// stays at half strength to its bottom edge. Made in code with the theme; follows it.
// Main thread.
//
//     auto* scrim = new PelloraScrimView(theme, 120);
//     ui::addSubview(screen, scrim);   // under the content, over the backdrop

#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/View.h"

#include <array>

namespace PelloraUI {

class PelloraScrimView : public ui::View {
public:
    PelloraScrimView(const ComponentTheme& theme, double fadeHeight);

    double fadeHeight() const { return fadeHeight_; }
    // The gradient's three stop locations, top to bottom.
    const std::array<double, 3>& locations() const { return locations_; }
    // The three stop colours (the kit colour at alpha 0, 0.5 and 0.5), for this view.
    std::array<QColor, 3> colors() const;

    static constexpr double halfStrength = 0.5;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    double fadeHeight_;
    ColorTokens colors_;
    std::array<double, 3> locations_{0, 1, 1};
};

} // namespace PelloraUI
