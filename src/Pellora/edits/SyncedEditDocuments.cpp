/*
 * Opens, saves and renames edits against the library on this computer, asking the service for a
 * document when the kept project is missing or not current. An edit must be opened through
 * document before save takes it, since opening records its cut number in openedCuts_. lastSaves_
 * links successive saves. The service's answers to earlier saves are met in two places:
 * takeRefusedSave when an edit is opened, and notice while it is open. The maps are keyed by the
 * lower-cased edit id.
 */
#include "Pellora/edits/SyncedEditDocuments.h"

#include "Pellora/edits/EncodedProject.h"
#include "Pellora/synced/StoreCall.h"
#include "Pellora/synced/SyncLog.h"
#include "PelloraCore/edits/LiveEditsAPI.h"
#include "PelloraCore/values/FailureTexts.h"
#include "YDAutoEdits/EditNames.h"
#include "app-sync/PelloraEditorStore.h"
#include "app-sync/PelloraEditsStore.h"
#include "edit-model/YDVideoEditModel/DecodingErrors.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Sources.h"

namespace Pellora {

using RUZadedaDUR::APIFailure;
using AppSync::PelloraAnsweredSave;
using AppSync::PelloraEditorStore;
using Store = AppSync::PelloraLibraryStore;
using PelloraCore::LiveEditsAPI;
using YDVideoEditModel::EditProject;

namespace {

// The longest that opening an edit waits for the library when the edit isn't found at first.
constexpr auto libraryWait = std::chrono::seconds(10);

template <class F>
auto onEditor(const Store& library, F call)
{
    return onStore(PelloraEditorStore(library.database()), std::move(call));
}

// A project in a newer format is a document too, one that carries only its version, so the caller
// can tell it from one that can't be read.
EditDocument decodeDocument(const QByteArray& json)
{
    try {
        return EditDocument{EditProject::read(json)};
    } catch (const YDVideoEditModel::NewerEditProject& newer) {
        return EditDocument{EditDocument::Newer{newer.version}};
    } catch (...) {
    }
    // The same document comes back each time: it cannot be read, now or later.
    throw APIFailure::unreadable();
}

// A failure the service may get over soon: the kept project, even stale, will do.
bool isPassing(const APIFailure& failure)
{
    // A 503 is passing. A 404 or a 409 is an answer about the edit itself, so the kept project
    // must not hide it.
    return failure.kind() == APIFailure::Kind::offline ||
           (failure.kind() == APIFailure::Kind::server && failure.status() >= 500);
}

} // namespace

// The methods call shared_from_this, so an instance has to be owned by a shared_ptr from the
// start.
std::shared_ptr<SyncedEditDocuments> SyncedEditDocuments::create(std::shared_ptr<LibrarySync> library,
                                                                 std::shared_ptr<EditsAPIProtocol> api,
                                                                 std::shared_ptr<EditDraftStoring> drafts,
                                                                 std::function<QDateTime()> now)
{
    return std::shared_ptr<SyncedEditDocuments>(
        new SyncedEditDocuments(std::move(library), std::move(api), std::move(drafts), std::move(now)));
}

SyncedEditDocuments::SyncedEditDocuments(std::shared_ptr<LibrarySync> library, std::shared_ptr<EditsAPIProtocol> api,
                                         std::shared_ptr<EditDraftStoring> drafts, std::function<QDateTime()> now)
    : library(std::move(library))
    , api(std::move(api))
    , drafts(std::move(drafts))
    , now(std::move(now))
{
}

// MARK: Reading

runtime::Task<std::optional<AppSync::PelloraEditorTimeline>> SyncedEditDocuments::readTimeline(
    QString editId, std::optional<QUuid> account)
{
    // A failed read and a missing edit both come back as nothing here; document tells them apart
    // afterwards through library->read().
    try {
        co_return co_await library->withLibrary(account, [&](const Store& store) {
            return onEditor(store, [&](const PelloraEditorStore& editor) { return editor.timeline(editId); });
        });
    } catch (...) {
    }
    co_return std::nullopt;
}

runtime::Task<Edit> SyncedEditDocuments::document(QString editId)
{
    // Keeps the object alive while the coroutine is suspended, even if the caller lets go of it.
    // The other coroutines here do the same.
    auto self = shared_from_this();
    // Taken once, so that the reads after each await name the account the opening began with, even
    // if the library's account changes meanwhile.
    const auto account = library->account;
    const QString key = editId.toLower();
    // A save taken over a change made elsewhere, and not yet told, leaves a draft on its
    // base as it is: the opening then tells that the edit changed since.
    const bool replacedUntold = co_await takeRefusedSave(editId, account);

    auto timeline = co_await readTimeline(editId, account);
    if (!timeline) {
        // The service may have made the edit since the last pass.
        co_await library->waitForLibrary(libraryWait);
        timeline = co_await readTimeline(editId, account);
    }
    if (!timeline) {
        // A library that couldn't be read throws its own failure. Otherwise the edit really isn't
        // there, which is told as the service would tell it, with a 404.
        const auto read = library->read();
        if (read.kind == LibraryRead::Kind::failed)
            throw *read.failure;
        throw APIFailure::server(404, QStringLiteral("not_found"));
    }

    Edit edit = LiveEditsAPI::edit(timeline->edit);
    // An edit that isn't ready goes back without its document. The requested pass is to bring in
    // its newer state.
    if (edit.state != EditState::ready) {
        library->requestPass();
        co_return edit;
    }

    if (!timeline->isCurrent || !timeline->project) {
        std::optional<APIFailure> failure;
        try {
            Edit fetched = co_await api->getEdit(editId);
            co_await keepRead(fetched, timeline->readStamp, account);
            // Without this entry save would refuse the edit as never opened.
            openedCuts_.insert(key, timeline->readStamp.cutNumber);
            // The version is the library's base version from the stamp, replacing the one the
            // service sent, because save hands it back to the library's store.
            fetched.version = timeline->readStamp.baseDocumentVersion;
            co_return fetched;
        } catch (...) {
            failure = APIFailure::from(std::current_exception());
        }
        // Falling back needs both a passing failure and a kept project. Offline with a stale
        // project opens the stale one; offline with none throws, and so does a 404 even when a
        // project is kept.
        if (!isPassing(*failure) || !timeline->project)
            throw *failure;
        // Stale, but what the service cannot give now.
    }

    edit.document = decodeDocument(*timeline->project);
    edit.version = timeline->baseDocumentVersion;
    // Moving the draft to the new version here would make it look up to date and hide that a
    // change made elsewhere was replaced.
    if (!replacedUntold)
        rebaseDraftOnAcceptedSave(editId, *timeline);
    if (timeline->referenceOverlays) {
        std::vector<ReferenceOverlay> overlays;
        for (const auto& outcome : *timeline->referenceOverlays)
            overlays.push_back(LiveEditsAPI::referenceOverlay(outcome));
        edit.referenceOverlays = std::move(overlays);
    } else {
        // Absent outcomes stay absent instead of becoming an empty list, as the two are worded
        // differently to the user.
        edit.referenceOverlays.reset();
    }
    openedCuts_.insert(key, timeline->cutNumber);
    // The next save follows from this document as from a save of this instance: a save an
    // earlier run left waiting may be taken meanwhile, and the next one builds on the
    // version the service gives it.
    lastSaves_.insert(key, {timeline->baseDocumentVersion, timeline->projectDigest.value_or(QByteArray())});
    co_return edit;
}

// A draft kept after this Mac's own save carries the version that save was built on (or,
// where saves followed one another faster than the service answered, the version the
// first of them was built on); once the service took the save, the draft builds on the
// version it became, and is not work on an edit that changed since.
void SyncedEditDocuments::rebaseDraftOnAcceptedSave(const QString& editId, const AppSync::PelloraEditorTimeline& timeline)
{
    if (!timeline.acceptedSaveBase || !drafts)
        return;
    auto draft = drafts->draft(editId);
    // The range of versions that are this computer's own saves. With ownSavesSince 5, an accepted
    // base of 7 and a document version of 8, a draft on 5, 6 or 7 moves to 8. A draft on 4 stays,
    // as it was begun before those saves.
    const std::int64_t first = timeline.ownSavesSince.value_or(*timeline.acceptedSaveBase);
    if (!draft || draft->baseVersion < first || draft->baseVersion > *timeline.acceptedSaveBase ||
        draft->baseVersion == timeline.baseDocumentVersion)
        return;
    // Only the base version changes; the draft's project is saved again as it was.
    draft->baseVersion = timeline.baseDocumentVersion;
    drafts->save(*draft);
}

runtime::Task<void> SyncedEditDocuments::keepRead(Edit edit, AppSync::PelloraTimelineStamp stamp,
                                                  std::optional<QUuid> account)
{
    auto self = shared_from_this();
    // An edit without a document, or with one in a newer format, has no project to keep. The
    // pointer reaches into the edit parameter, which lives as long as the coroutine.
    const auto* project = edit.document ? std::get_if<EditProject>(&edit.document->value) : nullptr;
    if (!project)
        co_return;
    QByteArray json;
    try {
        json = project->write();
    } catch (...) {
        // Keeping is a help for later openings, so a project that can't be written is passed over
        // without failing the read.
        co_return;
    }
    std::optional<PelloraEditorStore::ReferenceOverlays> overlays;
    if (edit.referenceOverlays) {
        overlays.emplace();
        for (const auto& overlay : *edit.referenceOverlays)
            overlays->push_back(LiveEditsAPI::referenceOverlaySchema(overlay));
    }
    std::optional<APIFailure> failure;
    try {
        // The account is the caller's, from when the read began, not the library's current one.
        co_await library->withLibrary(account, [&](const Store& store) {
            return onEditor(store, [&](const PelloraEditorStore& editor) {
                return editor.keepTimeline(edit.id, json, overlays, stamp);
            });
        });
    } catch (const APIFailure& thrown) {
        failure = thrown;
    }
    if (failure)
        syncLog().notice("A timeline read wasn't kept: {}", runtime::pub(PelloraCore::message(*failure)));
}

// MARK: Saving and renaming

runtime::Task<EditSaveResult> SyncedEditDocuments::save(QString editId, std::int64_t version, std::optional<QString>,
                                                        EditProject project)
{
    auto self = shared_from_this();
    const auto cut = openedCuts_.constFind(editId.toLower());
    // Without a known cut number there is no telling which cut the project belongs to, so the save
    // is turned down as if the edit had changed.
    if (cut == openedCuts_.cend())
        throw APIFailure::server(409, QStringLiteral("edit_changed"));
    // Copied out now because the iterator may not be used after an await: another opening can
    // insert into the hash meanwhile.
    const std::int64_t cutNumber = *cut;
    // Encoded before the library is touched, so a project that can't be written leaves no
    // half-made save.
    const QByteArray json = encodedProject(project, "A timeline couldn't be written: {}");
    const QString key = editId.toLower();
    // The digest goes along only when this save is built on the version the last one returned.
    // With {7, D} recorded, a save on version 7 passes D and a save on 6 passes none.
    std::optional<QByteArray> previous;
    if (const auto last = lastSaves_.constFind(key); last != lastSaves_.cend() && last->first == version)
        previous = last->second;
    const auto outcome = co_await library->edit(library->account, [&](const Store& store) {
        return onEditor(store, [&](const PelloraEditorStore& editor) {
            return editor.saveTimeline(editId, json, version, cutNumber, previous);
        });
    });
    Edit edit = LiveEditsAPI::edit(outcome.edit);
    edit.version = outcome.baseDocumentVersion;
    // A busy edit took no save, so lastSaves_ stays as it was and the caller gets a conflict that
    // carries the edit's current row.
    if (outcome.kind == AppSync::PelloraTimelineSave::Case::busy)
        co_return YDAutoEdits::conflictResult(std::move(edit));
    // The next save from the same editor arrives with this version and so finds this digest as its
    // predecessor.
    lastSaves_.insert(key, {outcome.baseDocumentVersion, outcome.projectDigest});
    edit.document = EditDocument{std::move(project)};
    co_return YDAutoEdits::savedResult(std::move(edit));
}

runtime::Task<std::optional<Edit>> SyncedEditDocuments::rename(QString editId, QString name)
{
    auto self = shared_from_this();
    const QString cleaned = YDAutoEdits::cleanedEditName(name);
    // A name with nothing left after cleaning changes nothing. The caller gets the same empty
    // result as for a failed rename.
    if (cleaned.isEmpty())
        co_return std::nullopt;
    try {
        const auto row = co_await library->edit(library->account, [&](const Store& store) {
            return onStore(AppSync::PelloraEditsStore(store.database()),
                           [&](const AppSync::PelloraEditsStore& edits) -> runtime::Task<std::optional<AppSync::PelloraEditsStore::Edit>> {
                               // The row is read back in the same library call, so the edit
                               // returned is the one stored after the rename.
                               co_await edits.rename(editId, cleaned);
                               co_return co_await edits.edit(editId);
                           });
        });
        if (row)
            co_return LiveEditsAPI::edit(*row);
    } catch (...) {
    }
    co_return std::nullopt;
}

// MARK: Answered saves

runtime::Task<void> SyncedEditDocuments::clearAnswer(PelloraAnsweredSave answer, QString editId,
                                                     std::optional<QUuid> account)
{
    auto self = shared_from_this();
    try {
        // The answer itself is passed, not just the edit id, so the store knows which answer is
        // meant. If this fails, the answer stays and is met again later.
        co_await library->withLibrary(account, [&](const Store& store) {
            return onEditor(store, [&](const PelloraEditorStore& editor) { return editor.dismissAnswer(editId, answer); });
        });
    } catch (...) {
    }
}

// Settles the answer to an earlier save before an edit opens. It gives true in one case: the
// service took the save and it replaced a newer version that the user has not been told about. A
// refused save without a draft becomes a draft and gives false.
runtime::Task<bool> SyncedEditDocuments::takeRefusedSave(QString editId, std::optional<QUuid> account)
{
    auto self = shared_from_this();
    std::optional<PelloraAnsweredSave> answer;
    try {
        answer = co_await library->withLibrary(account, [&](const Store& store) {
            return onEditor(store, [&](const PelloraEditorStore& editor) { return editor.answeredSave(editId); });
        });
    } catch (...) {
        co_return false;
    }
    if (!answer)
        co_return false;
    // A refused project is dropped when a draft exists: the draft is the newer work.
    if (!answer->refusal || drafts->draft(editId)) {
        // Reached by an accepted save, or by a refused one whose edit has a draft. The answer is
        // settled either way, but only the accepted one can give true.
        co_await clearAnswer(*answer, editId, account);
        co_return !answer->refusal && answer->replacedNewer;
    }
    std::optional<EditProject> project;
    try {
        project = EditProject::read(answer->project);
    } catch (...) {
    }
    if (!project) {
        syncLog().error("A refused timeline save couldn't be read back, so no draft keeps it");
        // The answer is left in the library here, since clearing it would drop the only copy of
        // the project this method knows of.
        co_return false;
    }
    // The draft is saved before the answer is cleared. In the other order, an interruption between
    // the two would lose the work. The base version is the one the refused save was built on.
    drafts->save(EditDraft{editId, answer->baseDocumentVersion, now(), std::move(*project)});
    co_await clearAnswer(*answer, editId, account);
    co_return false;
}

QString SyncedEditDocuments::refusalWords(const std::optional<QString>& refusal)
{
    // A missing refusal equals neither code and gets the general sentence below.
    if (refusal == QStringLiteral("edit_busy") || refusal == QStringLiteral("edit_recut"))
        return QStringLiteral("This edit is being cut again, so your changes can't be saved yet.");
    return QStringLiteral(u"Couldn\u2019t save your changes. They\u2019re kept on this Mac and offered again the next "
                          u"time you open this version.");
}

// Words the waiting answer for an open editor, or gives nothing when there is none or it has been
// told already.
runtime::Task<std::optional<EditorNotice>> SyncedEditDocuments::notice(QString editId, std::optional<QUuid> account)
{
    auto self = shared_from_this();
    const QString key = editId.toLower();
    std::optional<PelloraAnsweredSave> answer;
    try {
        answer = co_await library->withLibrary(account, [&](const Store& store) {
            return onEditor(store, [&](const PelloraEditorStore& editor) { return editor.answeredSave(editId); });
        });
    } catch (...) {
        co_return std::nullopt;
    }
    if (!answer)
        co_return std::nullopt;
    if (!answer->refusal) {
        // An accepted save needs nothing more, so its answer is cleared even when no notice
        // follows.
        co_await clearAnswer(*answer, editId, account);
        if (!answer->replacedNewer || saidReplaced_.contains(key))
            co_return std::nullopt;
        // Told once per edit for the life of this object, however many later saves replace
        // something newer.
        saidReplaced_.insert(key);
        co_return EditorNotice{QStringLiteral("This edit changed somewhere else. Your version is kept and saved over it."),
                               EditorNoticeTone::info, false};
    }
    const auto said = saidRefusals_.constFind(key);
    // A refusal is not cleared here, because the next opening still has to turn its project into a
    // draft. It therefore goes on waiting, and this comparison keeps the same answer from being
    // told twice. A different refusal is told again.
    if (said != saidRefusals_.cend() && *said == *answer)
        co_return std::nullopt;
    saidRefusals_.insert(key, *answer);
    co_return EditorNotice{refusalWords(answer->refusal), EditorNoticeTone::problem, false};
}

// Emits a notice when an answer is waiting for the edit. Each new library store replaces the
// observation of the one before, and nothing is read until an observation says that an answer
// waits.
runtime::Publisher<EditorNotice> SyncedEditDocuments::notices(QString editId)
{
    Q_ASSERT(runtime::isMainThread());
    std::weak_ptr<SyncedEditDocuments> weak = weak_from_this();
    // Fixed when the stream is made, so a notice is read from the account the editor was opened
    // under.
    const auto account = library->account;
    return library->librarySubject.publisher()
        .map([editId](const std::optional<Store>& store) -> runtime::Publisher<bool> {
            // Sending false, and not just staying silent, also switches away from the observation
            // of the store that went away.
            if (!store)
                return runtime::just(false);
            // A failed observation reads as no answer waiting.
            return runtime::deferred<bool>([editor = PelloraEditorStore(store->database()), editId](runtime::Emitter<bool> out) {
                return editor.observeAnswerWaiting(editId, [out](std::exception_ptr) { out.send(false); })
                    .sink([out](const bool& waiting) { out.send(waiting); });
            });
        })
        .switchToLatest()
        .filter([](const bool& waiting) { return waiting; })
        .receiveOnMain()
        .flatMap([weak, editId, account](const bool&) {
            return runtime::deferred<std::optional<EditorNotice>>([weak, editId, account](runtime::Emitter<std::optional<EditorNotice>> out) {
                runtime::spawnOnMain([weak, editId, account, out]() -> runtime::Task<void> {
                    std::optional<EditorNotice> notice;
                    // Only a weak pointer is carried, so an open stream doesn't keep the object
                    // alive. If it is gone, an empty notice is sent, which the filter below drops.
                    if (auto self = weak.lock())
                        notice = co_await self->notice(editId, account);
                    out.send(notice);
                    out.finish();
                });
                // An empty handle: ending the subscription doesn't stop a notice that is already
                // being read.
                return runtime::AnyCancellable();
            });
        })
        .filter([](const std::optional<EditorNotice>& notice) { return notice.has_value(); })
        .map([](const std::optional<EditorNotice>& notice) { return *notice; });
}

} // namespace Pellora
