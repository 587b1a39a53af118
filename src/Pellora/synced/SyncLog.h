#pragma once
// The one logger of the synced library stores ("sync" under the application's subsystem).

#include "platform/runtime/Logger.h"

#include <QString>

#include <exception>

namespace Pellora {

const runtime::Logger& syncLog();

// What a log line says of an error: its own description.
QString errorDescription(std::exception_ptr error);

} // namespace Pellora
