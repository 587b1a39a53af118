/*
 * Opens the take preview, the video sheet and the auto-edit flow over the search controller,
 * building each from what dependencies_ supplies. openPreview works out which moment row was
 * tapped, then hands the preview a callback that runs previewSource to find the view for a page.
 * The controller sits in a QPointer, so a destroyed screen reads as null.
 */
#include "Pellora/search/SearchRouter.h"

#include "Pellora/search/VideoFilterFactory.h"
#include "Pellora/search/SearchViewController.h"
#include "PelloraUI/lists/PelloraResultCells.h"

namespace Pellora {

void SearchRouter::openPreview(std::vector<PreviewItem> items, int start, Links links,
                               std::function<std::optional<bool>(QString)> isPicked, std::function<void(QString)> pickTake)
{
    // start has to index into items, so an empty list stops here as well.
    if (!controller || !dependencies_.previews || controller->presentedViewController() || start < 0
        || start >= static_cast<int>(items.size()))
        return;
    // Moments of one take share a clipId, so the tapped row is told by how many earlier items have
    // the same clip. For clips A, A, B and start 1, occurrence is 1 and the row is "moment:1:A".
    // This needs items to list a take's moments in row order.
    int occurrence = 0;
    for (int page = 0; page < start; ++page)
        if (items[std::size_t(page)].clipId == items[std::size_t(start)].clipId)
            ++occurrence;
    auto* preview = dependencies_.previews({
        .items = items,
        .start = start,
        .links = std::move(links),
        .isPicked = std::move(isPicked),
        .pickTake = std::move(pickTake),
        .pickTitle = {},
        .theme = dependencies_.theme,
        .sourceView = [controller = controller, items, start, occurrence](int page) -> ui::View* {
            // The lambda holds its own QPointer copy, which turns null with the screen;
            // previewSource then returns nullptr.
            return previewSource(controller, items, start, occurrence, page);
        },
    });
    if (preview)
        controller->present(preview, true);
}

ui::View* SearchRouter::previewSource(SearchViewController* controller, const std::vector<PreviewItem>& items, int start,
                                     int occurrence, int page)
{
    if (!controller || page < 0 || page >= static_cast<int>(items.size()))
        return nullptr;
    if (page == start) {
        auto* cell = dynamic_cast<PelloraUI::PelloraMomentCell*>(
            controller->itemCell(SearchItem::moment(items[std::size_t(start)].clipId, occurrence)));
        return cell ? dynamic_cast<ui::View*>(cell->zoomSource()) : nullptr;
    }
    auto* cell = dynamic_cast<PelloraUI::PelloraResultHeadCell*>(controller->itemCell(SearchItem::take(items[std::size_t(page)].clipId)));
    return cell ? dynamic_cast<ui::View*>(cell->zoomSource()) : nullptr;
}

void SearchRouter::pickVideo(std::optional<QString> selected, std::function<void(std::optional<QString>)> onPick)
{
    if (!controller || controller->presentedViewController())
        return;
    // Drops the text focus first, so keys don't keep going to the search field beneath the sheet.
    if (QWidget* view = controller->viewIfLoaded())
        if (QWidget* focused = view->focusWidget())
            focused->clearFocus();
    controller->present(VideoFilterFactory::make(std::move(selected), std::move(onPick),
                                                 {.library = dependencies_.library,
                                                  .clips = dependencies_.clips,
                                                  .posters = dependencies_.posters,
                                                  .theme = dependencies_.theme}),
                        true);
}

void SearchRouter::autoEdit(std::vector<QString> clipIds)
{
    if (!controller || !dependencies_.autoEdit)
        return;
    dependencies_.autoEdit(std::move(clipIds), controller);
}

} // namespace Pellora
