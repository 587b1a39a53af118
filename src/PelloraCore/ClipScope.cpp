#include "PelloraCore/ClipScope.h"

namespace PelloraCore {

bool ClipScope::matches(const PelloraAPIContract::Components::Schemas::Clip&) const
{
    return true;
}

std::size_t ClipScope::Hash::operator()(const ClipScope&) const noexcept
{
    return 0;
}

} // namespace PelloraCore
