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

#include "PelloraUI/ColorKey.h"
#include "PelloraUI/PelloraTheming.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/View.h"

namespace PelloraUI {

// A fraction as the user's locale writes a percentage (0.42: "42%").
QString percentText(double fraction);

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

class PelloraQuestBar : public ui::View {
public:
    static constexpr double barHeight = 4;
    explicit PelloraQuestBar(const ComponentTheme& theme);

    double progress() const { return progress_; }
    void setProgress(double progress, bool animated);
    // The fill's width for the current progress and width.
    double fillWidth() const;
    QRectF fillFrame() const;

    QSize sizeHint() const override { return QSize(100, int(barHeight)); }
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), barHeight); }

protected:
    void draw(QPainter& painter) override;

private:
    double progress_ = 0;
    ColorTokens colors_;
    // The fill's width on screen, springing towards fillWidth().
    ui::AnimatedValue<double> shown_{0.0, [this] { update(); }};
};

} // namespace PelloraUI
