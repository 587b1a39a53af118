#pragma once
// Builds a take preview for a presenting screen: its router, its model (started on the
// page asked for, the links of that page and its neighbours loading) and the full-window
// pager, which zooms out of the presenting screen's view of the current take and back
// into the view of the page shown when it closes.
//
//   auto* preview = PreviewFactory::make({.items = pages, .start = 3, .links = links, .isPicked = picked,
//                                         .pickTake = toggle, .theme = theme, .sourceView = tileOf});
//   from->present(preview, true);
//
// Main thread only. The factory keeps nothing: the screen owns the model, the model the
// router, which holds the screen weakly.

#include "Pellora/common/PreviewItem.h"
#include "Pellora/common/TakePreviews.h"
#include "Pellora/versions/PreviewCache.h"
#include "Pellora/versions/PreviewViewModel.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <optional>
#include <vector>

namespace Pellora {

namespace PreviewFactory {

struct Request {
    std::vector<PreviewItem> items; // not empty
    int start = 0;                  // outside the items: the first page
    PreviewViewModel::Links links;
    std::function<std::optional<bool>(QString)> isPicked;
    std::function<void(QString)> pickTake;
    // Empty: "Picked" or "Pick for Auto Edit".
    std::function<QString(QString)> pickTitle;
    YDDesignSystem::ComponentTheme theme;
    // The view of a page's take in the presenting screen, to zoom from and into; none
    // zooms without one.
    std::function<ui::View*(int page)> sourceView;
    // Where the takes' files are fetched into and kept; none plays local links only.
    std::shared_ptr<PreviewCache> cache;
};

// The preview screen, for the caller to present animated.
ui::ViewController* make(Request request);
// The preview as the screens of other parts open it, over `cache`.
TakePreviews previews(std::shared_ptr<PreviewCache> cache);

// "This take can’t play until it’s uploaded."
QString cantPlayText();

} // namespace PreviewFactory

} // namespace Pellora
