#pragma once
// PelloraFingertipView: a round translucent marker standing for a fingertip in the
// welcome showcase: 55 % textOnDark with a full-strength ring and the floating shadow.
// Pressing shrinks it to 0.78 (0.12 s ease-out from wherever it is, at once under Reduce
// Motion). Where it goes and when it shows is its user's business. Decoration: no
// touches, hidden from accessibility. Main thread.
//
//     auto* finger = new PelloraFingertipView(theme);
//     finger->setPressed(true);

#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/View.h"

namespace PelloraUI {

struct PelloraFingertipStyle {
    double ringWidth = 3;
    double fillAlpha = 0.55;
    double pressedScale = 0.78;
    double pressSeconds = 0.12;
};

class PelloraFingertipView : public ui::View {
public:
    explicit PelloraFingertipView(const ComponentTheme& theme, QWidget* parent = nullptr);

    static constexpr double diameter = 50;

    bool isPressed() const { return pressed_; }
    void setPressed(bool pressed);
    // The drawn scale now (1 released, 0.78 pressed).
    double scale() const { return scale_.value(); }

protected:
    void draw(QPainter& painter) override;

private:
    void applyScale();

    PelloraFingertipStyle style_;
    bool pressed_ = false;
    ColorTokens colors_;
    ui::AnimatedValue<double> scale_{1.0, [this] { applyScale(); }};
};

} // namespace PelloraUI
