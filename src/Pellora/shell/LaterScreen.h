#pragma once
// A root screen that says its part of the application comes later (the onboarding, and
// the signed-in home until the desktop shell's main window lands), with a Sign Out
// button so that nobody is stuck on it. Sign Out tells the service, then forgets the
// session; a sign-out the service did not confirm is ended later by the session client.
// Main thread.

#include "PelloraCore/account/AccountAPI.h"
#include "PelloraCore/session/SessionClient.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace Pellora {

class LaterScreen : public ui::ViewController {
public:
    struct Dependencies {
        std::shared_ptr<PelloraCore::AccountAPIProtocol> account;
        std::shared_ptr<PelloraCore::SessionClientProtocol> session;
        YDDesignSystem::ComponentTheme theme;
    };

    LaterScreen(Dependencies dependencies, QString identifier, QString title, QString message);

    void signOut();

protected:
    void viewDidLoad() override;

private:
    Dependencies dependencies_;
    QString identifier_;
    QString title_;
    QString message_;
    bool signingOut_ = false;
};

} // namespace Pellora
