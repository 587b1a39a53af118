// Folding J and L cuts into the clips: the map between the two timelines and the folded copy.

#include "edit-model/YDVideoEditModel/FoldMap.h"

#include <cmath>

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/FoldRetiming.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

namespace {

// Spans are chosen with a far finer tolerance than the edit operations' microsecond, so
// that a boundary is told from a time right beside it.
constexpr double spanTolerance = 1e-9;

// The source time at which the folded clip begins, never before the source's start: an in point of
// 0.5 with a lead of 0.8 gives 0, so only 0.5 of the lead is left. The map and the folded clips
// both use it and so agree.
double foldedInPoint(const EditClip& clip)
{
    return std::max(clip.inPoint - clip.audioLead, 0.0);
}

// The last span passing `qualifies`, else the first.
template <typename Qualifies>
std::size_t lastSpan(const std::vector<FoldMap::Span>& spans, Qualifies&& qualifies)
{
    // The test comes before the decrement, so the unsigned index stops at 0 without wrapping.
    for (std::size_t i = spans.size(); i-- > 0;) {
        if (qualifies(spans[i]))
            return i;
    }
    return 0;
}

} // namespace

// Lays the clips end to end on both axes, dividing source seconds by speed. Take clip A, 2 to 6
// with a tail of 1, and clip B, 5 to 8 with a lead of 1 at speed 2. A spans 0 to 4 unfolded and 0
// to 5 folded; B spans 4 to 5.5 and 5 to 7, with a lead of 0.5.
FoldMap::FoldMap(std::span<const EditClip> clips)
{
    spans.reserve(clips.size());
    double unfolded = 0;
    double folded = 0;
    for (const auto& clip : clips) {
        const double in = foldedInPoint(clip);
        const double out = clip.outPoint + clip.audioTail;
        Span span;
        span.start = unfolded;
        unfolded += (clip.outPoint - clip.inPoint) / clip.speed;
        span.end = unfolded;
        span.foldedStart = folded;
        folded += (out - in) / clip.speed;
        span.foldedEnd = folded;
        span.lead = (clip.inPoint - in) / clip.speed;
        spans.push_back(span);
    }
}

double FoldMap::folded(double time, Anchor anchor) const
{
    if (spans.empty())
        return time;
    // With clips A and B above, a sound starting at 3.7 lies in B's lead, which covers 3.5 to 4,
    // and lands on 5.2.
    if (anchor == Anchor::audioStart) {
        for (const auto& span : spans) {
            if (span.lead > 0 && span.start - span.lead <= time && time < span.start)
                return span.foldedStart + (time - (span.start - span.lead));
        }
    }
    // At a boundary an end picks the earlier clip and a start the later one: 4 maps to 5 as an end
    // and to 5.5 as a start.
    const std::size_t index = anchor == Anchor::end
        ? lastSpan(spans, [&](const Span& span) { return span.start < time - spanTolerance; })
        : lastSpan(spans, [&](const Span& span) { return span.start <= time + spanTolerance; });
    const Span& span = spans[index];
    // Times past the last clip keep their distance from the end: 6 becomes 7.5.
    if (index == spans.size() - 1 && time >= span.end - spanTolerance)
        return span.foldedEnd + (time - span.end);
    if (anchor == Anchor::end && std::abs(time - span.end) <= spanTolerance)
        return span.foldedEnd;
    return span.foldedStart + span.lead + (time - span.start);
}

double FoldMap::unfolded(double time, Anchor anchor) const
{
    if (spans.empty())
        return time;
    const std::size_t index = anchor == Anchor::end
        ? lastSpan(spans, [&](const Span& span) { return span.foldedStart < time - spanTolerance; })
        : lastSpan(spans, [&](const Span& span) { return span.foldedStart <= time + spanTolerance; });
    const Span& span = spans[index];
    if (index == spans.size() - 1 && time >= span.foldedEnd - spanTolerance)
        return span.end + (time - span.foldedEnd);
    // Can fall outside the clip's picture when the time lies in a lead or tail. For B, 5.2 gives
    // 3.7, which a sound start keeps and the other anchors raise to 4.
    const double unfoldedTime = span.start + (time - span.foldedStart - span.lead);
    if (anchor == Anchor::audioStart && unfoldedTime < span.start)
        return unfoldedTime;
    return std::min(std::max(unfoldedTime, span.start), span.end);
}

EditProject EditProject::withoutJLCuts() const
{
    EditProject result = *this;
    result.jlCuts = false;
    const bool anyCut = std::any_of(clips.begin(), clips.end(),
                                    [](const EditClip& clip) { return clip.audioLead > 0 || clip.audioTail > 0; });
    if (!anyCut)
        return result;

    // Built from this project's own clips, which still have their leads and tails; the loop below
    // clears them in the copy.
    const FoldMap map(clips);
    const fold::TimeMap folding = [&map](double time, FoldMap::Anchor anchor) { return map.folded(time, anchor); };
    for (auto& clip : result.clips.mutate()) {
        // Must be read before inPoint and audioLead are overwritten, as it depends on both.
        const double in = foldedInPoint(clip);
        clip.outPoint += clip.audioTail;
        clip.inPoint = in;
        clip.audioLead = 0;
        clip.audioTail = 0;
    }
    auto foldOverlays = [&](auto& list) {
        if (list.empty())
            return;
        for (auto& item : list.mutate()) {
            // The old span is saved because the keyframes are retimed after the item already has
            // its new one. A text from 3 to 5 over A and B moves to 3 to 6.5, and its keyframe at
            // 1.5 moves to 3.
            const double oldStart = item.start;
            const double oldEnd = item.end;
            item.start = map.folded(oldStart, FoldMap::Anchor::start);
            item.end = map.folded(oldEnd, FoldMap::Anchor::end);
            item = fold::retimedKeyframes(item, oldStart, oldEnd, folding);
        }
    };
    foldOverlays(result.texts);
    foldOverlays(result.images);
    if (!audio.empty()) {
        // Only the start moves; the anchor lets a sound that began within a lead stay there.
        for (auto& item : result.audio.mutate())
            item.start = map.folded(item.start, FoldMap::Anchor::audioStart);
    }
    if (!videos.empty()) {
        for (auto& layer : result.videos.mutate())
            layer.start = map.folded(layer.start, FoldMap::Anchor::start);
    }
    return result;
}

} // namespace YDVideoEditModel
