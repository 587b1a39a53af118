#pragma once
// The person segmenter: keeps the people the person model finds in a frame, as the
// model's probability scaled to 8 bits at the model's own size. Used by one job's task,
// one frame at a time; holds no lock.
//
//     PersonSegmentingSession session(PersonSegmentationModel::load(PersonModelKind::general));
//     QImage mask = session.segment(frame, 6);   // 256 x 256, upright

#include "YDVideoEditorCore/cutout/CutoutSegmenting.h"
#include "platform/segmentation/RequestHandlers.h"

#include <memory>

namespace YDVideoEditorCore {

class PersonSegmentingSession : public CutoutSegmenting {
public:
    explicit PersonSegmentingSession(std::shared_ptr<segmentation::SegmentationRequest> request);

    // The model's probability scaled to 8 bits, at the model's own size. No observation:
    // `noMask`.
    QImage segment(const frames::VideoFrame& frame, int orientation) override;

    std::shared_ptr<segmentation::SegmentationRequest> request;
    segmentation::SequenceRequestHandler handler;
};

} // namespace YDVideoEditorCore
