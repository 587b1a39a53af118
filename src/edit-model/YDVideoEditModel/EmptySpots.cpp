// Spoken-overlay cues that still wait for a picture.

#include <algorithm>

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/Timeline.h"

namespace YDVideoEditModel {

namespace {

// A spot is never put in the last half second of the edit.
constexpr double endMargin = 0.5;

// Compares the middle of the line with the source range of each clip from the same source. A clip
// whose range has the middle strictly inside counts for neither side. With clips showing 0 to 4
// and 10 to 14, a line from 5 to 7 has its middle at 6 and sits at the timeline start of the
// second clip; without that clip, at the timeline end of the first.
std::optional<double> cutLineTime(const Timeline& timeline, const ProjectLine& line)
{
    const double middle = (line.start + line.end) / 2;
    const ClipPlacement* after = nullptr;
    const ClipPlacement* before = nullptr;
    for (const auto& placement : timeline.placements) {
        const EditClip& clip = placement.clip;
        if (clip.source != line.source)
            continue;
        if (middle <= clip.inPoint) {
            // Nearest is meant in source time, whatever the clips' order on the timeline; on equal
            // in points the first placement stays.
            if (!after || clip.inPoint < after->clip.inPoint)
                after = &placement;
        } else if (clip.outPoint <= middle) {
            if (!before || clip.outPoint > before->clip.outPoint)
                before = &placement;
        }
    }
    if (after)
        return after->start;
    if (before)
        return before->start + before->duration;
    return std::nullopt;
}

} // namespace

std::optional<double> EditProject::cutLineTime(const ProjectLine& line) const
{
    // The qualified name is needed, as the member would otherwise hide the free function.
    return YDVideoEditModel::cutLineTime(timeline(*this), line);
}

std::vector<EmptySpot> EditProject::emptySpots() const
{
    struct Candidate {
        EmptySpot spot;
        bool named = false; // the cue already names its overlay
        bool filled = false;
    };
    const Timeline layout = timeline(*this);
    std::vector<Candidate> candidates;
    for (const auto& line : lines) {
        if (!line.cut || *line.cut != LineCutReason::spokenOverlay || !line.spokenOverlay)
            continue;
        const auto time = YDVideoEditModel::cutLineTime(layout, line);
        if (!time)
            continue;
        // In a 10 s edit a line at 10 moves to 9.5; in an edit shorter than the margin the spot
        // goes to 0.
        const double spotTime = layout.duration > 0 ? std::min(*time, std::max(layout.duration - endMargin, 0.0)) : 0;
        candidates.push_back({{line.id, line.spokenOverlay->asked, spotTime}, line.spokenOverlay->overlay.has_value()});
    }
    // Stable, so cues at the same time keep their line order, which also decides which of them an
    // image fills first.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.spot.time < b.spot.time; });

    std::vector<double> imageStarts;
    for (const auto& image : images)
        imageStarts.push_back(image.start);
    std::sort(imageStarts.begin(), imageStarts.end());

    // Each image fills the nearest unfilled spot in its window, the earliest on a tie.
    for (const double start : imageStarts) {
        Candidate* nearest = nullptr;
        for (auto& candidate : candidates) {
            const double time = candidate.spot.time;
            // A spot at 10 accepts starts from 7 up to, but not including, 13.
            if (candidate.filled || !(time - EmptySpot::window <= start && start < time + EmptySpot::window))
                continue;
            // The strict comparison settles ties: an image at 6 between spots at 4 and 8 fills the
            // one at 4.
            if (!nearest || std::abs(time - start) < std::abs(nearest->spot.time - start))
                nearest = &candidate;
        }
        if (nearest)
            nearest->filled = true;
    }

    std::vector<EmptySpot> spots;
    for (auto& candidate : candidates) {
        // Named cues are dropped only now, so they too can use up an image.
        if (!candidate.named && !candidate.filled)
            spots.push_back(std::move(candidate.spot));
    }
    return spots;
}

} // namespace YDVideoEditModel
