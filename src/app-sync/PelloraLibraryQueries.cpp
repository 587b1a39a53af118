// The library store's shared steps: the name check and the read-only queries from which
// its results and checks are built. Each runs on the caller's open connection.

#include "app-sync/LibraryDatabase.h"
#include "app-sync/PelloraClipRecord.h"
#include "app-sync/PelloraClipTagRecord.h"
#include "app-sync/PelloraLibraryStore.h"
#include "app-sync/PelloraSyncStoreError.h"
#include "app-sync/StoreTasks.h"
#include "platform/json/Json.h"

#include <QHash>

#include <algorithm>

namespace AppSync {

namespace Schemas = PelloraAPIContract::Components::Schemas;
using Project = PelloraLibraryStore::Project;
using Clip = PelloraLibraryStore::Clip;

namespace {

// A JSON array of the texts, so that a statement taking a list of any length is one text,
// compiled once per connection.
QString jsonList(const std::vector<QString>& texts)
{
    return QString::fromUtf8(json::TextWriter::writeBytes([&](json::TextWriter& writer) {
        writer.beginArray();
        for (const auto& text : texts)
            writer.string(QStringView(text));
        writer.endArray();
    }));
}

QString jsonList(const std::vector<std::int64_t>& numbers)
{
    QStringList parts;
    parts.reserve(qsizetype(numbers.size()));
    for (const std::int64_t number : numbers)
        parts << QString::number(number);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

[[noreturn]] void throwStoreError(PelloraSyncStoreError::Code code)
{
    throw PelloraSyncStoreError(code);
}

// The project's folder as the library shows it: the nearest live folder up its chain;
// none for a chain that loops or reaches a missing folder.
std::optional<QString> effectiveFolder(const std::optional<QString>& folderId,
                                       const QHash<QString, PelloraVideoFolderRecord>& folders)
{
    if (!folderId)
        return std::nullopt;
    QString current = folderId->toLower();
    QSet<QString> visited;
    for (;;) {
        if (visited.contains(current))
            return std::nullopt;
        visited.insert(current);
        const auto found = folders.find(current);
        if (found == folders.end())
            return std::nullopt;
        if (!found->isDeleted)
            return current;
        if (!found->parentFolderId)
            return std::nullopt;
        current = *found->parentFolderId;
    }
}

// The clip of a row, without its tags.
Clip clipOfRow(const PelloraClipRecord& row, const QSet<QString>& deletedProjects)
{
    Clip clip;
    clip.id = row.id;
    clip.name = row.name;
    if (row.projectId && !deletedProjects.contains(*row.projectId))
        clip.projectId = row.projectId;
    clip.contentType = row.contentType;
    clip.size = row.size;
    clip.durationSeconds = row.durationSeconds;
    if (row.originalName && row.originalSize && row.originalDurationSeconds && row.originalModifiedAt &&
        row.originalFingerprint) {
        Schemas::OriginalFile original;
        original.fileName = *row.originalName;
        original.byteSize = *row.originalSize;
        original.durationSeconds = *row.originalDurationSeconds;
        original.modifiedAt = *row.originalModifiedAt;
        original.fingerprint = *row.originalFingerprint;
        clip.original = std::move(original);
    }
    clip.state = row.uploadState == QStringLiteral("ready") ? Clip::StatePayload::ready : Clip::StatePayload::uploading;
    clip.hasAudio = row.hasAudio;
    clip.hasPoster = row.hasPoster;
    clip.wordsState = SchemaCoding::caseFor<Clip::WordsStatePayload>(row.wordsState).value_or(Clip::WordsStatePayload::pending);
    clip.createdAt = row.createdAt;
    return clip;
}

} // namespace

QString PelloraLibraryStore::checkedName(const QString& text, qsizetype maximum)
{
    // QChar::isSpace is the Unicode separators plus tab, line feed, vertical tab, form
    // feed, carriage return and next line: white space and line breaks.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > maximum || trimmed.contains(QChar(0)))
        throwStoreError(PelloraSyncStoreError::Code::invalidName);
    return trimmed;
}

namespace {

// Each video's live clips as the clip table's triggers keep them (openLibraryDatabase).
QHash<QString, std::int64_t> liveClipCounts(sql::Connection& db)
{
    QHash<QString, std::int64_t> counts;
    auto clips = db.prepare(QStringLiteral(R"(SELECT "projectId", "liveClips" FROM "clipCountOfVideo")"));
    clips.bind({});
    while (clips.step())
        counts[clips.column(0).textValue()] += clips.column(1).as<std::int64_t>();
    return counts;
}

} // namespace

std::vector<Project> PelloraLibraryStore::projectsWithClipCounts(const std::optional<QString>& projectId,
                                                                 sql::Connection& db)
{
    const auto folders = readFolderTree(db).records;
    // One project counts its clips through the projectId index. Every project reads the
    // counts the clip table's triggers keep (openLibraryDatabase): counting them here passed
    // every live clip. `clip.projectId = project.id` compares text as it is stored, as the
    // hash does.
    std::optional<QHash<QString, std::int64_t>> counts;
    if (!projectId)
        counts = liveClipCounts(db);
    const sql::Value id = projectId ? sql::Value(*projectId) : sql::Value();
    const QString clipCount = counts ? QStringLiteral("0")
                                     : QStringLiteral("(\n  SELECT COUNT(*) FROM %1 AS clip\n"
                                                      "  WHERE clip.projectId = project.id AND clip.isDeleted = 0\n)")
                                           .arg(sql::quotedIdentifier(LibraryTable::clip));
    auto statement = db.prepare(QStringLiteral("SELECT project.*, %1 AS clipCount\nFROM %2 AS project\n"
                                               "WHERE project.isDeleted = 0 AND (? IS NULL OR project.id = ?)\n"
                                               "ORDER BY project.createdAt DESC, project.id DESC")
                                    .arg(clipCount, sql::quotedIdentifier(LibraryTable::project)));
    statement.bind({id, id});
    std::vector<Project> projects;
    std::optional<sql::detail::RecordDecoder<PelloraProjectRecord>> decoder;
    int clipCountColumn = -1;
    while (statement.step()) {
        if (!decoder) {
            decoder.emplace(statement);
            clipCountColumn = statement.columnIndex(QStringLiteral("clipCount"));
        }
        const auto record = decoder->decode(statement);
        Project project;
        project.id = record.id;
        project.name = record.name;
        project.script = record.script;
        project.folderId = effectiveFolder(record.folderId, folders);
        project.createdAt = record.createdAt;
        project.clipCount = counts ? counts->value(record.id, 0) : statement.column(clipCountColumn).as<std::int64_t>();
        projects.push_back(std::move(project));
    }
    return projects;
}

std::vector<Project> PelloraLibraryStore::withClipCountsReadAgain(const std::vector<Project>& projects,
                                                                   sql::Connection& db)
{
    const auto counts = liveClipCounts(db);
    std::vector<Project> counted = projects;
    for (auto& project : counted)
        project.clipCount = counts.value(project.id, 0);
    return counted;
}

Project PelloraLibraryStore::projectWithClipCount(const QString& projectId, sql::Connection& db)
{
    auto projects = projectsWithClipCounts(projectId, db);
    if (projects.empty())
        throwStoreError(PelloraSyncStoreError::Code::notFound);
    return std::move(projects.front());
}

PelloraFolder PelloraLibraryStore::folderWithId(const QString& folderId, sql::Connection& db)
{
    const auto tree = readFolderTree(db);
    for (auto& folder : listFolders(tree.records, tree.parents))
        if (folder.id == folderId)
            return folder;
    throwStoreError(PelloraSyncStoreError::Code::notFound);
}

std::vector<PelloraTagRecord> PelloraLibraryStore::liveTags(sql::Connection& db)
{
    auto tags = sql::fetchAll(db, sql::Query<PelloraTagRecord>().filter(sql::Column(QStringLiteral("isDeleted")) == false));
    std::vector<std::pair<QString, PelloraTagRecord>> keyed;
    keyed.reserve(tags.size());
    for (auto& tag : tags)
        keyed.emplace_back(tag.name.toLower(), std::move(tag));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.id < b.second.id;
    });
    std::vector<PelloraTagRecord> sorted;
    sorted.reserve(keyed.size());
    for (auto& [name, tag] : keyed)
        sorted.push_back(std::move(tag));
    return sorted;
}

namespace {

// The live links the query picks, grouped by clip in tag id order, keeping only live tags.
std::map<QString, std::vector<QString>> liveTagIdsOfLinks(sql::Query<PelloraClipTagRecord> query,
                                                          const QSet<QString>& liveTagIds, sql::Connection& db)
{
    std::map<QString, std::vector<QString>> result;
    const auto links = sql::fetchAll(db, std::move(query)
                                             .filter(sql::Column(QStringLiteral("isDeleted")) == false)
                                             .order(sql::Column(QStringLiteral("tagId")).asc()));
    for (const auto& link : links)
        if (liveTagIds.contains(link.tagId))
            result[link.clipId].push_back(link.tagId);
    return result;
}

// liveTagIdsByClip of every clip, deleted ones too.
std::map<QString, std::vector<QString>> liveTagIdsOfEveryClip(const QSet<QString>& liveTagIds, sql::Connection& db)
{
    if (liveTagIds.isEmpty())
        return {};
    return liveTagIdsOfLinks(sql::Query<PelloraClipTagRecord>(), liveTagIds, db);
}

} // namespace

std::map<QString, std::vector<QString>> PelloraLibraryStore::liveTagIdsByClip(const std::vector<QString>& clipIds,
                                                                             const QSet<QString>& liveTagIds,
                                                                             sql::Connection& db)
{
    if (clipIds.empty())
        return {};
    // The ids go in as one JSON array so that the statement's text is the same for every
    // list: compiled once per connection, where a placeholder per id made a new statement
    // (of up to a whole library's placeholders) on every read.
    return liveTagIdsOfLinks(sql::Query<PelloraClipTagRecord>().filter(sql::Expression::literal(
                                 QStringLiteral("clipId IN (SELECT value FROM json_each(?))"), {jsonList(clipIds)})),
                             liveTagIds, db);
}

namespace {

// The live clips of a scope. The literal 0 lets SQLite read a video's clips through the
// index of live clips by video, in the library's order.
sql::Query<PelloraClipRecord> liveClipsInScope(const std::optional<QString>& projectId, const std::optional<QString>& tagId)
{
    auto query = sql::Query<PelloraClipRecord>().filter(sql::Expression::literal(QStringLiteral("isDeleted = 0"), {}));
    if (projectId)
        query = query.filter(sql::Column(QStringLiteral("projectId")) == projectId->toLower());
    if (tagId)
        query = query.filter(sql::Expression::literal(
            QStringLiteral("id IN (\n  SELECT clipId FROM %1\n  WHERE tagId = ? AND isDeleted = 0\n)")
                .arg(sql::quotedIdentifier(LibraryTable::clipTag)),
            {tagId->toLower()}));
    return query;
}

sql::Query<PelloraClipRecord> inLibraryOrder(sql::Query<PelloraClipRecord> query)
{
    return query.order(sql::Column(QStringLiteral("createdAt")).desc(), sql::Column(QStringLiteral("id")).desc());
}

// Gives each clip its live tags, read for these clips only.
void attachTags(std::vector<Clip>& clips, sql::Connection& db)
{
    if (clips.empty())
        return;
    std::vector<QString> ids;
    ids.reserve(clips.size());
    for (const auto& clip : clips)
        ids.push_back(clip.id);
    const auto tagIds = PelloraLibraryStore::liveTagIdsByClip(ids, PelloraLibraryStore::liveTagIds(db), db);
    if (!tagIds.empty())
        for (auto& clip : clips)
            if (const auto found = tagIds.find(clip.id); found != tagIds.end())
                clip.tagIds = found->second;
}

} // namespace

QSet<QString> PelloraLibraryStore::deletedProjectIds(sql::Connection& db)
{
    const auto deleted = db.fetchValues<QString>(QStringLiteral("SELECT id FROM %1 WHERE isDeleted = 1")
                                                     .arg(sql::quotedIdentifier(LibraryTable::project)));
    return QSet<QString>(deleted.begin(), deleted.end());
}

QSet<QString> PelloraLibraryStore::liveTagIds(sql::Connection& db)
{
    QSet<QString> ids;
    for (const auto& tag : liveTags(db))
        ids.insert(tag.id);
    return ids;
}

std::vector<Clip> PelloraLibraryStore::clipsInScope(const std::optional<QString>& projectId,
                                                    const std::optional<QString>& tagId, sql::Connection& db,
                                                    std::optional<std::int64_t> limit)
{
    auto query = liveClipsInScope(projectId, tagId);
    const QSet<QString> deletedProjects = deletedProjectIds(db);
    if (projectId && deletedProjects.contains(projectId->toLower()))
        return {};
    // Row by row, the texts that many clips repeat (their video's id, their file type)
    // held once per read: a large library's read neither holds every row twice (as a
    // record and as a clip) nor leaves behind, between the clips it keeps, the copies
    // it dropped. 100,000 clips of 10,000 videos share 10,000 ids, not 100,000 copies.
    QSet<QString> repeated;
    const auto once = [&repeated](QString& text) {
        if (const auto kept = repeated.constFind(text); kept != repeated.cend())
            text = *kept;
        else
            repeated.insert(text);
    };
    std::vector<Clip> clips;
    if (limit) {
        // A page reads only its own rows: it is not counted first.
        *limit = std::max<std::int64_t>(*limit, 0);
        query = inLibraryOrder(query).limit(*limit);
    } else {
        // Counted first, in the same read, so the list is allocated once at its size:
        // grown clip by clip, a whole library's list passed through buffers of twice it.
        clips.reserve(static_cast<std::size_t>(sql::fetchCount(db, query)));
        query = inLibraryOrder(query);
    }
    sql::forEach(db, query,
                 [&](const PelloraClipRecord& row) {
                     Clip clip = clipOfRow(row, deletedProjects);
                     once(clip.contentType);
                     if (clip.projectId)
                         once(*clip.projectId);
                     clips.push_back(std::move(clip));
                 });
    if (projectId || tagId || limit) {
        attachTags(clips, db);
        return clips;
    }
    // The whole library: every live link, with no list of ids for SQLite to parse and
    // search (it took a fifth of each whole-library read). A link of a clip not read
    // here is never looked up.
    const auto tagIds = liveTagIdsOfEveryClip(liveTagIds(db), db);
    if (!tagIds.empty())
        for (auto& clip : clips)
            if (const auto found = tagIds.find(clip.id); found != tagIds.end())
                clip.tagIds = found->second;
    return clips;
}

std::int64_t PelloraLibraryStore::clipCount(const std::optional<QString>& projectId, const std::optional<QString>& tagId,
                                            sql::Connection& db)
{
    if (projectId && deletedProjectIds(db).contains(projectId->toLower()))
        return 0;
    return sql::fetchCount(db, liveClipsInScope(projectId, tagId));
}

std::vector<Clip> PelloraLibraryStore::firstClipOfEachVideo(sql::Connection& db)
{
    // One step down the index of live clips by video per live video.
    auto statement = db.prepare(
        QStringLiteral("SELECT clip.* FROM %1 AS project JOIN %2 AS clip ON clip.rowid = (\n"
                       "  SELECT first.rowid FROM %2 AS first\n"
                       "  WHERE first.projectId = project.id AND first.isDeleted = 0\n"
                       "  ORDER BY first.createdAt DESC, first.id DESC LIMIT 1\n"
                       ")\nWHERE project.isDeleted = 0")
            .arg(sql::quotedIdentifier(LibraryTable::project), sql::quotedIdentifier(LibraryTable::clip)));
    statement.bind({});
    std::vector<Clip> covers;
    std::optional<sql::detail::RecordDecoder<PelloraClipRecord>> decoder;
    const QSet<QString> noDeletedProjects; // each is a live video's
    while (statement.step()) {
        if (!decoder)
            decoder.emplace(statement);
        covers.push_back(clipOfRow(decoder->decode(statement), noDeletedProjects));
    }
    attachTags(covers, db);
    return covers;
}

bool PelloraLibraryStore::hasClipsOutsideVideos(sql::Connection& db)
{
    return db.fetchValue<bool>(
                 QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE isDeleted = 0 AND projectId IS NULL)\n"
                                "  OR EXISTS (SELECT 1 FROM %2 AS project JOIN %1 AS clip\n"
                                "    ON clip.projectId = project.id AND clip.isDeleted = 0 WHERE project.isDeleted = 1)")
                     .arg(sql::quotedIdentifier(LibraryTable::clip), sql::quotedIdentifier(LibraryTable::project)))
        .value_or(false);
}

std::vector<PelloraLibraryStore::ClipRow> PelloraLibraryStore::clipRows(const std::vector<std::int64_t>& rowids,
                                                                       sql::Connection& db)
{
    if (rowids.empty())
        return {};
    const auto records = sql::fetchAll(
        db, sql::Query<PelloraClipRecord>().filter(
                sql::Expression::literal(QStringLiteral("rowid IN (SELECT value FROM json_each(?))"), {jsonList(rowids)})));
    const QSet<QString> deletedProjects = deletedProjectIds(db);
    std::vector<Clip> clips;
    clips.reserve(records.size());
    for (const auto& record : records)
        clips.push_back(clipOfRow(record, deletedProjects));
    attachTags(clips, db);
    std::vector<ClipRow> rows;
    rows.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        rows.push_back(ClipRow{.clip = std::move(clips[i]), .isDeleted = records[i].isDeleted});
    return rows;
}

std::vector<Clip> PelloraLibraryStore::clipsWithIds(const std::vector<QString>& ids, sql::Connection& db)
{
    if (ids.empty())
        return {};
    std::vector<QString> lowered;
    lowered.reserve(ids.size());
    for (const auto& id : ids)
        lowered.push_back(id.toLower());
    const QSet<QString> deletedProjects = deletedProjectIds(db);
    std::vector<Clip> clips;
    sql::forEach(db,
                 inLibraryOrder(liveClipsInScope(std::nullopt, std::nullopt)
                                    .filter(sql::Expression::literal(
                                        QStringLiteral("id IN (SELECT value FROM json_each(?))"), {jsonList(lowered)}))),
                 [&](const PelloraClipRecord& row) { clips.push_back(clipOfRow(row, deletedProjects)); });
    attachTags(clips, db);
    return clips;
}

std::vector<QString> PelloraLibraryStore::resolveTagIds(const std::set<QString>& tagIds, sql::Connection& db)
{
    std::vector<QString> resolved;
    resolved.reserve(tagIds.size());
    for (const auto& tagId : tagIds) {
        const auto tag = fetchRow<PelloraTagRecord>(db, tagId.toLower());
        if (!tag || tag->isDeleted)
            throwStoreError(PelloraSyncStoreError::Code::notFound);
        resolved.push_back(tag->id);
    }
    return resolved;
}

} // namespace AppSync
