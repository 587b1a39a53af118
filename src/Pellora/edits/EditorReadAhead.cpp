/*
 * Runs one background pass at a time over the documents the library wants read ahead. start
 * subscribes to the library and to sync passes; a completed pass calls readAhead, which guards
 * against a second run and spawns read. read takes the timelines first and the words after them.
 * asked_ remembers what was requested, and it is emptied when the library store changes, or by
 * forgetAsked for one run.
 */
#include "Pellora/edits/EditorReadAhead.h"

#include "Pellora/synced/StoreCall.h"
#include "Pellora/synced/SyncLog.h"
#include "app-sync/PelloraEditorStore.h"
#include "platform/runtime/Executor.h"

namespace Pellora {

using RUZadedaDUR::APIFailure;
using AppSync::PelloraEditorStore;
using AppSync::PelloraWantedDocument;
using Store = AppSync::PelloraLibraryStore;

namespace {

bool isOffline(const APIFailure& failure)
{
    return failure.kind() == APIFailure::Kind::offline;
}

} // namespace

EditorReadAhead::EditorReadAhead(std::shared_ptr<LibrarySync> library, std::shared_ptr<SyncedEditDocuments> documents,
                                 std::shared_ptr<PelloraCore::FootageAPIProtocol> footage)
    : library(std::move(library))
    , documents(std::move(documents))
    , footage(std::move(footage))
{
}

void EditorReadAhead::start()
{
    // asked_ and reading_ have no lock; staying on the main thread is what protects them.
    Q_ASSERT(runtime::isMainThread());
    // The object holds the subscriptions, so a strong pointer inside them would keep it alive
    // forever. weak_from_this needs a shared_ptr owner, so this can't move into the constructor.
    std::weak_ptr<EditorReadAhead> weak = weak_from_this();
    subscriptions_.push_back(library->librarySubject.publisher().receiveOnMain().sink([weak](const std::optional<Store>&) {
        if (auto self = weak.lock())
            self->asked_.clear();
    }));
    subscriptions_.push_back(library->sync()
                                 ->lastSyncedPublisher()
                                 .filter([](const std::optional<QDateTime>& date) { return date.has_value(); })
                                 .receiveOnMain()
                                 .sink([weak](const std::optional<QDateTime>&) {
                                     if (auto self = weak.lock())
                                         self->readAhead();
                                 }));
}

void EditorReadAhead::readAhead()
{
    if (reading_)
        return;
    std::weak_ptr<EditorReadAhead> weak = weak_from_this();
    reading_ = runtime::spawnOnMain([weak]() -> runtime::Task<void> {
        // The strong pointer is held for the whole run, so the object outlives the awaits in read.
        // reading_ is reset at the end, which lets the next pass start a run.
        auto self = weak.lock();
        if (!self)
            co_return;
        co_await self->read();
        self->reading_.reset();
    });
}

runtime::Task<void> EditorReadAhead::read()
{
    const auto account = library->account;
    std::vector<PelloraWantedDocument> wanted;
    try {
        wanted = co_await library->withLibrary(account, [](const Store& store) {
            return onStore(PelloraEditorStore(store.database()),
                            [](const PelloraEditorStore& editor) { return editor.wantedDocuments(); });
        });
    } catch (...) {
        // Nothing has been marked as asked yet, so the next pass simply tries again.
        co_return;
    }
    std::vector<PelloraWantedDocument> run;
    for (const auto& document : wanted) {
        if (!asked_.contains(document))
            run.push_back(document);
    }
    // Marked before the requests go out, so a document that fails for a reason other than being
    // offline isn't requested again after each pass.
    for (const auto& document : run)
        asked_.insert(document);

    for (const auto& document : run) {
        if (document.kind != PelloraWantedDocument::Kind::timeline)
            continue;
        const auto timelineAccount = library->account;
        std::optional<AppSync::PelloraEditorTimeline> timeline;
        try {
            timeline = co_await library->withLibrary(timelineAccount, [&](const Store& store) {
                return onStore(PelloraEditorStore(store.database()),
                                [&](const PelloraEditorStore& editor) { return editor.timeline(document.key); });
            });
        } catch (...) {
            continue;
        }
        // The library listed the timeline but no longer has it, so there is nothing to attach a
        // read to.
        if (!timeline)
            continue;
        std::optional<APIFailure> failure;
        try {
            auto edit = co_await documents->api->getEdit(document.key);
            // The stamp was read before the request went out. It goes along with the answer, so
            // what is kept is tied to the state the request was made from.
            co_await documents->keepRead(std::move(edit), timeline->readStamp, timelineAccount);
            continue;
        } catch (...) {
            failure = APIFailure::from(std::current_exception());
        }
        if (isOffline(*failure)) {
            // The whole run is forgotten, also what was fetched before the connection went;
            // wantedDocuments decides what of it comes up again.
            forgetAsked(run);
            co_return;
        }
        syncLog().notice("A timeline wasn't read ahead: {}", runtime::pub(PelloraCore::message(*failure)));
    }

    std::vector<QString> keys;
    for (const auto& document : run) {
        if (document.kind == PelloraWantedDocument::Kind::words)
            keys.push_back(document.key);
    }
    for (std::size_t start = 0; start < keys.size(); start += wordsBatch) {
        // The end is capped at the number of keys. 120 clips make batches of 50, 50 and 20.
        const std::vector<QString> batch(keys.begin() + start, keys.begin() + std::min(keys.size(), start + wordsBatch));
        std::optional<APIFailure> failure;
        PelloraCore::ClipWordsTable words;
        try {
            words = co_await footage->clipWords(batch);
        } catch (...) {
            failure = APIFailure::from(std::current_exception());
        }
        if (failure) {
            if (isOffline(*failure)) {
                forgetAsked(run);
                co_return;
            }
            syncLog().notice("Words weren't read ahead: {}", runtime::pub(PelloraCore::message(*failure)));
            // A batch that fails doesn't hold back the ones after it.
            continue;
        }
        PelloraEditorStore::ClipWordMap kept;
        // Only clips present in the answer are kept.
        for (const auto& [clipId, clipWords] : words)
            kept[clipId] = clipWords;
        try {
            co_await library->withLibrary(account, [&](const Store& store) {
                return onStore(PelloraEditorStore(store.database()),
                                [&](const PelloraEditorStore& editor) { return editor.keepClipWords(kept); });
            });
        } catch (...) {
        }
    }
}

// Takes the run's documents out and leaves those marked by earlier runs.
void EditorReadAhead::forgetAsked(const std::vector<PelloraWantedDocument>& run)
{
    for (const auto& document : run)
        asked_.remove(document);
}

} // namespace Pellora
