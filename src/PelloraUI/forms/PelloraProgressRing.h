#pragma once
// PelloraProgressRing: a 20-point ring that fills clockwise from twelve o'clock
// (the uploads card's overall progress); not an accessibility element. Main thread.
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/View.h"
#include <algorithm>

namespace PelloraUI {

class PelloraProgressRing : public ui::View {
public:
    static constexpr double side = 20;
    static constexpr double lineWidth = 3.5;
    explicit PelloraProgressRing(const ComponentTheme& theme, QWidget* parent = nullptr);

    double fraction() const { return fraction_; }
    void setFraction(double fraction);
    // The share of the circle that is filled.
    double strokeEnd() const { return std::clamp(fraction_, 0.0, 1.0); }

    QSize sizeHint() const override { return QSize(int(side), int(side)); }
    QSizeF sizeThatFits(const QSizeF&) const override { return QSizeF(side, side); }
    bool isAccessibilityElement() const override { return false; }

protected:
    void draw(QPainter& painter) override;

private:
    double fraction_ = 0;
    ColorTokens colors_;
};

} // namespace PelloraUI
