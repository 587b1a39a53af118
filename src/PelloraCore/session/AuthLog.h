#pragma once
// The one logger of sign-in and the session ("auth" under the application's subsystem).

#include "platform/runtime/Logger.h"

namespace PelloraCore {

const runtime::Logger& authLog();

} // namespace PelloraCore
