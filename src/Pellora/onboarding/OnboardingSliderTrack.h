#pragma once
// OnboardingSliderTrack: the control part of the onboarding's money slider: a rail with
// one tick per stop, the fill up to the thumb, and a thumb that glides from stop to stop.
// A press or drag picks the nearest stop (a tie keeps the lower one) and sends
// value-changed when that stop differs from the one shown; it never shows the thumb
// between stops. While held, the thumb lifts and the host's bubble (which stands on the
// track's top edge, so it lives in the host) rises over it. Its keys are the host's (the
// slider view takes the focus). Main thread.
//
//   auto* track = new OnboardingSliderTrack(theme, 9);
//   track->addAction(ui::ControlEvent::valueChanged, [=] { pick(track->touchedIndex()); });

#include "PelloraUI/tokens/PelloraTheming.h"
#include "design-system/YDDesignSystem/YDControl.h"
#include "platform/ui/AnimatedValue.h"

#include <QPointer>

#include <vector>

namespace PelloraUI {
class PelloraLabel;
}

namespace Pellora {

class OnboardingSliderTrack : public YDDesignSystem::YDControl {
public:
    struct Metrics {
        double height = 64;
        double thumbRadius = 14;
        double railHeight = 6;
        double tickSize = 4;
        double liftedScale = 1.1;
        double bubbleMinimumWidth = 72;
        double bubbleMinimumHeight = 34;
        double bubblePaddingX = 16;
        double bubblePaddingY = 8;
        double bubbleTravel = 6;
        double bubbleRestingScale = 0.9;
        double glideSeconds = 0.18;
        double liftSeconds = 0.26;
        double liftDamping = 0.9;
    };

    OnboardingSliderTrack(const YDDesignSystem::ComponentTheme& theme, int count);
    OnboardingSliderTrack(const YDDesignSystem::ComponentTheme& theme, int count, Metrics metrics);

    int count() const { return count_; }
    int index() const { return index_; }
    // The stop nearest the last touch.
    int touchedIndex() const { return touchedIndex_; }
    bool isLifted() const { return lifted_; }

    // Where stop i sits across a track of width w (mirrored right to left).
    static double stopX(int i, int count, double width, double thumbRadius, bool rightToLeft);
    double stopX(int i) const;
    // The candidate for a touch at `x`; sends value-changed when it is not the shown stop.
    void pickNearestStop(double x);
    // Shows stop `index` with the bubble's text; gliding when animated.
    void show(int index, const QString& text, bool animated);

    // The bubble the host keeps over the track (it stands beyond the track's top); the
    // track puts the text in it.
    void attachBubble(ui::View* bubble);
    // The bubble's text as shown now.
    PelloraUI::PelloraLabel* bubbleText() const;
    // The bubble's frame in the track's coordinates at its resting place (it is moved and
    // faded by the lift).
    QRectF bubbleFrame() const;
    QRectF thumbFrame() const;
    QRectF fillFrame() const;
    // Stops up to the shown one are lit.
    ui::Color tickColor(int i) const;

    QSizeF sizeThatFits(const QSizeF& size) const override { return {size.width(), metrics_.height}; }
    QSize sizeHint() const override { return QSize(200, int(metrics_.height)); }

protected:
    bool beginTracking(const QPointF& location) override;
    bool continueTracking(const QPointF& location) override;
    void endTracking(const QPointF& location) override;
    void cancelTracking() override;
    void layoutSubviews() override;
    void moveEvent(QMoveEvent* event) override;

private:
    void applyColors();
    // The bubble's text for stop `index`: one label a stop, kept once made, so a step
    // shows a text that is laid out and drawn already.
    PelloraUI::PelloraLabel* bubbleTextFor(int index);
    void setLifted(bool lifted);
    bool rightToLeft() const { return layoutDirection() == Qt::RightToLeft; }
    // The thumb's place for a fractional stop position.
    double xAt(double position) const;

    YDDesignSystem::ComponentTheme theme_;
    Metrics metrics_;
    int count_;
    int index_ = 0;
    int touchedIndex_ = 0;
    bool lifted_ = false;
    PelloraUI::ColorTokens colors_;
    ui::View* rail_;
    ui::View* fill_;
    std::vector<ui::View*> ticks_;
    ui::View* thumb_;
    QPointer<ui::View> bubble_;
    QPointer<PelloraUI::PelloraLabel> bubbleText_;
    std::vector<QPointer<PelloraUI::PelloraLabel>> bubbleTexts_;
    // The stop the thumb is at, in stops (between two while gliding).
    ui::AnimatedValue<double> position_{0.0, [this] { layoutSubviews(); }};
    // 0 resting, 1 lifted.
    ui::AnimatedValue<double> lift_{0.0, [this] { layoutSubviews(); }};
};

} // namespace Pellora
