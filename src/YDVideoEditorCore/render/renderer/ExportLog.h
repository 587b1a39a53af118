#pragma once
// The one logger of exporting a video ("export" under the editor's subsystem).

#include "platform/runtime/Logger.h"

namespace YDVideoEditorCore {

const runtime::Logger& exportLog();

} // namespace YDVideoEditorCore
