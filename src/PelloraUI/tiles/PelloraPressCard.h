#pragma once
// PelloraPressCard: the card grid items stand on: a rounded `surfaceBg` surface with
// the kit's card shadow, turning `fillFaint` at once while the item is pressed (no
// scale, no fade). Its shadow outline follows its bounds and corner radius on every
// layout; it does not clip, so the shadow shows around it. Main thread.
//
//     auto* card = new PelloraPressCard(theme, 8);
//     card->setPressed(cell->isHighlighted());

#include "PelloraUI/tokens/PelloraTheming.h"

namespace PelloraUI {

class PelloraPressCard : public ui::View {
public:
    PelloraPressCard(const ComponentTheme& theme, double cornerRadius);

    bool isPressed() const { return pressed_; }
    // Re-applies the look, also when the value is unchanged.
    void setPressed(bool pressed);
    double cardCornerRadius() const { return radius_; }
    virtual void applyLook();
    // How often the look was applied.
    int lookApplications() const { return looks_; }

protected:
    void layoutSubviews() override;
    const ColorTokens& colors() const { return colors_; }

private:
    void updateShadowPath();

    bool pressed_ = false;
    double radius_;
    ColorTokens colors_;
    int looks_ = 0;
};

} // namespace PelloraUI
