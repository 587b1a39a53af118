/*
 * Turns one edit into up to six export jobs, one for each chosen mix of shape and captions. load()
 * reads the edit, stores its project and passes the cloud-copy count and the video lengths to the
 * shared quality model; toggle() changes the choice and passes the lengths again. exportPack()
 * works from that stored project, so it does nothing until load() has got that far. State changes
 * go through update(), which publishes a whole new State, and results leave through the router.
 */
#include "Pellora/versions/ExportPackViewModel.h"

#include "YDAutoEdits/models/EditProjectLoader.h"
#include "edit-model/YDVideoEditModel/Timeline.h"

#include <QCoreApplication>
#include <QLocale>

namespace Pellora {

using YDVideoEditModel::EditAspect;

namespace {

QString packWords(const char* text) { return QCoreApplication::translate("ExportPackViewModel", text); }

} // namespace

const std::vector<ExportPackVideo>& ExportPackVideo::all()
{
    static const std::vector<ExportPackVideo> videos{
        {EditAspect::ratio9x16, true}, {EditAspect::ratio9x16, false}, {EditAspect::ratio4x5, true},
        {EditAspect::ratio4x5, false}, {EditAspect::ratio1x1, true},   {EditAspect::ratio1x1, false},
    };
    return videos;
}

QString ExportPackVideo::title(const QString& editName) const
{
    QString text = editName + QStringLiteral(" · ") + YDVideoEditModel::toRaw(aspect);
    if (!hasCaptions)
        text += packWords(" · no captions");
    return text;
}

std::shared_ptr<ExportPackViewModel> ExportPackViewModel::create(Dependencies dependencies)
{
    return std::shared_ptr<ExportPackViewModel>(new ExportPackViewModel(std::move(dependencies)));
}

// Starts with the whole pack chosen. The set sorts captions off before captions on, the reverse of
// all(), which is why chosenInOrder() walks all() instead of the set.
ExportPackViewModel::ExportPackViewModel(Dependencies dependencies)
    : dependencies_(std::move(dependencies))
    , state_(State{Phase::loading(), {}, std::set<ExportPackVideo>(ExportPackVideo::all().begin(),
                                                                   ExportPackVideo::all().end()),
                   false})
{
}

void ExportPackViewModel::update(const std::function<void(State&)>& change)
{
    auto next = state_.value();
    change(next);
    state_.send(std::move(next));
}

runtime::Task<void> ExportPackViewModel::load()
{
    // Keeps the model alive while the coroutine is suspended, even if its owner lets go.
    auto self = shared_from_this();
    update([](State& state) { state.phase = Phase::loading(); });
    YDAutoEdits::Edit edit;
    try {
        edit = co_await dependencies_.edits->document(dependencies_.editId);
    } catch (const runtime::CancellationError&) {
        // Cancellation goes on to the caller; the handler below would show it as a failed load.
        throw;
    } catch (...) {
        const QString message = dependencies_.describe(std::current_exception());
        update([&](State& state) { state.phase = Phase::failed(message); });
        co_return;
    }
    if (!edit.document) {
        update([](State& state) { state.phase = Phase::failed(packWords("This edit can’t be exported until it’s ready.")); });
        co_return;
    }
    const auto* project = std::get_if<YDVideoEditModel::EditProject>(&edit.document->value);
    if (!project) {
        dependencies_.router->showNewerEdit();
        co_return;
    }
    // Stored before refreshVideos(), which returns early without a project. Ready is published
    // last, once the quality model has its cap and videos.
    project_ = *project;
    const QSet<QString> used = YDAutoEdits::sourceIdStrings(*project_);
    const auto inCloud = dependencies_.cloudCopies.withoutOriginals(std::set<QString>(used.begin(), used.end()));
    dependencies_.quality->setTakesInCloud(qint64(inCloud.size()));
    refreshVideos();
    update([&](State& state) {
        state.name = edit.name;
        state.phase = Phase::ready();
    });
}

void ExportPackViewModel::toggle(const ExportPackVideo& video)
{
    update([&](State& state) {
        if (!state.chosen.erase(video))
            state.chosen.insert(video);
    });
    refreshVideos();
}

std::vector<ExportPackVideo> ExportPackViewModel::chosenInOrder() const
{
    const auto chosen = state_.value().chosen;
    std::vector<ExportPackVideo> videos;
    for (const auto& video : ExportPackVideo::all())
        if (chosen.contains(video))
            videos.push_back(video);
    return videos;
}

void ExportPackViewModel::refreshVideos()
{
    if (!project_)
        return;
    // The variants differ in shape and captions, not in length: a 20 s edit with three videos
    // chosen gives three entries of 20 s.
    const double seconds = YDVideoEditModel::timeline(*project_).duration;
    std::vector<ExportedVideo> videos;
    for (const auto& video : chosenInOrder())
        videos.push_back({seconds, video.aspect});
    dependencies_.quality->setVideos(ExportVideos::read(std::move(videos)));
}

QString ExportPackViewModel::savingText(int count, const QString& placeName)
{
    if (count == 1)
        return packWords("Saving to %1 in the background.").arg(placeName);
    return packWords("Saving %1 videos to %2, one after another.").arg(QLocale().toString(count), placeName);
}

runtime::Task<void> ExportPackViewModel::exportPack()
{
    auto self = shared_from_this();
    // Taken before prepare() suspends, so a toggle made during the wait does not change the jobs.
    const auto videos = chosenInOrder();
    if (!project_ || videos.empty() || state_.value().isExporting)
        co_return;
    // Set before the first suspension, so a second call during prepare() stops at the check above.
    update([](State& state) { state.isExporting = true; });
    const bool usable = co_await dependencies_.destination->prepare();
    if (!usable) {
        dependencies_.router->finish(dependencies_.destination->refusalText(dependencies_.appName),
                                     YDAutoEdits::EditorNoticeTone::problem);
        co_return;
    }
    const QString name = state_.value().name;
    // Read after the wait, so a quality picked meanwhile applies, and one value serves the whole
    // pack.
    const auto settings = dependencies_.quality->state().settings;
    for (const auto& video : videos) {
        // A fresh copy for each job leaves project_ as loaded and keeps one video's captions
        // switch out of the next.
        auto copy = *project_;
        copy.aspect = video.aspect;
        copy.captions.enabled = video.hasCaptions;
        dependencies_.exports->exportEdit(dependencies_.editId, video.title(name), copy, settings);
    }
    dependencies_.router->finish(savingText(int(videos.size()), dependencies_.destination->placeName()),
                                 YDAutoEdits::EditorNoticeTone::success);
}

} // namespace Pellora
