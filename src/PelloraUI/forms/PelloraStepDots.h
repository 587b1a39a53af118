#pragma once
// PelloraStepDots: a row of 8-point dots for a paged sequence, the current one (counted
// from 1) stretched into a 22-point accent pill. Main thread.
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/View.h"
#include <vector>

namespace PelloraUI {

class PelloraStepDots : public ui::View {
public:
    static constexpr double dotSide = 8;
    static constexpr double currentWidth = 22;
    static constexpr double spacing = 6;

    PelloraStepDots(const ComponentTheme& theme, int count, int current);

    int current() const { return current_; }
    void setCurrent(int current);
    int count() const { return count_; }
    // The frame of each dot now.
    std::vector<QRectF> dotFrames() const;

    QSize sizeHint() const override;
    QSizeF sizeThatFits(const QSizeF&) const override { return QSizeF(sizeHint()); }
    ui::AccessibilityTraits accessibilityTraits() const override { return ui::AccessibilityTrait::staticText; }

protected:
    void draw(QPainter& painter) override;

private:
    void applyLook();

    int count_;
    int current_;
    ColorTokens colors_;
};

} // namespace PelloraUI
