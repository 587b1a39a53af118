#pragma once
// Choosing which part of a picture stays. The picture is fitted into the view 20 points
// in from its edges, everything outside the kept window is dimmed, and the window moves
// when dragged from inside and resizes from its edges and corners (22 points of reach),
// optionally locked to a width-to-height ratio. Every edge stays inside the picture and
// at least a tenth of it is kept either way. The view only reports that a drag grabbed
// the window; the host reads crop() whenever it needs the value. Main thread.
//
//     auto* view = new PictureCropView(crop, backdrop, placeholder, QSizeF(1080, 1920), [] { ... });
//     view->setUp();
//     view->setPicture(frame);
//     view->setShape(1.0);            // square
//     YDVideoEditModel::VideoCrop kept = view->crop();

#include "edit-model/YDVideoEditModel/Overlays.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/View.h"

#include <QImage>
#include <functional>
#include <optional>
#include <vector>

namespace YDVideoEditor {

class PictureCropView : public ui::View {
public:
    enum class Handle { move, left, top, right, bottom, topLeft, topRight, bottomLeft, bottomRight };

    // The smallest kept size as a fraction, so two opposite insets never pass 0.9.
    static constexpr double minimumKept = 1 - 0.9;
    static constexpr double reach = 22;
    static constexpr double margin = 20;

    // `pictureSize` gives the aspect; a picture without a positive height counts as 9:16.
    PictureCropView(YDVideoEditModel::VideoCrop crop, ui::Color backdrop, ui::Color placeholder, QSizeF pictureSize,
                    std::function<void()> onGrab, QWidget* parent = nullptr);

    // Builds the picture, dimming, window, knobs, pan and accessibility; once.
    void setUp();
    void setPicture(std::optional<QImage> picture);
    // The full picture, unlocked.
    void resetCrop();
    // Locks the window to `ratio` (width ÷ height in picture pixels) and refits it at
    // once; a ratio that is not finite and positive unlocks without changing the crop.
    void setShape(std::optional<double> ratio);

    const YDVideoEditModel::VideoCrop& crop() const { return crop_; }
    std::optional<double> shape() const { return shape_; }
    double aspect() const { return aspect_; }

    // The fitted picture, and the kept window in it, in view points.
    QRectF pictureRect() const;
    QRectF windowRect() const;
    // The four knobs: top left, top right, bottom left, bottom right.
    std::vector<QRectF> knobRects() const;
    // The area the dimming darkens (picture minus window).
    QPainterPath dimPath() const;

    std::optional<Handle> handleAt(const QPointF& point) const;

    // The pan's steps: where the finger is and how far it moved since it went down.
    void panBegan(const QPointF& location, const QPointF& translation);
    void panChanged(const QPointF& translation);
    void panEnded();
    bool isDragging() const { return drag_.has_value(); }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    struct Drag {
        Handle handle;
        QRectF start;
    };

    QRectF cropRect() const;
    void setCropRect(const QRectF& rect);
    void applyDrag(const QPointF& translation);
    QRectF lockedResize(Handle handle, const QRectF& start, double dx, double dy, double ratio) const;
    void handlePan(ui::GestureRecognizer& recognizer);

    YDVideoEditModel::VideoCrop crop_;
    std::optional<double> shape_;
    ui::Color backdrop_;
    ui::Color placeholder_;
    std::function<void()> onGrab_;
    double aspect_;
    std::optional<QImage> picture_;
    std::optional<Drag> drag_;
    bool setUp_ = false;
};

} // namespace YDVideoEditor
