#pragma once
// The folder hierarchy of the library, worked out from its flat list of folders: the
// folders in display order with their depth (the move sheet's rows, the sidebar's folder
// list) and the folders inside a folder (so a folder is never moved into itself). This
// is the one folder order; every list of folders on screen takes it from here.
//
//   for (const FolderTree::Node& node : FolderTree::nodes(state.folders))
//       addRow(node.folder.name, node.depth);
//   const QSet<QString> inside = FolderTree::descendants(movedId, state.folders);
//
// Pure functions over values; any thread.

#include "Pellora/common/library-seam/LibraryClientProtocol.h"

#include <map>
#include <QSet>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace Pellora::FolderTree {

struct Node {
    VideoFolder folder;
    int depth = 0; // 0 at the top level

    bool operator==(const Node&) const = default;
};

// The name of the library's top level as rows show it ("Your videos").
const QString& rootName();

// Folders under each parent id, in the order given; the absent id is the top level.
std::map<std::optional<QString>, std::vector<VideoFolder>> childrenByParent(const std::vector<VideoFolder>& folders);

// `id` itself and every folder below it at any depth. Always holds `id`, also when no
// folder has it; parent links that loop end the walk rather than repeat it.
QSet<QString> descendants(const QString& id, const std::vector<VideoFolder>& folders);

// Depth-first, each folder followed by its whole subtree; siblings by name as a file
// manager sorts them ("Clip 2" before "Clip 10", case aside), equal names in the order
// given. Folders no top-level folder leads to (a missing parent, a loop) are left out.
std::vector<Node> nodes(const std::vector<VideoFolder>& folders);

// A folder of `order`: its position in the list, its depth and whether folders lie under it.
struct Place {
    std::size_t index = 0;
    int depth = 0;
    bool hasChildren = false;
};

// The order of `nodes` as positions, for lists that show part of the tree. `parents[i]`
// stands for folders[i].parentId (null: the top level); the folders below one `opens`
// says no to are not visited (and their siblings not sorted). `idsAreUnique` (no id twice
// in the list) spares the check that visits each id once.
std::vector<Place> order(const std::vector<VideoFolder>& folders, const std::vector<const QString*>& parents,
                         const std::function<bool(std::size_t)>& opens, bool idsAreUnique);

} // namespace Pellora::FolderTree
