#pragma once
// OnboardingFlowViewController: the onboarding screen. A header with Back and the
// progress bar (and Close, for a flow opened with a way out), one step on the stage (a
// question page or the referral-code page, sliding in from the side it is reached from),
// and a footer with the failure line, Continue (Try Again after a failed save) and Skip
// on the referral step. It keeps no flow logic: it draws each state the model publishes
// and hands every action to the model, and it plays the flow's haptics and posts its
// announcements only on a change from the last state drawn, never on the first.
//
//   auto* screen = OnboardingFlowFactory{...}.make();   // the only way to make one
//
// Main thread only. The page callbacks reach the model weakly.

#include "Pellora/onboarding/OnboardingFlowViewModel.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <optional>

namespace PelloraUI {
class PelloraButton;
class PelloraFooterBar;
class PelloraIconButton;
class PelloraLabel;
class PelloraQuestBar;
}
namespace ui {
class StackView;
class View;
}

namespace Pellora {

class OnboardingQuestionView;
class OnboardingReferralView;

class OnboardingFlowViewController : public ui::ViewController {
public:
    using State = OnboardingFlowViewModel::State;

    struct Metrics {
        double headerTop = 8;
        double headerSide = 8;
        double headerTrailingWithoutClose = 20;
        double headerSpacing = 8;
        double hairline = 0.5;
        double footerSpacing = 12;
        double afterContinue = 4;
        double stageFade = 24;
        double slideFraction = 0.3;
    };

    OnboardingFlowViewController(std::shared_ptr<OnboardingFlowViewModel> model, YDDesignSystem::ComponentTheme theme,
                                 PelloraUI::PelloraHaptics& haptics, ContentLink links);
    ~OnboardingFlowViewController() override;

    // The haptic for a change from the last state drawn to the next; none on the first.
    static std::optional<PelloraUI::PelloraHaptic> feedback(const std::optional<State>& previous, const State& next);
    // "Hey Maya 👋", or "Welcome to Tovo AI 👋" without a name.
    static QString greeting(const std::optional<QString>& firstName);

    const std::shared_ptr<OnboardingFlowViewModel>& viewModel() const { return viewModel_; }
    PelloraUI::PelloraQuestBar* bar() const { return bar_; }
    PelloraUI::PelloraIconButton* backButton() const { return backButton_; }
    PelloraUI::PelloraIconButton* closeButton() const { return closeButton_; }
    PelloraUI::PelloraButton* continueButton() const { return continueButton_; }
    PelloraUI::PelloraButton* skipButton() const { return skipButton_; }
    PelloraUI::PelloraLabel* errorLabel() const { return error_; }
    ui::StackView* header() const { return header_; }
    QWidget* stage() const { return stage_; }
    // The page on stage and the step index it shows.
    QWidget* shownPage() const { return shownStep_ ? shownStep_->page.data() : nullptr; }
    std::optional<int> shownIndex() const { return shownStep_ ? std::optional<int>(shownStep_->index) : std::nullopt; }
    OnboardingQuestionView* questionPage() const;
    OnboardingReferralView* referralPage() const;
    // Whether a page slide is running.
    bool isSliding() const { return slide_.isRunning(); }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // Return that no control took (a choice among several answers Space alone) presses
    // Continue.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ShownStep {
        int index;
        QPointer<QWidget> page;
    };

    void layout();
    void render(const State& state);
    QWidget* makeStepView(int index, const State& state);
    // The parts a page just shown is read between: the back arrow before it, Continue after.
    void orderTabs(QWidget* page);
    void showStep(int index, const State& state);
    void updateReferralView(OnboardingReferralView* page, const State& state);
    void updateProgress();
    void layoutSlide();

    std::shared_ptr<OnboardingFlowViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    ContentLink links_;
    Metrics metrics_;
    PelloraUI::PelloraQuestBar* bar_;
    PelloraUI::PelloraIconButton* backButton_;
    PelloraUI::PelloraIconButton* closeButton_;
    PelloraUI::PelloraButton* continueButton_;
    PelloraUI::PelloraButton* skipButton_;
    PelloraUI::PelloraLabel* error_;
    ui::View* hairline_ = nullptr;
    ui::View* stage_ = nullptr;
    ui::View* stageFade_ = nullptr;
    ui::StackView* header_ = nullptr;
    PelloraUI::PelloraFooterBar* footer_ = nullptr;
    PelloraUI::PelloraHaptics& haptics_;
    std::optional<ShownStep> shownStep_;
    std::optional<State> shownState_;
    // The page slide: the page leaving, its offset and whether it moves (not under Reduce Motion).
    QPointer<QWidget> leaving_;
    double slideOffset_ = 0;
    bool slideMoves_ = true;
    ui::AnimatedValue<double> slide_{1.0, [this] { layoutSlide(); }};
};

} // namespace Pellora
