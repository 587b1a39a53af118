#include "YDVideoEditorCore/cutout/segmenters/VisionCutoutSegmenters.h"

#include "YDVideoEditorCore/cutout/segmenters/CombinedSegmentingSession.h"
#include "platform/segmentation/PersonSegmentationModel.h"

#include <algorithm>

namespace YDVideoEditorCore {

void chooseComputeDevice(segmentation::SegmentationRequest& request) {
    using segmentation::ComputeDevice;
    const auto supported = request.supportedComputeDevices();
    const auto stage = supported.find(segmentation::ComputeStage::main);
    if (stage == supported.end())
        return;
    const auto& devices = stage->second;
    for (ComputeDevice wanted : {ComputeDevice::neuralEngine, ComputeDevice::cpu}) {
        if (std::find(devices.begin(), devices.end(), wanted) != devices.end()) {
            request.setComputeDevice(segmentation::ComputeStage::main, wanted);
            return;
        }
    }
}

VisionCutoutSegmenters::VisionCutoutSegmenters()
    : VisionCutoutSegmenters([]() -> std::shared_ptr<segmentation::SegmentationRequest> {
          return segmentation::PersonSegmentationModel::load(segmentation::PersonModelKind::general);
      }) {}

VisionCutoutSegmenters::VisionCutoutSegmenters(SegmentationRequestMaker makeRequest)
    : makeRequest_(std::move(makeRequest)) {}

std::unique_ptr<CutoutSegmenting> VisionCutoutSegmenters::makeSegmenter(CutoutMethod method) const {
    auto personRequest = makeRequest_();
    chooseComputeDevice(*personRequest);
    if (method == CutoutMethod::person)
        return std::make_unique<PersonSegmentingSession>(std::move(personRequest));
    auto person = std::make_shared<PersonSegmentingSession>(std::move(personRequest));
    auto subjectRequest = makeRequest_();
    chooseComputeDevice(*subjectRequest);
    return std::make_unique<CombinedSegmentingSession>(std::move(person),
                                                       std::make_shared<SubjectLifting>(std::move(subjectRequest)));
}

} // namespace YDVideoEditorCore
