#include "platform/ui/collections/CollectionView.h"

#include <QKeyEvent>
#include <cmath>

namespace ui {

namespace {

// How far `at` lies outside [from, to]: 0 within it, so that from a wide row the first
// item below it in reading order is the nearest.
double acrossDistance(double at, double from, double to) { return at < from ? from - at : at > to ? at - to : 0; }

} // namespace

// Where the arrows, Home, End and the page keys move a list's focus: by the items' places
// in the layout, as the user sees them.
std::optional<IndexPath> CollectionView::itemForKey(int key, const IndexPath& from) const
{
    const std::vector<IndexPath> items = keyboardItems();
    if (items.empty())
        return std::nullopt;
    switch (key) {
    case Qt::Key_Home:
        return items.front();
    case Qt::Key_End:
        return items.back();
    default:
        break;
    }
    const QRectF origin = layoutFrame(from);
    // Page Up and Down go a screen up or down: to the item nearest that far.
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        const double wanted = origin.top() + (key == Qt::Key_PageDown ? height() : -height());
        std::optional<IndexPath> best;
        double bestDistance = 0;
        for (const IndexPath& path : items) {
            const QRectF frame = layoutFrame(path);
            if (key == Qt::Key_PageDown ? frame.top() <= origin.top() : frame.top() >= origin.top())
                continue;
            const double distance = std::abs(frame.top() - wanted) + acrossDistance(frame.center().x(), origin.left(), origin.right()) / 1000;
            if (!best || distance < bestDistance) {
                best = path;
                bestDistance = distance;
            }
        }
        return best;
    }
    // The arrows: the nearest row (or column) that way, then the item in it nearest
    // across. Left and Right stay in the row.
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
    const double sign = key == Qt::Key_Down || key == Qt::Key_Right ? 1 : -1;
    std::optional<IndexPath> best;
    double bestGap = 0, bestAcross = 0;
    for (const IndexPath& path : items) {
        if (path == from)
            continue;
        const QRectF frame = layoutFrame(path);
        double gap, across;
        if (vertical) {
            gap = (frame.top() - origin.top()) * sign;
            across = acrossDistance(frame.center().x(), origin.left(), origin.right());
        } else {
            if (frame.bottom() <= origin.top() || frame.top() >= origin.bottom())
                continue; // another row
            gap = (frame.center().x() - origin.center().x()) * sign;
            across = std::abs(frame.top() - origin.top());
        }
        if (gap <= 0.5)
            continue;
        if (!best || gap < bestGap - 0.5 || (std::abs(gap - bestGap) <= 0.5 && across < bestAcross)) {
            best = path;
            bestGap = gap;
            bestAcross = across;
        }
    }
    return best;
}

} // namespace ui
