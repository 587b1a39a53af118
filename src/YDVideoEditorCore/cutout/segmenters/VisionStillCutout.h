#pragma once
// Still cutouts by subject lifting on the person model: every call makes its own
// request, finds the picture's subjects together and cuts them out
// (`StillCutout::cut`). Runs on the thread pool; the caller resumes on its own executor.
//
//     VisionStillCutout cutter;
//     auto cut = co_await cutter.cutout(photo);

#include "YDVideoEditorCore/cutout/segmenters/StillCutting.h"
#include "YDVideoEditorCore/cutout/segmenters/VisionCutoutSegmenters.h"

namespace YDVideoEditorCore {

class VisionStillCutout : public StillCutting {
public:
    // On the shipped general person model.
    VisionStillCutout();
    explicit VisionStillCutout(SegmentationRequestMaker makeRequest);

    runtime::Task<std::optional<QImage>> cutout(QImage picture) override;

private:
    SegmentationRequestMaker makeRequest_;
};

} // namespace YDVideoEditorCore
