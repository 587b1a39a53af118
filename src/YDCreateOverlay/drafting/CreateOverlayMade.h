#pragma once
// A picture being finished in any mode of the create-overlay sheet: the picture as it
// came, its crop and the picture cut to it, the subject lifted out of that, the Remove
// Background switch and the name. `original` never changes for a made; `picture` and
// `cutOut` belong to the current `crop` once `isCuttingOut` is false again. Pictures
// compare as image objects (`QImage::cacheKey`), so a recut lands only on the very made
// it was started for. Plain values; any thread.
//
//   QImage shown = made.shownPicture();        // what the panels show and saving stores
//   QImage cut = croppedPicture(made.original, crop);

#include "YDCreateOverlay/drafting/OverlayCropShape.h"
#include "edit-model/YDVideoEditModel/Overlays.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

namespace YDCreateOverlay {

using YDVideoEditModel::VideoCrop;

// Pictures are the same image object.
inline bool samePicture(const QImage& a, const QImage& b) { return a.cacheKey() == b.cacheKey(); }
bool samePicture(const std::optional<QImage>& a, const std::optional<QImage>& b);

struct CreateOverlayMade {
    QImage original;                                  // the full picture as it came
    VideoCrop crop;                                   // fractions of `original` cut off each side
    OverlayCropShape cropShape = OverlayCropShape::free; // the shape the crop screen last used
    QImage picture;                                   // `original` cut to `crop`
    std::optional<QImage> cutOut;                     // the subject of `picture`; none when not found
    bool isCuttingOut = false;                        // a new cut-out of `picture` is being made
    bool removeBackground = false;                    // the Remove Background switch
    QString name;                                     // at most 100 characters

    // `cutOut` when the switch is on, no cut-out is being made and one exists; else `picture`.
    const QImage& shownPicture() const;

    bool operator==(const CreateOverlayMade& other) const;
};

// The pixel rectangle a crop keeps of a picture of `size`: x = round(left x W),
// y = round(top x H), width = max(round((1 - right) x W) - x, 1), height likewise, halves
// rounded away from zero.
QRect cropRect(const VideoCrop& crop, QSize size);

// The picture cut to the crop: the picture itself for `VideoCrop::none()`, else a copy of
// the crop's rectangle, or the whole picture when that rectangle cannot be cut.
QImage croppedPicture(const QImage& picture, const VideoCrop& crop);

} // namespace YDCreateOverlay
