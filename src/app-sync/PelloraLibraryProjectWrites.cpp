// The library store's local writes on projects and video folders. Each gives every row
// it writes a fresh pending mark; name and script checks run before any transaction.

#include "app-sync/LibraryDatabase.h"
#include "app-sync/PelloraClipRecord.h"
#include "app-sync/PelloraLibraryStore.h"
#include "app-sync/PelloraSyncStoreError.h"
#include "app-sync/StoreTasks.h"
#include "app-sync/SyncedTextLimits.h"

namespace AppSync {

using Project = PelloraLibraryStore::Project;

namespace {

constexpr qsizetype kMaximumProjectNameLength = SyncedTextLimits::projectName;
constexpr qsizetype kMaximumFolderNameLength = SyncedTextLimits::folderName;
constexpr qsizetype kMaximumScriptLength = SyncedTextLimits::script;

QString newRowId(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

// Finds the folder by its lower-case id and throws notFound for an absent or deleted one. Callers
// store the id of the returned record, not the text they were given, so links between rows keep
// the stored spelling.
PelloraVideoFolderRecord liveFolder(const QString& id, sql::Connection& db)
{
    auto folder = PelloraLibraryStore::fetchRow<PelloraVideoFolderRecord>(db, id.toLower());
    if (!folder || folder->isDeleted)
        throw PelloraSyncStoreError(PelloraSyncStoreError::Code::notFound);
    return std::move(*folder);
}

// The same rule for projects: whoever gets a record back may edit it without testing for deletion
// again.
PelloraProjectRecord liveProject(const QString& id, sql::Connection& db)
{
    auto project = PelloraLibraryStore::fetchRow<PelloraProjectRecord>(db, id.toLower());
    if (!project || project->isDeleted)
        throw PelloraSyncStoreError(PelloraSyncStoreError::Code::notFound);
    return std::move(*project);
}

// Runs `check` now; its failure makes the task fail without touching the database.
template <class T, class Check, class Make>
runtime::Task<T> checkedThen(Check check, Make make)
{
    // Turns a throw from the check into a failed task, so callers meet a bad name in the same way
    // as a failure inside the write.
    try {
        check();
    } catch (...) {
        return detail::failedTask<T>(std::current_exception());
    }
    // Runs only after the check has returned, so `make` can use what the check stored, such as the
    // cleaned name in `checked`.
    return make();
}

} // namespace

runtime::Task<Project> PelloraLibraryStore::createProject(QUuid id, QString name, std::optional<QString> folderId,
                                                          QString createdAt) const
{
    QString checked;
    return checkedThen<Project>([&] { checked = checkedName(name, kMaximumProjectNameLength); },
                                [&] {
                                    // The outer lambdas run before this method returns and may
                                    // hold references. The write can run later, so its lambda
                                    // takes copies.
                                    return database_->write([id = newRowId(id), checked, folderId,
                                                             createdAt](sql::Connection& db) {
                                        PelloraProjectRecord project;
                                        // Looked up before the insert, so an absent or deleted
                                        // folder throws with no project row added.
                                        if (folderId)
                                            project.folderId = liveFolder(*folderId, db).id;
                                        project.id = id;
                                        project.name = checked;
                                        project.createdAt = createdAt;
                                        project.nameEdited = true;
                                        project.pendingMutationId = QUuid::createUuid();
                                        sql::insert(db, project);
                                        return projectWithClipCount(id, db);
                                    });
                                });
}

runtime::Task<Project> PelloraLibraryStore::renameProject(QString id, QString name) const
{
    QString checked;
    return checkedThen<Project>([&] { checked = checkedName(name, kMaximumProjectNameLength); },
                                [&] {
                                    return database_->write([id, checked](sql::Connection& db) {
                                        // modifyProject loads, stamps and stores the row; the
                                        // lambda only sets the field and its edited flag.
                                        return modifyProject(
                                            id,
                                            [&](PelloraProjectRecord& project) {
                                                project.name = checked;
                                                project.nameEdited = true;
                                            },
                                            db);
                                    });
                                });
}

runtime::Task<Project> PelloraLibraryStore::setProjectScript(QString id, QString script) const
{
    return checkedThen<Project>(
        [&] {
            // The length is in UTF-16 units, so a character outside the basic plane counts as two.
            // An empty script passes, unlike a script with a null character, which is refused
            // under the same error code as a bad name.
            if (script.size() > kMaximumScriptLength || script.contains(QChar(0)))
                throw PelloraSyncStoreError(PelloraSyncStoreError::Code::invalidName);
        },
        [&] {
            return database_->write([id, script](sql::Connection& db) {
                return modifyProject(
                    id,
                    [&](PelloraProjectRecord& project) {
                        // An empty script is stored as null, so "no script" has a single form in
                        // the table. The flag is set in that case too, because clearing the script
                        // is also an edit.
                        project.script = script.isEmpty() ? std::nullopt : std::optional<QString>(script);
                        project.scriptEdited = true;
                    },
                    db);
            });
        });
}

runtime::Task<void> PelloraLibraryStore::deleteProject(QString id) const
{
    return database_->write([id](sql::Connection& db) { markRowDeleted<PelloraProjectRecord>(db, id); });
}

// The target folder is resolved once, before the first project; an empty folderId means the top
// level. An absent or deleted project throws and ends the loop.
runtime::Task<void> PelloraLibraryStore::moveProjects(std::vector<QString> ids, std::optional<QString> folderId) const
{
    return database_->write([ids, folderId](sql::Connection& db) {
        std::optional<QString> target;
        if (folderId)
            target = liveFolder(*folderId, db).id;
        for (const auto& id : ids) {
            auto project = liveProject(id, db);
            project.folderId = target;
            project.folderEdited = true;
            project.pendingMutationId = QUuid::createUuid();
            updateRow(db, project);
        }
    });
}

// Needs no search for loops like the one in moveFolder, because the new row is placed under a
// folder that already exists and is live.
runtime::Task<PelloraFolder> PelloraLibraryStore::createFolder(QUuid id, QString name, std::optional<QString> parentId,
                                                               QString createdAt) const
{
    QString checked;
    return checkedThen<PelloraFolder>(
        [&] { checked = checkedName(name, kMaximumFolderNameLength); },
        [&] {
            return database_->write([id = newRowId(id), checked, parentId, createdAt](sql::Connection& db) {
                PelloraVideoFolderRecord folder;
                if (parentId)
                    folder.parentFolderId = liveFolder(*parentId, db).id;
                folder.id = id;
                folder.name = checked;
                folder.createdAt = createdAt;
                folder.nameEdited = true;
                folder.pendingMutationId = QUuid::createUuid();
                sql::insert(db, folder);
                return folderWithId(id, db);
            });
        });
}

runtime::Task<void> PelloraLibraryStore::renameFolder(QString id, QString name) const
{
    QString checked;
    return checkedThen<void>([&] { checked = checkedName(name, kMaximumFolderNameLength); },
                             [&] {
                                 return database_->write([id, checked](sql::Connection& db) {
                                     auto folder = liveFolder(id, db);
                                     folder.name = checked;
                                     folder.nameEdited = true;
                                     folder.pendingMutationId = QUuid::createUuid();
                                     updateRow(db, folder);
                                     // The folder has just got a new mark. If the service has not
                                     // seen it yet, its waiting contents must be stamped after it,
                                     // or they would be ahead of the folder they refer to.
                                     restampNewFolderContents(folder, db);
                                 });
                             });
}

// Moves a folder below another or, with an empty parentId, to the top level, where no loop can
// arise and the check is skipped. Check and update share one write, so the tree that was tested is
// the tree that is changed.
runtime::Task<void> PelloraLibraryStore::moveFolder(QString id, std::optional<QString> parentId) const
{
    return database_->write([id, parentId](sql::Connection& db) {
        auto folder = liveFolder(id, db);
        std::optional<QString> parent;
        if (parentId) {
            parent = liveFolder(*parentId, db).id;
            // A folder never goes into itself or below itself.
            const auto parents = readFolderTree(db).parents;
            // Climbs from the new parent to the top and fails on meeting the moved folder. With C
            // in B and B in A, moving A into C visits C, B, A and throws; moving C into A visits
            // only A and passes. Moving a folder into itself fails at the first step.
            const QString moved = folder.id.toLower();
            QSet<QString> visited;
            QString current = parent->toLower();
            for (;;) {
                // readFolderTree returns parents without cycles, so this is a second bound on the
                // loop and not the usual way out.
                if (visited.contains(current))
                    break;
                visited.insert(current);
                if (current == moved)
                    throw PelloraSyncStoreError(PelloraSyncStoreError::Code::folderInsideItself);
                const auto up = parents.find(current);
                if (up == parents.end())
                    break;
                current = up.value();
            }
        }
        folder.parentFolderId = parent;
        folder.parentEdited = true;
        folder.pendingMutationId = QUuid::createUuid();
        updateRow(db, folder);
        restampNewFolderContents(folder, db);
    });
}

// Deletes the folder and lifts some of its direct contents to its parent. An absent or already
// deleted folder is no error, so the call can be repeated.
runtime::Task<void> PelloraLibraryStore::deleteFolder(QString id) const
{
    return database_->write([id](sql::Connection& db) {
        const auto folder = fetchRow<PelloraVideoFolderRecord>(db, id.toLower());
        if (!folder || folder->isDeleted)
            return;
        // `folder` was read before this and stays unchanged, so the version and parent used below
        // are those from before the deletion.
        markRowDeleted<PelloraVideoFolderRecord>(db, folder->id);
        // Contents the service has not seen together with the folder move up a level;
        // contents it knows inside a folder it knows stay, as the service keeps them.
        const auto projects = sql::fetchAll(db, sql::Query<PelloraProjectRecord>()
                                                    .filter(sql::Column(QStringLiteral("folderId")) == folder->id)
                                                    .filter(sql::Column(QStringLiteral("isDeleted")) == false));
        for (auto project : projects) {
            // Stays only if the service knows both. Folder version 3 with project version 2 is
            // skipped; folder 3 with project 0 moves up; under a folder of version 0 everything
            // moves.
            if (folder->version != 0 && project.version != 0)
                continue;
            // An empty parent puts the project at the top level.
            project.folderId = folder->parentFolderId;
            project.folderEdited = true;
            // Also stores the new folderId: the helper writes the record it is given and then
            // stamps the clips if the project is new.
            restampNewProject(std::move(project), db);
        }
        // Direct children are enough. Folders deeper down hang on a child and keep their place
        // below it when it moves.
        const auto children = sql::fetchAll(db, sql::Query<PelloraVideoFolderRecord>()
                                                    .filter(sql::Column(QStringLiteral("parentFolderId")) == folder->id)
                                                    .filter(sql::Column(QStringLiteral("isDeleted")) == false));
        for (auto child : children) {
            if (folder->version != 0 && child.version != 0)
                continue;
            child.parentFolderId = folder->parentFolderId;
            child.parentEdited = true;
            child.pendingMutationId = QUuid::createUuid();
            updateRow(db, child);
            // Must come after the child's own update, so that the contents of a new child get
            // later marks than the child.
            restampNewFolderContents(child, db);
        }
    });
}

// Removes the given refusal and all older ones: with 3, 5 and 8 recorded, id 5 deletes 3 and 5 and
// leaves 8. Pass the highest id that has been dealt with.
runtime::Task<void> PelloraLibraryStore::forgetFolderMoveRefusal(std::int64_t id) const
{
    return database_->write([id](sql::Connection& db) {
        // A placeholder can bind the id but not a table name, so the name is put into the text as
        // a quoted identifier.
        db.execute(QStringLiteral("DELETE FROM %1 WHERE id <= ?").arg(sql::quotedIdentifier(LibraryTable::folderMoveRefusal)),
                   {id});
    });
}

// The shared path for edits to one project. `change` sees a live record, since an absent or
// deleted one throws first, and must set the edited flag itself; the fresh pending id is added
// here. The result is read back through the same connection.
Project PelloraLibraryStore::modifyProject(const QString& projectId,
                                           const std::function<void(PelloraProjectRecord&)>& change, sql::Connection& db)
{
    auto project = liveProject(projectId, db);
    change(project);
    project.pendingMutationId = QUuid::createUuid();
    updateRow(db, project);
    return projectWithClipCount(project.id, db);
}

// Stores the project as passed, including fields the caller has changed, under a fresh pending id.
// For a project the service has not seen, it then does the same for clips with a waiting move into
// it. The copy parameter lets callers pass const records.
void PelloraLibraryStore::restampNewProject(PelloraProjectRecord project, sql::Connection& db)
{
    project.pendingMutationId = QUuid::createUuid();
    updateRow(db, project);
    // Clips may refer to a project the service already knows at any time, so their order does not
    // matter and they keep their marks.
    if (project.version != 0)
        return;
    // The project's clips moved into it here must reach the service after the project.
    const auto clips = sql::fetchAll(db, sql::Query<PelloraClipRecord>()
                                             .filter(sql::Column(QStringLiteral("projectId")) == project.id)
                                             .filter(sql::Column(QStringLiteral("projectEdited")) == true)
                                             .filter(sql::Column(QStringLiteral("pendingMutationId")).isNotNull()));
    // Clips whose only waiting change is something else, such as a new name, are not in this list
    // and keep their marks.
    for (auto clip : clips) {
        clip.pendingMutationId = QUuid::createUuid();
        updateRow(db, clip);
    }
}

// Stamps the waiting contents of a folder the service has not seen, from the outside in. For new
// folders A > B > C, B is stamped on A's turn and C on B's turn, so each gets its mark after its
// parent. Call it after the folder's own update; for a known folder it does nothing.
void PelloraLibraryStore::restampNewFolderContents(const PelloraVideoFolderRecord& folder, sql::Connection& db)
{
    if (folder.version != 0)
        return;
    std::vector<QString> stack{folder.id};
    QSet<QString> visited;
    while (!stack.empty()) {
        const QString id = stack.back();
        stack.pop_back();
        // The walk follows the stored parent links, not the repaired tree, so they may form a
        // cycle; without this test the loop might not end.
        if (visited.contains(id))
            continue;
        visited.insert(id);
        // Only rows with a waiting change are taken. A new pending id on any other row would mark
        // it as changed although nothing was edited.
        const auto projects = sql::fetchAll(db, sql::Query<PelloraProjectRecord>()
                                                    .filter(sql::Column(QStringLiteral("folderId")) == id)
                                                    .filter(sql::Column(QStringLiteral("pendingMutationId")).isNotNull()));
        for (const auto& project : projects)
            restampNewProject(project, db);
        const auto children = sql::fetchAll(db, sql::Query<PelloraVideoFolderRecord>()
                                                    .filter(sql::Column(QStringLiteral("parentFolderId")) == id)
                                                    .filter(sql::Column(QStringLiteral("pendingMutationId")).isNotNull()));
        for (auto child : children) {
            child.pendingMutationId = QUuid::createUuid();
            updateRow(db, child);
            // A child the service knows gets a new mark but is not entered, because its contents
            // can refer to it already.
            if (child.version == 0)
                stack.push_back(child.id);
        }
    }
}

} // namespace AppSync
