#pragma once
// Segmenting sessions: one video frame in, one 8-bit mask of the foreground to keep out.
// The cutout maker asks a factory for one session per job and hands it to every piece
// of the run, which calls it once per sampled frame. A session is used by one task at a
// time, frame after frame; the factory holds no state and may be used from anywhere.
//
//     auto session = factory.makeSegmenter(CutoutMethod::person);
//     QImage mask = session->segment(frame, 6);   // Format_Grayscale8, upright

#include "YDVideoEditorCore/cutout/CutoutMasks.h"
#include "platform/frames/VideoFrame.h"

#include <QImage>

#include <exception>
#include <memory>

namespace YDVideoEditorCore {

// The one failure of this layer's own: no mask came out (no observation, no buffer, a
// failed conversion, scaling or filter). The model's own errors pass through as they are.
class VisionSegmentingError : public std::exception {
public:
    enum class Code { noMask };

    explicit VisionSegmentingError(Code code = Code::noMask) : code_(code) {}
    Code code() const { return code_; }
    const char* what() const noexcept override { return "noMask"; }
    bool operator==(const VisionSegmentingError& other) const { return code_ == other.code_; }

private:
    Code code_;
};

class CutoutSegmenting {
public:
    virtual ~CutoutSegmenting() = default;
    // `frame` in its stored orientation; `orientation` (1 to 8, as in EXIF) makes it
    // upright. Returns the upright mask as a `QImage::Format_Grayscale8` picture (0
    // background, 255 foreground) of the segmenter's own size, which need not be the
    // frame's: the caller scales it. Throws `VisionSegmentingError` or the model's errors.
    virtual QImage segment(const frames::VideoFrame& frame, int orientation) = 0;
};

class CutoutSegmenterFactory {
public:
    virtual ~CutoutSegmenterFactory() = default;
    // A new session for `method`; throws when the model's compute devices cannot be
    // reported (the maker turns that into the job's failure `other`).
    virtual std::unique_ptr<CutoutSegmenting> makeSegmenter(CutoutMethod method) const = 0;
};

} // namespace YDVideoEditorCore
