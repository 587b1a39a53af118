/*
 * Keeps sections of identifiers in order and answers where an identifier lies. Each item is
 * indexed in just one of two places: index_ for those appended one by one, or the CollectionItems
 * its section took whole. Both appending paths check the two before adding, and the look-ups and
 * the item count rely on that split. A section has to exist before items can go into it; otherwise
 * the append does nothing.
 */
#include "platform/ui/collections/CollectionSnapshot.h"

#include <algorithm>

namespace ui {

CollectionItems::CollectionItems(std::vector<QString> items)
{
    auto data = std::make_shared<Data>();
    data->places.reserve(qsizetype(items.size()));
    data->items.reserve(items.size());
    for (QString& item : items) {
        const qsizetype before = data->places.size();
        // operator[] adds a slot for a new identifier, so an unchanged size means a repeat. From
        // a, b, a the list becomes a, b with places 0 and 1.
        int& place = data->places[item];
        if (data->places.size() == before)
            continue;
        place = int(data->items.size());
        data->items.push_back(std::move(item));
    }
    data_ = std::move(data);
}

const std::vector<QString>& CollectionItems::items() const
{
    // A default-built list has no data_, and the returned reference must outlive the call.
    static const std::vector<QString> none;
    return data_ ? data_->items : none;
}

std::optional<int> CollectionItems::place(const QString& item) const
{
    if (!data_)
        return std::nullopt;
    const auto found = data_->places.constFind(item);
    if (found == data_->places.constEnd())
        return std::nullopt;
    return *found;
}

void CollectionSnapshot::appendSection(const QString& identifier, const CollectionLayout& layout)
{
    // A repeat keeps the first layout and order, so a following appendItems() without a name still
    // goes to the last section, not to the repeated one.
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
        // An item in a shared list must stay out of index_, or numberOfItems() would count it
        // twice.
        if (std::any_of(shared_.begin(), shared_.end(), [&](const SharedItems& each) { return each.items.place(item); }))
            continue;
        // One look-up an item: its slot is made, and filled only when it is new.
        const qsizetype before = index_.size();
        IndexPath& path = index_[item];
        if (index_.size() == before)
            continue;
        // The place counts everything already in the section: after a shared list of three, the
        // next new item gets place 3.
        path = IndexPath{*index, int(list.size())};
        list.push_back(item);
    }
}

void CollectionSnapshot::appendItems(const CollectionItems& items)
{
    if (sections_.empty())
        return;
    appendItems(items, sections_.back().identifier);
}

void CollectionSnapshot::appendItems(const CollectionItems& items, const QString& section)
{
    const std::optional<int> index = sectionIndex(section);
    if (!index || items.empty())
        return;
    auto& list = sections_[std::size_t(*index)].items;
    // The snapshot's other identifiers are few beside a long shared list: each is looked
    // up there, not the other way round.
    const auto held = [&](const QString& item) { return items.place(item).has_value(); };
    bool overlaps = std::any_of(index_.keyBegin(), index_.keyEnd(), held);
    for (const SharedItems& each : shared_)
        overlaps = overlaps || std::any_of(each.items.items().begin(), each.items.items().end(), held);
    // Places in a shared list start at 0, so they match the section only if it was empty. With an
    // overlap, the repeats have to be skipped one by one.
    if (!list.empty() || overlaps) {
        appendItems(items.items(), section);
        return;
    }
    list = items.items();
    shared_.push_back(SharedItems{*index, items});
}

int CollectionSnapshot::numberOfItems() const
{
    qsizetype count = index_.size();
    for (const SharedItems& each : shared_)
        count += qsizetype(each.items.size());
    return int(count);
}

void CollectionSnapshot::reconfigureItems(const std::vector<QString>& items)
{
    reconfigured_.reserve(reconfigured_.size() + qsizetype(items.size()));
    for (const QString& item : items) {
        // Checked at the time of the call, so items must be appended before they are named here.
        if (contains(item))
            reconfigured_.insert(item);
    }
}

void CollectionSnapshot::reconfigureItems(const CollectionItems& items)
{
    // Kept without a check; isReconfigured() later leaves out identifiers the snapshot does not
    // hold.
    if (!items.empty())
        reconfiguredLists_.push_back(items);
}

bool CollectionSnapshot::isReconfigured(const QString& item) const
{
    if (reconfigured_.contains(item))
        return true;
    return std::any_of(reconfiguredLists_.begin(), reconfiguredLists_.end(),
                       [&](const CollectionItems& list) { return list.place(item).has_value(); })
        && contains(item);
}

std::optional<IndexPath> CollectionSnapshot::indexPath(const QString& item) const
{
    const auto found = index_.constFind(item);
    if (found != index_.constEnd())
        return *found;
    // The section was empty when it took the list, so a place in the list is also the place in the
    // section.
    for (const SharedItems& each : shared_)
        if (const auto place = each.items.place(item))
            return IndexPath{each.section, *place};
    return std::nullopt;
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
