#pragma once
// The one logger of the synced library stores ("sync" under the application's subsystem).

#include "platform/runtime/Logger.h"

namespace Pellora {

const runtime::Logger& syncLog();

} // namespace Pellora
