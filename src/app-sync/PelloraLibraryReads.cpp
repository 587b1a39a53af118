// The library store's one-shot reads and observation publishers.

#include "app-sync/LibraryDatabase.h"
#include "app-sync/PelloraLibraryStore.h"
#include "platform/sql/ChangeObservation.h"
#include "platform/sql/ValueObservation.h"

#include <algorithm>

namespace AppSync {

using Project = PelloraLibraryStore::Project;
using Tag = PelloraLibraryStore::Tag;
using Clip = PelloraLibraryStore::Clip;

namespace {

std::vector<Project> readProjects(sql::Connection& db)
{
    return PelloraLibraryStore::projectsWithClipCounts(std::nullopt, db);
}

// A sync's clip pages change the counts' table alone: the projects read before stand with
// their counts read again (a third or less of reading 10,000 projects whole). Any other table of
// the read changed (a video, a folder) reads them whole.
std::vector<Project> readProjectsAgain(sql::Connection& db, const sql::EarlierRead<std::vector<Project>>* earlier)
{
    static const QString counts = QStringLiteral("clipCountOfVideo").toLower();
    if (earlier && std::all_of(earlier->changedTables.begin(), earlier->changedTables.end(),
                               [](const QString& table) { return table == counts; }))
        return PelloraLibraryStore::withClipCountsReadAgain(earlier->value, db);
    return readProjects(db);
}

std::vector<PelloraFolder> readFolders(sql::Connection& db)
{
    const auto tree = readFolderTree(db);
    return listFolders(tree.records, tree.parents);
}

std::vector<Tag> readTags(sql::Connection& db)
{
    std::vector<Tag> tags;
    for (const auto& record : PelloraLibraryStore::liveTags(db)) {
        Tag tag;
        tag.id = record.id;
        tag.name = record.name;
        tags.push_back(std::move(tag));
    }
    return tags;
}

template <class T>
runtime::Publisher<T> observation(const std::shared_ptr<sql::DatabasePool>& database, std::function<T(sql::Connection&)> fetch,
                                  PelloraLibraryStore::ErrorHandler onError)
{
    return sql::ValueObservation<T>::tracking(std::move(fetch)).publisher(database, std::move(onError));
}

// The clips and the projects (whose counts read every clip) are read whole: while a sync
// wrote page after page into a large library, reading them once per page took more
// processor time than the pages' writes. Once a read takes 10 ms or more, a burst of
// pages makes one read per gap of 100 ms or three times what the read took, whichever
// is longer, the last one after the last page; quicker reads (a small library), a
// single edit after a quiet moment and a sync's first page are read at once. (Reading
// 100,000 clips takes about a third of a second: a read a second was already more than
// the screens could show, and each read left its whole value to free.)
const sql::ObservationPacing& wholeLibraryPacing()
{
    static const sql::ObservationPacing pacing{.interval = std::chrono::milliseconds(100),
                                               .slowFetch = std::chrono::milliseconds(10),
                                               .restPerFetch = 3};
    return pacing;
}

std::int64_t countUnsent(const QString& table, const std::vector<sql::Value>& ids, sql::Connection& db)
{
    if (ids.empty())
        return 0;
    const auto condition = sql::Column(QStringLiteral("id")).in(ids);
    return db.fetchValue<std::int64_t>(
                 QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND version = 0 AND pendingMutationId IS NOT NULL")
                     .arg(sql::quotedIdentifier(table), condition.sql),
                 condition.arguments)
        .value_or(0);
}

void appendUnsentMutations(const QString& table, const std::vector<sql::Value>& ids, sql::Connection& db,
                           std::vector<QUuid>& mutations)
{
    if (ids.empty())
        return;
    const auto condition = sql::Column(QStringLiteral("id")).in(ids);
    for (const QUuid& mutation : db.fetchValues<QUuid>(
             QStringLiteral("SELECT pendingMutationId FROM %1 WHERE %2 AND version = 0 AND pendingMutationId IS NOT NULL")
                 .arg(sql::quotedIdentifier(table), condition.sql),
             condition.arguments))
        mutations.push_back(mutation);
}

// Ids as the rows hold them: lower case.
std::vector<sql::Value> rowIds(const std::vector<QString>& ids)
{
    std::vector<sql::Value> lowered;
    for (const auto& id : ids)
        lowered.emplace_back(id.toLower());
    return lowered;
}

std::vector<QString> listed(const std::optional<QString>& id)
{
    return id ? std::vector<QString>{*id} : std::vector<QString>{};
}

} // namespace

runtime::Task<std::vector<Project>> PelloraLibraryStore::projects() const
{
    return database_->read(&readProjects);
}

runtime::Task<std::vector<PelloraFolder>> PelloraLibraryStore::folders() const
{
    return database_->read(&readFolders);
}

runtime::Task<std::vector<Tag>> PelloraLibraryStore::tags() const
{
    return database_->read(&readTags);
}

runtime::Task<std::vector<Clip>> PelloraLibraryStore::clips(std::optional<QString> projectId,
                                                            std::optional<QString> tagId) const
{
    return database_->read([projectId, tagId](sql::Connection& db) { return clipsInScope(projectId, tagId, db); });
}

runtime::Task<std::vector<Clip>> PelloraLibraryStore::newestClips(std::int64_t count) const
{
    // In the background, so that it takes no processor time from the first screen's own
    // reads; it reads only the clips it gives (an index holds them in order).
    return database_->readInBackground(
        [count](sql::Connection& db) { return clipsInScope(std::nullopt, std::nullopt, db, std::max<std::int64_t>(count, 0)); });
}

runtime::Task<bool> PelloraLibraryStore::hasUnsentCreations(std::optional<QString> projectId,
                                                            std::vector<QString> tagIds) const
{
    return database_->read([projectIds = rowIds(listed(projectId)), tags = rowIds(tagIds)](sql::Connection& db) {
        return countUnsent(LibraryTable::project, projectIds, db) + countUnsent(LibraryTable::tag, tags, db) > 0;
    });
}

runtime::Task<std::vector<QUuid>> PelloraLibraryStore::unsentCreations(std::optional<QString> projectId,
                                                                       std::vector<QString> tagIds) const
{
    return database_->read([projectIds = rowIds(listed(projectId)), tags = rowIds(tagIds)](sql::Connection& db) {
        std::vector<QUuid> mutations;
        appendUnsentMutations(LibraryTable::project, projectIds, db, mutations);
        appendUnsentMutations(LibraryTable::tag, tags, db, mutations);
        return mutations;
    });
}

runtime::Publisher<std::shared_ptr<const std::vector<Project>>> PelloraLibraryStore::observeProjects(ErrorHandler onError) const
{
    // Its counts alone read again take a few milliseconds at 10,000 videos: paced from
    // there, so that a sync's pages still reach the screens as often as when each read
    // was whole, not once a page.
    sql::ObservationPacing pacing = wholeLibraryPacing();
    pacing.slowFetch = std::chrono::milliseconds(2);
    return sql::ValueObservation<std::vector<Project>>::updating(&readProjectsAgain)
        .paced(std::move(pacing))
        .sharedPublisher(database_, std::move(onError));
}

runtime::Publisher<std::vector<PelloraFolder>> PelloraLibraryStore::observeFolders(ErrorHandler onError) const
{
    return observation<std::vector<PelloraFolder>>(database_, &readFolders, std::move(onError));
}

runtime::Publisher<std::vector<PelloraFolderMoveRefusal>>
PelloraLibraryStore::observeFolderMoveRefusals(ErrorHandler onError) const
{
    return observation<std::vector<PelloraFolderMoveRefusal>>(
        database_, [](sql::Connection& db) { return readFolderMoveRefusals(db); }, std::move(onError));
}

runtime::Publisher<std::vector<Tag>> PelloraLibraryStore::observeTags(ErrorHandler onError) const
{
    return observation<std::vector<Tag>>(database_, &readTags, std::move(onError));
}

runtime::Publisher<std::shared_ptr<const std::vector<Clip>>>
PelloraLibraryStore::observeClips(std::optional<QString> projectId, std::optional<QString> tagId, ErrorHandler onError) const
{
    sql::ObservationPacing pacing = wholeLibraryPacing();
    pacing.background = !projectId && !tagId;
    return sql::ValueObservation<std::vector<Clip>>::tracking(
               [projectId, tagId](sql::Connection& db) { return clipsInScope(projectId, tagId, db); })
        .paced(std::move(pacing))
        .sharedPublisher(database_, std::move(onError));
}

const QSet<QString>& PelloraLibraryStore::clipTables()
{
    // As the database names changed tables: lower-cased.
    static const QSet<QString> tables{LibraryTable::clip.toLower(), LibraryTable::clipTag.toLower(),
                                      LibraryTable::tag.toLower(), LibraryTable::project.toLower()};
    return tables;
}

runtime::Publisher<sql::CommittedChanges> PelloraLibraryStore::observeClipChanges() const
{
    return sql::ChangeObservation::of(clipTables()).publisher(database_);
}

} // namespace AppSync
