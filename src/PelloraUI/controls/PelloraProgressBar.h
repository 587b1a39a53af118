#pragma once
// The kit's determinate progress indicators. PelloraProgressBar: a 6-point bar in the
// caller's track and fill colours. PelloraProgressRing: a 20-point ring that fills
// clockwise from twelve o'clock. PelloraQuestBar: the onboarding's 4-point bar, whose
// fill springs forward and never shows less than a round dot once above 0. Bars fill
// from the trailing side in right-to-left layouts, clamp their fraction to 0...1 and read
// as a percentage to assistive technologies. Main thread.
//
//     auto* upload = new PelloraProgressBar(theme, &ColorTokens::surfaceBgSecondary, &ColorTokens::accent);
//     upload->setProgress(0.42);

#include "PelloraUI/tokens/ColorKey.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/View.h"

namespace PelloraUI {

// A fraction as the user's locale writes a percentage (0.42: "42%").
QString percentText(double fraction);
// A fill of `width` from the leading side of `bounds` (the right in right-to-left layouts).
QRectF leadingFill(const QRectF& bounds, double width, Qt::LayoutDirection direction);

class PelloraProgressBar : public ui::View {
public:
    static constexpr double barHeight = 6;
    PelloraProgressBar(const ComponentTheme& theme, ColorKey track, ColorKey fill);

    double progress() const { return progress_; }
    void setProgress(double progress);
    // The fill's frame now.
    QRectF fillFrame() const;

    QSize sizeHint() const override { return QSize(100, int(barHeight)); }
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), barHeight); }

protected:
    void draw(QPainter& painter) override;

private:
    double progress_ = 0;
    ColorKey track_;
    ColorKey fill_;
    ColorTokens colors_;
};

} // namespace PelloraUI
