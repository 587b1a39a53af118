#pragma once
// The live picture for the camera screen's preview: the session hands it every new
// camera frame (or a still, for a session without a camera), and the screen paints the
// newest one filling its bounds (scaled to fill, cropped), mirrored for the front camera.
// A frame is converted to RGB only when it is painted, once.
//
//   auto layer = session->makePreviewLayer();
//   void PreviewView::draw(QPainter& painter) { layer->paint(painter, rect()); }
//   if (layer->generation() != painted) update();          // on every display frame
//
// Threads: `show`, `setMirrored` and `clear` from any thread; the rest on the main thread.

#include "platform/capture/CameraFrame.h"
#include "platform/capture/FramePictures.h"
#include "platform/runtime/ThreadSafety.h"

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <atomic>
#include <cstdint>
#include <optional>

namespace YDVideoCapture {

class CapturePreviewLayer {
public:
    CapturePreviewLayer() = default;
    CapturePreviewLayer(const CapturePreviewLayer&) = delete;
    CapturePreviewLayer& operator=(const CapturePreviewLayer&) = delete;

    void show(capture::CameraFrame frame);
    void show(QImage picture);
    void setMirrored(bool mirrored);
    void clear();

    // Grows with every picture shown and every clear.
    std::uint64_t generation() const { return generation_.load(); }
    bool hasPicture() const;
    bool isMirrored() const;
    // The turn of its picture, degrees: the cameras here stand as they film.
    double rotationAngle() const { return 0; }

    // The newest picture, upright and unmirrored (null before one came); a camera frame
    // is converted at `size` when one is given (the size it is painted at).
    QImage picture(QSize size = {});
    // Fills `bounds` with the newest picture, scaled to fill and cropped, mirrored when
    // asked; nothing without a picture.
    void paint(QPainter& painter, const QRectF& bounds);

private:
    mutable runtime::Mutex mutex_;
    std::optional<capture::CameraFrame> frame_ TOVO_GUARDED_BY(mutex_);
    QImage still_ TOVO_GUARDED_BY(mutex_);
    bool mirrored_ TOVO_GUARDED_BY(mutex_) = false;
    std::atomic<std::uint64_t> generation_{0};

    // Main thread: the converted picture and the generation it shows.
    capture::FramePictures pictures_;
    QImage converted_;
    std::uint64_t convertedGeneration_ = 0;
    QSize convertedSize_;
};

} // namespace YDVideoCapture
