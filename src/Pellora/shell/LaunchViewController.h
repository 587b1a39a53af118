#pragma once
// The launch screen: the theme's background and nothing else, shown while the session
// or the signed-in account's onboarding status is still being read. Main thread.

#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

namespace Pellora {

class LaunchViewController : public ui::ViewController {
public:
    explicit LaunchViewController(YDDesignSystem::ComponentTheme theme);

    const YDDesignSystem::ComponentTheme theme;

protected:
    void viewDidLoad() override;
};

} // namespace Pellora
