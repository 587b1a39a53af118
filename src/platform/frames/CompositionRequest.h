#pragma once
// What a custom video compositor is asked for, one output frame at a time: the
// instruction in force, the composition time, the source frames of the tracks the
// instruction named, a new output picture, and the two ways of finishing (with the
// composed frame, or with an error). The player and the export make the requests; a
// compositor answers them through `FrameCompositor`.
//
// Thread: a request is handled wholly on the thread that starts it and finished
// exactly once.

#include "platform/frames/VideoFrame.h"
#include "platform/media/VideoComposition.h"

#include <exception>
#include <memory>
#include <optional>

#include <QTransform>

namespace frames {

class CompositionRequest {
public:
    virtual ~CompositionRequest() = default;

    virtual media::VideoCompositionInstructionPtr instruction() const = 0;
    virtual media::MediaTime compositionTime() const = 0;
    // The frame of `trackID` at this time; none when the track delivers none.
    virtual const VideoFrame* sourceFrame(media::TrackID trackID) const = 0;
    // A new output picture of the render size in the frame format (its pixels are not
    // cleared); none when the render context has no buffer to give.
    virtual std::optional<QImage> newPixelBuffer() = 0;
    // Where the instruction's render coordinates land on the output picture: identity at
    // the render size (an export); a preview composing at its view's smaller size scales
    // them down, so that the compositor draws the same frame in fewer pixels.
    virtual QTransform renderTransform() const { return QTransform(); }

    virtual void finish(VideoFrame composed) = 0;
    virtual void finish(std::exception_ptr error) = 0;
};

enum class PixelFormat { bgra32 };

// A compositor's answers to the renderer. Requests arrive on the renderer's threads,
// possibly several at once.
class FrameCompositor : public media::VideoCompositing {
public:
    // The format source frames arrive in, and the one output pictures must have: BGRA,
    // the only one the renderer makes. Neither wide colour nor HDR source frames.
    virtual PixelFormat sourcePixelBufferAttributes() const { return PixelFormat::bgra32; }
    virtual PixelFormat requiredPixelBufferAttributesForRenderContext() const { return PixelFormat::bgra32; }
    virtual bool supportsWideColorSourceFrames() const { return false; }
    virtual bool supportsHDRSourceFrames() const { return false; }

    // Nothing to do for a compositor that keeps no per-context state.
    virtual void renderContextChanged() {}
    // Handles `request` and finishes it before returning.
    virtual void startVideoCompositionRequest(const std::shared_ptr<CompositionRequest>& request) = 0;
    // The track whose source frame, as it is (stretched to the render size at most), is
    // the frame this compositor would make at `time` under `instruction`: a frame it
    // draws nothing on, which an export then passes to its encoder without a request.
    // None (the default): every frame is the compositor's to draw.
    virtual std::optional<media::TrackID> undrawnTrack(const media::VideoCompositionInstruction& instruction,
                                                       const media::MediaTime& time) const
    {
        (void)instruction;
        (void)time;
        return std::nullopt;
    }
    // Nothing is pending when every request is finished before its start returns.
    virtual void cancelAllPendingVideoCompositionRequests() {}
};

} // namespace frames
