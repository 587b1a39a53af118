#pragma once
// PelloraPressCard: the card under the kit's grid tiles: a rounded surface with the card
// shadow, drawn in fillFaint while its item is held down and surfaceBg otherwise. Pressing
// changes only the colour, at once: no scale, no alpha, no animation. The shadow follows
// the card's rounded bounds. Main thread.
//
//     auto* card = new PelloraPressCard(theme, 8);
//     card->setPressed(cell->isHighlighted());

#include "PelloraUI/PelloraTheming.h"
#include "platform/ui/View.h"

namespace PelloraUI {

class PelloraPressCard : public ui::View {
public:
    PelloraPressCard(const ComponentTheme& theme, double cornerRadius, QWidget* parent = nullptr);

    bool isPressed() const { return pressed_; }
    // Stores the state and re-applies the look, also when it is unchanged.
    void setPressed(bool pressed);
    void applyLook();

protected:
    void layoutSubviews() override;

private:
    bool pressed_ = false;
    double radius_;
    ColorTokens colors_;
};

} // namespace PelloraUI
