#include "PelloraUI/tests/GalleryControls.h"

namespace PelloraUI {

std::vector<QWidget*> galleryControls(const ComponentTheme&)
{
    return {};
}

} // namespace PelloraUI
