/*
 * Folds five inputs into the one State that the sheet observes: the store's clip pages, the upload
 * queue, the first lines, the ids imported here and the current search. start publishes that state
 * once and then subscribes, so a change to any input runs buildState again. Searches and imports
 * never edit the tiles directly; they send a new value through search_ or imported_ and let the
 * subscription rebuild. pick and cancel share isFinished_, so the first one to get through answers
 * the router and later calls do nothing.
 */
#include "Pellora/home/VideoPickerViewModel.h"

#include "PelloraCore/values/FailureTexts.h"
#include "edit-model/YDVideoEditModel/Text.h"

#include <QCoreApplication>
#include <QHash>

namespace Pellora {

namespace {

using PelloraCore::ClipScope;
using Clip = PelloraAPIContract::Components::Schemas::Clip;
using Search = VideoPickerViewModel::Search;

bool isReady(const Clip& clip) { return clip.state == Clip::StatePayload::ready; }

// An empty line counts as no quote, just like an id without an entry, so a tile is never handed an
// empty string as its quote.
std::optional<QString> pickerQuote(const PelloraCore::ClipLines& lines, const QString& id)
{
    const auto line = lines.constFind(id);
    if (line == lines.constEnd() || line->isEmpty())
        return std::nullopt;
    return *line;
}

} // namespace

// The model has to be owned by a shared_ptr, because start, runSearch and importFromPhotos take
// weak_from_this, which is empty otherwise. That is why the constructor is private and subscribes
// to nothing; callers call start afterwards.
std::shared_ptr<VideoPickerViewModel> VideoPickerViewModel::create(QSet<QString> used, std::optional<QString> projectId,
                                                                   Dependencies dependencies)
{
    return std::shared_ptr<VideoPickerViewModel>(
        new VideoPickerViewModel(std::move(used), std::move(projectId), std::move(dependencies)));
}

VideoPickerViewModel::VideoPickerViewModel(QSet<QString> used, std::optional<QString> projectId,
                                           Dependencies dependencies)
    : used_(std::move(used)), projectId_(std::move(projectId)), dependencies_(std::move(dependencies))
{
}

VideoPickerViewModel::~VideoPickerViewModel() { stopSearch(); }

QString VideoPickerViewModel::searchFailureText(const RUZadedaDUR::APIFailure& failure)
{
    if (failure.code() == QStringLiteral("models_not_configured"))
        return QCoreApplication::translate("VideoPickerViewModel",
                                           "Search isn’t working right now. Clear it to see all your clips.");
    return PelloraCore::message(failure);
}

// Trims before cutting, so outer spaces don't use up the limit: three spaces and 200 letters keep
// all 200 letters, where cutting first would leave 197. Counting graphemes keeps an emoji made of
// several code units whole.
QString VideoPickerViewModel::query(const QString& text)
{
    return YDVideoEditModel::leadingGraphemes(text.trimmed(), 200);
}

void VideoPickerViewModel::start()
{
    // Published directly, so state() already holds the current tiles when start returns, whenever
    // the subscription delivers its first values.
    publish(buildState(dependencies_.clips->pages(), dependencies_.uploads->state(), dependencies_.firstLines->lines(),
                       imported_.value(), search_.value()));
    // The subscription is stored in the model, so a strong capture would form a cycle and neither
    // would be released.
    std::weak_ptr<VideoPickerViewModel> weak = weak_from_this();
    subscriptions_.push_back(dependencies_.clips->pagesPublisher()
                                 .combineLatest(dependencies_.uploads->statePublisher(),
                                                dependencies_.firstLines->linesPublisher(),
                                                imported_.publisher().combineLatest(search_.publisher()))
                                 .receiveOnMain()
                                 .sink([weak](const auto& values) {
                                     auto self = weak.lock();
                                     if (!self)
                                         return;
                                     const auto& [imported, search] = std::get<3>(values);
                                     self->publish(self->buildState(std::get<0>(values), std::get<1>(values),
                                                                    std::get<2>(values), imported, search));
                                     // Lines are requested just for clips that made it into the
                                     // published tiles, hence after publish. An upload's tile with
                                     // no clip yet has nothing to ask for.
                                     std::vector<Clip> shown;
                                     for (const ClipTileItem& tile : self->state_.value().tiles)
                                         if (tile.clip)
                                             shown.push_back(*tile.clip);
                                     self->dependencies_.firstLines->ask(shown);
                                 }));
}

void VideoPickerViewModel::publish(State next)
{
    // Inputs often change without altering the result, for example when a clip that isn't ready
    // joins a page; observers then hear nothing.
    if (next != state_.value())
        state_.send(std::move(next));
}

VideoPickerViewModel::State VideoPickerViewModel::buildState(const PelloraCore::ClipPagesTable& pages,
                                                             const DAVuvuvoziz::UploadQueueState& queue,
                                                             const PelloraCore::ClipLines& lines,
                                                             const std::vector<QString>& imported,
                                                             const Search& search) const
{
    State s;
    const auto all = pages.find(ClipScope::all());
    // Before the store has an entry for the whole library, the sheet counts as loading, with no
    // clips and nothing more to read.
    s.phase = all == pages.end() ? PelloraCore::ClipPages::Phase::loading() : all->second.phase;
    s.hasMore = all != pages.end() && all->second.more > 0;
    s.search = search;
    static const std::vector<Clip> noClips;
    const std::vector<Clip>& clips = all == pages.end() ? noClips : all->second.clips;
    // Holds pointers into the pages passed in, which outlive this call. If an id occurs twice, the
    // first clip wins.
    QHash<QString, const Clip*> byId;
    for (const Clip& clip : clips)
        if (!byId.contains(clip.id))
            byId.insert(clip.id, &clip);

    // Past the pages held (a search's hit, a take imported here): as the store knows it.
    std::vector<Clip> looked;
    const auto find = [&](const QString& id) -> const Clip* {
        if (const Clip* clip = byId.value(id))
            return clip;
        if (auto known = dependencies_.clips->clip(id)) {
            looked.push_back(std::move(*known));
            return &looked.back();
        }
        return nullptr;
    };
    // find returns pointers into this vector, so it must not reallocate while tiles are built. One
    // slot per searched or imported id is enough, since find runs at most once for each.
    looked.reserve(search.clipIds.size() + imported.size());

    const auto mark = [&](const QString& id) {
        return used_.contains(id) ? std::optional<QString>(QCoreApplication::translate("VideoPickerViewModel", "In this edit"))
                                  : std::nullopt;
    };
    const auto libraryTile = [&](const Clip& clip) {
        return ClipTileItem{.id = clip.id,
                            .clip = clip,
                            .badge = clip.durationSeconds ? ClipBadge::forClip(clip) : ClipBadge::none(),
                            .quote = pickerQuote(lines, clip.id),
                            .meta = clip.name,
                            .mark = mark(clip.id)};
    };

    switch (search.kind) {
    case Search::Kind::off: {
        // Finished uploads are left out, so from then on an imported tile is drawn from its clip
        // alone and no longer counts as uploading.
        QHash<QString, const DAVuvuvoziz::UploadJob*> jobs;
        for (const auto& job : queue.jobs)
            if (job.phase.kind != DAVuvuvoziz::UploadPhase::Kind::done && !jobs.contains(job.id))
                jobs.insert(job.id, &job);
        QSet<QString> importedIds;
        for (const QString& id : imported) {
            importedIds.insert(id);
            const Clip* clip = find(id);
            const DAVuvuvoziz::UploadJob* job = jobs.value(id);
            // Skips an id that neither the store nor the queue knows at the moment. Past this
            // point at least one of the two is set, which the dereferences below depend on.
            if (!clip && !job)
                continue;
            s.tiles.push_back(ClipTileItem{
                .id = id,
                .clip = clip ? TileClip(*clip) : TileClip(),
                .badge = job ? ClipBadge::forJob(*job) : ClipBadge::forClip(*clip),
                .quote = pickerQuote(lines, id),
                .meta = clip ? clip->name : job->name,
                .mark = mark(id),
                .isUploading = job != nullptr,
                .hasLocalPoster = job && job->hasPoster,
            });
        }
        // Imported clips already have a tile at the front, ready or not, so they are not repeated
        // here. With imports [b] and ready clips a, b, c the order is b, a, c.
        for (const Clip& clip : clips)
            if (isReady(clip) && !importedIds.contains(clip.id))
                s.tiles.push_back(libraryTile(clip));
        break;
    }
    case Search::Kind::found:
        // Tiles keep the order of the hits. A hit that can't be found or isn't ready is dropped,
        // so there can be fewer tiles than ids.
        for (const QString& id : search.clipIds)
            if (const Clip* clip = find(id); clip && isReady(*clip))
                s.tiles.push_back(libraryTile(*clip));
        break;
    // No tiles while a search runs or after it failed; s.search carries what to show instead.
    case Search::Kind::searching:
    case Search::Kind::failed:
        break;
    }
    return s;
}

void VideoPickerViewModel::showMore()
{
    if (state_.value().hasMore)
        dependencies_.clips->readMore(ClipScope::all());
}

void VideoPickerViewModel::readClips()
{
    runtime::spawnOnMain([clips = dependencies_.clips]() -> runtime::Task<void> {
        co_await clips->read(ClipScope::all());
    });
}

// Emptying the field, or leaving just spaces, returns to the library at once. Other text is merely
// remembered: the current search and its results stay until runSearch is called.
void VideoPickerViewModel::textChanged(const QString& text)
{
    text_ = text;
    if (query(text_).isEmpty())
        clearSearch();
}

void VideoPickerViewModel::stopSearch()
{
    if (searching_) {
        searching_->cancel();
        searching_.reset();
    }
}

void VideoPickerViewModel::clearSearch()
{
    // Cancel first, so that a search still under way can't replace the off state sent next.
    stopSearch();
    search_.send(Search::off());
}

void VideoPickerViewModel::runSearch()
{
    const QString text = query(text_);
    if (text.isEmpty()) {
        clearSearch();
        return;
    }
    stopSearch();
    search_.send(Search::searching());
    std::weak_ptr<VideoPickerViewModel> weak = weak_from_this();
    searching_ = runtime::spawnOnMain([weak, search = dependencies_.search, clips = dependencies_.clips,
                                       text]() -> runtime::Task<void> {
        Search outcome;
        // The failure is carried out of the try block because a coroutine can't co_await inside a
        // catch handler, and the steps below do await.
        std::optional<RUZadedaDUR::APIFailure> failure;
        std::vector<QString> ids;
        try {
            const auto hits = co_await search->search(
                PelloraCore::SearchQuery{.mode = PelloraCore::SearchQuery::Mode::meaning, .text = text});
            // Several hits can belong to one clip. The first occurrence keeps its place: hits in
            // a, b, a give the ids a, b.
            QSet<QString> seen;
            for (const auto& hit : hits)
                if (!seen.contains(hit.clipId)) {
                    seen.insert(hit.clipId);
                    ids.push_back(hit.clipId);
                }
        } catch (...) {
            failure = RUZadedaDUR::APIFailure::from(std::current_exception());
        }
        // Checked after the awaits, since a newer search or a clear may have cancelled this task
        // while it was suspended.
        if (runtime::isCancelled())
            co_return;
        if (failure) {
            // Retry is offered unless the failure is a limit.
            outcome = Search::failed(searchFailureText(*failure), !PelloraCore::isLimited(*failure));
        } else if (const auto readFailure = co_await PelloraCore::loadedClips(*clips)) {
            outcome = Search::failed(*readFailure, true);
        } else {
            // A hit may lie past the pages the store holds: read by its id.
            co_await clips->lookUp(ids);
            outcome = Search::found(std::move(ids));
        }
        if (runtime::isCancelled())
            co_return;
        if (auto self = weak.lock())
            self->search_.send(std::move(outcome));
    });
}

// Judged by the published tile, not the store, so an id that isn't on screen can't be picked. A
// clip whose upload job is still unfinished is refused even if the store already calls it ready.
bool VideoPickerViewModel::canPick(const QString& clipId) const
{
    for (const ClipTileItem& tile : state_.value().tiles)
        if (tile.id == clipId)
            return tile.clip && isReady(*tile.clip) && !tile.isUploading;
    return false;
}

void VideoPickerViewModel::pick(const QString& clipId)
{
    if (isFinished_ || !canPick(clipId))
        return;
    if (dependencies_.play)
        dependencies_.play(PelloraUI::PelloraHaptic::pick);
    // Set before calling the router, so a cancel triggered while the sheet closes finds the answer
    // already given.
    isFinished_ = true;
    stopSearch();
    dependencies_.router->finish(clipId);
}

void VideoPickerViewModel::cancel()
{
    if (isFinished_)
        return;
    isFinished_ = true;
    stopSearch();
    dependencies_.router->finish(std::nullopt);
}

void VideoPickerViewModel::importFromPhotos()
{
    // An import leaves search mode, because the new tiles appear just in the unfiltered list.
    text_.clear();
    clearSearch();
    std::weak_ptr<VideoPickerViewModel> weak = weak_from_this();
    dependencies_.router->pickFromPhotos([weak](std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>> videos) {
        auto self = weak.lock();
        if (!self || videos.empty() || self->isFinished_)
            return;
        // The newest imports go in front: with [a] imported earlier, enqueuing b and c as [b, c]
        // gives [b, c, a].
        std::vector<QString> ids = self->dependencies_.uploads->enqueue(std::move(videos), self->projectId_, {});
        const std::vector<QString> earlier = self->imported_.value();
        ids.insert(ids.end(), earlier.begin(), earlier.end());
        self->imported_.send(std::move(ids));
    });
}

} // namespace Pellora
