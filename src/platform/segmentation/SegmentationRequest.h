#pragma once
// A segmentation request: a model that turns an upright picture into probability
// planes, with the compute devices it may run on. A request is used by one task at a
// time (it keeps the model's working memory); make one per session.
//
//     auto request = segmentation::PersonSegmentationModel::load(PersonModelKind::general);
//     auto planes = segmentation::ImageRequestHandler(picture, 1).perform(*request);

#include "platform/segmentation/ComputeDevice.h"
#include "platform/segmentation/ProbabilityPlane.h"

#include <QImage>

#include <optional>
#include <stdexcept>
#include <vector>

namespace segmentation {

// The model's own failures: it cannot be loaded, or a run failed.
class SegmentationFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SegmentationRequest {
public:
    virtual ~SegmentationRequest() = default;
    // The devices each stage may use. Throws `SegmentationFailure` when they cannot be told.
    virtual SupportedComputeDevices supportedComputeDevices() const = 0;
    // Pins `stage` to `device` (one of its supported devices).
    virtual void setComputeDevice(ComputeStage stage, ComputeDevice device) = 0;
    virtual std::optional<ComputeDevice> computeDevice(ComputeStage stage) const = 0;
    // Runs on an upright picture of any size and format. The results, first the best
    // one; none when nothing was observed. Throws `SegmentationFailure`.
    virtual std::vector<ProbabilityPlane> perform(const QImage& upright) = 0;
};

} // namespace segmentation
