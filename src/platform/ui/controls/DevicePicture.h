#pragma once
// DevicePicture: a drawing kept in device pixels and copied on the paints after it.
// Views that draw something costly and seldom changed (a full-size still smoothed into
// a rounded card, under a caption picture) draw it once into this, then copy the pixels
// while the drawing's inputs and the painter's mapping to the device stay the same: the
// same scale, and the same position within a pixel, so the copy lands exactly where the
// drawing would have.
//
// What the copy cannot stand in for is drawn straight: a turned or sheared painter, an
// opacity below 1 where the drawing overlaps itself, a composition mode other than
// source-over. Main thread; one per drawing a view keeps.
//
//     picture_.paint(painter, bounds(), key, [&](QPainter& p) { p.setClipPath(shape); p.drawImage(r, still); });

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QTransform>

#include <functional>

class QPainter;

namespace ui {

class DevicePicture {
public:
    enum class Overlap { none, some };

    // Paints what `drawing` draws inside `bounds` (the painter's coordinates; nothing
    // outside it is kept). `key` names the drawing's inputs: a different key draws it
    // again. `overlap` says whether the drawing paints over its own pixels (then an
    // opacity below 1 must apply to each part, and the copy cannot be used).
    void paint(QPainter& painter, const QRectF& bounds, const QByteArray& key,
               const std::function<void(QPainter&)>& drawing, Overlap overlap = Overlap::some);

    // Paints the kept pixels when they stand for `key` and fit this painter's mapping
    // exactly; answers false, painting nothing, otherwise.
    bool paintKept(QPainter& painter, const QRectF& bounds, const QByteArray& key, Overlap overlap = Overlap::some) const;

    // How many times the drawing was made into the kept pixels, and how many paints drew
    // it straight: for tests.
    int drawings() const { return drawings_; }
    int straightPaints() const { return straight_; }
    void clear();

    // The painter's mapping of `bounds` to the device with its whole-pixel offset taken
    // out (what the kept pixels stand for), and in `area` the device pixels it covers.
    static QTransform mappingFor(const QPainter& painter, const QRectF& bounds, QRect& area);

private:
    void copy(QPainter& painter, QPoint origin) const;

    QImage pixels_;
    QByteArray key_;
    QTransform mapping_; // the device mapping the pixels were drawn for, whole pixels taken out
    int drawings_ = 0;
    int straight_ = 0;
};

} // namespace ui
