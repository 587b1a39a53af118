#pragma once
// Turns the source frames of one composition time into the composed frame of the
// render size: through the video composition's custom compositor when it names one (a
// frames::FrameCompositor answering a frames::CompositionRequest), else by drawing
// the standard instruction's layers (each under its transform and opacity, the first
// on top, over the background colour), else, without a video composition, by drawing
// the video tracks upright, the first on top, over black.
//
//   mediaexport::FrameComposer composer(composition, videoComposition);
//   frames::VideoFrame frame = composer.compose(reader.framesAt(time)); // throws ExportError
//
// The export uses it frame by frame; the editor's player can draw with it the same way.
// `compose` may be called from several threads at once.

#include "platform/frames/CompositionRequest.h"
#include "platform/frames/FramePool.h"
#include "platform/frames/VideoFrame.h"
#include "platform/media/Composition.h"
#include "platform/media/CompositionFrameReader.h"
#include "platform/media/VideoComposition.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QRect>
#include <QSize>
#include <QTransform>

namespace mediaexport {

class FrameComposer {
public:
    // `videoComposition` may be null: the render size is then the first video track's
    // upright size. Throws ExportError (invalidSettings) for a render size that is not
    // a number or has a side beyond 16384 pixels.
    //
    // `shownIn`, when not empty, is the size in pixels a preview shows the frames at:
    // they are composed at the render size scaled down, its shape kept, to the least
    // size that still covers it (never above the render size), the same frame in fewer
    // pixels. Empty (an export): the render size itself.
    FrameComposer(std::shared_ptr<const media::Composition> composition,
                  std::shared_ptr<const media::VideoComposition> videoComposition, QSize shownIn = QSize());

    // The size of the frames composed: even pixels for an encoder, the render size
    // rounded down to even numbers, unless a smaller `shownIn` scaled it.
    QSize renderSize() const { return renderSize_; }
    // The render size the video composition's coordinates are in (even pixels), and
    // their map onto the composed frame: identity unless `shownIn` scaled it down.
    QSize fullRenderSize() const { return fullRenderSize_; }
    const QTransform& renderTransform() const { return renderTransform_; }

    // The frame at `sources.compositionTime`. Throws ExportError: compositorFailed when
    // the compositor finishes with an error or without finishing.
    frames::VideoFrame compose(const media::SourceFrames& sources);

    // Whether nothing needs drawing for the frame of `sources` (read in either form):
    // one source picture that fills the render size exactly, at most scaled (no turn,
    // crop, offset or opacity below 1, no other layer), under the standard instruction
    // or without a video composition; under a custom compositor, where it names the
    // track it draws nothing on (FrameCompositor::undrawnTrack).
    bool drawsNothing(const media::SourceFrames& sources) const;

    // The part of each source picture (in its pixels) the frame of `sources` draws, for
    // a reader to convert only that: a fill's crop. Under the standard instruction only,
    // with a margin for smoothing; a track left out draws all of its picture, or its
    // part is not known.
    std::vector<std::pair<media::TrackID, QRect>> drawnParts(const media::SourceFrames& sources) const;

    // Under a painting filter composition (FilterVideoComposition::makePainting), for a
    // frame that is its one source picture filling the render size by scaling at most:
    // the painter that draws over it. Null otherwise.
    const std::function<void(QImage&, const media::MediaTime&)>* painterOver(const media::SourceFrames& sources) const;

private:
    void drawStandard(const media::SourceFrames& sources, QImage& target) const;

    std::shared_ptr<const media::Composition> composition_;
    std::shared_ptr<const media::VideoComposition> videoComposition_;
    std::shared_ptr<frames::FrameCompositor> compositor_;
    QSize renderSize_;
    QSize fullRenderSize_;
    QTransform renderTransform_;
    std::shared_ptr<frames::FramePool> pool_;
};

} // namespace mediaexport
