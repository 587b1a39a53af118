/*
 * Turns one description into batches of generated pictures and carries them through to saved
 * overlays. start() and retry() put tiles into the state first and then call send(), whose task
 * polls the service and passes answers to apply(). Tiles that become ready there enter the unread_
 * queue, which one readLoop() drains into thumbnails; the detail and the save loop load the full
 * picture again and share made(). The state can change at each co_await, so the tasks look tiles
 * up by id afterwards instead of keeping pointers.
 */
#include "YDCreateOverlay/batch/BatchDescribe.h"

#include "YDCreateOverlay/drafting/DescriptionWords.h"
#include "YDCreateOverlay/drafting/PortAnswer.h"
#include "edit-model/YDVideoEditModel/Text.h"

#include "platform/runtime/ThreadSafety.h"

#include <algorithm>

namespace YDCreateOverlay {

using RUZadedaDUR::APIFailure;
using DraftState = OverlayDraft::State;

namespace {

// A lone tile keeps the plain name; with base "Cat" and four tiles, the third is "Cat 3".
QString tileName(const QString& base, int place, int total)
{
    return total > 1 ? base + QLatin1Char(' ') + QString::number(place) : base;
}

BatchTile freshTile(int place, QString name)
{
    BatchTile tile;
    tile.id = QUuid::createUuid();
    tile.place = place;
    tile.name = std::move(name);
    return tile;
}

// Reduces the runs to model keys and tile ids, in order. The tile ids are sent along so that the
// drafts coming back can be matched to their tiles.
std::vector<OverlayBatchRun> requests(const std::vector<BatchRun>& runs)
{
    std::vector<OverlayBatchRun> sent;
    for (const auto& run : runs) {
        OverlayBatchRun request{run.model.key, {}};
        for (const auto& tile : run.tiles)
            request.ids.push_back(tile.id);
        sent.push_back(std::move(request));
    }
    return sent;
}

} // namespace

std::shared_ptr<BatchDescribe> BatchDescribe::create(Dependencies dependencies)
{
    runtime::assertMainThread("BatchDescribe::create");
    // The constructor is private so that a shared_ptr owns the engine from the start;
    // weak_from_this() would give the tasks an empty pointer otherwise.
    return std::shared_ptr<BatchDescribe>(new BatchDescribe(std::move(dependencies)));
}

BatchDescribe::BatchDescribe(Dependencies dependencies)
    : state(std::move(dependencies.state))
    , drafting_(std::move(dependencies.drafting))
    , images_(std::move(dependencies.images))
    , cutout_(std::move(dependencies.cutout))
    , adding_(std::move(dependencies.adding))
    , describeFailure_(std::move(dependencies.describeFailure))
    , readMenu_(std::move(dependencies.readMenu))
    , onChange_(std::move(dependencies.onChange))
    , now_(std::move(dependencies.now))
    , wait_(std::move(dependencies.wait))
{
}

BatchDescribe::~BatchDescribe() = default;

void BatchDescribe::publish()
{
    if (onChange_)
        onChange_(state);
}

// MARK: A. Checking models

void BatchDescribe::toggleModel(const QString& key, const std::vector<OverlayModelChoice>& models)
{
    if (std::none_of(models.begin(), models.end(), [&](const OverlayModelChoice& model) { return model.key == key; }))
        return;
    // Works on the models the state resolves against this menu rather than on checkedKeys itself,
    // so the stored keys are the resolved ones plus or minus the toggled key.
    std::vector<QString> keys;
    for (const auto& model : state.checkedModels(models))
        keys.push_back(model.key);
    const auto found = std::find(keys.begin(), keys.end(), key);
    if (found != keys.end()) {
        if (keys.size() == 1)
            return; // the last checked model stays checked
        keys.erase(found);
    } else {
        keys.push_back(key);
    }
    state.checkedKeys = std::move(keys);
    publish();
}

// MARK: B. Starting a card

void BatchDescribe::start(const QString& words, const std::vector<OverlayModelChoice>& models)
{
    const auto chosen = state.checkedModels(models);
    if (chosen.empty())
        return;
    const QString text = YDVideoEditModel::collapseWhitespace(words);
    const QString base = overlayName(text);
    // At least one tile per model, even if the state holds zero or a negative number.
    const int variations = std::max(state.variations, 1);
    const int total = int(chosen.size()) * variations;
    BatchCard card;
    card.id = QUuid::createUuid();
    card.words = text;
    for (std::size_t m = 0; m < chosen.size(); ++m) {
        // The runs of a new card share the card's id as their batch id; a retried run gets a batch
        // id of its own.
        BatchRun run{QUuid::createUuid(), card.id, chosen[m], {}};
        for (int i = 1; i <= variations; ++i) {
            // Places count from 1 across the whole card: with two models and three variations, the
            // first run holds 1 to 3 and the second 4 to 6.
            const int place = int(m) * variations + i;
            run.tiles.push_back(freshTile(place, tileName(base, place, total)));
        }
        card.runs.push_back(std::move(run));
    }
    // The card must be in the state before the batch is sent, because answers are applied to tiles
    // found there.
    state.cards.push_back(card);
    state.notice.reset();
    publish();
    send(card.id, text, card.runs, std::nullopt);
}

// MARK: C, D. Sending and following a batch

void BatchDescribe::send(const QUuid& batchId, const QString& words, const std::vector<Run>& runs,
                         const std::optional<Run>& replacing)
{
    std::weak_ptr<BatchDescribe> weak = weak_from_this();
    // The request list is built here, before the task runs, so later changes to the state do not
    // alter what is sent. The handle is kept under the batch id for stop() to cancel, and follow()
    // removes it when it ends.
    following_.insert(batchId, runtime::spawnOnMain([weak, batchId, words, sent = requests(runs), replacing] {
                          return follow(weak, batchId, words, sent, replacing);
                      }));
}

// The outer loop handles the answer to a create request, the inner one waits and reads. Control
// returns to the outer loop only after a read reports the batch gone and it was created again; any
// other exit from the inner loop ends the task, since `following` is false by then.
runtime::Task<void> BatchDescribe::follow(std::weak_ptr<BatchDescribe> weak, QUuid batchId, QString words,
                                          std::vector<OverlayBatchRun> runs, std::optional<Run> replacing)
{
    auto self = weak.lock();
    if (!self)
        co_return;
    // Taken once, before the first request, so creating the batch again does not extend the 180
    // seconds.
    const QDateTime started = self->now_();
    // Remembers whether the service ever returned this batch. It decides if a later failure may
    // take the tiles back or must leave them on the card.
    bool answered = false;
    PortAnswer<OverlayDraftBatch> answer = co_await answerOf(self->drafting_->createBatch(batchId, words, runs));
    bool following = true;
    while (following) {
        // 3. Taking a create answer.
        if (runtime::isCancelled())
            break;
        if (answer.value) {
            // True means that no draft is still pending, so there is nothing left to poll.
            if (self->apply(*answer.value))
                break;
            answered = true;
        } else if (!answer.failure->isWorthSendingAgain()) {
            if (!answered) {
                co_await self->createFailed(batchId, *answer.failure, replacing);
            } else {
                // The service forgot a batch it had answered and will not take it again:
                // its tiles were shown (perhaps saved) and stay; the card says it is
                // still creating, and the refusal shows.
                self->state.markStillCreating(batchId);
                const bool modelsChanged = answer.failure->knownCode() == APIFailure::Code::invalidRequest;
                self->state.notice = modelsChanged ? CreateOverlayNotice::modelsChanged()
                                                   : CreateOverlayNotice(*answer.failure, self->describeFailure_);
                self->publish();
                if (modelsChanged && self->readMenu_)
                    co_await self->readMenu_();
            }
            break;
        }
        // Reached with drafts still pending or after a failure worth sending again. The create is
        // not repeated at once in the second case: the next read shows whether the batch exists,
        // and only a gone verdict sends it again.
        following = false;
        while (true) {
            // 4. Age check.
            if (self->ageSince(started) >= giveUpAge) {
                if (answered) {
                    self->state.markStillCreating(batchId);
                } else {
                    self->state.revert(batchId, replacing);
                    self->state.notice = CreateOverlayNotice::connection();
                }
                self->publish();
                break;
            }
            // 5. Wait.
            try {
                co_await self->wait_(pollInterval);
            } catch (...) {
                // The wait throws when the task is cancelled; leaving the inner loop then ends the
                // outer one too.
                break;
            }
            if (runtime::isCancelled())
                break;
            // 6. Read.
            PortAnswer<OverlayDraftBatch> read = co_await answerOf(self->drafting_->batch(batchId));
            if (read.failure && read.failure->verdict() == APIFailure::Verdict::gone) {
                // Sent with the same batch id and tile ids, so the new drafts still match the
                // tiles on the card. The outer loop judges the answer.
                answer = co_await answerOf(self->drafting_->createBatch(batchId, words, runs));
                following = true;
                break;
            }
            if (runtime::isCancelled())
                break;
            if (read.value) {
                if (self->apply(*read.value))
                    break;
                answered = true;
                continue;
            }
            // Verdicts other than these two are taken as passing trouble: the loop goes round
            // again until the age check stops it.
            const auto verdict = read.failure->verdict();
            if (verdict == APIFailure::Verdict::refused || verdict == APIFailure::Verdict::waitForAccess) {
                self->state.notice = CreateOverlayNotice(*read.failure, self->describeFailure_);
                self->publish();
                break;
            }
        }
    }
    self->following_.remove(batchId);
}

std::chrono::seconds BatchDescribe::ageSince(const QDateTime& since) const
{
    return std::chrono::seconds(since.secsTo(now_()));
}

// MARK: E. Taking a batch answer

bool BatchDescribe::apply(const OverlayDraftBatch& batch)
{
    // Keeps the first draft for an id; a plain insert would let a later duplicate replace it.
    QHash<QUuid, OverlayDraft> drafts;
    for (const auto& draft : batch.drafts)
        if (!drafts.contains(draft.id))
            drafts.insert(draft.id, draft);
    std::vector<QUuid> newlyReady;
    state.applyDrafts(batch.id, drafts, newlyReady);
    publish();
    // Only tiles the state reports as newly ready are queued, so repeated polls do not load the
    // same picture again.
    for (const auto& id : newlyReady)
        unread_.push_back({id, 0});
    readPictures();
    // Judged from the answer alone. One ready, one failed and one pending draft give false, so
    // polling goes on; an empty list gives true.
    return std::all_of(batch.drafts.begin(), batch.drafts.end(), [](const OverlayDraft& draft) {
        return draft.state == DraftState::ready || draft.state == DraftState::failed;
    });
}

// MARK: F. A batch that was never created

runtime::Task<void> BatchDescribe::createFailed(QUuid batchId, APIFailure failure, std::optional<Run> replacing)
{
    // Holds the engine through the menu read below, which may suspend.
    auto self = shared_from_this();
    // `replacing` is the failed run a retry took the place of, and empty for a new card; revert()
    // needs it to tell the two cases apart.
    state.revert(batchId, replacing);
    const bool modelsChanged = failure.knownCode() == APIFailure::Code::invalidRequest;
    state.notice = modelsChanged ? CreateOverlayNotice::modelsChanged() : CreateOverlayNotice(failure, describeFailure_);
    publish();
    if (modelsChanged && readMenu_)
        co_await readMenu_();
}

// MARK: G. Retrying a run

void BatchDescribe::retry(const QUuid& runId, const std::vector<OverlayModelChoice>& models)
{
    const auto at = state.indices(runId);
    if (!at)
        return;
    auto& card = state.cards[at->first];
    // A copy, because the slot is overwritten below while send() still needs the old run in case
    // the new batch is never created.
    const Run old = card.runs[at->second];
    if (!old.isFailed())
        return;
    const auto model = std::find_if(models.begin(), models.end(),
                                    [&](const OverlayModelChoice& choice) { return choice.key == old.model.key; });
    if (model == models.end())
        return;
    // Counts the tiles of the whole card, not just this run, so names come out as in start(): in a
    // card of six, the tile at place 5 is again "Cat 5".
    int count = 0;
    for (const auto& run : card.runs)
        count += int(run.tiles.size());
    const QString base = overlayName(card.words);
    // The run keeps its id, so it can still be found by it, but the batch and tile ids are new.
    // Answers for the old tile ids cannot land on the new tiles.
    Run fresh{old.id, QUuid::createUuid(), *model, {}};
    for (const auto& tile : old.tiles)
        fresh.tiles.push_back(freshTile(tile.place, tileName(base, tile.place, count)));
    card.runs[at->second] = fresh;
    // Copied before publish(), since `card` refers into state.cards and the callback runs in
    // between.
    const QString words = card.words;
    state.notice.reset();
    publish();
    send(fresh.batchId, words, {fresh}, old);
}

std::optional<std::pair<std::size_t, std::size_t>> BatchDescribe::indices(const QUuid& runId) const
{
    return state.indices(runId);
}

void BatchDescribe::togglePick(const QUuid& tileId)
{
    const Tile* found = state.tile(tileId);
    if (!found || !found->isSavable() || state.isSaving)
        return;
    state.flipPicked(tileId);
    publish();
}

// MARK: H, I. Reading pictures

void BatchDescribe::readPictures()
{
    // At most one loop reads at a time. A running loop checks unread_ on each round and so picks
    // up entries added meanwhile.
    if (reading_ || unread_.empty())
        return;
    const std::uint64_t generation = ++readingGeneration_;
    std::weak_ptr<BatchDescribe> weak = weak_from_this();
    reading_ = runtime::spawnOnMain([weak, generation] { return readLoop(weak, generation); });
}

runtime::Task<void> BatchDescribe::readLoop(std::weak_ptr<BatchDescribe> weak, std::uint64_t generation)
{
    auto self = weak.lock();
    if (!self)
        co_return;
    while (!runtime::isCancelled() && !self->unread_.empty()) {
        // Copied and removed before the first suspension, as the queue may grow or be cleared
        // while a picture loads.
        const Unread entry = self->unread_.front();
        self->unread_.pop_front();
        const Tile* found = self->tile(entry.tileId);
        if (!found || !found->url)
            continue;
        const QUrl url = *found->url;
        // Only repeated tries wait. They went to the back of the queue, so first tries queued
        // before them are not held up.
        if (entry.failed > 0) {
            try {
                co_await self->wait_(pictureRetryDelay);
            } catch (...) {
                break;
            }
            if (runtime::isCancelled())
                break;
        }
        std::optional<QImage> picture;
        try {
            picture = co_await self->images_->image(url, thumbnailSide);
        } catch (...) {
        }
        if (!picture) {
            // A cancelled load also ends without a picture and must not count as a failed try.
            if (runtime::isCancelled())
                break;
            // `failed` counts earlier failures: with three tries, entries at 0 and 1 are queued
            // again as 1 and 2, and an entry at 2 is marked missing.
            if (entry.failed + 1 >= pictureTries) {
                self->state.markPictureMissing(entry.tileId);
                self->publish();
            } else {
                self->unread_.push_back({entry.tileId, entry.failed + 1});
            }
            continue;
        }
        // Looked up again after the load, so a crop changed in the meantime is the one applied. A
        // tile that is gone falls back to no crop.
        const Tile* now = self->tile(entry.tileId);
        const QImage cropped = croppedPicture(*picture, now ? now->crop : VideoCrop::none());
        const auto cutOut = co_await self->cutout_->cutout(cropped);
        // Without this check a cut-out finishing after stop() would still change the state and
        // publish.
        if (runtime::isCancelled())
            break;
        self->state.setPicture(entry.tileId, cutOut, cropped);
        self->publish();
    }
    // A loop cancelled by stop() may end after a new one has started. If loop 1 ends while the
    // generation is 2, it must leave reading_ alone, or a third loop could start beside the
    // second.
    if (self->readingGeneration_ == generation)
        self->reading_.reset();
}

// MARK: J, K, L. The detail

void BatchDescribe::open(const QUuid& tileId)
{
    const Tile* found = state.tile(tileId);
    if (!found || found->state != DraftState::ready || !found->url)
        return;
    // Copied before publish(), because `found` points into the state, and the task needs the
    // tile's values later.
    const Tile copy = *found;
    // A detail without a `made` is one still loading; the setters below ignore it until
    // loadDetail() fills it in.
    state.detail = Detail{tileId, std::nullopt};
    publish();
    if (opening_)
        opening_->cancel();
    std::weak_ptr<BatchDescribe> weak = weak_from_this();
    opening_ = runtime::spawnOnMain([weak, copy] { return loadDetail(weak, copy, *copy.url); });
}

runtime::Task<void> BatchDescribe::loadDetail(std::weak_ptr<BatchDescribe> weak, Tile tile, QUrl url)
{
    auto self = weak.lock();
    if (!self)
        co_return;
    // Tells whether the detail is still open on this tile. It is asked after each suspension, as
    // the user may have closed it or opened another tile.
    const auto showsTile = [&] { return self->state.detail && self->state.detail->tileId == tile.id; };
    std::optional<QImage> picture;
    try {
        picture = co_await self->images_->image(url, std::nullopt);
    } catch (...) {
    }
    if (!picture) {
        // Only a load that still belongs to the open detail may close it and show a notice; an
        // outdated one ends silently.
        if (!runtime::isCancelled() && showsTile()) {
            self->state.detail.reset();
            self->state.notice = CreateOverlayNotice::connection();
            self->publish();
        }
        co_return;
    }
    if (runtime::isCancelled() || !showsTile())
        co_return;
    CreateOverlayMade made = co_await self->made(tile, *picture);
    if (runtime::isCancelled() || !showsTile())
        co_return;
    self->state.detail->made = std::move(made);
    self->publish();
}

void BatchDescribe::setDetailRemoveBackground(bool on)
{
    if (!state.detail || !state.detail->made)
        return;
    auto& made = *state.detail->made;
    // While a cut-out is being made the switch is ignored, and without a cut-out it stays off.
    // publish() runs either way, so the caller receives the value actually kept.
    if (!made.isCuttingOut)
        made.removeBackground = on && made.cutOut.has_value();
    publish();
}

void BatchDescribe::setDetailCropShape(OverlayCropShape shape)
{
    if (!state.detail || !state.detail->made)
        return;
    state.detail->made->cropShape = shape;
    publish();
}

void BatchDescribe::beginDetailRecut(const VideoCrop& crop, OverlayCropShape shape, const QImage& picture)
{
    if (!state.detail || !state.detail->made)
        return;
    auto& made = *state.detail->made;
    made.crop = crop;
    made.cropShape = shape;
    made.picture = picture;
    made.isCuttingOut = true;
    publish();
}

void BatchDescribe::setDetailName(const QString& name)
{
    if (!state.detail || !state.detail->made)
        return;
    state.detail->made->name = YDVideoEditModel::leadingGraphemes(name, 100);
    publish();
}

void BatchDescribe::closeDetail()
{
    if (!state.detail)
        return;
    // Stops a load still under way, so it does not go on for a detail nobody sees.
    if (opening_) {
        opening_->cancel();
        opening_.reset();
    }
    const Detail closed = *state.detail;
    state.detail.reset();
    // Nothing was loaded, so there are no edits to carry back to the tile.
    if (!closed.made) {
        publish();
        return;
    }
    const Tile* found = state.tile(closed.tileId);
    // Compared before applyMade(), which carries the edits over to the tile; afterwards the old
    // crop could no longer be told from the new.
    const bool sameCrop = found && found->crop == closed.made->crop;
    state.applyMade(*closed.made, closed.tileId);
    publish();
    if (!sameCrop) {
        // The thumbnail was cut to the old crop, so the tile is queued as a fresh entry with all
        // its tries. If the tile is gone, readLoop() skips the entry.
        unread_.push_back({closed.tileId, 0});
        readPictures();
    }
}

// MARK: M. Saving

void BatchDescribe::saveAll()
{
    // Ids are collected rather than tiles, since tiles may change or go before their turn comes.
    std::vector<QUuid> ids;
    for (const auto& tile : state.savableTiles())
        ids.push_back(tile.id);
    save(std::move(ids));
}

void BatchDescribe::savePicked()
{
    std::vector<QUuid> ids;
    for (const auto& tile : state.pickedTiles())
        ids.push_back(tile.id);
    save(std::move(ids));
}

void BatchDescribe::save(std::vector<QUuid> ids)
{
    if (state.isSaving || ids.empty())
        return;
    state.notice.reset();
    // Set before the task is spawned, so a second save is turned away at once and togglePick()
    // stops accepting changes.
    state.isSaving = true;
    publish();
    std::weak_ptr<BatchDescribe> weak = weak_from_this();
    saving_ = runtime::spawnOnMain([weak, ids = std::move(ids)] { return saveLoop(weak, ids); });
}

runtime::Task<void> BatchDescribe::saveLoop(std::weak_ptr<BatchDescribe> weak, std::vector<QUuid> ids)
{
    auto self = weak.lock();
    if (!self)
        co_return;
    int failures = 0;
    for (const auto& id : ids) {
        if (runtime::isCancelled())
            co_return; // the sheet is going away
        const Tile* found = self->tile(id);
        // A tile that lost its link or is gone counts as a failure, and the rest are still saved.
        if (!found || !found->url) {
            ++failures;
            continue;
        }
        const QUrl url = *found->url;
        std::optional<QImage> picture;
        try {
            picture = co_await self->images_->image(url, std::nullopt);
        } catch (...) {
        }
        if (!picture) {
            if (runtime::isCancelled())
                co_return;
            ++failures;
            continue;
        }
        // Looked up again after the load, so a name or crop edited meanwhile is what gets saved.
        // The copy below then stays fixed through the cut-out and the add.
        const Tile* current = self->tile(id);
        if (!current) {
            ++failures;
            continue;
        }
        const Tile tile = *current;
        const CreateOverlayMade made = co_await self->made(tile, *picture);
        if (runtime::isCancelled())
            co_return;
        // An add that returns false and one that throws count alike as a single failure.
        bool taken = false;
        try {
            taken = co_await self->adding_->add(made.shownPicture(), QUuid::createUuid(), trimmedOrNil(tile.name));
        } catch (...) {
            taken = false;
        }
        if (taken) {
            // Marked and published tile by tile, so finished tiles show as saved while the others
            // are still being worked on.
            self->state.markSaved(id);
            self->publish();
        } else {
            ++failures;
        }
    }
    // With five tiles and two failures, three are marked saved and the notice reports 2. The save
    // flag and the notice change together in one publish.
    self->saving_.reset();
    self->state.isSaving = false;
    if (failures > 0)
        self->state.notice = CreateOverlayNotice::couldntSave(failures);
    else
        self->state.notice.reset();
    self->publish();
}

// MARK: N. Stopping

void BatchDescribe::stop()
{
    // Cancelling only asks the tasks to end. Each may still hold the engine until it resumes and
    // sees the cancellation, so the engine can outlive this call for a while.
    for (const auto& task : std::as_const(following_))
        task.cancel();
    following_.clear();
    if (reading_) {
        reading_->cancel();
        reading_.reset();
    }
    unread_.clear();
    if (opening_) {
        opening_->cancel();
        opening_.reset();
    }
    if (saving_) {
        saving_->cancel();
        saving_.reset();
    }
}

// MARK: P. Building a made

runtime::Task<CreateOverlayMade> BatchDescribe::made(Tile tile, QImage picture)
{
    const QImage cropped = croppedPicture(picture, tile.crop);
    const auto cutOut = co_await cutout_->cutout(cropped);
    CreateOverlayMade made;
    made.original = picture;
    made.crop = tile.crop;
    made.cropShape = tile.cropShape;
    made.picture = cropped;
    made.cutOut = cutOut;
    made.isCuttingOut = false;
    // A tile with no choice yet defaults to removing the background, but only if there is a
    // cut-out: unset with a cut-out gives true, unset without one gives false.
    made.removeBackground = tile.removeBackground.value_or(true) && cutOut.has_value();
    made.name = tile.name;
    co_return made;
}

} // namespace YDCreateOverlay
