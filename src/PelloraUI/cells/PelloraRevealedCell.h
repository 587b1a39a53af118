#pragma once
// revealedCell: the cell of an item made wholly visible: the shown cell when its frame
// lies entirely inside the visible area (the bounds inset by the content insets);
// otherwise the item is scrolled to the vertical centre at once, the view laid out, and
// the cell shown there then (none when there still is none). Screens use it to point at
// an item (a tip, a drop target). Main thread.

#include "platform/ui/collections/CollectionView.h"

namespace PelloraUI {

ui::CollectionViewCell* revealedCell(ui::CollectionView& view, const ui::IndexPath& path);

} // namespace PelloraUI
