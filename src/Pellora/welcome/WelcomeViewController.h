#pragma once
// The welcome screen: above a Sign in with Apple button it plays the welcome intro, a
// loop of five beats in a drawn phone (the showcase), with each beat's headline and
// line, a beat bar, the mascot, star bursts, payout banners and a growing stack of
// earned posts around the phone. Signing in is the sign-in model's; the screen only
// draws its state. Nothing in the application presents it yet: whoever does shows its
// view and calls the appearance methods, which start and stop its clock.
//
//   auto* screen = new WelcomeViewController(model, std::make_unique<WelcomeShowcase>(deps), theme);
//
// Main thread only. The clock is the shared frame clock (60 a second, 10 under Reduce
// Motion); a step is at most 0.25 s, so a stall never skips the story.

#include "Pellora/account/SignInViewModel.h"
#include "Pellora/welcome/WelcomeScript.h"
#include "Pellora/welcome/WelcomeWords.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/forms/PelloraAppleButton.h"
#include "PelloraUI/intro/PelloraBeatBar.h"
#include "PelloraUI/lists/PelloraPayoutBanner.h"
#include "PelloraUI/mascot/PelloraBurstView.h"
#include "PelloraUI/mascot/PelloraMascotView.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/SubscriptionBag.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace ui {
class DisplayLink;
}

namespace Pellora {

class WelcomeShowcase;
class WelcomeScreenView;

class WelcomeViewController final : public ui::ViewController {
public:
    static constexpr double maximumStep = 0.25;
    static constexpr int payoutBannerCount = 2;
    static constexpr int stackedLimit = 4;

    WelcomeViewController(std::shared_ptr<SignInViewModel> viewModel, std::unique_ptr<WelcomeShowcase> showcase,
                          YDDesignSystem::ComponentTheme theme);
    ~WelcomeViewController() override;

    // The moment Reduce Motion holds each beat at.
    static double stillElapsed(WelcomeBeat beat, WelcomeEntry entry);
    static QString stageLabel();
    // Where the n-th earned post goes around the phone: fractions of the phone's size and
    // an angle in degrees.
    struct Slot {
        double x = 0, y = 0, angle = 0;
    };
    static Slot slot(int index);

    // When held, the clock does not start on appearance and the first frame stays.
    void setHeld(bool held) { isHeld_ = held; }
    bool isHeld() const { return isHeld_; }

    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // One display frame at `timestamp` seconds (the clock's call).
    void tick(double timestamp);

    const WelcomePlayer& player() const { return player_; }
    const std::optional<WelcomeFrame>& drawn() const { return drawn_; }
    bool isTicking() const;
    WelcomeShowcase& showcase() const { return *showcase_; }
    PelloraUI::PelloraAppleButton* appleButton() const { return appleButton_; }
    PelloraUI::PelloraLabel* errorLabel() const { return error_; }
    PelloraUI::PelloraBeatBar* beatBar() const { return beatBar_; }
    PelloraUI::PelloraLabel* headline() const { return headline_; }
    PelloraUI::PelloraLabel* line() const { return line_; }
    PelloraUI::PelloraMascotView* mascot() const { return mascot_; }
    PelloraUI::PelloraBurstView* burst() const { return burst_; }
    const std::vector<QPointer<PelloraUI::PelloraPayoutBanner>>& payouts() const { return payouts_; }
    ui::View* stage() const { return stage_; }
    ui::View* stack() const { return stack_; }
    const std::vector<QPointer<ui::View>>& stacked() const { return stacked_; }
    int stackedTotal() const { return stackedTotal_; }
    // How many times the mascot clapped and the burst fired.
    int claps() const { return claps_; }
    int bursts() const { return bursts_; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    friend class WelcomeScreenView;
    void buildViews();
    void layOut();
    WelcomeFrame currentMoment() const;
    void draw(const WelcomeFrame& frame, bool animated);
    void setWords(const WelcomeWords::Beat& words, bool animated);
    void render(const SignInViewModel::State& state);
    void stack(int count, bool animated);
    ui::View* makeStackedPost();
    void placeStacked(ui::View* post, int slotIndex, double scale);

    std::shared_ptr<SignInViewModel> viewModel_;
    std::unique_ptr<WelcomeShowcase> showcase_;
    YDDesignSystem::ComponentTheme theme_;
    QPointer<PelloraUI::PelloraAppleButton> appleButton_;
    QPointer<PelloraUI::PelloraLabel> error_;
    QPointer<PelloraUI::PelloraBeatBar> beatBar_;
    QPointer<PelloraUI::PelloraLabel> headline_;
    QPointer<PelloraUI::PelloraLabel> line_;
    QPointer<PelloraUI::PelloraMascotView> mascot_;
    QPointer<PelloraUI::PelloraBurstView> burst_;
    std::vector<QPointer<PelloraUI::PelloraPayoutBanner>> payouts_;
    ui::View* stage_ = nullptr;
    ui::View* stack_ = nullptr;
    ui::View* words_ = nullptr;
    ui::View* actions_ = nullptr;
    ui::View* gradient_ = nullptr;
    ui::View* scrim_ = nullptr;
    std::vector<QPointer<ui::View>> stacked_;
    int stackedTotal_ = 0;
    WelcomePlayer player_;
    std::optional<WelcomeFrame> drawn_;
    QPointer<ui::DisplayLink> displayLink_;
    std::optional<double> lastTick_;
    bool isHeld_ = false;
    int claps_ = 0;
    int bursts_ = 0;
    ui::SubscriptionBag subscriptions_;
};

} // namespace Pellora
