/*
 * Turns the overlay client's state and the results of the last search into one screen state, and
 * carries out the actions taken on that screen. Each client state goes through apply, which builds
 * the tiles anew and publishes the result only if it differs from the state before. Search results
 * are also kept as found, so that each client change can match them against the library again.
 * Everything that outlives a call holds the model weakly, so the model must be owned by a shared
 * pointer before start, appear or an action is called. The purpose decides how actions end:
 * picking answers the router with an overlay id, while the library renames, deletes and shows
 * notices.
 */
#include "Pellora/overlays/OverlaysViewModel.h"

#include "Pellora/picture-picker/OverlayImagePicker.h"
#include "PelloraCore/values/FailureTexts.h"
#include "platform/runtime/Sleep.h"
#include "service-contract/PelloraAPIContract/ContractText.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <utility>

namespace Pellora {

namespace {

using RUZadedaDUR::APIFailure;
using Status = OverlaysViewModel::Item::Status;

// The text itself is the translation key, so changing a literal also loses its translations; a
// text without a translation comes back as given.
QString overlayWords(const char* text)
{
    return QCoreApplication::translate("OverlaysViewModel", text);
}

// How long an overlay without a description counts as being described.
constexpr qint64 overlayDescribingSeconds = 3600;
// Also the longest a tile keeps saying it is being described after its hour has passed, apart from
// the time the refresh takes.
constexpr auto overlayPollEvery = std::chrono::seconds(10);

// Ids alone are enough to tell a new failure from a known one; reportNewFailures reads the
// failure's text from the state itself.
QSet<QString> failedUploadIds(const OverlaysState& client)
{
    QSet<QString> ids;
    for (const auto& [id, sending] : client.sending)
        if (sending.kind == OverlaysState::Sending::Kind::failed)
            ids.insert(id);
    return ids;
}

// The client's uploads by overlay id, for one pass over the library: a hash beats the
// ordered table's string comparisons when every tile looks itself up.
class OverlayUploads {
public:
    // Keeps pointers into the client's table, so the client state must outlive this object and
    // stay unchanged meanwhile.
    explicit OverlayUploads(const OverlaysState& client)
    {
        byId_.reserve(qsizetype(client.sending.size()));
        for (const auto& [id, sending] : client.sending)
            byId_.insert(id, &sending);
    }
    // Null means the client holds no upload for the id, and overlayItem then judges by the
    // overlay's own fields.
    const OverlaysState::Sending* of(const QString& id) const { return byId_.isEmpty() ? nullptr : byId_.value(id); }

private:
    QHash<QString, const OverlaysState::Sending*> byId_;
};

// The status texts, looked up once per pass over the library rather than once a tile.
struct OverlayStatusWords {
    QString uploading = overlayWords("Uploading…");
    QString notUploaded = overlayWords("Couldn’t upload");
    QString describing = overlayWords("Describing…");
};

// The first match decides: the client's own upload comes before what the library says, and a
// description before the overlay's age. Without an upload or a description, an overlay made 3599
// seconds ago is being described, and one made 3600 seconds ago is ready.
OverlaysViewModel::Item overlayItem(const Overlay& overlay, const OverlaysState::Sending* upload, const QDateTime& now,
                                    OverlayAddedDates& dates, const OverlayStatusWords& words)
{
    OverlaysViewModel::Item item{.overlay = overlay};
    const auto when = dates.of(overlay.createdAt);
    if (upload && upload->kind == OverlaysState::Sending::Kind::sending) {
        item.status = Status::sending;
        item.detail = words.uploading;
    } else if (upload) {
        // An upload of any kind other than sending counts as failed.
        item.status = Status::failed;
        item.detail = words.notUploaded;
    } else if (overlay.state == Overlay::StatePayload::uploading) {
        // The library still lists it as uploading, but this client has no upload for it. There is
        // nothing here to retry, which is why choices offers only deletion.
        item.status = Status::stranded;
        item.detail = words.notUploaded;
    } else if (overlay.description) {
        item.status = Status::ready;
        item.detail = *overlay.description;
    } else if (when.created && when.created->secsTo(now) < overlayDescribingSeconds) {
        // A creation time ahead of this clock gives a negative age and so counts as being
        // described; an overlay without a creation time never does.
        item.status = Status::describing;
        item.detail = words.describing;
    } else {
        // Ready with the detail left empty, as the overlay has no description to show.
        item.status = Status::ready;
    }
    item.added = when.added;
    return item;
}

// The results of the last search as the library now lists them: a listed copy where the
// library has one, dropped once the loaded library no longer lists it, else as found.
std::vector<OverlaysViewModel::Item> overlayFoundItems(const OverlaysState& client, const std::vector<Overlay>& found,
                                                       const QDateTime& now, OverlayAddedDates& dates,
                                                       const OverlayStatusWords& words)
{
    std::vector<OverlaysViewModel::Item> items;
    // Without results the library need not be hashed at all, which matters because this runs on
    // client changes too.
    if (found.empty())
        return items;
    // The library by id; filled from the back, so the first of an id wins as a lookup from
    // the front would find it.
    QHash<QString, const Overlay*> byId;
    // The pointers reach into the client's overlays and are used only during this call; the items
    // made from them hold their own copies.
    byId.reserve(qsizetype(client.overlays.size()));
    for (auto overlay = client.overlays.rbegin(); overlay != client.overlays.rend(); ++overlay)
        byId.insert(overlay->id, &*overlay);
    items.reserve(found.size());
    for (const Overlay& result : found) {
        // Results are built without upload records, so their status comes from the overlay's own
        // fields alone. The order stays that of the search, not that of the library.
        if (const Overlay* listed = byId.value(result.id))
            items.push_back(overlayItem(*listed, nullptr, now, dates, words));
        else if (client.phase.kind != OverlaysState::Phase::Kind::loaded)
            items.push_back(overlayItem(result, nullptr, now, dates, words));
        // A result the loaded library no longer lists was deleted.
    }
    return items;
}

// Trimming comes first so that leading blanks use up none of the limit. Text made only of blanks
// ends up empty, which submitSearch takes as nothing to search for.
QString overlayQuery(const QString& text)
{
    return PelloraAPIContract::graphemePrefix(text.trimmed(), OverlaysViewModel::queryLimit);
}

// What a search ends with: the overlays found, or the failure.
struct OverlaySearchOutcome {
    // A failure travels as a value beside the results, so one continuation handles both endings;
    // when it is set, the results are not looked at.
    std::vector<Overlay> found;
    std::optional<APIFailure> failure;
};

} // namespace

// The dates are set up from the member, since the parameter has already been moved from;
// dependencies_ must therefore stay declared before dates_. Subscribing waits for start because
// weak_from_this gives nothing during construction.
OverlaysViewModel::OverlaysViewModel(Dependencies dependencies)
    : dependencies_(std::move(dependencies))
    , state_(State{})
    , dates_(dependencies_.calendar.locale, dependencies_.calendar.timeZone)
{
}

OverlaysViewModel::~OverlaysViewModel()
{
    // The polling loop doesn't keep the model alive, so this can run while the loop is asleep.
    if (polling_)
        polling_->cancel();
}

// Sets up dates for a single item; a caller with many items should share one OverlayAddedDates
// through the other overload.
OverlaysViewModel::Item OverlaysViewModel::makeItem(const Overlay& overlay,
                                                    const std::optional<OverlaysState::Sending>& upload,
                                                    const QDateTime& now, const format::Calendar& calendar)
{
    OverlayAddedDates dates(calendar.locale, calendar.timeZone);
    return makeItem(overlay, upload, now, dates);
}

OverlaysViewModel::Item OverlaysViewModel::makeItem(const Overlay& overlay,
                                                    const std::optional<OverlaysState::Sending>& upload,
                                                    const QDateTime& now, OverlayAddedDates& dates)
{
    return overlayItem(overlay, upload ? &*upload : nullptr, now, dates, OverlayStatusWords{});
}

// Works without a model and keeps no dates between calls, unlike apply, which passes the model's
// own.
OverlaysViewModel::State OverlaysViewModel::applied(State state, const OverlaysState& client,
                                                    const std::vector<Overlay>& found, const QDateTime& now,
                                                    const format::Calendar& calendar)
{
    OverlayAddedDates dates(calendar.locale, calendar.timeZone);
    return applied(std::move(state), client, found, now, dates);
}

// Replaces the items, the phase and any found results; the query, the mode and a search that is
// running or failed pass through as they were. The dates are trimmed only after both passes have
// used them: with 10 overlays and 5 results, at most 2 * 15 + 64 = 94 are kept.
OverlaysViewModel::State OverlaysViewModel::applied(State state, const OverlaysState& client,
                                                    const std::vector<Overlay>& found, const QDateTime& now,
                                                    OverlayAddedDates& dates)
{
    const OverlayStatusWords words;
    const OverlayUploads uploads(client);
    dates.reserve(qsizetype(client.overlays.size() + found.size()));
    state.items.clear();
    state.items.reserve(client.overlays.size());
    for (const Overlay& overlay : client.overlays)
        state.items.push_back(overlayItem(overlay, uploads.of(overlay.id), now, dates, words));
    state.phase = client.phase;
    if (state.search.kind == Search::Kind::found)
        state.search = Search::found(overlayFoundItems(client, found, now, dates, words));
    // Dates of overlays gone from the library and the results are not kept for ever.
    dates.keepAtMost(2 * qsizetype(client.overlays.size() + found.size()) + 64);
    return state;
}

// Publishes once however many fields the change sets, so observers never see half of it. Unlike
// apply, it sends even when nothing differs.
void OverlaysViewModel::update(const std::function<void(State&)>& change)
{
    State next = state_.value();
    change(next);
    state_.send(std::move(next));
}

void OverlaysViewModel::start()
{
    // Failures that are already there are noted before the first apply, otherwise opening the
    // screen would announce old ones as new.
    knownFailures_ = failedUploadIds(dependencies_.overlays->state());
    // Applied directly so that the state is filled when start returns, without waiting for the
    // subscription to deliver.
    apply(dependencies_.overlays->state());
    std::weak_ptr<OverlaysViewModel> weak = weak_from_this();
    // The model holds this subscription, so a strong capture would be a cycle that keeps both
    // alive.
    subscriptions_.push_back(dependencies_.overlays->statePublisher().receiveOnMain().sink([weak](const OverlaysState& client) {
        if (auto self = weak.lock())
            self->apply(client);
    }));
}

// With a known and both a and b now failed, only b is announced. If a then leaves the failed ones
// during a retry and fails again, it is announced again.
void OverlaysViewModel::reportNewFailures(const OverlaysState& client)
{
    const QSet<QString> failed = failedUploadIds(client);
    for (const QString& id : failed)
        if (!knownFailures_.contains(id))
            notices_.send(Notice{Notice::Kind::failed, client.sending.at(id).failure});
    // Replaced rather than added to, so that an id which recovered is forgotten and a later
    // failure of it counts as new.
    knownFailures_ = failed;
}

void OverlaysViewModel::apply(const OverlaysState& client)
{
    reportNewFailures(client);
    // The tiles are made anew, so the state before is copied without them, once.
    State before = state_.value();
    std::vector<Item> tiles = std::exchange(before.items, {});
    State next = applied(before, client, found_, dependencies_.now(), dates_);
    // The old tiles go back in before the comparison; without them any library with overlays would
    // look changed and be published every time.
    before.items = std::move(tiles);
    if (!(next == before))
        state_.send(std::move(next));
}

std::vector<OverlaysViewModel::Item> OverlaysViewModel::foundItems(const OverlaysState& client)
{
    return overlayFoundItems(client, found_, dependencies_.now(), dates_, OverlayStatusWords{});
}

// Refreshes once right away, then starts a loop that refreshes only while some tile is being
// described.
void OverlaysViewModel::appear()
{
    runtime::spawnOnMain([overlays = dependencies_.overlays]() -> runtime::Task<void> {
        try {
            // A failure is swallowed here, since the load's outcome reaches the screen through the
            // phase in the client's state.
            co_await overlays->refresh();
        } catch (...) {
        }
    });
    // Ends the loop of an earlier appear, so that repeated calls leave one loop running and not
    // several.
    stopPolling();
    std::weak_ptr<OverlaysViewModel> weak = weak_from_this();
    polling_ = runtime::spawnOnMain([weak, clock = dependencies_.clock]() -> runtime::Task<void> {
        for (;;) {
            try {
                co_await runtime::sleepFor(overlayPollEvery, clock);
            } catch (...) {
                // A sleep that throws, as on cancellation, ends the loop for good; the next appear
                // starts another.
                co_return;
            }
            // Only the client is held across the refresh. The strong pointer to the model ends
            // with the block below, so a slow request can't keep the model alive.
            std::shared_ptr<OverlaysClientProtocol> overlays;
            if (auto self = weak.lock()) {
                // Looks at the library's tiles alone; a search result being described doesn't
                // cause a refresh.
                const auto items = self->state_.value().items;
                if (std::any_of(items.begin(), items.end(), [](const Item& item) { return item.status == Status::describing; }))
                    overlays = self->dependencies_.overlays;
            } else {
                co_return;
            }
            if (overlays) {
                try {
                    co_await overlays->refresh();
                } catch (...) {
                }
                // A refresh that changes no row publishes nothing, yet an overlay stops
                // being described an hour after it was made by the clock alone: the
                // client's state is applied again at the poll's time.
                if (auto self = weak.lock())
                    self->apply(overlays->state());
                else
                    co_return;
            }
        }
    });
}

void OverlaysViewModel::stopPolling()
{
    // Does nothing without a loop, so it may be called repeatedly or before appear.
    if (polling_) {
        polling_->cancel();
        polling_.reset();
    }
}

void OverlaysViewModel::stopSearching()
{
    // Only the request is dropped; the published state, the query and the kept results stay as
    // they are.
    searching_.cancel();
}

// The outcome arrives through the subscription made in start, and the polling loop isn't touched.
void OverlaysViewModel::retryLoad()
{
    runtime::spawnOnMain([overlays = dependencies_.overlays]() -> runtime::Task<void> {
        try {
            co_await overlays->refresh();
        } catch (...) {
        }
    });
}

// Typing only stores the text, so earlier results stay until the next submit. Blank text clears
// the search at once.
void OverlaysViewModel::queryChanged(const QString& text)
{
    const bool blank = text.trimmed().isEmpty();
    if (blank) {
        // Cancelled before the state is cleared, so that a late answer can't put results under an
        // empty field.
        searching_.cancel();
        found_.clear();
    }
    update([&](State& state) {
        state.query = text;
        if (blank) {
            state.search = Search::none();
            state.searched.reset();
        }
    });
}

void OverlaysViewModel::submitSearch()
{
    // The query in the state stays as typed; only the trimmed and limited copy is searched for and
    // remembered as searched.
    const QString query = overlayQuery(state_.value().query);
    if (query.isEmpty())
        return;
    // Fixed now, so that a mode change while the request runs doesn't alter what was asked.
    const OverlaySearchMode mode = state_.value().mode;
    update([&](State& state) {
        state.search = Search::searching();
        state.searched = query;
    });
    std::weak_ptr<OverlaysViewModel> weak = weak_from_this();
    searching_.start(
        [overlays = dependencies_.overlays, query, mode]() -> runtime::Task<OverlaySearchOutcome> {
            OverlaySearchOutcome outcome;
            try {
                outcome.found = co_await overlays->search(query, mode);
            } catch (...) {
                // Caught inside the task, so that the continuation below gets an outcome for a
                // failed request too.
                outcome.failure = APIFailure::from(std::current_exception());
            }
            co_return outcome;
        },
        YDConcurrency::Then([weak](OverlaySearchOutcome outcome) {
            auto self = weak.lock();
            if (!self)
                return;
            if (outcome.failure) {
                // The earlier results stay in found_, but applied ignores them unless the search's
                // kind is found.
                const auto failure = *outcome.failure;
                self->update([&](State& state) {
                    state.search = Search::failed(PelloraCore::message(failure), !PelloraCore::isLimited(failure));
                });
                return;
            }
            // Stored before foundItems, which reads this member, and kept as found so that later
            // client states can be matched against it.
            self->found_ = std::move(outcome.found);
            // Uses the library as it is now, not as it was at submit, so an overlay deleted while
            // the search ran is left out.
            const auto items = self->foundItems(self->dependencies_.overlays->state());
            self->update([&](State& state) { state.search = Search::found(items); });
        }));
}

void OverlaysViewModel::setMode(bool words)
{
    const OverlaySearchMode mode = words ? OverlaySearchMode::words : OverlaySearchMode::meaning;
    if (mode == state_.value().mode)
        return;
    // Set before searching again, because submitSearch reads the mode from the state.
    update([&](State& state) { state.mode = mode; });
    // A running, found or failed search is repeated in the new mode, with the text now in the
    // field, which may differ from the one last searched.
    if (state_.value().search.kind != Search::Kind::none)
        submitSearch();
}

// Shown results come before the library, so for an id in both the caller gets the result's status.
// The item is a copy and doesn't follow later changes.
std::optional<OverlaysViewModel::Item> OverlaysViewModel::item(const QString& id) const
{
    const State state = state_.value();
    if (state.search.kind == Search::Kind::found)
        for (const Item& found : state.search.items)
            if (found.overlay.id == id)
                return found;
    for (const Item& listed : state.items)
        if (listed.overlay.id == id)
            return listed;
    return std::nullopt;
}

// An id that is no longer shown does nothing. Outside picking, a usable overlay opens renaming, a
// failed or stranded one shows its choices, and one still being sent does nothing.
void OverlaysViewModel::choose(const QString& id)
{
    const auto chosen = item(id);
    if (!chosen)
        return;
    const bool usable = chosen->status == Status::ready || chosen->status == Status::describing;
    if (dependencies_.purpose == Purpose::picking) {
        if (!usable)
            return;
        if (dependencies_.play)
            dependencies_.play(PelloraUI::PelloraHaptic::pick);
        dependencies_.router->respond(id);
        return;
    }
    if (usable)
        rename(*chosen);
    else if (chosen->status == Status::failed || chosen->status == Status::stranded)
        dependencies_.router->showChoices(chosen->overlay.name, choices(id));
}

std::vector<OverlaysViewModel::Choice> OverlaysViewModel::choices(const QString& id)
{
    if (dependencies_.purpose == Purpose::picking)
        return {};
    const auto chosen = item(id);
    if (!chosen)
        return {};
    // The choices may be run long after they are made, so each keeps only the id and a weak model.
    // Rename and delete look the item up again, to use its present name and to do nothing if it
    // has gone.
    std::weak_ptr<OverlaysViewModel> weak = weak_from_this();
    const Choice rename{Choice::Kind::rename, [weak, id] {
                            if (auto self = weak.lock())
                                if (auto again = self->item(id))
                                    self->rename(*again);
                        }};
    const Choice retry{Choice::Kind::retry, [weak, id] {
                           if (auto self = weak.lock())
                               self->dependencies_.overlays->retryUpload(id);
                       }};
    const Choice remove{Choice::Kind::delete_, [weak, id] {
                            if (auto self = weak.lock())
                                if (auto again = self->item(id))
                                    self->remove(*again);
                        }};
    switch (chosen->status) {
    case Status::ready:
    case Status::describing:
        return {rename, remove};
    case Status::failed:
        return {retry, remove};
    case Status::stranded:
        // No retry here, since the client has no upload of its own to send again.
        return {remove};
    case Status::sending:
        return {};
    }
    // Reached only by a value outside the listed statuses, as each case above returns.
    return {};
}

void OverlaysViewModel::rename(const Item& item)
{
    std::weak_ptr<OverlaysViewModel> weak = weak_from_this();
    // The id and name are copied because the item may be gone by the time the router answers.
    dependencies_.router->rename(item.overlay.name, [weak, id = item.overlay.id, name = item.overlay.name](QString text) {
        // An unchanged name sends no request.
        if (text == name)
            return;
        auto self = weak.lock();
        if (!self)
            return;
        // The request owns the client, so it can finish after the model has gone; the model is
        // needed only to report a failure. Success changes nothing here, and a new name shows once
        // the client publishes it.
        runtime::spawnOnMain([weak, overlays = self->dependencies_.overlays, id, text]() -> runtime::Task<void> {
            std::optional<APIFailure> failure;
            try {
                co_await overlays->rename(id, text);
            } catch (...) {
                failure = APIFailure::from(std::current_exception());
            }
            if (failure)
                if (auto self = weak.lock())
                    self->notices_.send(Notice{Notice::Kind::failed, PelloraCore::message(*failure)});
        });
    });
}

// Nothing is deleted until the router calls back. The tile isn't removed here either: it goes when
// a client state without the overlay is applied.
void OverlaysViewModel::remove(const Item& item)
{
    std::weak_ptr<OverlaysViewModel> weak = weak_from_this();
    dependencies_.router->confirmDelete(item.overlay.name, [weak, id = item.overlay.id] {
        auto self = weak.lock();
        if (!self)
            return;
        runtime::spawnOnMain([weak, overlays = self->dependencies_.overlays, id]() -> runtime::Task<void> {
            std::optional<APIFailure> failure;
            try {
                co_await overlays->delete_(id);
            } catch (...) {
                failure = APIFailure::from(std::current_exception());
            }
            if (failure)
                if (auto self = weak.lock())
                    self->notices_.send(Notice{Notice::Kind::failed, PelloraCore::message(*failure)});
        });
    });
}

void OverlaysViewModel::create()
{
    std::weak_ptr<OverlaysViewModel> weak = weak_from_this();
    // The router is told whether the screen is picking, and added decides what the new id leads
    // to.
    dependencies_.router->createOverlay(dependencies_.purpose == Purpose::picking, dependencies_.suggestion,
                                        [weak](QString id) {
                                            if (auto self = weak.lock())
                                                self->added(id);
                                        });
}

void OverlaysViewModel::addFromPhotos()
{
    std::weak_ptr<OverlaysViewModel> weak = weak_from_this();
    if (dependencies_.purpose == Purpose::library) {
        // Each picture handed back starts its own upload, and the screen stays open; the progress
        // shows on the tiles.
        dependencies_.router->pickPhotos(OverlayImagePicker::libraryLimit, [weak](PelloraCore::PreparedOverlay picture) {
            if (auto self = weak.lock())
                self->dependencies_.overlays->upload(picture);
        });
        return;
    }
    dependencies_.router->pickPhotos(OverlayImagePicker::pickingLimit, [weak](PelloraCore::PreparedOverlay picture) {
        auto self = weak.lock();
        if (!self)
            return;
        // Answers as soon as upload gives an id, without waiting for the sending to end. Without
        // an id there is no answer, and the screen stays.
        if (auto id = self->dependencies_.overlays->upload(picture))
            self->dependencies_.router->respond(*id);
    });
}

void OverlaysViewModel::cancel()
{
    dependencies_.router->cancel();
}

// In the library the new overlay is confirmed by a notice without text of its own; when picking,
// making an overlay also chooses it.
void OverlaysViewModel::added(const QString& id)
{
    if (dependencies_.purpose == Purpose::library)
        notices_.send(Notice{Notice::Kind::saved, {}});
    else
        dependencies_.router->respond(id);
}

} // namespace Pellora
