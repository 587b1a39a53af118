#pragma once
// A member of a JSON object, or null when the object has none by that key.

#include "platform/json/Json.h"

#include <string_view>

namespace PelloraCore {

inline const json::Json* fieldOf(const json::Json& object, std::string_view key)
{
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

} // namespace PelloraCore
