#include "Pellora/home/main/FolderTree.h"

#include "Pellora/home/main/FolderTexts.h"

#include <QCollator>
#include <QHash>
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

namespace {

// From this many siblings on, names are sorted by their collation keys.
constexpr std::size_t kKeyedSortFrom = 8;

// The collator of folder names, made once per thread and locale: making one costs far more
// than the compares of a whole sort.
const QCollator& nameCollator()
{
    struct Made {
        QLocale locale;
        QCollator collator;
    };
    thread_local std::optional<Made> made;
    // The C locale collates by code point alone; English sorts names as people expect.
    QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    if (!made || made->locale != locale) {
        QCollator collator(locale);
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setIgnorePunctuation(false);
        made.emplace(Made{std::move(locale), std::move(collator)});
    }
    return made->collator;
}

} // namespace

std::vector<Place> order(const std::vector<VideoFolder>& folders, const std::vector<const QString*>& parents,
                         const std::function<bool(std::size_t)>& opens, bool idsAreUnique)
{
    std::vector<std::size_t> top;
    QHash<QString, std::vector<std::size_t>> children;
    for (std::size_t index = 0; index < folders.size(); ++index) {
        if (parents[index])
            children[*parents[index]].push_back(index);
        else
            top.push_back(index);
    }

    const QCollator& collator = nameCollator();
    std::vector<Place> result;
    result.reserve(folders.size());
    QSet<QString> emitted;
    std::vector<std::pair<std::size_t, int>> stack;
    // Siblings are sorted when first visited: the folders of a closed one never are.
    const auto push = [&](std::vector<std::size_t>& siblings, int depth) {
        if (siblings.size() > kKeyedSortFrom) {
            // A long list compares each name's collation key, made once, rather than
            // collating the pair of names anew on every comparison: the same order.
            std::vector<std::pair<QCollatorSortKey, std::size_t>> keyed;
            keyed.reserve(siblings.size());
            for (std::size_t index : siblings)
                keyed.emplace_back(collator.sortKey(folders[index].name), index);
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
            for (std::size_t at = 0; at < keyed.size(); ++at)
                siblings[at] = keyed[at].second;
        } else if (siblings.size() > 1) {
            std::stable_sort(siblings.begin(), siblings.end(), [&](std::size_t a, std::size_t b) {
                return collator.compare(folders[a].name, folders[b].name) < 0;
            });
        }
        for (auto it = siblings.rbegin(); it != siblings.rend(); ++it)
            stack.emplace_back(*it, depth);
    };
    push(top, 0);
    while (!stack.empty()) {
        const auto [index, depth] = stack.back();
        stack.pop_back();
        const QString& id = folders[index].id;
        // With unique ids each folder is pushed once, by its one parent.
        if (!idsAreUnique) {
            if (emitted.contains(id))
                continue;
            emitted.insert(id);
        }
        const auto below = children.find(id);
        result.push_back(Place{index, depth, below != children.end()});
        if (below != children.end() && opens(index))
            push(*below, depth + 1);
    }
    return result;
}

std::vector<Node> nodes(const std::vector<VideoFolder>& folders)
{
    std::vector<const QString*> parents;
    parents.reserve(folders.size());
    for (const VideoFolder& folder : folders)
        parents.push_back(folder.parentId ? &*folder.parentId : nullptr);
    std::vector<Node> result;
    for (const Place& place : order(folders, parents, [](std::size_t) { return true; }, false))
        result.push_back(Node{.folder = folders[place.index], .depth = place.depth});
    return result;
}

} // namespace Pellora::FolderTree
