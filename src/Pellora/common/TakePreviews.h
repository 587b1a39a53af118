#pragma once
// How a screen of another part opens the take preview: what it asks for (the pages, the
// page to start on, how a page's take is fetched, whether a take is picked and how to pick
// it, and the view of a page's take to zoom from and into), and the maker the composition
// root hands it, which builds the preview over the application's cache of played takes.
//
//   auto* preview = previews({.items = pages, .start = 3, .links = links, .theme = theme});
//   if (preview) from->present(preview, true);
//
// Main thread only.

#include "Pellora/common/PreviewItem.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/runtime/Task.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace ui {
class View;
class ViewController;
}

namespace Pellora {

struct TakePreviewRequest {
    std::vector<PreviewItem> items; // not empty
    int start = 0;                  // outside the items: the first page
    // A take's play link; may throw RUZadedaDUR::APIFailure.
    std::function<runtime::Task<std::optional<QUrl>>(QString)> links;
    std::function<std::optional<bool>(QString)> isPicked;
    std::function<void(QString)> pickTake;
    // Empty: "Picked" or "Pick for Auto Edit".
    std::function<QString(QString)> pickTitle;
    YDDesignSystem::ComponentTheme theme;
    // The view of a page's take in the presenting screen; none zooms without one.
    std::function<ui::View*(int page)> sourceView;
};

// The preview screen for a request, for the caller to present animated.
using TakePreviews = std::function<ui::ViewController*(TakePreviewRequest request)>;

} // namespace Pellora
