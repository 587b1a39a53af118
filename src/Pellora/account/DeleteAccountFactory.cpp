#include "Pellora/account/DeleteAccountFactory.h"

#include "Pellora/account/DeleteAccountRouter.h"
#include "Pellora/account/DeleteAccountViewController.h"
#include "Pellora/account/DeleteAccountViewModel.h"
#include "Pellora/services/RemoteConfigUse.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/presentation/PelloraSheet.h"

namespace Pellora {

ui::ViewController* DeleteAccountFactory::make() const
{
    const Dependencies& deps = dependencies;
    auto router = std::make_shared<DeleteAccountRouter>();
    auto model = DeleteAccountViewModel::create({.apple = deps.apple,
                                                 .account = deps.account,
                                                 .affiliateClient = deps.affiliateClient,
                                                 .showsAffiliateProgram = RemoteSetting<bool>::gate(deps.remoteConfig, Gates::affiliateProgram),
                                                 .session = deps.session,
                                                 .keptOriginals = deps.keptOriginals,
                                                 .library = deps.library,
                                                 .router = router,
                                                 .defaults = deps.defaults});
    model->start();
    auto* screen = new DeleteAccountViewController(model, deps.theme, DeleteAccountViewController::Device::mac);
    auto* navigation = new PelloraUI::PelloraNavigationController(deps.theme, screen, false, true);
    PelloraUI::PelloraSheet::configure(navigation, {ui::SheetPresentationController::Detent::large()});
    router->controller = navigation;
    return navigation;
}

} // namespace Pellora
