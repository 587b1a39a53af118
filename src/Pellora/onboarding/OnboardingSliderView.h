#pragma once
// OnboardingSliderView: the stepped money slider the two income questions are answered
// on: the hero (the stop's emoji on a growing disc), the stop's title in large type that
// rolls like an odometer on each change, a caption, the track with its bubble, and the
// labels under the ends of the scale. Each change the user makes (a press or drag on the
// track, or the accessible increment and decrement) is sent out as a stop index; the
// host's setIndex never is, and does nothing while the track is held. No haptics. It
// takes the focus (ringed around the track) and answers the keys of an adjustable control
// (ui::adjustmentForKey): the arrows a stop, Page Up and Down a third of the scale, Home
// and End its ends; each change is told to assistive technology. Main thread.
//
//   auto* slider = new OnboardingSliderView(theme, stops, [=](int i) { choose(choices[i].answer); });
//   slider->configure(*OnboardingSlider::forQuestion(question));
//   slider->showStop(0, true);
//   slider->setIndex(4, false);

#include "Pellora/onboarding/OnboardingSlider.h"
#include "Pellora/onboarding/OnboardingSliderHero.h"
#include "Pellora/onboarding/OnboardingSliderTrack.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/View.h"

#include <vector>

namespace PelloraUI {
class PelloraLabel;
}
namespace ui {
class StackView;
}

namespace Pellora {

class OnboardingSliderView : public ui::View {
public:
    struct Stop {
        QString emoji;
        QString title;
        QString amount;
        QString caption;
        bool operator==(const Stop&) const = default;
    };

    struct Metrics {
        double columnSpacing = 12;
        double afterAmount = 4;
        double trackColumnSpacing = 12;
        double heroHeight = 240;
        double heroMinimumHeight = 150;
        double minimumGapAboveTrack = 56;
        double bottomInset = 16;
        double amountMinimumScale = 0.5;
    };

    OnboardingSliderView(const YDDesignSystem::ComponentTheme& theme, std::vector<Stop> stops,
                         std::function<void(int)> select);
    OnboardingSliderView(const YDDesignSystem::ComponentTheme& theme, std::vector<Stop> stops,
                         std::function<void(int)> select, Metrics metrics);

    void configure(const OnboardingSlider& slider);
    // Shows the current stop; `previous` says which way an animated change went.
    void showStop(int previous, bool immediate);
    // The track's value-changed: takes the stop the touch picked.
    void touched();
    void setIndex(int index, bool animated);

    int index() const { return index_; }
    const std::vector<Stop>& stops() const { return stops_; }
    runtime::Publisher<int> selections() const { return select_.publisher(); }

    OnboardingSliderTrack* track() const { return track_; }
    OnboardingSliderHero* hero() const { return hero_; }
    PelloraUI::PelloraLabel* amount() const { return amount_; }
    PelloraUI::PelloraLabel* caption() const { return caption_; }
    ui::View* bubble() const { return bubble_; }
    int leavingAmountCount() const { return int(leavingAmounts_.size()); }

    QString accessibilityValue() const override;
    void accessibilityIncrement() override;
    void accessibilityDecrement() override;
    QSizeF sizeThatFits(const QSizeF& size) const override;
    // The start and end labels' height, each half of `width` wide.
    double endLabelsHeight(double width) const;

    bool canBecomeFocused() const override { return true; }

protected:
    void layoutSubviews() override;
    void keyPressEvent(QKeyEvent* event) override;
    QPainterPath focusHaloShape() const override;

private:
    int clamped(int index) const;
    // The stops Page Up and Down move by.
    int pageStops() const;
    // The user's change: shown at once, then sent out.
    void moveTo(int index);
    // The big title of stop `index`: one label a stop, made on first use and kept (hidden
    // while not shown), so a step shows text that is laid out and drawn already.
    PelloraUI::PelloraLabel* amountLabel(int index);
    void configureAmountLabel(PelloraUI::PelloraLabel* label, const QString& title);
    void rollAmount(bool up, bool reduced);
    void layoutAmounts();

    YDDesignSystem::ComponentTheme theme_;
    Metrics metrics_;
    std::vector<Stop> stops_;
    ui::ValueOut<int> select_;
    int index_ = 0;
    OnboardingSliderHero* hero_;
    ui::View* amountClip_;
    PelloraUI::PelloraLabel* amount_;
    std::vector<PelloraUI::PelloraLabel*> leavingAmounts_;
    std::vector<PelloraUI::PelloraLabel*> amountLabels_;
    PelloraUI::PelloraLabel* caption_;
    OnboardingSliderTrack* track_;
    ui::View* bubble_;
    PelloraUI::PelloraLabel* startLabel_ = nullptr;
    PelloraUI::PelloraLabel* endLabel_ = nullptr;
    // The roll: 0 as it starts, 1 once the new title is in place.
    ui::AnimatedValue<double> roll_{1.0, [this] { layoutAmounts(); }};
    ui::AnimatedValue<double> rollFade_{1.0, [this] { layoutAmounts(); }};
    double rollOffset_ = 0;
    bool rollMoves_ = false;
};

} // namespace Pellora
