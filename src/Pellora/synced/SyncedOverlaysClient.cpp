/*
 * Keeps three lists, listed_ for library rows, landed_ for finished uploads and going_ for the
 * upload list, and rebuilds the published state from them. start() connects the library and the
 * upload pipeline to handlers that each update their own part and then call publish(). senders_
 * remembers which account each upload belongs to, and overlayLanded() consults it before it shows
 * an overlay and records it in the store. Edits go to the library and searches straight to the
 * service.
 */
#include "Pellora/synced/SyncedOverlaysClient.h"

#include "Pellora/synced/StoreCall.h"
#include "Pellora/synced/SyncLog.h"
#include "PelloraCore/values/FailureTexts.h"
#include "app-sync/PelloraOverlaysStore.h"
#include "platform/runtime/Executor.h"

#include <QSet>

#include <algorithm>

namespace Pellora {

using RUZadedaDUR::APIFailure;
using Store = AppSync::PelloraLibraryStore;

namespace {

// Works on its own copy, so the row or upload it is made from keeps its real state.
Overlay landedOverlay(Overlay overlay)
{
    overlay.state = Overlay::StatePayload::ready;
    overlay.hasPreview = true;
    return overlay;
}

} // namespace

std::shared_ptr<SyncedOverlaysClient> SyncedOverlaysClient::create(Dependencies dependencies)
{
    return std::shared_ptr<SyncedOverlaysClient>(new SyncedOverlaysClient(std::move(dependencies)));
}

SyncedOverlaysClient::SyncedOverlaysClient(Dependencies dependencies)
    : dependencies(std::move(dependencies))
{
}

OverlaysState SyncedOverlaysClient::state() const
{
    return subject_.value();
}

runtime::Publisher<OverlaysState> SyncedOverlaysClient::statePublisher() const
{
    return subject_.publisher();
}

bool SyncedOverlaysClient::isSignedIn() const
{
    return dependencies.session->state().kind == PelloraCore::SessionState::Kind::signedIn;
}

// MARK: Following the library and the uploads

void SyncedOverlaysClient::start()
{
    Q_ASSERT(runtime::isMainThread());
    std::weak_ptr<SyncedOverlaysClient> weak = weak_from_this();
    // This assignment replaces the whole vector, so it has to come before the two subscriptions
    // appended below.
    subscriptions_ = dependencies.library->followedBy(weak, &SyncedOverlaysClient::observeLibrary,
                                                       &SyncedOverlaysClient::readChanged);
    subscriptions_.push_back(dependencies.uploads->finishedUploads().sink([weak](const OverlayUpload& upload) {
        if (auto self = weak.lock())
            self->overlayLanded(upload);
    }));
    subscriptions_.push_back(dependencies.uploads->uploads().sink([weak](const std::vector<OverlayUpload>& uploads) {
        if (auto self = weak.lock())
            self->uploadsChanged(uploads);
    }));
}

void SyncedOverlaysClient::readChanged(const LibraryRead& read)
{
    read_ = read;
    publish();
}

void SyncedOverlaysClient::uploadsChanged(const std::vector<OverlayUpload>& uploads)
{
    // assignSenders() reads going_, so the new list must be in place first.
    going_ = uploads;
    assignSenders();
    publish();
}

// Ties each upload to the account current when it is first seen with one. If A starts upload 1 and
// B then signs in and starts upload 2, 1 stays with A and 2 goes to B.
void SyncedOverlaysClient::assignSenders()
{
    QSet<QString> ids;
    for (const auto& upload : going_)
        ids.insert(upload.id);
    for (auto it = senders_.begin(); it != senders_.end();) {
        // An id that has left the upload list loses its account here. overlayLanded() therefore
        // finds the sender only if the finished upload is reported before the list without it.
        if (ids.contains(it.key()))
            ++it;
        else
            it = senders_.erase(it);
    }
    const auto account = dependencies.library->account;
    // Without an account, new ids stay unassigned and are looked at again on the next call.
    if (!account)
        return;
    for (const auto& id : ids) {
        if (!senders_.contains(id))
            senders_.insert(id, *account);
    }
}

void SyncedOverlaysClient::observeLibrary(const std::optional<Store>& store)
{
    observation_.cancel();
    observation_ = {};
    hasRead_ = false;
    // Uploads that were listed before an account was there can get theirs now, without waiting for
    // the upload list to change.
    assignSenders();
    if (!store) {
        // Rows and landed overlays belong to the library that has gone; going_ stays, because the
        // upload pipeline decides what is in it.
        listed_.clear();
        landed_.clear();
        publish();
        return;
    }
    std::weak_ptr<SyncedOverlaysClient> weak = weak_from_this();
    auto onError = [](std::exception_ptr error) {
        syncLog().error("The library's overlays stopped: {}", runtime::pub(errorDescription(error)));
    };
    observation_ = AppSync::PelloraOverlaysStore(store->database())
                       .observe(onError)
                       .receiveOnMain()
                       .sink([weak](const std::vector<Overlay>& rows) {
                           if (auto self = weak.lock())
                               self->rowsRead(rows);
                       });
}

void SyncedOverlaysClient::rowsRead(const std::vector<Overlay>& rows)
{
    hasRead_ = true;
    listed_ = rows;
    QSet<QString> ready;
    for (const auto& row : rows) {
        if (row.state == Overlay::StatePayload::ready)
            ready.insert(row.id);
    }
    // A landed overlay is let go only when its row says ready. Until then it stays, so that
    // publish() can show the unfinished row as ready and the picture doesn't fall back to an
    // earlier state.
    std::erase_if(landed_, [&](const Overlay& overlay) { return ready.contains(overlay.id); });
    publish();
}

// An id found in several lists is shown from one: a row wins over a landed overlay, and that over
// an upload. With uploads 1, 2, 3 in starting order, 1 landed and 2 listed, the order published is
// 3, 1, 2.
void SyncedOverlaysClient::publish()
{
    if (!isSignedIn()) {
        subject_.send(OverlaysState::initial());
        return;
    }
    QSet<QString> listedIds;
    for (const auto& overlay : listed_)
        listedIds.insert(overlay.id);
    QSet<QString> landedIds;
    for (const auto& overlay : landed_)
        landedIds.insert(overlay.id);

    OverlaysState state;
    // The most recently started upload first.
    for (auto it = going_.rbegin(); it != going_.rend(); ++it) {
        if (!listedIds.contains(it->id) && !landedIds.contains(it->id))
            state.overlays.push_back(it->overlay());
    }
    for (const auto& overlay : landed_) {
        if (!listedIds.contains(overlay.id))
            state.overlays.push_back(overlay);
    }
    // The row's other values are kept; only its state and preview are lifted to those of a
    // finished upload.
    for (const auto& overlay : listed_)
        state.overlays.push_back(landedIds.contains(overlay.id) ? landedOverlay(overlay) : overlay);
    for (const auto& upload : going_) {
        // Every upload is entered, even when its overlay came from a row or a landed entry above.
        // If an id occurs twice, the first upload decides.
        if (state.sending.contains(upload.id))
            continue;
        state.sending.emplace(upload.id, upload.failure ? OverlaysState::Sending::failed(*upload.failure)
                                                        : OverlaysState::Sending::sending());
    }
    state.phase = publishedPhase<OverlaysState::Phase>(read_, hasRead_);
    subject_.send(std::move(state));
}

// MARK: Uploads

bool SyncedOverlaysClient::send(const PreparedOverlay& picture, const QString& id)
{
    if (!isSignedIn())
        return false;
    // Kept before the upload is added, so the picture can already be found under its id when the
    // upload list first names it.
    dependencies.keep(picture, id);
    // Converted to UTC so that the text doesn't depend on the time zone now() answers in.
    const QString createdAt = dependencies.now().toUTC().toString(Qt::ISODate);
    dependencies.uploads->add(picture, id, createdAt);
    return true;
}

std::optional<QString> SyncedOverlaysClient::upload(const PreparedOverlay& picture)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    if (!send(picture, id))
        return std::nullopt;
    return id;
}

bool SyncedOverlaysClient::upload(const PreparedOverlay& picture, const QString& id)
{
    return send(picture, id);
}

void SyncedOverlaysClient::retryUpload(const QString& id)
{
    dependencies.uploads->retry(id);
}

// Changes only landed_; the caller publishes once its other changes are made.
void SyncedOverlaysClient::dropLanded(const QString& id)
{
    std::erase_if(landed_, [&](const Overlay& overlay) { return overlay.id == id; });
}

void SyncedOverlaysClient::overlayLanded(const OverlayUpload& upload)
{
    const auto sender = senders_.constFind(upload.id);
    // Without an account the comparison is unequal too, so an upload that ends after signing out
    // or switching accounts is neither shown nor recorded here.
    if (sender == senders_.cend() || dependencies.library->account != *sender)
        return;
    // Copied out of the hash, because the task below can outlast the entry.
    const QUuid account = *sender;
    const Overlay overlay = landedOverlay(upload.overlay());
    // Removing an earlier entry first keeps each id in landed_ once.
    dropLanded(overlay.id);
    landed_.insert(landed_.begin(), overlay);
    publish();

    std::weak_ptr<SyncedOverlaysClient> weak = weak_from_this();
    // The task holds the library strongly but the client weakly, so the overlay can still be
    // recorded after the client is gone.
    runtime::spawnOnMain([weak, library = dependencies.library, account, overlay]() -> runtime::Task<void> {
        std::optional<APIFailure> failure;
        bool kept = false;
        try {
            kept = co_await library->withLibrary(account, [&](const Store& store) {
                return onStore(AppSync::PelloraOverlaysStore(store.database()),
                                  [&](const AppSync::PelloraOverlaysStore& overlays) { return overlays.record(overlay); });
            });
        } catch (const APIFailure& thrown) {
            failure = thrown;
        }
        if (failure)
            syncLog().notice("An uploaded overlay wasn't kept: {}", runtime::pub(PelloraCore::message(*failure)));
        else
            library->requestPass();
        // The overlay was shown before it was recorded. If the write failed or the store did not
        // keep it, no ready row can be expected to replace it, so it is taken back.
        if (failure || !kept) {
            if (auto self = weak.lock()) {
                self->dropLanded(overlay.id);
                self->publish();
            }
        }
    });
}

// MARK: Library edits and search

runtime::Task<void> SyncedOverlaysClient::refresh()
{
    auto self = shared_from_this();
    co_await dependencies.library->refresh();
    const auto read = dependencies.library->read();
    if (read.kind == LibraryRead::Kind::failed)
        throw *read.failure;
}

runtime::Task<void> SyncedOverlaysClient::rename(QString id, QString name)
{
    auto self = shared_from_this();
    // Looked up in the published state, so an overlay that is still uploading or has just landed
    // can be found as well as a listed one.
    const auto overlay = subject_.value().overlay(id);
    if (!overlay)
        throw APIFailure::server(404, QStringLiteral("not_found"));
    co_await dependencies.library->edit([&](const Store& store) {
        return onStore(AppSync::PelloraOverlaysStore(store.database()),
                          [&](const AppSync::PelloraOverlaysStore& overlays) { return overlays.rename(*overlay, name); });
    });
}

runtime::Task<void> SyncedOverlaysClient::delete_(QString id)
{
    auto self = shared_from_this();
    const auto state = subject_.value();
    const auto sending = state.sending.find(id);
    // Only an upload under way stops the deletion; one that has failed can be deleted.
    if (sending != state.sending.end() && sending->second.kind == OverlaysState::Sending::Kind::sending)
        co_return;
    const auto overlay = state.overlay(id);
    if (!overlay)
        co_return;
    // The library comes first: if the edit throws, the upload, the kept picture and the landed
    // entry are all still there and the overlay stays visible.
    co_await dependencies.library->edit([&](const Store& store) {
        return onStore(AppSync::PelloraOverlaysStore(store.database()),
                          [&](const AppSync::PelloraOverlaysStore& overlays) { return overlays.delete_(*overlay); });
    });
    dependencies.uploads->remove(id);
    dependencies.forget(id);
    dropLanded(id);
    publish();
}

runtime::Task<std::vector<Overlay>> SyncedOverlaysClient::search(QString query, OverlaySearchMode mode)
{
    // Results go to the caller only; the published state isn't touched.
    return dependencies.api->search(std::move(query), mode);
}

} // namespace Pellora
