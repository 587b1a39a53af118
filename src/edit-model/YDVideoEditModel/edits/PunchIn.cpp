#include "edit-model/YDVideoEditModel/edits/PunchIn.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"

namespace YDVideoEditModel {

namespace {

// Compared as stored values: -0 and NaN count as changes, as assigning them did.
bool sameZoom(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The rule, one clip after the other. Whether a clip's picture holds a word is asked
// only where the rule needs it (a break inside one source) and looked up in the
// source's kept index, which neighbouring clips mostly share.
class PunchInRule {
public:
    explicit PunchInRule(const EditProject& project)
        : project_(project)
        , punchIn_(*project.punchIn)
    {
    }

    bool keepsZoom(const EditClip& clip) const
    {
        return !clip.keyframes.empty() || (clip.zoom != 1 && clip.zoom != punchIn_);
    }

    // The zoom of `clip` after the clip the rule saw last, which it then remembers.
    double next(const EditClip& clip)
    {
        if (keepsZoom(clip)) {
            previous_.reset();
            return clip.zoom;
        }
        double zoom = 1;
        if (!previous_ || previous_->clip->source != clip.source)
            zoom = 1;
        else if (std::abs(clip.inPoint - previous_->clip->outPoint) <= punchInContinuity)
            zoom = previous_->zoom;
        else if (hasWords(clip) && hasWords(*previous_->clip))
            zoom = previous_->zoom == 1 ? punchIn_ : 1;
        previous_ = Step{&clip, zoom};
        return zoom;
    }

    // Goes on as if the rule had just derived `clip`'s stored zoom.
    void resumeAfter(const EditClip* clip)
    {
        if (!clip || keepsZoom(*clip))
            previous_.reset();
        else
            previous_ = Step{clip, clip->zoom};
    }

private:
    bool hasWords(const EditClip& clip)
    {
        if (indexed_ != clip.source) {
            index_ = MidpointIndex::of(project_, clip.source);
            indexed_ = clip.source;
        }
        return index_->hasWordsWithin({clip.inPoint, clip.outPoint});
    }

    // What the rule remembers of the clip before: the clip as it was and the zoom it got.
    struct Step {
        const EditClip* clip;
        double zoom;
    };

    const EditProject& project_;
    const double punchIn_;
    std::optional<Step> previous_;
    std::optional<QUuid> indexed_;
    std::shared_ptr<const MidpointIndex> index_;
};

// Clip lists known to follow the rule, with what the rule read besides the clips: the
// punch-in and the transcripts (by a share of their storage, so neither can change
// while kept). A cut and the cuts after it: a few in turn.
struct Settled {
    std::shared_ptr<const void> clips;
    std::shared_ptr<const void> transcripts;
    double punchIn;
};
constexpr std::size_t settledCount = 4;

std::deque<Settled>& settledLists()
{
    thread_local std::deque<Settled> settled; // the most recent first
    return settled;
}

bool isSettled(const EditProject& project)
{
    for (const Settled& entry : settledLists()) {
        if (project.clips.hasStorage(entry.clips) && project.transcripts.hasStorage(entry.transcripts) &&
            sameZoom(entry.punchIn, *project.punchIn))
            return true;
    }
    return false;
}

void noteSettled(const EditProject& project)
{
    if (project.clips.empty())
        return;
    auto& settled = settledLists();
    if (!settled.empty() && project.clips.hasStorage(settled.front().clips) &&
        project.transcripts.hasStorage(settled.front().transcripts) && sameZoom(settled.front().punchIn, *project.punchIn))
        return;
    settled.push_front({project.clips.storageToken(), project.transcripts.storageToken(), *project.punchIn});
    if (settled.size() > settledCount)
        settled.pop_back();
}

// Sets the derived zooms; the clips of each run of changes are copied alone (with the
// chunks that hold them, unless the project alone holds those).
void setZooms(EditProject& project, const std::vector<std::pair<std::size_t, double>>& zooms)
{
    for (std::size_t run = 0; run < zooms.size();) {
        std::size_t end = run + 1;
        while (end < zooms.size() && zooms[end].first == zooms[end - 1].first + 1)
            ++end;
        const std::size_t first = zooms[run].first;
        std::vector<EditClip> clips;
        clips.reserve(end - run);
        for (std::size_t i = run; i < end; ++i) {
            clips.push_back(project.clips[zooms[i].first]);
            clips.back().zoom = zooms[i].second;
        }
        project.clips.replace(first, clips.size(), std::move(clips));
        run = end;
    }
}

} // namespace

EditProject applyingPunchIn(const EditProject& project)
{
    if (!project.punchIn || project.clips.empty())
        return project;
    // The zooms first, so that the clips are copied only when one of them changes.
    PunchInRule rule(project);
    std::vector<std::pair<std::size_t, double>> zooms;
    project.clips.forEachChunk([&](std::size_t start, std::span<const EditClip> clips) {
        for (std::size_t i = 0; i < clips.size(); ++i) {
            const double zoom = rule.next(clips[i]);
            if (!sameZoom(zoom, clips[i].zoom))
                zooms.emplace_back(start + i, zoom);
        }
    });
    const auto changedProject = [&] {
        EditProject result = project;
        if (zooms.size() * 4 <= project.clips.size() || project.clips.chunkCount() != 1) {
            setZooms(result, zooms);
            return result;
        }
        // Many changes on a list in one piece: one copy of it.
        std::vector<EditClip>& clips = result.clips.mutate();
        for (const auto& [at, zoom] : zooms)
            clips[at].zoom = zoom;
        return result;
    };
    EditProject result = changedProject();
    noteSettled(result);
    return result;
}

EditProject applyingPunchIn(EditProject project, const EditProject& before, std::span<const ClipRange> changed)
{
    if (!project.punchIn || project.clips.empty())
        return project;
    if (!before.punchIn || !sameZoom(*before.punchIn, *project.punchIn) ||
        !project.transcripts.sharesStorageWith(before.transcripts) || !isSettled(before))
        return applyingPunchIn(project);

    // Every clip outside the changed ranges is one of `before`'s with the zoom the rule
    // gave it there. The rule carries only (clip, zoom) from one clip to the next, so
    // the derivation starts from the clip before a changed range as stored, and once an
    // unchanged clip comes out with its stored zoom (or keeps its own), all that follows
    // comes out as stored too.
    const SharedList<EditClip>& clips = project.clips;
    const std::size_t count = clips.size();
    PunchInRule rule(project);
    std::vector<std::pair<std::size_t, double>> zooms;
    std::size_t at = 0;
    bool resume = true;
    for (std::size_t range = 0; range < changed.size(); ++range) {
        const std::size_t first = std::min(changed[range].first, count);
        if (resume || at < first) {
            at = first;
            rule.resumeAfter(at > 0 ? &clips[at - 1] : nullptr);
        }
        const std::size_t end = std::min(first + changed[range].count, count);
        for (; at < end; ++at) {
            const double zoom = rule.next(clips[at]);
            if (!sameZoom(zoom, clips[at].zoom))
                zooms.emplace_back(at, zoom);
        }
        const std::size_t nextFirst = range + 1 < changed.size() ? changed[range + 1].first : count;
        resume = false;
        while (at < count && at < nextFirst) {
            const EditClip& clip = clips[at++];
            const double zoom = rule.next(clip);
            if (sameZoom(zoom, clip.zoom)) {
                resume = true;
                break;
            }
            zooms.emplace_back(at - 1, zoom);
        }
    }
    setZooms(project, zooms);
    noteSettled(project);
    return project;
}

} // namespace YDVideoEditModel
