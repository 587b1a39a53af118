/*
 * Shares kept pictures among views: paint builds a byte name from the caller's key plus the exact
 * geometry, finds or inserts the picture under it, and lets that picture copy its pixels or draw.
 * A running paint count stamps each use, and makeRoom drops the stalest half once the table is
 * full.
 */
#include "platform/ui/controls/DevicePictureShelf.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace ui {

DevicePictureShelf::DevicePictureShelf(int capacity) : capacity_(std::max(1, capacity)) {}

void DevicePictureShelf::paint(QPainter& painter, const QRectF& bounds, const QByteArray& key,
                               const std::function<void(QPainter&)>& drawing, DevicePicture::Overlap overlap)
{
    if (bounds.isEmpty())
        return;
    QRect area;
    const QTransform mapping = DevicePicture::mappingFor(painter, bounds, area);
    // The key, the bounds and the mapping's exact values: a picture stands only for the
    // very drawing and phase it was made at.
    const double place[] = {bounds.x(),      bounds.y(),      bounds.width(),  bounds.height(),
                            mapping.m11(),   mapping.m12(),   mapping.m13(),   mapping.m21(),
                            mapping.m22(),   mapping.m23(),   mapping.m31(),   mapping.m32(),
                            mapping.m33(),   double(area.width()), double(area.height())};
    QByteArray name = key;
    // The doubles go in as raw bytes, so values that differ in their last bit get separate
    // pictures.
    name.append(reinterpret_cast<const char*>(place), qsizetype(sizeof place));
    auto found = kept_.find(name);
    if (found == kept_.end()) {
        // Room is made before the insert: the new entry still has stamp 0 and would be among the
        // first removed.
        makeRoom();
        found = kept_.insert(name, Kept{});
    }
    found->used = ++paints_;
    const int before = found->picture.drawings();
    found->picture.paint(painter, bounds, key, drawing, overlap);
    drawings_ += found->picture.drawings() - before;
}

void DevicePictureShelf::makeRoom()
{
    if (kept_.size() < capacity_)
        return;
    std::vector<std::uint64_t> uses;
    uses.reserve(std::size_t(kept_.size()));
    for (const Kept& kept : std::as_const(kept_))
        uses.push_back(kept.used);
    // Stamps are distinct, so the lower median splits them: 1, 2, 3, 4 give 2 and two entries go.
    // A single entry is its own median, so at least one place is freed.
    const auto middle = uses.begin() + std::ptrdiff_t((uses.size() - 1) / 2);
    std::nth_element(uses.begin(), middle, uses.end());
    const std::uint64_t newestGiven = *middle;
    kept_.removeIf([newestGiven](const QHash<QByteArray, Kept>::iterator& it) { return it->used <= newestGiven; });
}

} // namespace ui
