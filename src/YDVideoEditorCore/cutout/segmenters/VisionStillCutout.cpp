#include "YDVideoEditorCore/cutout/segmenters/VisionStillCutout.h"

#include "YDVideoEditorCore/cutout/segmenters/StillCutout.h"
#include "YDVideoEditorCore/cutout/segmenters/SubjectLifting.h"
#include "platform/runtime/Executor.h"
#include "platform/segmentation/PersonSegmentationModel.h"

namespace YDVideoEditorCore {

namespace {

std::optional<QImage> cutOut(const SegmentationRequestMaker& makeRequest, const QImage& picture) {
    try {
        auto request = makeRequest();
        chooseComputeDevice(*request);
        SubjectLifting lifting(std::move(request));
        const auto mask = lifting.mask(picture);
        if (!mask)
            return std::nullopt;
        return StillCutout::cut(picture, mask->bytes, mask->width, mask->height);
    } catch (...) {
        // The caller shows the picture uncut, whatever went wrong.
        return std::nullopt;
    }
}

} // namespace

VisionStillCutout::VisionStillCutout()
    : VisionStillCutout([]() -> std::shared_ptr<segmentation::SegmentationRequest> {
          return segmentation::PersonSegmentationModel::load(segmentation::PersonModelKind::general);
      }) {}

VisionStillCutout::VisionStillCutout(SegmentationRequestMaker makeRequest) : makeRequest_(std::move(makeRequest)) {}

runtime::Task<std::optional<QImage>> VisionStillCutout::cutout(QImage picture) {
    auto makeRequest = makeRequest_;
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    co_return cutOut(makeRequest, picture);
}

} // namespace YDVideoEditorCore
