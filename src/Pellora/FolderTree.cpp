#include "Pellora/FolderTree.h"

#include "Pellora/FolderTexts.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace Pellora::FolderTree {

const QString& rootName() { return FolderTexts::topLevelName(); }

std::map<std::optional<QString>, std::vector<VideoFolder>> childrenByParent(const std::vector<VideoFolder>& folders)
{
    std::map<std::optional<QString>, std::vector<VideoFolder>> children;
    for (const VideoFolder& folder : folders)
        children[folder.parentId].push_back(folder);
    return children;
}

QSet<QString> descendants(const QString& id, const std::vector<VideoFolder>& folders)
{
    const auto children = childrenByParent(folders);
    QSet<QString> found{id};
    std::vector<QString> stack{id};
    while (!stack.empty()) {
        const QString current = stack.back();
        stack.pop_back();
        const auto entry = children.find(std::optional<QString>(current));
        if (entry == children.end())
            continue;
        for (const VideoFolder& child : entry->second) {
            if (found.contains(child.id))
                continue;
            found.insert(child.id);
            stack.push_back(child.id);
        }
    }
    return found;
}

std::vector<Node> nodes(const std::vector<VideoFolder>& folders)
{
    auto children = childrenByParent(folders);
    // The C locale collates by code point alone; English sorts names as people expect.
    QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setIgnorePunctuation(false);
    for (auto& entry : children)
        std::stable_sort(entry.second.begin(), entry.second.end(), [&](const VideoFolder& a, const VideoFolder& b) {
            return collator.compare(a.name, b.name) < 0;
        });

    std::vector<Node> result;
    QSet<QString> emitted;
    std::vector<Node> stack;
    const auto pushChildren = [&](const std::optional<QString>& parent, int depth) {
        const auto entry = children.find(parent);
        if (entry == children.end())
            return;
        for (auto it = entry->second.rbegin(); it != entry->second.rend(); ++it)
            stack.push_back(Node{.folder = *it, .depth = depth});
    };
    pushChildren(std::nullopt, 0);
    while (!stack.empty()) {
        Node node = std::move(stack.back());
        stack.pop_back();
        if (emitted.contains(node.folder.id))
            continue;
        emitted.insert(node.folder.id);
        const QString id = node.folder.id;
        const int depth = node.depth;
        result.push_back(std::move(node));
        pushChildren(id, depth + 1);
    }
    return result;
}

} // namespace Pellora::FolderTree
