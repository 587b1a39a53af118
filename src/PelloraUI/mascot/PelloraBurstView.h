#pragma once
// PelloraBurstView: a one-shot celebration sticker: a highlighter star burst tilted 10
// degrees with one short word on it, invisible at rest. pop() springs it up from
// nothing to 115 %, settles it, holds it and fades it out within 0.9 s; a new pop()
// restarts it; under Reduce Motion it never shows. Decoration only. Main thread.
//
//     burst->pop();

#include "PelloraUI/controls/PelloraLabel.h"
#include "platform/ui/AnimatedValue.h"

namespace PelloraUI {

class PelloraBurstView : public ui::View {
public:
    static constexpr QSizeF size{116, 96};
    static constexpr double tiltDegrees = -10;
    static constexpr double duration = 0.9;

    PelloraBurstView(const ComponentTheme& theme, const QString& word);

    void pop();
    bool isPopping() const { return popping_; }
    // Scale and opacity at a time fraction of the pop (before easing).
    static double scaleAt(double t);
    static double opacityAt(double t);
    // The star's outline in the view's unrotated coordinates.
    static QPainterPath starPath();
    PelloraLabel* word() const { return word_; }
    // The opacity drawn now (0 at rest).
    double currentOpacity() const;

    QSize sizeHint() const override { return size.toSize(); }
    bool isAccessibilityElement() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void draw(QPainter& painter) override;

private:
    ColorTokens colors_;
    PelloraLabel* word_;
    bool popping_ = false;
    ui::AnimatedValue<double> time_{0.0, [this] { update(); }};
};

} // namespace PelloraUI
