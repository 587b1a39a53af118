/*
 * Runs the person request on a frame through the sequence handler the session keeps, and turns the
 * first result into a grey picture. A missing or empty result throws, so callers do not mistake it
 * for a frame without people.
 */
#include "YDVideoEditorCore/cutout/segmenters/PersonSegmentingSession.h"

#include "YDVideoEditorCore/cutout/segmenters/Planar8.h"

namespace YDVideoEditorCore {

PersonSegmentingSession::PersonSegmentingSession(std::shared_ptr<segmentation::SegmentationRequest> request)
    : request(std::move(request)) {}

QImage PersonSegmentingSession::segment(const frames::VideoFrame& frame, int orientation) {
    const auto results = handler.perform(*request, frame.image, orientation);
    if (results.empty() || results.front().values.empty())
        throw VisionSegmentingError(VisionSegmentingError::Code::noMask);
    const auto& probability = results.front();
    return Planar8(probability, probability.width, probability.height).pixelBuffer();
}

} // namespace YDVideoEditorCore
