#pragma once
// Subjects separated from the background of a picture, for the combined segmenter and
// the still cutouts. Throws the model's errors or `VisionSegmentingError`.
//
//     SubjectLifting lifting(PersonSegmentationModel::load(PersonModelKind::general));
//     std::optional<Planar8> all = lifting.mask(picture);

#include "YDVideoEditorCore/cutout/segmenters/Planar8.h"
#include "platform/segmentation/RequestHandlers.h"

#include <memory>
#include <optional>
#include <vector>

namespace YDVideoEditorCore {

// Subjects separated from the background. The person model is the only model here, so
// its subjects are the connected regions of the thresholded person probability, each
// with its own soft values.
class SubjectLifting {
public:
    explicit SubjectLifting(std::shared_ptr<segmentation::SegmentationRequest> request);

    // One mask per separated subject, in order, each at `width` x `height`.
    std::vector<Planar8> instanceMasks(const segmentation::ImageRequestHandler& handler, std::int64_t width,
                                       std::int64_t height);
    // All subjects of an upright still picture together, at the picture's size; none
    // when there are none.
    std::optional<Planar8> mask(const QImage& picture);

    std::shared_ptr<segmentation::SegmentationRequest> request;
};

} // namespace YDVideoEditorCore
