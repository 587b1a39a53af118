// Punch-in zooms alternating over the clips cut from one take.

#include "edit-model/YDVideoEditModel/edits/PunchIn.h"
#include "edit-model/YDVideoEditModel/tests/ScriptFixtures.h"

namespace YDVideoEditModel::test {
namespace {

struct ClipSpec {
    QUuid source;
    double in;
    double out;
    // Zoom before the punch-in is applied; cases set it to the punch-in value to show that an
    // earlier result is worked out again.
    double zoom = 1;
    bool keyframed = false;
};

std::vector<double> zoomsAfterPunchIn(const std::vector<ClipSpec>& specs, std::optional<double> punchIn)
{
    std::vector<EditClip> clips;
    int id = 1;
    for (const ClipSpec& spec : specs) {
        EditClip clip = clipOf(id++, spec.source, spec.in, spec.out);
        clip.zoom = spec.zoom;
        // The keyframe carries the same zoom as the clip, at the clip's in point.
        if (spec.keyframed)
            clip.keyframes = {EditKeyframe(spec.in, 0.5, 0.5, spec.zoom, 1, EditEase::smooth)};
        clips.push_back(clip);
    }
    // Words of source A at i ... i + 0.5; source B has none.
    EditProject project = projectWith(clips, Transcripts{{sourceA, evenWords(20)}});
    // Without a value, zooms must pass through untouched, even one that equals a punch-in.
    project.punchIn = punchIn;
    std::vector<double> zooms;
    for (const EditClip& clip : applyingPunchIn(project).clips)
        zooms.push_back(clip.zoom);
    return zooms;
}

TEST(PunchIn, AlternatesOverCutsOfOneTake)
{
    const double p = 1.2;
    struct Case {
        const char* name;
        std::vector<ClipSpec> clips;
        std::optional<double> punchIn;
        std::vector<double> zooms;
    };
    // Each clip is judged against what comes before it. A worded cut in the same source flips
    // between 1 and the punch-in: the third clip of "worded cuts alternate" comes in at 1.2 and
    // leaves at 1. Footage that runs on keeps the framing, so 2 to 3 and 3 to 4 both get 1.2. A
    // clip of another source ends the run, and the next one starts at 1. The clip from 1.6 to 1.9
    // holds no word midpoint, as these lie at 1.25 and 2.25, so it stays at 1.
    const Case cases[] = {
        {"no punch-in leaves zooms", {{sourceA, 0, 1}, {sourceA, 2, 3, p}}, std::nullopt, {1, p}},
        {"a punch-in of 1", {{sourceA, 0, 1}, {sourceA, 2, 3}, {sourceA, 4, 5}}, 1.0, {1, 1, 1}},
        {"worded cuts alternate", {{sourceA, 0, 1}, {sourceA, 2, 3, p}, {sourceA, 4, 5, p}}, p, {1, p, 1}},
        {"a split within 0.001 s keeps the framing", {{sourceA, 0, 1}, {sourceA, 1.001, 2}}, p, {1, 1}},
        {"0.0011 s apart is a cut", {{sourceA, 0, 1}, {sourceA, 1.0011, 2}}, p, {1, p}},
        {"a continued punch-in stays", {{sourceA, 0, 1}, {sourceA, 2, 3}, {sourceA, 3, 4}}, p, {1, p, p}},
        {"another source between", {{sourceA, 0, 1}, {sourceB, 0, 1}, {sourceA, 2, 3}}, p, {1, 1, 1}},
        {"a zoom of the person's own", {{sourceA, 0, 1}, {sourceA, 2, 3, 1.3}, {sourceA, 4, 5}}, p, {1, 1.3, 1}},
        {"a keyframed clip", {{sourceA, 0, 1}, {sourceA, 2, 3, p, true}, {sourceA, 4, 5}}, p, {1, p, 1}},
        {"a clip without words", {{sourceA, 0, 1}, {sourceA, 1.6, 1.9}, {sourceA, 3, 4}}, p, {1, 1, 1}},
        {"no clips", {}, p, {}},
    };
    // Exact comparison works because each expected zoom is 1, the punch-in or the clip's own
    // value.
    for (const Case& c : cases)
        EXPECT_EQ(zoomsAfterPunchIn(c.clips, c.punchIn), c.zooms) << c.name;
}

} // namespace
} // namespace YDVideoEditModel::test
