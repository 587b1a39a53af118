/*
 * Builds the auto-edit sheet with the model, router and closures behind it, and takes the user
 * onward once the model reports an outcome. `present` makes the router first, then the model, then
 * the sheet, and gives the router weak links back to the last two, so they are checked before use.
 * Started and queued edits meet in `finish`, which dismisses the sheet, opens the video's page in
 * the presenter's navigation stack and then offers a notification. `finishRecut` instead hands the
 * new ids to the editor's handler.
 */
#include "Pellora/autoedit/AutoEditFactory.h"

#include "Pellora/autoedit/AutoEditAdvancedViewController.h"
#include "Pellora/autoedit/AutoEditViewController.h"
#include "Pellora/autoedit/ProjectClipCatalog.h"
#include "Pellora/desktop/VideoPageShowing.h"
#include "PelloraCore/values/FailureTexts.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/sheets/PelloraSheet.h"
#include "RUZadedaDUR/SignedImages.h"

#include <QObject>

#include <algorithm>

namespace Pellora {

using YDAutoEdits::AutoEditOrigin;
using YDAutoEdits::AutoEditViewModel;

namespace {

// The navigation controller a controller is shown in, if any.
ui::NavigationController* enclosingNavigation(ui::ViewController* controller)
{
    // The search starts at the parent, so a navigation controller passed in is not its own answer;
    // `versionsStack` tests for that case itself.
    for (ui::ViewController* at = controller ? controller->parentViewController() : nullptr; at;
         at = at->parentViewController())
        if (auto* navigation = dynamic_cast<ui::NavigationController*>(at))
            return navigation;
    return nullptr;
}

// The presenter's own stack, else the nearest stack above it through parents and
// presenters (the main window's).
ui::NavigationController* versionsStack(ui::ViewController* presenter)
{
    if (auto* own = enclosingNavigation(presenter))
        return own;
    for (ui::ViewController* at = presenter; at;) {
        if (auto* navigation = dynamic_cast<ui::NavigationController*>(at))
            return navigation;
        // The parent is tried before the presenter, so the walk leaves a container hierarchy only
        // at its top. Example: a presenter without a parent, shown over a page that sits in stack
        // N, gets that page as `up`, and the page's enclosing N is returned.
        ui::ViewController* up = at->parentViewController() ? at->parentViewController() : at->presentingViewController();
        if (up && up != at)
            if (auto* navigation = enclosingNavigation(up))
                return navigation;
        at = up;
    }
    return nullptr;
}

QString failureWords(std::exception_ptr error)
{
    return PelloraCore::message(RUZadedaDUR::APIFailure::from(error));
}

} // namespace

std::optional<std::size_t> videoPageIndex(const std::vector<ui::ViewController*>& controllers, const QString& projectId)
{
    // The unsigned counter runs down from the size and is used as `n - 1`, so an empty list ends
    // the loop at once instead of wrapping below zero. With pages of the same video at 1 and 3 the
    // result is 3, the one nearest the top.
    for (std::size_t n = controllers.size(); n > 0; --n) {
        const auto* page = dynamic_cast<const VideoPageShowing*>(controllers[n - 1]);
        if (page && page->projectId() == projectId)
            return n - 1;
    }
    return std::nullopt;
}

// MARK: Router

AutoEditRouter::AutoEditRouter(Finishing finishing, std::shared_ptr<PelloraNotificationAsk> notificationAsk,
                               YDDesignSystem::ComponentTheme theme, AutoEditScreens screens)
    : finishing(std::move(finishing)), notificationAsk(std::move(notificationAsk)), theme(std::move(theme)),
      screens(std::move(screens)), toaster_(std::make_unique<PelloraUI::PelloraToaster>(this->theme))
{
}

AutoEditRouter::~AutoEditRouter() = default;

void AutoEditRouter::chooseGroup(std::optional<QString>, std::function<void(std::optional<QString>)>) {}

runtime::Task<std::vector<QString>> AutoEditRouter::pickClips(std::optional<QString>, QSet<QString>)
{
    co_return std::vector<QString>{};
}

void AutoEditRouter::showAdvanced(std::shared_ptr<AutoEditViewModel> model)
{
    if (sheet)
        sheet->pushViewController(new AutoEditAdvancedViewController(std::move(model), theme), true);
}

void AutoEditRouter::close()
{
    if (sheet)
        sheet->dismiss(true);
}

void AutoEditRouter::started(std::vector<QString> editIds)
{
    // Told before `finish`, which takes the ids by move and returns early when the sheet has gone;
    // the edits are reported either way.
    if (awaitEdits)
        awaitEdits(editIds);
    PelloraUI::PelloraHaptics::shared().play(PelloraUI::PelloraHaptic::success);
    finish(false, std::move(editIds));
}

void AutoEditRouter::queued()
{
    // The edits the sheet has just queued wait under its video with any queued before.
    std::vector<QString> waitingIds;
    const auto model = viewModel.lock();
    if (waitingEdits && model)
        for (const YDAutoEdits::WaitingEdit& each : waitingEdits->waiting())
            if (each.edit.groupId == model->state().groupId)
                waitingIds.push_back(each.edit.id);
    finish(true, std::move(waitingIds));
}

// Shared end of `started` and `queued`. The order is fixed: read the video, dismiss, open its
// versions, then ask and, for queued edits, toast; the last two need the screen that
// `openVersions` returns.
void AutoEditRouter::finish(bool waiting, std::vector<QString> editIds)
{
    // Read now and carried as a value, because the router holds the model weakly and the model may
    // be gone when the dismissal completes.
    std::optional<QString> videoId;
    if (auto model = viewModel.lock())
        videoId = model->state().groupId;
    if (!sheet)
        return;
    // The router may be gone by the time the sheet has.
    std::weak_ptr<AutoEditRouter> weak = weak_from_this();
    // A ping is wanted while some started edit is still being cut: one the store does not
    // list yet has only just started. A queued edit is wanted while it still waits for its
    // takes or is being cut; one neither waiting nor listed was given up (a take failed
    // for good). Over edits already ready or failed there is nothing left to ping about.
    std::function<bool()> stillWanted;
    // Queued edits may be given up before the sheet has gone: none left waiting, no ask.
    if (edits && (!editIds.empty() || (waiting && waitingEdits)))
        stillWanted = [store = std::weak_ptr<YDAutoEdits::EditsClientProtocol>(edits),
                       queue = std::weak_ptr<YDAutoEdits::WaitingEditsProtocol>(waitingEdits), editIds, waiting] {
            auto held = store.lock();
            // A store that has gone cannot say the edits are finished, so the ask stands; a
            // missing queue below is treated alike.
            if (!held)
                return true;
            // One snapshot serves all the ids, so they are judged against the same moment.
            const YDAutoEdits::EditsState state = held->state();
            std::vector<YDAutoEdits::WaitingEdit> stillWaiting;
            if (waiting) {
                auto waits = queue.lock();
                if (!waits)
                    return true;
                stillWaiting = waits->waiting();
            }
            return std::any_of(editIds.begin(), editIds.end(), [&](const QString& id) {
                if (std::any_of(stillWaiting.begin(), stillWaiting.end(),
                                [&](const YDAutoEdits::WaitingEdit& each) { return each.edit.id == id; }))
                    return true;
                const auto edit = state.edit(id);
                // An unlisted id from `started` (`waiting` false) gives true. An unlisted id from
                // `queued` gives false, since the check above has already found that it no longer
                // waits. A listed edit counts only while it is processing.
                return edit ? YDAutoEdits::isProcessing(*edit) : !waiting;
            });
        };
    sheet->dismiss(true, [weak, videoId, waiting, stillWanted] {
        auto self = weak.lock();
        if (!self)
            return;
        ui::ViewController* screen = self->openVersions(videoId);
        if (!screen)
            return;
        ui::ViewController* stack = enclosingNavigation(screen);
        // Held as a `QPointer`, since the spawned task may start or resume after that controller
        // was deleted.
        QPointer<ui::ViewController> over = stack ? stack : screen;
        runtime::spawnOnMain([ask = self->notificationAsk, over, stillWanted]() -> runtime::Task<void> {
            // The predicate is passed on uncalled, so the ask can read the edits' state as it is
            // then, not as it was before the dismissal.
            if (ask)
                co_await ask->ask(PelloraNotificationAsk::Moment::editStarted, over, [] {}, stillWanted);
        });
        if (waiting)
            self->toaster_->show(QObject::tr("It starts cutting once your takes are in."),
                                 PelloraUI::PelloraToaster::Feel::neutral, std::nullopt, screen->view());
    });
}

ui::ViewController* AutoEditRouter::openVersions(const std::optional<QString>& videoId)
{
    ui::NavigationController* navigation = versionsStack(presenter);
    if (!navigation)
        return presenter;
    const bool animated = navigation->isViewLoaded() && navigation->view()->window() && navigation->view()->isVisible();
    if (videoId) {
        if (const auto index = videoPageIndex(navigation->viewControllers(), *videoId)) {
            // Pops what lies above the video's page, animating only the last pop so that the user
            // sees one move. With four controllers and the page at index 1, the first pop is
            // silent (4 > 3) and the second may animate (3 > 2); with the page already on top
            // neither runs. The loop relies on each silent pop shrinking the stack at once.
            while (navigation->viewControllers().size() > *index + 2)
                navigation->popViewController(false);
            if (navigation->viewControllers().size() > *index + 1)
                navigation->popViewController(animated);
        } else if (screens.makeVideoPage) {
            navigation->pushViewController(screens.makeVideoPage(*videoId), animated);
        }
    } else if (screens.makeAllVersions) {
        navigation->pushViewController(screens.makeAllVersions(), animated);
    }
    return navigation->topViewController();
}

// The re-cut counterpart of `started` and `queued`: the ids come with the call, and the editor's
// handler takes over from there. With no handler set it returns before telling anyone.
void AutoEditRouter::finishRecut(std::vector<QString> editIds, bool waiting)
{
    if (!finishing.isIntoEditor())
        return;
    if (awaitEdits)
        awaitEdits(editIds);
    if (!waiting)
        PelloraUI::PelloraHaptics::shared().play(PelloraUI::PelloraHaptic::success);
    // Copied, so the dismissal closure owns its handler and still works if the router has gone by
    // then.
    const auto handler = finishing.intoEditor;
    // The handler runs once the sheet is off the editor; with no sheet on screen there is nothing
    // to wait for and it runs directly. The `return` keeps it from running twice.
    if (sheet && sheet->presentingViewController()) {
        sheet->dismiss(true, [handler, editIds, waiting] { handler(editIds, waiting); });
        return;
    }
    handler(editIds, waiting);
}

void AutoEditRouter::say(QString text)
{
    if (sheet && sheet->isViewLoaded())
        toaster_->show(text, PelloraUI::PelloraToaster::Feel::error, std::nullopt, sheet->view());
}

// MARK: Factory

std::shared_ptr<AutoEditViewModel> AutoEditFactory::present(AutoEditOrigin origin, AutoEditRouter::Finishing finishing,
                                                            ui::ViewController* presenter) const
{
    const auto& deps = dependencies;
    auto router = std::make_shared<AutoEditRouter>(finishing, deps.notificationAsk, deps.theme, deps.screens);
    router->presenter = presenter;
    router->edits = deps.edits;
    router->waitingEdits = deps.waitingEdits;
    router->awaitEdits = deps.awaitEdits;

    auto catalog = std::make_shared<ProjectClipCatalog>(deps.clips, deps.library);
    auto model = AutoEditViewModel::create(std::move(origin), {.catalog = catalog,
                                                               .edits = deps.edits,
                                                               .waiting = deps.waitingEdits,
                                                               .uploads = deps.uploads,
                                                               .defaults = deps.defaults,
                                                               .describe = failureWords,
                                                               .router = router});
    model->load();
    // A weak link back, so a model that keeps its router does not form a cycle with it that would
    // hold both forever.
    router->viewModel = model;

    auto references = deps.references();
    std::shared_ptr<RUZadedaDUR::SignedImageCache> posters;
    // Without a download session `posters` stays null, and the sheet then draws its reference row
    // without an image.
    if (deps.downloads)
        posters = std::make_shared<RUZadedaDUR::SignedImageCache>(std::make_shared<RUZadedaDUR::SignedImageLoader>(
            std::make_shared<RUZadedaDUR::NetworkSignedLinkSession>(deps.downloads)));

    // Overlays never listed: read them, so the options know whether the user has some.
    if (!deps.overlays->state().knownCount())
        runtime::spawnOnMain([overlays = deps.overlays]() -> runtime::Task<void> {
            try {
                co_await overlays->refresh();
            } catch (...) {
                // The overlay screens show their own failures.
            }
        });

    std::weak_ptr<AutoEditRouter> weakRouter = router;
    std::weak_ptr<AutoEditViewModel> weakModel = model;
    // The checks are made at the tap, since the sheet may have gone by then. The library is pushed
    // on the sheet's own stack, while the reference picker below is presented over it.
    auto openOverlays = [weakRouter] {
        auto router = weakRouter.lock();
        if (!router || !router->sheet || !router->screens.makeOverlayLibrary)
            return;
        if (auto* library = router->screens.makeOverlayLibrary())
            router->sheet->pushViewController(library, true);
    };
    auto openReferences = [weakRouter, weakModel, gate = deps.editsLikeAVideo, weakLibrary = std::weak_ptr<ReferenceLibrary>(references)] {
        auto router = weakRouter.lock();
        auto model = weakModel.lock();
        if (!router || !model || !router->sheet || !router->screens.makeReferencePicker)
            return;
        std::optional<QString> pickedId;
        if (const auto& reference = model->state().reference)
            pickedId = reference->id;
        auto* picker = router->screens.makeReferencePicker(
            weakLibrary.lock(), pickedId,
            [weakModel, gate](YDAutoEdits::AutoEditReference reference) {
                // Picks count only while the gate is on at that moment.
                if (!gate.read())
                    return;
                if (auto model = weakModel.lock())
                    model->useReference(reference);
            },
            [weakModel](QString referenceId) {
                if (auto model = weakModel.lock())
                    model->forgetReference(referenceId);
            });
        if (picker)
            router->sheet->present(picker, true);
    };

    auto* sheet = new AutoEditViewController({.viewModel = model,
                                              .overlays = deps.overlays,
                                              .references = references,
                                              .posters = posters,
                                              .editsLikeAVideo = deps.editsLikeAVideo,
                                              .theme = deps.theme,
                                              .openOverlays = openOverlays,
                                              .openReferences = openReferences});
    sheet->navigationItem().title = model->state().recut ? QObject::tr("New version") : QObject::tr("Auto Edit");
    auto* navigation = new PelloraUI::PelloraNavigationController(deps.theme, sheet, false, true);
    PelloraUI::PelloraSheet::configure(navigation, {ui::SheetPresentationController::Detent::large()});
    if (finishing.isIntoEditor())
        navigation->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    // Set before the sheet is shown: without it the router's `close`, `say` and `showAdvanced` and
    // the closures above do nothing.
    router->sheet = navigation;
    if (presenter)
        presenter->present(navigation, true);
    return model;
}

std::shared_ptr<AutoEditViewModel> AutoEditFactory::presentRecut(const YDAutoEdits::Edit& edit, AutoEditOrigin::AllTakes allTakes,
                                                                 ui::ViewController* presenter,
                                                                 AutoEditRouter::Finishing finishing) const
{
    // The gate is read once for the copy. If it turns off while the sheet is open, the sheet's own
    // `applyGate` removes the reference.
    return present(AutoEditOrigin::recut(edit, std::move(allTakes), dependencies.editsLikeAVideo.read()),
                   std::move(finishing), presenter);
}

} // namespace Pellora
