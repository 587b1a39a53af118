/*
 * Looks up projects and folders with one shared linear search by id, and hands out the empty
 * starting state.
 */
#include "PelloraCore/values/LibraryState.h"

#include <algorithm>

namespace PelloraCore {

namespace {

template <typename List>
std::optional<typename List::value_type> firstWithId(const List& list, const QString& id)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& item) { return item.id == id; });
    // Returns a copy, so the result stays valid when the list changes.
    return found == list.end() ? std::nullopt : std::optional(*found);
}

} // namespace

LibraryState LibraryState::initial()
{
    static const LibraryState initial;
    return initial;
}

std::optional<PelloraAPIContract::Components::Schemas::Project> LibraryState::project(const QString& id) const
{
    return firstWithId(projects, id);
}

std::optional<VideoFolder> LibraryState::folder(const QString& id) const
{
    return firstWithId(folders, id);
}

} // namespace PelloraCore
