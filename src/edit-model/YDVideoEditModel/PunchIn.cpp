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

    // Whether each clip's picture holds a word, looked up clip by clip in the sources'
    // kept indexes: no walk over every word of the edit on each tap.
    std::vector<bool> hasWords;
    hasWords.reserve(project.clips.size());
    for (const EditClip& clip : project.clips)
        hasWords.push_back(hasWordsWithin(project, clip.source, {clip.inPoint, clip.outPoint}));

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
