#pragma once
// The kit's resource bundle, "PelloraUI_PelloraUI.bundle": its icons (SVG), its
// localized texts and the anodized surface's shaders. Looked for, in order, in the
// application's resource folder, in the resources compiled into the kit (":/"), and in
// the application's own folder; found once and kept for the process. Without it the
// program stops with "unable to find bundle named PelloraUI_PelloraUI".

#include "platform/ui/parts/Bundle.h"

#include <optional>
#include <vector>

namespace PelloraUI {

inline const QString kitBundleFileName = QStringLiteral("PelloraUI_PelloraUI.bundle");

std::vector<std::optional<QString>> kitBundleCandidates();
std::optional<ui::Bundle> findKitBundle(const std::vector<std::optional<QString>>& candidates);
const ui::Bundle& kitBundle();

// A kit text in the user's language (the key is the English text).
QString kitText(const QString& key, const QString& comment);

} // namespace PelloraUI
