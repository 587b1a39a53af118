/*
 * Chooses between two masks for a still picture, one from the person model and one from the
 * salient object finder, and cuts the picture with the winner. The person's mask wins when it
 * holds enough of the object, otherwise the object's mask is used. An exception on the person side
 * only drops that candidate, while one from the object finder or the cut gives no cutout.
 */
#include "YDVideoEditorCore/cutout/segmenters/ObjectStillCutout.h"

#include "YDVideoEditorCore/cutout/segmenters/StillCutout.h"
#include "YDVideoEditorCore/cutout/segmenters/SubjectLifting.h"
#include "platform/runtime/Executor.h"
#include "platform/segmentation/PersonSegmentationModel.h"
#include "platform/segmentation/SalientObject.h"

namespace YDVideoEditorCore {

namespace {

// Mask bytes from this value on count as subject, the same limit as in StillCutout::subjectBounds.
constexpr std::uint8_t covered = 128;

std::optional<Planar8> personMask(const SegmentationRequestMaker& makeRequest, const QImage& picture)
{
    try {
        auto request = makeRequest();
        chooseComputeDevice(*request);
        SubjectLifting lifting(std::move(request));
        return lifting.mask(picture);
    } catch (...) {
        return std::nullopt; // the object may still be found
    }
}

} // namespace

ObjectStillCutout::ObjectStillCutout()
    : ObjectStillCutout([]() -> std::shared_ptr<segmentation::SegmentationRequest> {
          return segmentation::PersonSegmentationModel::load(segmentation::PersonModelKind::general);
      })
{
}

ObjectStillCutout::ObjectStillCutout(SegmentationRequestMaker makePersonRequest)
    : makePersonRequest_(std::move(makePersonRequest))
{
}

std::optional<Planar8> ObjectStillCutout::subjectMask(const SegmentationRequestMaker& makePersonRequest,
                                                     const QImage& picture)
{
    auto person = personMask(makePersonRequest, picture);
    auto object = segmentation::salientObjectMask(picture);
    if (!object)
        return person;
    const auto width = std::int64_t(picture.width());
    const auto height = std::int64_t(picture.height());
    // The masks are compared index by index, so the person's mask takes part only at the picture's
    // size and with as many bytes as the object's.
    if (person && person->width == width && person->height == height && person->bytes.size() == object->size()) {
        std::size_t objectPixels = 0;
        std::size_t held = 0;
        for (std::size_t i = 0; i < object->size(); ++i) {
            if ((*object)[i] < covered)
                continue;
            ++objectPixels;
            held += person->bytes[i] >= covered ? 1 : 0;
        }
        // With 1000 object pixels, 500 held by the person's mask keep that mask, and 499 give way
        // to the object.
        if (objectPixels > 0 && double(held) >= personShare * double(objectPixels))
            return person; // the object is the person
    }
    return Planar8(std::move(*object), width, height);
}

runtime::Task<std::optional<QImage>> ObjectStillCutout::cutout(QImage picture)
{
    // Copied into the coroutine's own frame before the executor changes, so the work on the thread
    // pool does not read this object, which its owner may have destroyed by then.
    auto makeRequest = makePersonRequest_;
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    try {
        const auto mask = subjectMask(makeRequest, picture);
        if (!mask)
            co_return std::nullopt;
        co_return StillCutout::cut(picture, mask->bytes, mask->width, mask->height);
    } catch (...) {
        co_return std::nullopt; // the caller shows the picture uncut
    }
}

} // namespace YDVideoEditorCore
