#include "Pellora/account/DeleteAccountFactory.h"

#include "Pellora/account/DeleteAccountRouter.h"
#include "Pellora/account/DeleteAccountViewController.h"
#include "Pellora/account/DeleteAccountViewModel.h"
#include "Pellora/facts/gates/RemoteConfigUse.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/sheets/PelloraSheet.h"

namespace Pellora {

std::shared_ptr<DeleteAccountViewModel> DeleteAccountFactory::model(std::shared_ptr<DeleteAccountRouting> router) const
{
    const Dependencies& deps = dependencies;
    auto model = DeleteAccountViewModel::create({.apple = deps.apple,
                                                 .account = deps.account,
                                                 .affiliateClient = deps.affiliateClient,
                                                 .showsAffiliateProgram = RemoteSetting<bool>::gate(deps.remoteConfig, Gates::affiliateProgram),
                                                 .session = deps.session,
                                                 .forgetting = deps.forgetting,
                                                 .router = std::move(router),
                                                 .asked = deps.asked});
    model->start();
    return model;
}

ui::ViewController* DeleteAccountFactory::make() const
{
    auto router = std::make_shared<DeleteAccountRouter>();
    auto* screen = new DeleteAccountViewController(model(router), dependencies.theme, DeleteAccountViewController::Device::mac);
    auto* navigation = new PelloraUI::PelloraNavigationController(dependencies.theme, screen, false, true);
    PelloraUI::PelloraSheet::configure(navigation, {ui::SheetPresentationController::Detent::large()});
    router->controller = navigation;
    return navigation;
}

} // namespace Pellora
