/*
 * Runs the person session first, then lifts the separate subjects of the same frame at the person
 * mask's size, and merges into the people each subject that overlaps a slightly grown copy of
 * them. The shared size is what lets the masks be compared and merged byte by byte. A failure of
 * the person session ends the call, so subjects alone do not make a mask.
 */
#include "YDVideoEditorCore/cutout/segmenters/CombinedSegmentingSession.h"

#include <algorithm>
#include <cmath>

namespace YDVideoEditorCore {

namespace {

// Whether some place has both bytes at the mask threshold or above.
bool overlapsAtThreshold(const Planar8& subject, const Planar8& grownPeople) {
    const std::size_t count = std::min(subject.bytes.size(), grownPeople.bytes.size());
    for (std::size_t i = 0; i < count; ++i)
        if (subject.bytes[i] >= 128 && grownPeople.bytes[i] >= 128)
            return true;
    return false;
}

} // namespace

CombinedSegmentingSession::CombinedSegmentingSession(std::shared_ptr<PersonSegmentingSession> person,
                                                     std::shared_ptr<SubjectLifting> subjects)
    : person(std::move(person)), subjects(std::move(subjects)) {}

QImage CombinedSegmentingSession::segment(const frames::VideoFrame& frame, int orientation) {
    const QImage people = person->segment(frame, orientation);
    const std::int64_t width = people.width();
    const std::int64_t height = people.height();
    const segmentation::ImageRequestHandler handler(frame.image, orientation);
    const std::vector<Planar8> instances = subjects->instanceMasks(handler, width, height);
    if (instances.empty())
        return people;
    // 2 % of the shorter side, rounded down but at least 1: a 256 x 256 mask gives floor(5.12) =
    // 5, a 40 x 30 mask gives 1 instead of 0.
    const auto radius = std::max<std::int64_t>(
        static_cast<std::int64_t>(std::floor(0.02 * static_cast<double>(std::min(width, height)))), 1);
    Planar8 united(people);
    // Tested against the people alone, so a subject that only touches another subject
    // is not taken.
    const Planar8 grown = united.dilated(radius);
    for (const Planar8& instance : instances)
        if (overlapsAtThreshold(instance, grown))
            united.formMaximum(instance);
    return united.pixelBuffer();
}

} // namespace YDVideoEditorCore
