#pragma once
// The factory of segmenting sessions on the shipped person model, and the choice of a
// request's compute device. Holds no state but how requests are made; usable from
// anywhere.
//
//     VisionCutoutSegmenters factory;
//     auto session = factory.makeSegmenter(CutoutMethod::combined);

#include "YDVideoEditorCore/cutout/CutoutSegmenting.h"
#include "platform/segmentation/SegmentationRequest.h"

#include <functional>
#include <memory>

namespace YDVideoEditorCore {

// Pins the request's main stage to the Neural Engine where offered, else to the CPU;
// never to the GPU. Otherwise the request keeps its default. Failures to tell the
// devices pass on.
void chooseComputeDevice(segmentation::SegmentationRequest& request);

// Makes the request of a new session (a fresh model: requests are not shared between
// sessions). Throws the model's errors.
using SegmentationRequestMaker = std::function<std::shared_ptr<segmentation::SegmentationRequest>()>;

class VisionCutoutSegmenters : public CutoutSegmenterFactory {
public:
    // On the shipped general person model.
    VisionCutoutSegmenters();
    explicit VisionCutoutSegmenters(SegmentationRequestMaker makeRequest);

    std::unique_ptr<CutoutSegmenting> makeSegmenter(CutoutMethod method) const override;

private:
    SegmentationRequestMaker makeRequest_;
};

} // namespace YDVideoEditorCore
