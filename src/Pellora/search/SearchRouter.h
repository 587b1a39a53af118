#pragma once
// How the take search reaches other screens, always over the search screen: the take
// preview at a moment (zooming out of the moment's row and back into the poster of the
// take shown), the "Search in" sheet, and the auto-edit sheet of the picked takes.
//
//   auto router = std::make_shared<SearchRouter>(dependencies);
//   router->controller = screen;
//
// Main thread only. Every operation does nothing once the screen is gone; the preview
// and the sheet are not opened while the screen already presents something.

#include "Pellora/search/SearchFactory.h"
#include "Pellora/search/SearchViewModel.h"

#include <QPointer>

namespace Pellora {

class SearchViewController;

class SearchRouter final : public SearchRouting {
public:
    explicit SearchRouter(SearchFactory::Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

    void pickVideo(std::optional<QString> selected, std::function<void(std::optional<QString>)> onPick) override;
    void openPreview(std::vector<PreviewItem> items, int start, Links links, std::function<std::optional<bool>(QString)> isPicked,
                     std::function<void(QString)> pickTake) override;
    void autoEdit(std::vector<QString> clipIds) override;

    // The view the preview zooms from and into for `page`: the tapped moment's line for
    // the start page, else the poster of the page's take; none once the results lost it.
    static ui::View* previewSource(SearchViewController* controller, const std::vector<PreviewItem>& items, int start,
                                   int occurrence, int page);

    QPointer<SearchViewController> controller;

private:
    SearchFactory::Dependencies dependencies_;
};

} // namespace Pellora
