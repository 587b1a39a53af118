#pragma once
// Still cutouts of people and of things, for the create-overlay sheet: the person
// model's subjects as `VisionStillCutout` finds them, or the picture's salient object
// (`segmentation::salientObjectMask`) when there is no person mask or the person mask
// holds under half of the object: a product shot, a mug held up. `StillCutout::cut`
// cuts either. Runs on the thread pool; the caller resumes on its own executor; never
// throws.
//
//     ObjectStillCutout cutter;
//     std::optional<QImage> tin = co_await cutter.cutout(productShot);

#include "YDVideoEditorCore/cutout/segmenters/Planar8.h"
#include "YDVideoEditorCore/cutout/segmenters/StillCutting.h"
#include "YDVideoEditorCore/cutout/segmenters/VisionCutoutSegmenters.h"

#include <optional>

namespace YDVideoEditorCore {

class ObjectStillCutout : public StillCutting {
public:
    // A person mask keeps the subject when it covers at least this share of the object.
    static constexpr double personShare = 0.5;

    // On the shipped general person model.
    ObjectStillCutout();
    explicit ObjectStillCutout(SegmentationRequestMaker makePersonRequest);

    runtime::Task<std::optional<QImage>> cutout(QImage picture) override;

    // The mask that cuts the picture: the person's or the object's; none when neither
    // finds a subject. At the picture's size.
    static std::optional<Planar8> subjectMask(const SegmentationRequestMaker& makePersonRequest, const QImage& picture);

private:
    SegmentationRequestMaker makePersonRequest_;
};

} // namespace YDVideoEditorCore
