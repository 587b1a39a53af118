#include "PelloraCore/library/ClipScope.h"

#include <algorithm>

#include <QHash>

namespace PelloraCore {

bool ClipScope::matches(const PelloraAPIContract::Components::Schemas::Clip& clip) const
{
    if (projectId && clip.projectId != projectId)
        return false;
    return !tagId || std::find(clip.tagIds.begin(), clip.tagIds.end(), *tagId) != clip.tagIds.end();
}

std::size_t ClipScope::Hash::operator()(const ClipScope& scope) const noexcept
{
    // An absent field hashes apart from every text, the empty one included.
    const auto part = [](const std::optional<QString>& field) { return field ? qHash(*field) * 2 + 1 : 0; };
    return part(scope.projectId) * 31 + part(scope.tagId);
}

} // namespace PelloraCore
