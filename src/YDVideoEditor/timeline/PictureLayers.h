#pragma once
// PictureLayers: the layers of a part drawn into its kept picture without the raster
// engine's clip or translucent blend, which it would split across Qt's thread pool.
// Main thread only.

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <functional>

class QPainter;

namespace YDVideoEditor {

// Draws layers onto a kept picture (a ui::DevicePicture's) one at a time, each multiplied
// by a clip's coverage and an alpha, to the pixels the raster engine makes under a clip or
// with a translucent colour, without either: for those the engine splits the blend across
// Qt's thread pool and waits for it, while a layer drawn alone onto clear pixels (opaque
// where it covers), multiplied here and copied, is drawn on this thread.
//
//     PictureLayers layers(into);            // `into` paints on the kept pixels
//     layers.setClip(shape);
//     layers.draw(tile, [&](QPainter& layer) { layer.fillRect(tile, opaque); });
class PictureLayers {
public:
    // `into` paints on a QImage of its own pixels (no pixel ratio), as a DevicePicture's
    // drawing does.
    explicit PictureLayers(QPainter& into);
    // Later layers keep only what lies inside `clip` (the painter's coordinates).
    void setClip(const QPainterPath& clip);
    // One layer over `area` (the painter's coordinates), drawn by `paint` and multiplied
    // by the clip's coverage and `alpha` (0...255). With `edges`, also by their coverage:
    // an image stretched over whole pixels then ends as the engine's antialiased
    // stretch of it over `edges` would.
    void draw(const QRectF& area, const std::function<void(QPainter&)>& paint, int alpha = 255,
              const QPainterPath& edges = {});

private:
    QPainter& into_;
    QImage clip_;
};

} // namespace YDVideoEditor
