#pragma once
// An edit's document for the editor, over the account's library: reads the edit with its
// project (the library's current project, else a fetch from the service that is kept
// for later), saves the editor's project as a save row that sync pushes with its base
// version and cut, and renames the edit. The service's answer to a save comes back
// through sync: a refused project is kept as a draft before the next read, and an open
// editor gets one notice per answer.
//
// Main thread only. A read records the cut it saw per edit (ids in any letter case share
// it); a save of an edit this instance never read fails with 409 "edit_changed". A save
// made after this instance's previous one (or the save its read handed out) was taken
// builds on the version the service gave that one, so saving twice in one window is not
// mistaken for a change elsewhere; for the same reason a read moves a draft kept on the
// base of this Mac's accepted save to the version that save became. Reads
// and saves throw RUZadedaDUR::APIFailure; rename, keepRead and the notices never fail.
// Every editor window builds its own instance, so what one has announced does not
// silence another.
//
//   auto documents = Pellora::SyncedEditDocuments::create(library, api, drafts);
//   auto edit = co_await documents->document(editId);
//   auto token = documents->notices(editId).sink([](const EditorNotice& notice) { ... });

#include "Pellora/edits/EditDrafts.h"
#include "Pellora/synced/LibrarySync.h"
#include "PelloraCore/edits/EditsAPIProtocol.h"
#include "YDAutoEdits/EditsClientProtocol.h"
#include "app-sync/PelloraEditorTimeline.h"
#include "platform/runtime/Publisher.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <memory>

namespace Pellora {

using PelloraCore::EditsAPIProtocol;
using YDAutoEdits::Edit;
using YDAutoEdits::EditDocument;
using YDAutoEdits::EditDocumentStoring;
using YDAutoEdits::EditSaveResult;
using YDAutoEdits::EditState;
using YDAutoEdits::ReferenceOverlay;

class SyncedEditDocuments final : public EditDocumentStoring, public std::enable_shared_from_this<SyncedEditDocuments> {
public:
    static std::shared_ptr<SyncedEditDocuments> create(
        std::shared_ptr<LibrarySync> library, std::shared_ptr<EditsAPIProtocol> api,
        std::shared_ptr<EditDraftStoring> drafts,
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); });

    runtime::Task<Edit> document(QString editId) override;
    // `name` is not used: renaming has its own operation.
    runtime::Task<EditSaveResult> save(QString editId, std::int64_t version, std::optional<QString> name,
                                       YDVideoEditModel::EditProject project) override;
    runtime::Task<std::optional<Edit>> rename(QString editId, QString name) override;

    // Keeps an edit just read from the service as the library's timeline of it, at what
    // the library's read saw (`stamp`). Without a readable document nothing is written.
    runtime::Task<void> keepRead(Edit edit, AppSync::PelloraTimelineStamp stamp, std::optional<QUuid> account);

    // One notice per answer the service gave to a save of the edit, for an open editor.
    runtime::Publisher<EditorNotice> notices(QString editId);

    // The words of a refused save's notice.
    static QString refusalWords(const std::optional<QString>& refusal);

    const std::shared_ptr<LibrarySync> library;
    const std::shared_ptr<EditsAPIProtocol> api;
    const std::shared_ptr<EditDraftStoring> drafts;
    const std::function<QDateTime()> now;

private:
    SyncedEditDocuments(std::shared_ptr<LibrarySync> library, std::shared_ptr<EditsAPIProtocol> api,
                        std::shared_ptr<EditDraftStoring> drafts, std::function<QDateTime()> now);

    runtime::Task<std::optional<AppSync::PelloraEditorTimeline>> readTimeline(QString editId, std::optional<QUuid> account);
    // True when the answer it cleared was a save taken over a newer document made elsewhere.
    runtime::Task<bool> takeRefusedSave(QString editId, std::optional<QUuid> account);
    runtime::Task<void> clearAnswer(AppSync::PelloraAnsweredSave answer, QString editId, std::optional<QUuid> account);
    runtime::Task<std::optional<EditorNotice>> notice(QString editId, std::optional<QUuid> account);
    void rebaseDraftOnAcceptedSave(const QString& editId, const AppSync::PelloraEditorTimeline& timeline);

    QHash<QString, std::int64_t> openedCuts_;
    // The base and the digest of this instance's last save of each edit (the document
    // itself would be kept for the session, megabytes for a long transcript): the next
    // save builds on the version the service gives that document.
    QHash<QString, std::pair<std::int64_t, QByteArray>> lastSaves_;
    QSet<QString> saidReplaced_;
    QHash<QString, AppSync::PelloraAnsweredSave> saidRefusals_;
};

} // namespace Pellora
