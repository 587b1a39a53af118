#pragma once
// Camera pictures as images: RGB for the preview (bilinear) and for stills (Lanczos,
// as posters and frozen frames ask), at a chosen size. One converter keeps its scaler
// between calls of the same shape.
//
//   capture::FramePictures pictures;
//   QImage poster = pictures.image(*frame.picture, {160, 90}, capture::FramePictures::Filter::lanczos);
//
// One thread at a time per converter.

#include <QImage>
#include <QSize>

struct AVFrame;
struct SwsContext;

namespace capture {

class FramePictures {
public:
    enum class Filter { bilinear, lanczos };

    FramePictures() = default;
    ~FramePictures();
    FramePictures(const FramePictures&) = delete;
    FramePictures& operator=(const FramePictures&) = delete;

    // RGB32 at `size` (the picture's own when empty); a null image when it cannot convert.
    QImage image(const AVFrame& picture, QSize size = {}, Filter filter = Filter::bilinear);

private:
    SwsContext* scaler_ = nullptr;
    int width_ = 0, height_ = 0, format_ = -1, flags_ = 0;
    QSize target_;
};

} // namespace capture
