#pragma once
// DevicePictureShelf: kept pictures shared by the many views that draw one same thing at
// many places (a marker on every cut of a long timeline). A picture is kept for its key
// and for the painter's mapping within a pixel, as a `DevicePicture` is, so a view moved
// to where another view stood, within a pixel, copies the pixels that one drew: an edit
// that shifts every later marker by a clip's width draws none of them again. The copies
// are exactly what each view would have kept of its own.
//
// Holds at most `capacity` pictures; past it the half painted longest ago is given up.
// Main thread; one per family of views that draw alike.
//
//     shelf->paint(painter, box, key, [&](QPainter& p) { p.fillPath(outline, fill); });

#include "platform/ui/controls/DevicePicture.h"

#include <QByteArray>
#include <QHash>

#include <cstdint>
#include <functional>

class QPainter;

namespace ui {

class DevicePictureShelf {
public:
    explicit DevicePictureShelf(int capacity = 1024);

    // Paints what `drawing` draws inside `bounds`, as `DevicePicture::paint` does, from a
    // picture any view of the shelf kept for this key and mapping.
    void paint(QPainter& painter, const QRectF& bounds, const QByteArray& key,
               const std::function<void(QPainter&)>& drawing,
               DevicePicture::Overlap overlap = DevicePicture::Overlap::some);

    // How many drawings were made into kept pixels, and how many pictures are kept.
    int drawings() const { return drawings_; }
    int size() const { return int(kept_.size()); }

private:
    struct Kept {
        DevicePicture picture;
        std::uint64_t used = 0;
    };
    void makeRoom();

    int capacity_;
    QHash<QByteArray, Kept> kept_;
    std::uint64_t paints_ = 0;
    int drawings_ = 0;
};

} // namespace ui
