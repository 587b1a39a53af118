/*
 * Builds each export sheet around a router that is made before the sheet, handed to the model, and
 * only at the end told which navigation controller to close. The edits are read in tasks spawned
 * on the main executor, so both make functions return their sheet without waiting for a read. A
 * result travels from the model to the router, which dismisses the sheet and calls the opener's
 * closure from the dismissal's completion.
 */
#include "Pellora/versions/ExportFactory.h"

#include "Pellora/versions/ExportPackViewController.h"
#include "PelloraCore/values/FailureTexts.h"
#include "PelloraUI/presentation/PelloraCardPresentation.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/sheets/PelloraSheet.h"
#include "YDAutoEdits/alerts/NewerEditAlert.h"
#include "YDAutoEdits/models/EditProjectLoader.h"
#include "edit-model/YDVideoEditModel/Timeline.h"

namespace Pellora {

using Detent = ui::SheetPresentationController::Detent;

ExportRouter::ExportRouter(PelloraUI::ComponentTheme theme,
                           std::function<void(YDAutoEdits::ExportSettingsChoice)> onExport)
    : theme_(std::move(theme))
    , onExport_(std::move(onExport))
{
}

// The pointer is null until the factory sets it and again once the sheet is destroyed; closing
// then does nothing.
void ExportRouter::close()
{
    if (navigation)
        navigation->dismiss(true);
}

void ExportRouter::exportWith(YDVideoEditModel::ExportSettings settings)
{
    // With no sheet left there is no dismissal to wait for, so the choice is dropped and not
    // passed on.
    if (!navigation)
        return;
    // The completion holds copies of the closure and the settings, so it does not need the router
    // to be alive when the sheet has gone.
    navigation->dismiss(true, [onExport = onExport_, settings] {
        Q_ASSERT(runtime::mainExecutor()->isCurrent());
        if (onExport)
            onExport(YDAutoEdits::ExportSettingsChoice{settings});
    });
}

ExportPackRouter::ExportPackRouter(PelloraUI::ComponentTheme theme, std::function<void()> update,
                                   std::function<void(QString, YDAutoEdits::EditorNoticeTone)> say)
    : theme_(std::move(theme))
    , update_(std::move(update))
    , say_(std::move(say))
{
}

void ExportPackRouter::close()
{
    if (navigation)
        navigation->dismiss(true);
}

void ExportPackRouter::finish(QString text, YDAutoEdits::EditorNoticeTone tone)
{
    if (!navigation)
        return;
    navigation->dismiss(true, [say = say_, text, tone] {
        if (say)
            say(text, tone);
    });
}

// Unlike finish(), this leaves the sheet open and presents the alert on top of it. The update
// closure is passed on as it is, even when empty.
void ExportPackRouter::showNewerEdit()
{
    if (!navigation)
        return;
    YDAutoEdits::NewerEditAlert::present(navigation, QStringLiteral("Tovo AI"), update_,
                                         PelloraUI::PelloraDialogStyle(theme_));
}

// Reads the edits one after another, so the results keep the order of the ids. The first failure
// ends the loop: if the second of three ids can't be read, the third is never tried and the first
// result is discarded.
runtime::Task<ExportVideos> ExportFactory::loadVideos(std::shared_ptr<YDAutoEdits::EditDocumentStoring> edits,
                                                      std::vector<QString> editIds)
{
    std::vector<ExportedVideo> videos;
    for (const auto& id : editIds) {
        try {
            const auto project = co_await YDAutoEdits::loadEditProject(edits, id);
            videos.push_back({YDVideoEditModel::timeline(project).duration, project.aspect});
        } catch (const runtime::CancellationError&) {
            // Must come before the catch-all, or a cancelled task would be reported as unreadable
            // videos.
            throw;
        } catch (...) {
            co_return ExportVideos::unreadable();
        }
    }
    co_return ExportVideos::read(std::move(videos));
}

ui::ViewController* ExportFactory::makeExport(std::vector<QString> editIds, std::set<QString> sourceIds,
                                              std::function<void(YDAutoEdits::ExportSettingsChoice)> onExport) const
{
    auto router = std::make_shared<ExportRouter>(dependencies.theme, std::move(onExport));
    const auto inCloud = qint64(dependencies.cloudCopies.withoutOriginals(sourceIds).size());
    auto quality = ExportQualityModel::create(ExportQuality{dependencies.defaults});
    auto viewModel = std::make_shared<ExportViewModel>(
        ExportViewModel{int(editIds.size()), quality, dependencies.destination->placeName(), router});
    quality->setTakesInCloud(inCloud);
    // The task shares ownership of the quality model, so the videos still have somewhere to go if
    // the sheet closes during the read.
    runtime::spawnOnMain([edits = std::shared_ptr<YDAutoEdits::EditDocumentStoring>(dependencies.edits), editIds,
                          quality]() -> runtime::Task<void> {
        quality->setVideos(co_await loadVideos(edits, editIds));
    });
    auto* screen = new ExportViewController(viewModel, dependencies.theme);
    auto* navigation = new PelloraUI::PelloraNavigationController(dependencies.theme, screen, false, false);
    PelloraUI::PelloraSheet::configure(navigation, {Detent::medium(), Detent::large()});
    // The router is reachable from the screen's model, so it refers to the sheet without owning
    // it; an owning pointer here would form a cycle.
    router->navigation = navigation;
    return navigation;
}

ui::ViewController* ExportFactory::makeExportPack(
    QString editId, std::function<void(QString, YDAutoEdits::EditorNoticeTone)> say) const
{
    auto router = std::make_shared<ExportPackRouter>(dependencies.theme, dependencies.update, std::move(say));
    auto quality = ExportQualityModel::create(ExportQuality{dependencies.defaults});
    auto model = ExportPackViewModel::create({.editId = editId,
                                              .edits = dependencies.edits,
                                              .exports = dependencies.exports,
                                              .destination = dependencies.destination,
                                              .quality = quality,
                                              .cloudCopies = dependencies.cloudCopies,
                                              .router = router,
                                              .describe =
                                                  [](std::exception_ptr error) {
                                                      return PelloraCore::message(RUZadedaDUR::APIFailure::from(error));
                                                  },
                                              .appName = QStringLiteral("Tovo AI")});
    // Starts at zero because nothing is counted here; the pack model receives the cloud copies
    // itself.
    quality->setTakesInCloud(0);
    // The weak pointer lets a sheet closed before the task starts skip the read. Once started, the
    // locked pointer keeps the model alive until load() ends.
    runtime::spawnOnMain([weak = std::weak_ptr<ExportPackViewModel>(model)]() -> runtime::Task<void> {
        if (auto model = weak.lock())
            co_await model->load();
    });
    auto* screen = new ExportPackViewController(model, dependencies.theme);
    auto* navigation = new PelloraUI::PelloraNavigationController(dependencies.theme, screen, false, true);
    PelloraUI::PelloraSheet::configure(navigation, {Detent::large()});
    router->navigation = navigation;
    return navigation;
}

} // namespace Pellora
