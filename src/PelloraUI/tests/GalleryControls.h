#pragma once
// The controls added to the gallery beyond the first ones, one place to extend.

#include "PelloraUI/tokens/PelloraTheming.h"

#include <QWidget>
#include <vector>

namespace PelloraUI {

std::vector<QWidget*> galleryControls(const ComponentTheme& theme);

} // namespace PelloraUI
