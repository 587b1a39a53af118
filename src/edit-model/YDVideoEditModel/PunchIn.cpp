#include "edit-model/YDVideoEditModel/PunchIn.h"

#include <cmath>
#include <optional>
#include <vector>

#include "edit-model/YDVideoEditModel/TimelineWords.h"

namespace YDVideoEditModel {

EditProject applyingPunchIn(const EditProject& project)
{
    if (!project.punchIn || project.clips.empty())
        return project;
    const double punchIn = *project.punchIn;

    std::vector<bool> hasWords(project.clips.size(), false);
    for (const ClipWordSpan& word : clipWordSpans(project))
        hasWords[static_cast<std::size_t>(word.clipIndex)] = true;

    // What the rule remembers of the clip before: the clip as it was, whether it
    // carries words and the zoom it got.
    struct Step {
        EditClip clip;
        bool hasWords;
        double zoom;
    };
    std::optional<Step> previous;
    EditProject result = project;
    std::vector<EditClip>& clips = result.clips.mutate();
    for (std::size_t i = 0; i < clips.size(); ++i) {
        EditClip& clip = clips[i];
        if (!clip.keyframes.empty() || (clip.zoom != 1 && clip.zoom != punchIn)) {
            previous.reset();
            continue;
        }
        double zoom = 1;
        if (!previous || previous->clip.source != clip.source)
            zoom = 1;
        else if (std::abs(clip.inPoint - previous->clip.outPoint) <= punchInContinuity)
            zoom = previous->zoom;
        else if (hasWords[i] && previous->hasWords)
            zoom = previous->zoom == 1 ? punchIn : 1;
        Step step{clip, hasWords[i], zoom};
        clip.zoom = zoom;
        previous = std::move(step);
    }
    return result;
}

} // namespace YDVideoEditModel
