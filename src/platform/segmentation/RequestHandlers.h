#pragma once
// Handlers that run requests on pictures in their stored orientation.
// `ImageRequestHandler` holds one picture, turned upright once for every request it
// performs; `SequenceRequestHandler` serves the frames of one video, one after another.
//
//     segmentation::ImageRequestHandler handler(frame.image, 6);
//     auto planes = handler.perform(*request);

#include "platform/segmentation/SegmentationRequest.h"

#include <QImage>

#include <vector>

namespace segmentation {

class ImageRequestHandler {
public:
    // `orientation` as in EXIF (1 to 8) makes `picture` upright.
    ImageRequestHandler(QImage picture, int orientation);
    std::vector<ProbabilityPlane> perform(SegmentationRequest& request) const;
    const QImage& upright() const { return upright_; }

private:
    QImage upright_;
};

class SequenceRequestHandler {
public:
    std::vector<ProbabilityPlane> perform(SegmentationRequest& request, const QImage& frame, int orientation);
};

} // namespace segmentation
