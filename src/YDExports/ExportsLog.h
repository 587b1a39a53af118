#pragma once
// The export jobs' logger: subsystem "YDExports", category "exports".

#include "platform/runtime/Logger.h"

namespace YDExports {

const runtime::Logger& exportsLog();

} // namespace YDExports
