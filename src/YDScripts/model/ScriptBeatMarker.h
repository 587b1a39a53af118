#pragma once
// The one marker a framework's beat (and a script line's beat) may carry: `cta`, the
// call to action ("cta"). Any other text fails the value that holds it.

#include "service-contract/SchemaCoding/SchemaCoding.h"

namespace YDScripts {

enum class ScriptBeatMarker { cta };
constexpr auto schemaEnumeration(ScriptBeatMarker)
{
    return SchemaCoding::enumeration("ScriptBeatMarker", "cta");
}

} // namespace YDScripts
