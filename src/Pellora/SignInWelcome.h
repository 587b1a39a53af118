#pragma once
// The sign-in welcome the root shows while nobody is signed in, until the desktop
// shell's own welcome replaces it: the product's name, a line on what it does, the Sign
// in with Apple button and, after a failed try, the failure's text. A sign-in asks
// Apple, redeems the answer with the service, tells the onboarding client about the
// account and keeps the session; the root then moves on by itself. Main thread.

#include "PelloraCore/AccountAPI.h"
#include "PelloraCore/AppleAuthorizing.h"
#include "PelloraCore/OnboardingClient.h"
#include "PelloraCore/SessionClient.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>

namespace PelloraUI {
class PelloraAppleButton;
class PelloraLabel;
} // namespace PelloraUI

namespace Pellora {

class SignInWelcome : public ui::ViewController {
public:
    struct Dependencies {
        std::shared_ptr<PelloraCore::AppleAuthorizing> apple;
        std::shared_ptr<PelloraCore::AccountAPIProtocol> account;
        std::shared_ptr<PelloraCore::OnboardingClientProtocol> onboarding;
        std::shared_ptr<PelloraCore::SessionClientProtocol> session;
        YDDesignSystem::ComponentTheme theme;
    };

    explicit SignInWelcome(Dependencies dependencies);

    // What the button runs; the failure text shows under it.
    void signIn();

protected:
    void viewDidLoad() override;

private:
    void finish(const std::optional<QString>& failure);

    Dependencies dependencies_;
    QPointer<PelloraUI::PelloraAppleButton> button_;
    QPointer<PelloraUI::PelloraLabel> failure_;
    bool running_ = false;
};

} // namespace Pellora
