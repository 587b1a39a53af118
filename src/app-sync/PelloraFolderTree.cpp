/*
 * Builds a parent map from flat folder rows in two passes, then a sorted list from rows and map.
 * readFolderTree climbs from each live row past deleted ancestors to the nearest live one; that
 * can still leave loops among live folders, which breakParentCycles then cuts. listFolders repairs
 * nothing itself, so give it the records and the map of one and the same read.
 */
#include "app-sync/PelloraFolderTree.h"

#include <QSet>

#include <algorithm>

namespace AppSync {

namespace {

// Plain text order by Unicode scalar values after canonical normalisation.
std::vector<char32_t> scalarKey(const QString& text)
{
    const QList<uint> scalars = text.normalized(QString::NormalizationForm_C).toUcs4();
    return std::vector<char32_t>(scalars.begin(), scalars.end());
}

} // namespace

PelloraFolderTree readFolderTree(sql::Connection& db)
{
    PelloraFolderTree tree;
    for (auto& record : sql::fetchAll(db, sql::Query<PelloraVideoFolderRecord>()))
        tree.records.insert(record.id, std::move(record));

    PelloraFolderParents parents;
    for (const auto& record : std::as_const(tree.records)) {
        if (record.isDeleted)
            continue;
        // Climbs until a live ancestor turns up. With live C under deleted B under live A, C gets
        // A. An ancestor without a row, or a loop through deleted rows, ends the climb with no
        // entry, which makes the folder top-level.
        std::optional<QString> candidate = record.parentFolderId;
        QSet<QString> visited;
        while (candidate && !visited.contains(*candidate)) {
            visited.insert(*candidate);
            const auto found = tree.records.constFind(*candidate);
            if (found == tree.records.cend())
                break;
            if (!found->isDeleted) {
                parents.insert(record.id, *candidate);
                break;
            }
            candidate = found->parentFolderId;
        }
    }
    tree.parents = breakParentCycles(parents);
    return tree;
}

PelloraFolderParents breakParentCycles(const PelloraFolderParents& parents)
{
    PelloraFolderParents result = parents;
    QSet<QString> finished;
    QStringList starts = parents.keys();
    std::sort(starts.begin(), starts.end());
    for (const auto& start : std::as_const(starts)) {
        std::vector<QString> path;
        QHash<QString, std::size_t> onPath;
        QString current = start;
        while (true) {
            // The chain above a finished folder has been walked before, so a cycle on it is
            // already cut.
            if (finished.contains(current))
                break;
            if (const auto place = onPath.constFind(current); place != onPath.cend()) {
                // Only the path from the repeated folder on is the cycle. For A -> B -> C -> B the
                // path is A, B, C and B stands at index 1, so B and C lose their links while A
                // keeps B.
                for (std::size_t index = *place; index < path.size(); ++index)
                    result.remove(path[index]);
                break;
            }
            onPath.insert(current, path.size());
            path.push_back(current);
            const auto parent = parents.constFind(current);
            if (parent == parents.cend())
                break;
            current = *parent;
        }
        for (const auto& id : path)
            finished.insert(id);
    }
    return result;
}

std::vector<PelloraFolder> listFolders(const QHash<QString, PelloraVideoFolderRecord>& records,
                                       const PelloraFolderParents& parents)
{
    struct Entry {
        std::vector<char32_t> name;
        std::vector<char32_t> id;
        const PelloraVideoFolderRecord* record;
    };
    std::vector<Entry> live;
    for (const auto& record : records)
        if (!record.isDeleted)
            live.push_back({scalarKey(record.name.toLower()), scalarKey(record.id), &record});
    // The hash has no fixed order; comparing ids after names keeps folders with equal names in a
    // stable order.
    std::sort(live.begin(), live.end(), [](const Entry& a, const Entry& b) {
        return a.name != b.name ? a.name < b.name : a.id < b.id;
    });
    std::vector<PelloraFolder> folders;
    folders.reserve(live.size());
    for (const auto& entry : live) {
        const auto parent = parents.constFind(entry.record->id);
        folders.push_back({.id = entry.record->id,
                           .name = entry.record->name,
                           .parentId = parent == parents.cend() ? std::nullopt : std::optional<QString>(*parent),
                           .createdAt = entry.record->createdAt});
    }
    return folders;
}

} // namespace AppSync
