#include "platform/ui/CollectionSnapshot.h"

namespace ui {

void CollectionSnapshot::appendSection(const QString& identifier, const CollectionLayout& layout)
{
    if (sectionIndex(identifier))
        return;
    sections_.push_back(CollectionSection{identifier, layout, {}});
}

void CollectionSnapshot::appendItems(const std::vector<QString>& items)
{
    if (sections_.empty())
        return;
    appendItems(items, sections_.back().identifier);
}

void CollectionSnapshot::appendItems(const std::vector<QString>& items, const QString& section)
{
    const std::optional<int> index = sectionIndex(section);
    if (!index)
        return;
    auto& list = sections_[std::size_t(*index)].items;
    list.reserve(list.size() + items.size());
    index_.reserve(index_.size() + qsizetype(items.size()));
    for (const QString& item : items) {
        // One look-up an item: its slot is made, and filled only when it is new.
        const qsizetype before = index_.size();
        IndexPath& path = index_[item];
        if (index_.size() == before)
            continue;
        path = IndexPath{*index, int(list.size())};
        list.push_back(item);
    }
}

void CollectionSnapshot::reconfigureItems(const std::vector<QString>& items)
{
    reconfigured_.reserve(reconfigured_.size() + qsizetype(items.size()));
    for (const QString& item : items) {
        if (index_.contains(item))
            reconfigured_.insert(item);
    }
}

std::optional<IndexPath> CollectionSnapshot::indexPath(const QString& item) const
{
    const auto found = index_.constFind(item);
    if (found == index_.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<int> CollectionSnapshot::sectionIndex(const QString& section) const
{
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        if (sections_[i].identifier == section)
            return int(i);
    }
    return std::nullopt;
}

} // namespace ui
