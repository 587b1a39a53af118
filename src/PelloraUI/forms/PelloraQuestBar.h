#pragma once
// PelloraQuestBar: the onboarding's 4-point progress bar; its fill springs forward and
// never shows less than a round dot once above 0. Main thread.
#include "PelloraUI/controls/PelloraProgressBar.h"
#include "platform/ui/AnimatedValue.h"

namespace PelloraUI {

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
