#include "edit-model/YDVideoEditModel/PunchIn.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "edit-model/YDVideoEditModel/TimelineWords.h"

namespace YDVideoEditModel {

EditProject applyingPunchIn(const EditProject& project)
{
    if (!project.punchIn || project.clips.empty())
        return project;
    const double punchIn = *project.punchIn;

    // Whether a clip's picture holds a word, asked only where the rule needs it (a
    // break inside one source) and looked up in the source's kept index, which
    // neighbouring clips mostly share: no walk over every word of the edit on each tap.
    std::optional<QUuid> indexed;
    std::shared_ptr<const MidpointIndex> index;
    const auto hasWords = [&](const EditClip& clip) {
        if (indexed != clip.source) {
            index = MidpointIndex::of(project, clip.source);
            indexed = clip.source;
        }
        return index->hasWordsWithin({clip.inPoint, clip.outPoint});
    };

    // What the rule remembers of the clip before: the clip as it was and the zoom it got.
    struct Step {
        const EditClip* clip;
        double zoom;
    };
    // The zooms first, so that the clips are copied only when one of them changes.
    std::optional<Step> previous;
    const std::vector<EditClip>& clips = project.clips.vector();
    std::vector<double> zooms;
    zooms.reserve(clips.size());
    bool changes = false;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const EditClip& clip = clips[i];
        if (!clip.keyframes.empty() || (clip.zoom != 1 && clip.zoom != punchIn)) {
            previous.reset();
            zooms.push_back(clip.zoom);
            continue;
        }
        double zoom = 1;
        if (!previous || previous->clip->source != clip.source)
            zoom = 1;
        else if (std::abs(clip.inPoint - previous->clip->outPoint) <= punchInContinuity)
            zoom = previous->zoom;
        else if (hasWords(clip) && hasWords(*previous->clip))
            zoom = previous->zoom == 1 ? punchIn : 1;
        previous = Step{&clip, zoom};
        zooms.push_back(zoom);
        // Compared as stored values: -0 and NaN count as changes, as assigning them did.
        changes = changes || !(std::bit_cast<std::uint64_t>(zoom) == std::bit_cast<std::uint64_t>(clip.zoom));
    }
    if (!changes)
        return project;
    EditProject result = project;
    std::vector<EditClip>& changed = result.clips.mutate();
    for (std::size_t i = 0; i < changed.size(); ++i)
        changed[i].zoom = zooms[i];
    return result;
}

} // namespace YDVideoEditModel
