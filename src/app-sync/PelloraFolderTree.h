#pragma once
// The library's video folders as a tree, built from the "videoFolder" rows each time it
// is read. Parent links that point at a missing or deleted folder, loop through deleted
// folders or form a cycle are repaired on the way: a folder's parent in the tree is its
// nearest live ancestor, and folders on a cycle become top-level folders. Readers never
// fail because of the data.
//
//   const auto tree = AppSync::readFolderTree(db);             // inside a read
//   const auto folders = AppSync::listFolders(tree.records, tree.parents);

#include "app-sync/PelloraVideoFolderRecord.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace AppSync {

// One folder of videos as the library shows it.
struct PelloraFolder {
    QString id;
    QString name;
    std::optional<QString> parentId;
    QString createdAt;

    friend bool operator==(const PelloraFolder&, const PelloraFolder&) = default;
};

using PelloraFolderParents = QHash<QString, QString>;

struct PelloraFolderTree {
    // Every folder row by id, deleted ones included.
    QHash<QString, PelloraVideoFolderRecord> records;
    // For each live folder with a parent in the tree, that parent (always live; no cycles).
    PelloraFolderParents parents;
};

PelloraFolderTree readFolderTree(sql::Connection& db);

// The map without the entries of folders that lie on a cycle; folders leading into a
// cycle keep theirs.
PelloraFolderParents breakParentCycles(const PelloraFolderParents& parents);

// The live folders ordered by lower-case name, then id.
std::vector<PelloraFolder> listFolders(const QHash<QString, PelloraVideoFolderRecord>& records,
                                       const PelloraFolderParents& parents);

} // namespace AppSync
