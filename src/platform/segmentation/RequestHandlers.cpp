#include "platform/segmentation/RequestHandlers.h"

#include "platform/segmentation/Orientation.h"

namespace segmentation {

ImageRequestHandler::ImageRequestHandler(QImage picture, int orientation)
    : upright_(uprightImage(picture, orientation)) {}

std::vector<ProbabilityPlane> ImageRequestHandler::perform(SegmentationRequest& request) const {
    return request.perform(upright_);
}

std::vector<ProbabilityPlane> SequenceRequestHandler::perform(SegmentationRequest& request, const QImage& frame,
                                                              int orientation) {
    return request.perform(uprightImage(frame, orientation));
}

} // namespace segmentation
