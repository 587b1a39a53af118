#include "PelloraUI/cells/PelloraRevealedCell.h"

namespace PelloraUI {

ui::CollectionViewCell* revealedCell(ui::CollectionView& view, const ui::IndexPath& path)
{
    if (ui::CollectionViewCell* cell = view.cellForItem(path)) {
        const QRectF visible = view.adjustedContentInset().inset(QRectF(view.contentOffset(), view.size()));
        if (visible.contains(ui::frame(cell)))
            return cell;
    }
    view.scrollToItem(path, ui::ScrollPosition::centeredVertically, false);
    view.layoutCellsNow();
    return view.cellForItem(path);
}

} // namespace PelloraUI
