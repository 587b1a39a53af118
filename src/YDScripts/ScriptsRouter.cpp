#include "YDScripts/ScriptsRouter.h"

#include "YDScripts/setup/AboutYouViewController.h"
#include "YDScripts/setup/AboutYouViewModel.h"
#include "YDScripts/setup/FrameworkChoiceViewController.h"
#include "YDScripts/setup/FrameworkChoiceViewModel.h"
#include "YDScripts/setup/ProductCardViewController.h"
#include "YDScripts/setup/ProductCardViewModel.h"

namespace YDScripts {

using Detent = ui::SheetPresentationController::Detent;

bool ScriptsRouter::canPresent(Route route)
{
    const auto previous = shown_[route].lock();
    return presenter && !(previous && previous->navigation);
}

void ScriptsRouter::present(Route route, ui::ViewController* screen, std::vector<Detent> detents,
                            const std::shared_ptr<Sheet>& sheet)
{
    ui::ViewController* from = presenter.data();
    while (ui::ViewController* above = from->presentedViewController()) {
        if (above->isBeingDismissed())
            break;
        from = above;
    }
    ui::ViewController* navigation = host->sheet(screen, std::move(detents));
    sheet->navigation = navigation;
    shown_[route] = sheet;
    from->present(navigation, true);
}

void ScriptsRouter::dismissThen(const std::shared_ptr<Sheet>& sheet, std::function<void()> then)
{
    ui::ViewController* navigation = sheet->navigation.data();
    ui::ViewController* presenting = navigation ? navigation->presentingViewController() : nullptr;
    if (!presenting) {
        if (then)
            then();
        return;
    }
    presenting->dismiss(true, std::move(then));
}

void ScriptsRouter::showProductCard(ProductCardDefinition card, std::optional<ProductContext> product,
                                    QStringList required, std::function<void(ProductContext)> onSaved)
{
    if (!canPresent(Route::productCard))
        return;
    auto sheet = std::make_shared<Sheet>();
    auto model = std::make_shared<ProductCardViewModel>(ProductCardViewModel::Dependencies{
        .definition = std::move(card),
        .product = std::move(product),
        .required = std::move(required),
        .api = services.api,
        .describeFailure = services.describeFailure,
        .onSaved = [sheet, onSaved = std::move(onSaved)](ProductContext saved) {
            dismissThen(sheet, [onSaved, saved = std::move(saved)] {
                if (onSaved)
                    onSaved(saved);
            });
        },
        .onClose = [sheet] { dismissThen(sheet, {}); }});
    present(Route::productCard, new ProductCardViewController(std::move(model), style), {Detent::large()}, sheet);
}

void ScriptsRouter::showAboutYou(std::optional<CreatorProfile> profile, std::function<void(CreatorProfile)> onSaved)
{
    if (!canPresent(Route::aboutYou))
        return;
    auto sheet = std::make_shared<Sheet>();
    auto model = std::make_shared<AboutYouViewModel>(AboutYouViewModel::Dependencies{
        .profile = std::move(profile),
        .purpose = AboutYouViewModel::Purpose::firstWrite,
        .saving = services.profiles,
        .describeFailure = services.describeFailure,
        .onSaved = [sheet, onSaved = std::move(onSaved)](CreatorProfile saved) {
            dismissThen(sheet, [onSaved, saved = std::move(saved)] {
                if (onSaved)
                    onSaved(saved);
            });
        },
        .onClose = [sheet] { dismissThen(sheet, {}); }});
    present(Route::aboutYou, new AboutYouViewController(std::move(model), style), {Detent::medium(), Detent::large()},
            sheet);
}

void ScriptsRouter::showFrameworks(std::vector<ScriptFrameworkDefinition> frameworks,
                                   std::vector<ScriptFrameworkPick> chosen,
                                   std::function<void(std::vector<ScriptFrameworkPick>)> onDone)
{
    if (!canPresent(Route::frameworks))
        return;
    auto sheet = std::make_shared<Sheet>();
    auto model = std::make_shared<FrameworkChoiceViewModel>(
        std::move(frameworks), std::move(chosen),
        [sheet, onDone = std::move(onDone)](std::vector<ScriptFrameworkPick> picks) {
            dismissThen(sheet, [onDone, picks = std::move(picks)] {
                if (onDone)
                    onDone(picks);
            });
        });
    present(Route::frameworks, new FrameworkChoiceViewController(std::move(model), style), {Detent::large()}, sheet);
}

// The deck and the saved scripts list are not on screen yet: these routes present
// nothing, so their handlers are never called.

void ScriptsRouter::showDeck(ScriptsOpening, std::function<void(ScriptsDeckEvent)>) {}

void ScriptsRouter::showSavedScripts(std::function<void(ScriptsDeckEvent)>) {}

} // namespace YDScripts
