#pragma once
// The camera screens in the application's colours, fonts and icons: the appearance the
// editor host opens the retake camera with.
//
//   const auto look = PelloraCameraLook::appearance(themeState.colors);
//
// Pure functions; call them on the main thread.

#include "YDVideoCapture/settings/RecordingAppearance.h"
#include "design-system/YDDesignSystem/ColorTokens.h"

namespace Pellora::PelloraCameraLook {

YDVideoCapture::RecordingAppearance appearance(const YDDesignSystem::ColorTokens& colors);
// The bold title font at `points`, not scaled for the text size.
QFont displayFont(double points);
// The kit icon of a camera icon at `points`; none for the safe zone and for icons the kit
// does not draw.
std::optional<QImage> icon(YDVideoCapture::RecordingIcon icon, double points);

} // namespace Pellora::PelloraCameraLook
