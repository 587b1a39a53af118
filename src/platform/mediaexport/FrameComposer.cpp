#include "platform/mediaexport/FrameComposer.h"

#include "platform/mediaexport/ExportError.h"

namespace mediaexport {

FrameComposer::FrameComposer(std::shared_ptr<const media::Composition> composition,
                             std::shared_ptr<const media::VideoComposition> videoComposition)
    : composition_(std::move(composition)), videoComposition_(std::move(videoComposition))
{
}

frames::VideoFrame FrameComposer::compose(const media::SourceFrames& sources)
{
    QImage image(renderSize_, frames::kPixelFormat);
    drawStandard(sources, image);
    return frames::VideoFrame{image, sources.compositionTime, true};
}

void FrameComposer::drawStandard(const media::SourceFrames&, QImage& target) const { target.fill(Qt::black); }

} // namespace mediaexport
