/*
 * Reads and writes one Boolean default; a missing store, a missing value and a value of another
 * type all read as on.
 */
#include "Pellora/facts/ReplaceClipsSetting.h"

namespace Pellora {

bool ReplaceClipsSetting::isOn() const
{
    if (!defaults)
        return true;
    const auto stored = defaults->object(key);
    const bool* on = stored ? stored->as<bool>() : nullptr;
    return on ? *on : true;
}

void ReplaceClipsSetting::setOn(bool on)
{
    // Without a store the change is dropped and isOn() keeps returning true.
    if (defaults)
        defaults->set(key, on);
}

} // namespace Pellora
