#pragma once
// The main window's screen while nobody is signed in on this computer: a brand tile with
// the mascot, the word mark, one line on what signing in is for, the Sign in with Apple
// button, an error line and a note that one account serves every platform. The sign-in
// is SignInViewModel's; this screen draws its state. The root screen switch builds it
// through MacWelcomeFactory and replaces it once the session turns signed in.
//
//   auto* welcome = Pellora::MacWelcomeFactory{deps}.make();
//   window->setRootViewController(welcome);
//
// Main thread.

#include "Pellora/account/SignInViewModel.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/forms/PelloraAppleButton.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace Pellora {

class MacWelcomeViewController : public ui::ViewController {
public:
    MacWelcomeViewController(std::shared_ptr<SignInViewModel> viewModel, YDDesignSystem::ComponentTheme theme);
    ~MacWelcomeViewController() override;

    SignInViewModel& viewModel() const { return *viewModel_; }
    PelloraUI::PelloraAppleButton* appleButton() const { return appleButton_; }
    PelloraUI::PelloraLabel* errorLine() const { return error_; }

    // The sign-in block's widest (it yields on narrow windows) and the margins around
    // the column.
    static constexpr double blockWidth = 320;
    static constexpr double margin = 40;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void layoutScreen(ui::View* root);
    ui::View* makeBrandTile();
    QWidget* makeHeading();
    QWidget* makeSignInStack();
    void render(const SignInViewModel::State& state);

    std::shared_ptr<SignInViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    QPointer<PelloraUI::PelloraAppleButton> appleButton_;
    QPointer<PelloraUI::PelloraLabel> error_;
    std::vector<runtime::AnyCancellable> subscriptions_;
};

struct MacWelcomeFactory {
    struct Dependencies {
        std::shared_ptr<PelloraCore::AppleAuthorizing> apple;
        std::shared_ptr<PelloraCore::AccountAPIProtocol> account;
        std::shared_ptr<PelloraCore::OnboardingClientProtocol> onboarding;
        std::shared_ptr<PelloraCore::SessionClientProtocol> session;
        YDDesignSystem::ComponentTheme theme;
    };

    Dependencies dependencies;

    MacWelcomeViewController* make() const;
};

} // namespace Pellora
