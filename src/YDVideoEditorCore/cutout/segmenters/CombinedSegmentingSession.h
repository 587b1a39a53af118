#pragma once
// The combined segmenter: the people of a frame and every separated subject that touches
// one. Used by one job's task, one frame at a time; holds no lock.
//
//     CombinedSegmentingSession session(person, subjects);
//     QImage mask = session.segment(frame, 1);

#include "YDVideoEditorCore/cutout/segmenters/PersonSegmentingSession.h"
#include "YDVideoEditorCore/cutout/segmenters/SubjectLifting.h"

#include <memory>

namespace YDVideoEditorCore {

class CombinedSegmentingSession : public CutoutSegmenting {
public:
    CombinedSegmentingSession(std::shared_ptr<PersonSegmentingSession> person, std::shared_ptr<SubjectLifting> subjects);

    // The person mask raised by every subject that comes within about 2 % of the mask's
    // shorter side of a person; the person mask itself when there are no subjects.
    QImage segment(const frames::VideoFrame& frame, int orientation) override;

    std::shared_ptr<PersonSegmentingSession> person;
    std::shared_ptr<SubjectLifting> subjects;
};

} // namespace YDVideoEditorCore
