#pragma once
// The library store: the door to the library tables of one account's database. Every
// local write of the library is built from its row steps: fetch one row by id, update
// one row, and mark one row deleted. A local change gives the row a fresh pending mark
// (a new random UUID, replacing any mark it carried, `version` untouched), which queues
// the row for the sync engine behind every change marked before it.
//
// The row steps run inside a transaction the caller holds (a write for the last two)
// and throw what the database throws, so the caller's whole transaction rolls back.
// The store value is immutable and may be used from any thread.
//
//   co_await store.database()->write([id](sql::Connection& db) {
//       AppSync::PelloraLibraryStore::markRowDeleted<AppSync::PelloraTagRecord>(db, id);
//   });

#include "app-sync/PelloraFolderTree.h"
#include "app-sync/PelloraFolderMoveRefusal.h"
#include "app-sync/PelloraProjectRecord.h"
#include "app-sync/PelloraSyncedRow.h"
#include "app-sync/PelloraTagRecord.h"
#include "app-sync/PelloraVideoFolderRecord.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/FootageSchemas.h"
#include "service-contract/PelloraAPIContract/SyncSchemas.h"
#include "platform/sql/DatabasePool.h"
#include "platform/sql/Record.h"

#include <QString>
#include <QUuid>

#include <QSet>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace AppSync {

class PelloraLibraryStore {
public:
    using Project = PelloraAPIContract::Components::Schemas::Project;
    using Tag = PelloraAPIContract::Components::Schemas::Tag;
    using Clip = PelloraAPIContract::Components::Schemas::Clip;

    explicit PelloraLibraryStore(std::shared_ptr<sql::DatabasePool> database)
        : database_(std::move(database))
    {
    }

    // The account's database writer.
    const std::shared_ptr<sql::DatabasePool>& database() const { return database_; }

    // MARK: Row steps

    // The row of R's table whose primary key is `id`, compared as given (callers
    // lowercase it first).
    template <PelloraSyncedRow R>
    static std::optional<R> fetchRow(sql::Connection& db, const QString& id)
    {
        return sql::fetchByKey<R>(db, {id});
    }

    // Writes every field of the record that is a column of its table (read from the live
    // schema), matched on `id`; sql::RecordNotFound when no row has that id.
    template <PelloraSyncedRow R>
    static void updateRow(sql::Connection& db, const R& record)
    {
        sql::update(db, record);
    }

    // Tombstones the row with `id` (any case) under a fresh pending mark; nothing when
    // there is no such row or it is deleted already.
    template <PelloraDeletableRow R>
    static void markRowDeleted(sql::Connection& db, const QString& id)
    {
        auto row = fetchRow<R>(db, id.toLower());
        if (!row || row->isDeleted)
            return;
        row->isDeleted = true;
        row->pendingMutationId = QUuid::createUuid();
        updateRow(db, *row);
    }


    // MARK: Reads and observation

    // Every live project with its clip count, newest first.
    runtime::Task<std::vector<Project>> projects() const;
    // The live folders with their nearest live ancestor as parent, by name.
    runtime::Task<std::vector<PelloraFolder>> folders() const;
    // The live tags by lower-cased name, then id.
    runtime::Task<std::vector<Tag>> tags() const;
    // The live clips of a scope (a project, a tag, both or neither), newest first.
    runtime::Task<std::vector<Clip>> clips(std::optional<QString> projectId, std::optional<QString> tagId) const;
    // The first `count` of the library's live clips as `clips` orders them (the newest),
    // with their tags: what a first screen shows of a large library, read alone, in the
    // background (the pool's low-priority reader) like every clip's observation.
    runtime::Task<std::vector<Clip>> newestClips(std::int64_t count) const;
    // Whether the service may not yet know the project or one of the tags (made here,
    // creation not yet acknowledged).
    runtime::Task<bool> hasUnsentCreations(std::optional<QString> projectId, std::vector<QString> tagIds) const;
    // The pending mutation ids of those of the project and tags the service may not yet
    // know, as hasUnsentCreations finds them (none when it answers false).
    runtime::Task<std::vector<QUuid>> unsentCreations(std::optional<QString> projectId, std::vector<QString> tagIds) const;

    // Each delivers the view at once and after every committed change that alters it, on
    // the main thread, equal values dropped. A database error ends the stream and goes
    // to `onError` first.
    using ErrorHandler = std::function<void(std::exception_ptr)>;
    // The projects as the value the observation keeps: a library of many videos is not
    // copied on the main thread for each change.
    runtime::Publisher<std::shared_ptr<const std::vector<Project>>> observeProjects(ErrorHandler onError = {}) const;
    runtime::Publisher<std::vector<PelloraFolder>> observeFolders(ErrorHandler onError = {}) const;
    runtime::Publisher<std::vector<PelloraFolderMoveRefusal>> observeFolderMoveRefusals(ErrorHandler onError = {}) const;
    runtime::Publisher<std::vector<Tag>> observeTags(ErrorHandler onError = {}) const;
    // The clips as the value the observation keeps (read whole, a large library's clips
    // are the largest value here): a receiver that keeps it holds no copy. The whole
    // library (no scope) is read in the background (the pool's low-priority reader), so
    // that its reading takes no processor time the screens want.
    runtime::Publisher<std::shared_ptr<const std::vector<Clip>>> observeClips(std::optional<QString> projectId,
                                                                              std::optional<QString> tagId,
                                                                              ErrorHandler onError = {}) const;
    // What every committed write changed of the clips, their tags, the tags and the videos
    // (`changedTables`), rows and all (sql::ChangeObservation): for a reader that keeps a
    // few clips of a large library and reads again only those that changed.
    runtime::Publisher<sql::CommittedChanges> observeClipChanges() const;
    static const QSet<QString>& clipTables();

    // MARK: Project and folder writes (errors: PelloraSyncStoreError, database errors)

    runtime::Task<Project> createProject(QUuid id, QString name, std::optional<QString> folderId,
                                         QString createdAt) const;
    runtime::Task<Project> renameProject(QString id, QString name) const;
    // An empty script is stored as none; at most 20000 UTF-16 units, no U+0000.
    runtime::Task<Project> setProjectScript(QString id, QString script) const;
    runtime::Task<void> deleteProject(QString id) const;
    runtime::Task<void> moveProjects(std::vector<QString> ids, std::optional<QString> folderId) const;
    runtime::Task<PelloraFolder> createFolder(QUuid id, QString name, std::optional<QString> parentId,
                                              QString createdAt) const;
    runtime::Task<void> renameFolder(QString id, QString name) const;
    runtime::Task<void> moveFolder(QString id, std::optional<QString> parentId) const;
    runtime::Task<void> deleteFolder(QString id) const;
    // Forgets the refused move `id` and every earlier one.
    runtime::Task<void> forgetFolderMoveRefusal(std::int64_t id) const;

    // MARK: Tag and clip writes

    // Finds a live tag of that name (any letter case) or makes one.
    runtime::Task<Tag> createTag(QUuid id, QString name, QString createdAt) const;
    runtime::Task<void> deleteTag(QString id) const;
    runtime::Task<void> renameClip(QString id, QString name) const;
    runtime::Task<void> moveClips(std::vector<QString> ids, std::optional<QString> projectId) const;
    // Which tags to add to and remove from which clips: three lists of ids, named so
    // that none can take another's place.
    struct Retagging {
        std::vector<QString> clipIds;
        std::set<QString> addTagIds;
        std::set<QString> removeTagIds;
    };
    // Adds runs before removes; at most 20 live tags per clip.
    runtime::Task<void> retagClips(Retagging retagging) const;
    runtime::Task<void> removeClips(std::vector<QString> clipIds) const;
    runtime::Task<void> deleteTakenBackClip(QString clipId) const;
    runtime::Task<void> keepImportedClip(Clip clip) const;

    // MARK: Shared steps inside a caller's transaction

    // The text trimmed of white space and line breaks; invalidName when empty, longer
    // than `maximum` UTF-16 units, or holding U+0000.
    static QString checkedName(const QString& text, qsizetype maximum);
    static std::vector<Project> projectsWithClipCounts(const std::optional<QString>& projectId, sql::Connection& db);
    // Every project of `projects` (all of them, as projectsWithClipCounts read them) with
    // its clip count read again: what a change to the clips alone makes of that list.
    static std::vector<Project> withClipCountsReadAgain(const std::vector<Project>& projects, sql::Connection& db);
    static Project projectWithClipCount(const QString& projectId, sql::Connection& db);
    static PelloraFolder folderWithId(const QString& folderId, sql::Connection& db);
    static std::vector<PelloraTagRecord> liveTags(sql::Connection& db);
    static std::map<QString, std::vector<QString>> liveTagIdsByClip(const std::vector<QString>& clipIds,
                                                                    const QSet<QString>& liveTagIds,
                                                                    sql::Connection& db);
    // At most `limit` clips when one is given.
    static std::vector<Clip> clipsInScope(const std::optional<QString>& projectId, const std::optional<QString>& tagId,
                                          sql::Connection& db, std::optional<std::int64_t> limit = std::nullopt);

    // MARK: Reads of a large library a page at a time (the clips store's)

    // How many live clips the scope holds.
    static std::int64_t clipCount(const std::optional<QString>& projectId, const std::optional<QString>& tagId,
                                  sql::Connection& db);
    // The first of each live video's clips as `clips` orders them, with its tags: one step
    // into an index per video, not a pass over every clip.
    static std::vector<Clip> firstClipOfEachVideo(sql::Connection& db);
    // Whether some live clip belongs to no video (none, or a deleted one).
    static bool hasClipsOutsideVideos(sql::Connection& db);
    // A clip row as the library holds it, deleted or not, as `clips` gives it.
    struct ClipRow {
        Clip clip;
        bool isDeleted = false;
    };
    // The clip rows with these rowids that the table still holds, with their tags, in no
    // particular order.
    static std::vector<ClipRow> clipRows(const std::vector<std::int64_t>& rowids, sql::Connection& db);
    // The live clips with these ids (any letter case), with their tags, in `clips` order.
    static std::vector<Clip> clipsWithIds(const std::vector<QString>& ids, sql::Connection& db);
    static QSet<QString> deletedProjectIds(sql::Connection& db);
    static QSet<QString> liveTagIds(sql::Connection& db);
    static std::vector<QString> resolveTagIds(const std::set<QString>& tagIds, sql::Connection& db);
    static Project modifyProject(const QString& projectId, const std::function<void(PelloraProjectRecord&)>& change,
                                 sql::Connection& db);
    static void restampNewProject(PelloraProjectRecord project, sql::Connection& db);
    static void restampNewFolderContents(const PelloraVideoFolderRecord& folder, sql::Connection& db);
    // The body of keepImportedClip.
    static void keepImportedClipRow(const Clip& clip, sql::Connection& db);

private:
    std::shared_ptr<sql::DatabasePool> database_;
};

} // namespace AppSync
