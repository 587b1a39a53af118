#pragma once
// The controls module's resource bundle, "YDUI_YDControls.bundle": its localized
// strings (the segmented control's "%lld of %lld"). Looked for, in order, in the
// application's resource folder, in the resources compiled into the module (":/"), and
// in the application's own folder. An installation without it is broken: the program
// stops with "unable to find bundle named YDUI_YDControls".

#include "platform/ui/parts/Bundle.h"

#include <optional>
#include <vector>

namespace YDControls {

inline const QString resourceBundleFileName = QStringLiteral("YDUI_YDControls.bundle");

// The folders to look in, in order; a candidate that cannot be had is none.
std::vector<std::optional<QString>> resourceBundleCandidates();
// The first candidate folder that holds the bundle.
std::optional<ui::Bundle> findResourceBundle(const std::vector<std::optional<QString>>& candidates);
// Found once and kept for the process.
const ui::Bundle& resourceBundle();

} // namespace YDControls
