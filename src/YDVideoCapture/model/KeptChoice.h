#pragma once
// Writes one of the camera screen's kept choices; a store that cannot save loses the
// choice (logged) rather than failing the control that made it.
//
//   keepChoice(keptChoices, RecordingModel::resolutionKey, defaults::Value(QStringLiteral("p2160")));
//
// Main thread.

#include "platform/defaults/Defaults.h"

#include <memory>
#include <optional>

namespace YDVideoCapture {

// None removes the key.
void keepChoice(const std::shared_ptr<defaults::Store>& store, const char* key, std::optional<defaults::Value> value);

} // namespace YDVideoCapture
