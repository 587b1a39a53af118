/*
 * Turns a typed query into takes to show, and keeps filters, picks and results in one State value
 * that is published when it changes. runSearch sends the request in a cancellable task, has the
 * clips store look up the clips that were hit, and ends in finishSearch or failSearch. The raw
 * hits are kept beside the state, so rebuildResults can make the takes again when the library or
 * the clips change. setResults alone replaces the results, which keeps picks within them.
 */
#include "Pellora/search/SearchViewModel.h"

#include "PelloraCore/values/FailureTexts.h"
#include "RUZadedaDUR/APIFailure.h"
#include "service-contract/PelloraAPIContract/ContractText.h"

#include <algorithm>

namespace Pellora {

using RUZadedaDUR::APIFailure;

// Binding waits until a shared_ptr owns the model: before that weak_from_this gives an empty
// pointer, and the subscriptions would never reach the model.
std::shared_ptr<SearchViewModel> SearchViewModel::create(Dependencies dependencies)
{
    std::shared_ptr<SearchViewModel> model(new SearchViewModel(std::move(dependencies)));
    model->bind();
    return model;
}

SearchViewModel::SearchViewModel(Dependencies dependencies) : dependencies_(std::move(dependencies)), state_(State{}) {}

SearchViewModel::~SearchViewModel()
{
    if (running_)
        running_->cancel();
}

// Applies a change to a copy and publishes it if it differs from the current state. A change that
// alters nothing, such as expanding a take twice, notifies nobody.
void SearchViewModel::update(const std::function<void(State&)>& change)
{
    State next = state_.value();
    change(next);
    if (!(next == state_.value()))
        state_.send(std::move(next));
}

void SearchViewModel::bind()
{
    const LibraryState library = dependencies_.library->state();
    update([&](State& state) {
        state.projects = library.projects;
        state.tags = library.tags;
    });
    rebuildResults();
    std::weak_ptr<SearchViewModel> weak = weak_from_this();
    subscriptions_.push_back(dependencies_.library->statePublisher().receiveOnMain().sink([weak](const LibraryState& library) {
        if (auto self = weak.lock()) {
            self->update([&](State& state) {
                state.projects = library.projects;
                state.tags = library.tags;
            });
            self->rebuildResults();
        }
    }));
    subscriptions_.push_back(dependencies_.clips->sharedPagesPublisher().receiveOnMain().sink([weak](const auto&) {
        if (auto self = weak.lock())
            self->rebuildResults();
    }));
}

void SearchViewModel::expand(const QString& clipId)
{
    update([&](State& state) { state.expanded.insert(clipId); });
}

void SearchViewModel::play(PelloraUI::PelloraHaptic haptic) const
{
    if (dependencies_.play)
        dependencies_.play(haptic);
}

void SearchViewModel::runSearch()
{
    // Trimming comes before the cut, so outer spaces do not use up the limit: 3 spaces and then
    // 205 letters send the first 200 letters.
    const QString query = PelloraAPIContract::graphemePrefix(text.trimmed(), queryLimit);
    if (running_)
        running_->cancel();
    // An empty query sends nothing and returns to idle. With no results left, setResults drops
    // picks and expansions too, while mode, video and tag stay.
    if (query.isEmpty()) {
        running_.reset();
        hits_.clear();
        update([](State& state) {
            setResults(state, {});
            state.marked.reset();
            state.phase = Phase::idle();
        });
        return;
    }
    const State now = state_.value();
    PelloraCore::SearchQuery request{
        .mode = now.mode,
        .text = query,
        .projectId = now.projectId,
        .tagIds = now.tagId ? std::vector<QString>{*now.tagId} : std::vector<QString>{},
    };
    // The earlier results stay in the state during the search, and rebuildResults leaves them
    // alone until the phase is found again.
    update([](State& state) { state.phase = Phase::searching(); });
    std::weak_ptr<SearchViewModel> weak = weak_from_this();
    running_ = runtime::spawnOnMain([weak, search = dependencies_.search, clips = dependencies_.clips,
                                     request]() -> runtime::Task<void> {
        std::vector<Hit> hits;
        std::optional<APIFailure> failure;
        try {
            hits = co_await search->search(request);
        } catch (...) {
            failure = APIFailure::from(std::current_exception());
        }
        // Checked before the failure: a cancelled request may end in an exception, which would
        // otherwise put an error over the newer search's state.
        if (runtime::isCancelled())
            co_return;
        if (failure) {
            if (auto self = weak.lock())
                self->failSearch(Phase::failed(PelloraCore::message(*failure), !PelloraCore::isLimited(*failure)));
            co_return;
        }
        const auto readFailure = co_await PelloraCore::loadedClips(*clips);
        if (runtime::isCancelled())
            co_return;
        // A hit may be any clip of the library, past the pages the store holds.
        std::vector<QString> hitIds;
        hitIds.reserve(hits.size());
        for (const Hit& hit : hits)
            hitIds.push_back(hit.clipId);
        // The lookup comes before finishSearch because makeTake gives no take for a clip the store
        // does not hold.
        co_await clips->lookUp(std::move(hitIds));
        if (runtime::isCancelled())
            co_return;
        auto self = weak.lock();
        if (!self)
            co_return;
        if (readFailure)
            self->failSearch(Phase::failed(*readFailure, true));
        else
            self->finishSearch(std::move(hits), request.mode, request.text);
    });
}

void SearchViewModel::failSearch(Phase phase)
{
    hits_.clear();
    update([&](State& state) {
        setResults(state, {});
        state.phase = std::move(phase);
    });
}

// The phase must be found before rebuildResults runs, as that returns early in the other phases.
// Expansions are cleared so a take found again starts collapsed, while picks survive for takes
// still among the results.
void SearchViewModel::finishSearch(std::vector<Hit> hits, Mode mode, const QString& query)
{
    hits_ = std::move(hits);
    update([&](State& state) {
        state.expanded.clear();
        state.marked = mode == Mode::words ? std::optional<QString>(query) : std::nullopt;
        state.phase = Phase::found();
    });
    rebuildResults();
}

// Makes the takes in the order of the hits. A hit whose clip is not held is skipped but stays in
// hits_, so a later clips change can bring it in: 5 hits with 4 clips held give 4 takes.
void SearchViewModel::rebuildResults()
{
    if (state_.value().phase.kind != Phase::Kind::found)
        return;
    const auto projects = state_.value().projects;
    std::vector<Take> takes;
    takes.reserve(hits_.size());
    for (const Hit& hit : hits_)
        if (auto take = makeTake(hit, *dependencies_.clips, projects, dependencies_.calendar))
            takes.push_back(std::move(*take));
    update([&](State& state) { setResults(state, std::move(takes)); });
}

// Cuts picks and expansions down to the takes now listed. With a and b picked, results b and c
// leave b picked; the remaining picks keep their order.
void SearchViewModel::setResults(State& state, std::vector<Take> takes)
{
    state.results = std::move(takes);
    QSet<QString> ids;
    for (const Take& take : state.results)
        ids.insert(take.clip.id);
    std::erase_if(state.picked, [&](const QString& id) { return !ids.contains(id); });
    state.expanded.intersect(ids);
}

// In the idle phase a new mode is just stored. Otherwise the search runs again, with whatever text
// holds by then.
void SearchViewModel::setMode(Mode mode)
{
    if (mode == state_.value().mode)
        return;
    update([&](State& state) { state.mode = mode; });
    if (state_.value().phase.kind != Phase::Kind::idle)
        runSearch();
}

// No value means no narrowing. Choosing the current video again returns before the haptic and the
// search.
void SearchViewModel::setVideo(std::optional<QString> videoId)
{
    if (videoId == state_.value().projectId)
        return;
    play(PelloraUI::PelloraHaptic::pick);
    update([&](State& state) { state.projectId = videoId; });
    if (state_.value().phase.kind != Phase::Kind::idle)
        runSearch();
}

void SearchViewModel::setTag(std::optional<QString> tagId)
{
    if (tagId == state_.value().tagId)
        return;
    play(PelloraUI::PelloraHaptic::pick);
    update([&](State& state) { state.tagId = tagId; });
    if (state_.value().phase.kind != Phase::Kind::idle)
        runSearch();
}

void SearchViewModel::pickVideo()
{
    std::weak_ptr<SearchViewModel> weak = weak_from_this();
    dependencies_.router->pickVideo(state_.value().projectId, [weak](std::optional<QString> videoId) {
        if (auto self = weak.lock())
            self->setVideo(std::move(videoId));
    });
}

// Lays the moments of all takes end to end as pages and starts at the chosen one. With takes of 3,
// 2 and 4 moments, index 1 of the third starts at page 3 + 2 + 1 = 6, counted from 0. An unlisted
// clip or an index out of range opens nothing.
void SearchViewModel::openMoment(const QString& clipId, int index)
{
    const State state = state_.value();
    const auto chosen = std::find_if(state.results.begin(), state.results.end(),
                                     [&](const Take& take) { return take.clip.id == clipId; });
    if (chosen == state.results.end() || index < 0 || index >= static_cast<int>(chosen->moments.size()))
        return;
    std::vector<PreviewItem> pages;
    int start = 0;
    for (auto take = state.results.begin(); take != state.results.end(); ++take) {
        if (take == chosen)
            start = static_cast<int>(pages.size()) + index;
        for (int i = 0; i < static_cast<int>(take->moments.size()); ++i)
            pages.push_back(previewItem(*take, i, state.marked));
    }
    std::weak_ptr<SearchViewModel> weak = weak_from_this();
    auto links = [footage = dependencies_.footage](QString clipId) -> runtime::Task<std::optional<QUrl>> {
        if (!footage)
            throw APIFailure::invalidResponse();
        const auto answer = co_await footage->clipLinks({clipId}, PelloraCore::ClipLinkPurpose::play);
        if (const auto found = answer.find(clipId); found != answer.end())
            co_return found.value();
        co_return std::nullopt;
    };
    auto isPicked = [weak](QString clipId) -> std::optional<bool> {
        auto self = weak.lock();
        if (!self)
            return false;
        const auto picked = self->state_.value().picked;
        return std::find(picked.begin(), picked.end(), clipId) != picked.end();
    };
    auto pickTake = [weak](QString clipId) {
        if (auto self = weak.lock())
            self->togglePick(clipId);
    };
    dependencies_.router->openPreview(std::move(pages), start, std::move(links), std::move(isPicked), std::move(pickTake));
}

// Returns whether the picks changed. Adding needs the take to be listed, because an open preview
// can still offer one that has since left the results.
bool SearchViewModel::togglePick(const QString& clipId)
{
    const State state = state_.value();
    if (std::find(state.picked.begin(), state.picked.end(), clipId) != state.picked.end()) {
        update([&](State& next) { std::erase(next.picked, clipId); });
        return true;
    }
    const bool listed = std::any_of(state.results.begin(), state.results.end(),
                                    [&](const Take& take) { return take.clip.id == clipId; });
    if (!listed)
        return false;
    update([&](State& next) { next.picked.push_back(clipId); });
    return true;
}

void SearchViewModel::autoEditPicked()
{
    const auto picked = state_.value().picked;
    // Cleared before the router is called; the copy above carries the picks on.
    update([](State& state) { state.picked.clear(); });
    if (!picked.empty())
        dependencies_.router->autoEdit(picked);
}

} // namespace Pellora
