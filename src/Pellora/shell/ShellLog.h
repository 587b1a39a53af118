#pragma once
// The one logger of the composition root ("shell" under the application's subsystem).

#include "platform/runtime/Logger.h"

namespace Pellora {

const runtime::Logger& shellLog();

} // namespace Pellora
