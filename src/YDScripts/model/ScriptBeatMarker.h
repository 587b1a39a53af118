#pragma once
// The one marker a framework's beat (and a script line's beat) may carry: `cta`, the
// call to action ("cta"), the service's own case. Any other text fails the value that
// holds it.

#include "service-contract/PelloraAPIContract/ScriptContextSchemas.h"

namespace YDScripts {

using ScriptBeatMarker = PelloraAPIContract::Components::Schemas::ScriptBeatMarker;

} // namespace YDScripts
