#pragma once
// A segmentation request for tests: answers fixed probability planes (or none, or a
// failure), offers the compute devices it is given, and records the upright pictures it
// was asked about and the devices it was pinned to.

#include "platform/segmentation/SegmentationRequest.h"

#include <QSize>

#include <optional>
#include <vector>

namespace YDVideoEditorCore::fakes {

class FakeSegmentationRequest : public segmentation::SegmentationRequest {
public:
    std::vector<segmentation::ProbabilityPlane> results;
    segmentation::SupportedComputeDevices devices{
        {segmentation::ComputeStage::main, {segmentation::ComputeDevice::cpu}}};
    bool devicesFail = false;
    std::vector<QSize> askedSizes;
    std::map<segmentation::ComputeStage, segmentation::ComputeDevice> pinned;

    segmentation::SupportedComputeDevices supportedComputeDevices() const override {
        if (devicesFail)
            throw segmentation::SegmentationFailure("no devices");
        return devices;
    }
    void setComputeDevice(segmentation::ComputeStage stage, segmentation::ComputeDevice device) override {
        pinned[stage] = device;
    }
    std::optional<segmentation::ComputeDevice> computeDevice(segmentation::ComputeStage stage) const override {
        const auto found = pinned.find(stage);
        return found == pinned.end() ? std::nullopt : std::optional(found->second);
    }
    std::vector<segmentation::ProbabilityPlane> perform(const QImage& upright) override {
        askedSizes.push_back(upright.size());
        return results;
    }
};

// A plane of `width` x `height` zeros.
inline segmentation::ProbabilityPlane zeroPlane(int width, int height) {
    return {width, height, std::vector<float>(static_cast<std::size_t>(width) * height, 0.0f)};
}

// Sets the rectangle [x0, x1] x [y0, y1] (inclusive) of `plane` to `value`.
inline void fillPlane(segmentation::ProbabilityPlane& plane, int x0, int y0, int x1, int y1, float value) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            plane.values[static_cast<std::size_t>(y) * plane.width + x] = value;
}

} // namespace YDVideoEditorCore::fakes
