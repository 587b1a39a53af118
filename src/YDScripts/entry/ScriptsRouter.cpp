/*
 * Turns each show call into a sheet: it checks the route, makes a Sheet record, builds the view
 * model and hands the screen to present. The record starts empty because the callbacks that close
 * a sheet are made before its container exists; present fills it in. Those callbacks later find
 * the container through the record, dismiss it, and only then report a result. The deck goes
 * through DeckRoute instead, which acts as its model's router and overlay creator.
 */
#include "YDScripts/entry/ScriptsRouter.h"

#include "YDScripts/ScriptDeckRouting.h"
#include "YDScripts/OverlayCreating.h"
#include "YDScripts/ScriptsWords.h"
#include "YDScripts/deck/ScriptDeckViewController.h"
#include "YDScripts/deck/ScriptSetViewModel.h"
#include "YDScripts/saved/SavedScriptsViewController.h"
#include "YDScripts/saved/SavedScriptsViewModel.h"
#include "YDScripts/setup/AboutYouViewController.h"
#include "YDScripts/setup/AboutYouViewModel.h"
#include "YDScripts/setup/FrameworkChoiceViewController.h"
#include "YDScripts/setup/FrameworkChoiceViewModel.h"
#include "YDScripts/setup/ProductCardViewController.h"
#include "YDScripts/setup/ProductCardViewModel.h"

namespace YDScripts {

using Detent = ui::SheetPresentationController::Detent;

// Looking up a route that was never shown adds an empty weak pointer, which counts as free. A
// record can outlive its container when a callback still holds it, so both are tested: the route
// is taken only while the record and its container exist.
bool ScriptsRouter::canPresent(Route route)
{
    const auto previous = shown_[route].lock();
    return presenter && !(previous && previous->navigation);
}

void ScriptsRouter::present(Route route, ui::ViewController* screen, std::vector<Detent> detents,
                            const std::shared_ptr<Sheet>& sheet)
{
    // Relies on canPresent having found a presenter; with none, the loop below would follow a null
    // pointer.
    ui::ViewController* from = presenter.data();
    // Climbs to the topmost sheet that stays. If the presenter shows A and A shows B, the new
    // sheet goes over B; if B is being dismissed, the climb stops and it goes over A.
    while (ui::ViewController* above = from->presentedViewController()) {
        if (above->isBeingDismissed())
            break;
        from = above;
    }
    ui::ViewController* navigation = host->sheet(screen, std::move(detents));
    // The feature's sheets close on Escape, as a swipe closes them.
    if (ui::SheetPresentationController* presentation = navigation->sheetPresentationController())
        presentation->setDismissesOnEscape(true);
    // Filled in before presenting, so that a callback fired from then on finds a container to
    // dismiss.
    sheet->navigation = navigation;
    // The map holds the record weakly, so its life depends on its other holders, such as a view
    // model's callbacks.
    shown_[route] = sheet;
    from->present(navigation, true);
}

// Static and given only the record, so the callbacks that use it capture no router and do not
// depend on one being alive.
void ScriptsRouter::dismissThen(const std::shared_ptr<Sheet>& sheet, std::function<void()> then)
{
    ui::ViewController* navigation = sheet->navigation.data();
    ui::ViewController* presenting = navigation ? navigation->presentingViewController() : nullptr;
    // With nothing left to dismiss there is no completion to wait for, so `then` runs at once and
    // a saved result still gets reported.
    if (!presenting) {
        if (then)
            then();
        return;
    }
    presenting->dismiss(true, std::move(then));
}

// A refused call returns without calling onSaved. Closing the card passes an empty function, so
// only a save reports anything.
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
            // The saved value moves into the inner function because it has to last until the
            // dismissal ends. onSaved is copied there, which leaves the outer callback able to run
            // again.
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
    // Offers the medium height as well as the large one, unlike the other sheets here.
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
    // This model gets a single callback, which both closes the sheet and hands over the picks.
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

namespace {

// The route of one open deck: its model's router and overlay creator.
class DeckRoute final : public ScriptDeckRouting, public OverlayCreating {
public:
    // Takes the sheet record, presenter and host directly, so an open deck needs no pointer to the
    // router. The record is still empty at this point, which is why the methods read its container
    // at each call.
    DeckRoute(std::shared_ptr<ScriptsRouter::Sheet> sheet, ui::ViewController* presenter,
              std::shared_ptr<ScriptsHosting> host, std::function<void(ScriptsDeckEvent)> onEvent)
        : sheet_(std::move(sheet)), presenter_(presenter), host_(std::move(host)), onEvent_(std::move(onEvent))
    {
    }

    // Does nothing when the sheet is already gone.
    void close() override { dismiss({}); }

    void editProduct() override
    {
        // Reported once the deck is gone, so the opener presents from the video's screen.
        const auto report = [onEvent = onEvent_] {
            if (onEvent)
                onEvent(ScriptsDeckEvent::editProduct());
        };
        // Reports from the dismissal's completion or right here, never both, as a false result
        // means the function was not passed on. The report holds its own copy of onEvent, so it
        // does not need this route to be alive by then.
        if (!dismiss(report))
            report();
    }

    void closeAfterUse() override
    {
        ui::ViewController* presenter = presenter_.data();
        // Without the presenter only the deck's own sheet can be found; it is closed and no
        // message is shown.
        if (!presenter) {
            dismiss({});
            return;
        }
        // Dismissing from the presenter takes down everything above it: with saved scripts open
        // and a deck over them, both go, where dismiss() would close only the deck. The pointer is
        // captured weakly and tested again because the screen may vanish during the animation.
        presenter->dismiss(true, [presenter = presenter_, host = host_] {
            if (presenter && presenter->isViewLoaded())
                host->say(ScriptsWords::scriptSaved(), presenter->view());
        });
    }

    void createOverlay(QString describing) override
    {
        // The overlay sheet needs the deck's container to present from, so the request is dropped
        // once that is gone.
        if (ui::ViewController* navigation = sheet_->navigation.data())
            host_->createOverlay(std::move(describing), navigation);
    }

private:
    // Dismisses the deck's sheet when it is still presented; false when there was none.
    bool dismiss(std::function<void()> then)
    {
        ui::ViewController* navigation = sheet_->navigation.data();
        ui::ViewController* presenting = navigation ? navigation->presentingViewController() : nullptr;
        // `then` is not run in this case; the caller decides what to do, unlike in dismissThen.
        if (!presenting)
            return false;
        presenting->dismiss(true, std::move(then));
        return true;
    }

    const std::shared_ptr<ScriptsRouter::Sheet> sheet_;
    // Weak, since the screen may be destroyed while the deck is open.
    const QPointer<ui::ViewController> presenter_;
    const std::shared_ptr<ScriptsHosting> host_;
    const std::function<void(ScriptsDeckEvent)> onEvent_;
};

} // namespace

void ScriptsRouter::showDeck(ScriptsOpening opening, std::function<void(ScriptsDeckEvent)> onEvent)
{
    if (!canPresent(Route::deck))
        return;
    auto sheet = std::make_shared<Sheet>();
    // onEvent is copied here because the model takes the original by move further down; both
    // report to the same function.
    auto route = std::make_shared<DeckRoute>(sheet, presenter.data(), host, onEvent);
    // The one route object fills two roles, overlays and router, so both act on the same sheet.
    auto model = std::make_shared<ScriptSetViewModel>(ScriptSetViewModel::Dependencies{
        .opening = std::move(opening),
        .api = services.api,
        .destination = services.destination,
        .overlays = route,
        .describeFailure = services.describeFailure,
        .router = route,
        .onEvent = std::move(onEvent),
        .now = services.now,
        .wait = services.wait});
    present(Route::deck, new ScriptDeckViewController(model, style), {Detent::large()}, sheet);
    // Started only after the sheet has been handed over for presenting; a refused call therefore
    // starts nothing. The controller gets a copy of the pointer so that it is still usable here.
    model->start();
}

void ScriptsRouter::showSavedScripts(std::function<void(ScriptsDeckEvent)> onEvent)
{
    if (!canPresent(Route::saved))
        return;
    auto sheet = std::make_shared<Sheet>();
    // The router goes in weakly, so the screen's model does not keep it alive. This needs a router
    // owned by a shared_ptr; otherwise the weak pointer is empty.
    auto model = std::make_shared<SavedScriptsViewModel>(services.api, services.describeFailure, weak_from_this(),
                                                         std::move(onEvent));
    present(Route::saved, new SavedScriptsViewController(model, style), {Detent::large()}, sheet);
    model->load(std::nullopt);
}

} // namespace YDScripts
