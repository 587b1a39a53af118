// Cutting and restoring lines tap after tap: each result must equal what a fresh cut of
// the whole clip list and a full punch-in pass give, and no earlier project may change.

#include <algorithm>
#include <functional>
#include <random>

#include "edit-model/YDVideoEditModel/edits/LineCuts.h"
#include "edit-model/YDVideoEditModel/edits/PunchIn.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"
#include "edit-model/YDVideoEditModel/tests/ScriptFixtures.h"

namespace YDVideoEditModel::test {
namespace {

constexpr double tapPunchIn = 1.2;

// The same project with its clips in one fresh vector, sharing nothing.
EditProject unshared(const EditProject& project)
{
    EditProject copy = project;
    copy.clips = SharedList<EditClip>(std::vector<EditClip>(project.clips.vector()));
    return copy;
}

// A line cut as the rule reads it, over a plain vector, then a full punch-in pass.
EditProject referenceCut(const EditProject& project, const QUuid& lineID, CountingIDs& ids)
{
    const std::vector<LineReading> readings = lineReadings(project);
    const auto reading = std::find_if(readings.begin(), readings.end(),
                                      [&](const LineReading& r) { return r.line.id == lineID; });
    if (!reading->playing)
        return project;
    const ProjectLine& line = reading->line;
    const SourceRange span = footageSpan(line);
    const MidpointIndex index = MidpointIndex::fromWords(project.transcripts.value(line.source));
    std::vector<EditClip> clips;
    bool cut = false;
    for (const EditClip& clip : project.clips.vector()) {
        if (clip.source != line.source || !(span.upperBound > clip.inPoint && span.lowerBound < clip.outPoint)) {
            clips.push_back(clip);
            continue;
        }
        cut = true;
        for (const SourceRange& rest : subtractRanges({clip.inPoint, clip.outPoint}, std::vector{span})) {
            if (rest.upperBound - rest.lowerBound < minimumPieceLength || !index.hasWordsWithin(rest))
                continue;
            EditClip piece = clip;
            if (rest.lowerBound > clip.inPoint) {
                piece.id = ids();
                piece.inPoint = rest.lowerBound;
                piece.audioLead = 0;
            }
            if (rest.upperBound < clip.outPoint) {
                piece.outPoint = rest.upperBound;
                piece.audioTail = 0;
            }
            clips.push_back(piece);
        }
    }
    if (!cut)
        return project;
    EditProject result = project;
    result.clips = SharedList<EditClip>(clips);
    return applyingPunchIn(result);
}

// A line restored from the full readings, on an unshared copy, then a full pass.
EditProject referenceRestore(const EditProject& project, const QUuid& lineID, CountingIDs& ids)
{
    const std::vector<LineReading> readings = lineReadings(project);
    const auto reading = std::find_if(readings.begin(), readings.end(),
                                      [&](const LineReading& r) { return r.line.id == lineID; });
    if (reading->words.empty() || reading->playing)
        return project;
    const EditProject flat = unshared(project);
    const int slot = restoreSlot(static_cast<int>(reading - readings.begin()), readings,
                                 static_cast<int>(flat.clips.size()));
    const std::optional<EditProject> restored =
        restoringLines(flat, std::span(&reading->line, 1), slot, neighbourClip(flat, slot), ids);
    return restored ? applyingPunchIn(*restored) : project;
}

// Four sources of 24 three-second lines, eight words a line. Sources 0 and 1 play in
// runs, a clip every two lines; sources 2 and 3 take turns, a clip a line. One clip is
// keyframed, one has a zoom of its own, one is split where its first line ends, and the
// first two lines play again at the end, so that cutting one changes two far clips.
EditProject tappedScript()
{
    std::vector<ProjectLine> lines;
    std::vector<Transcripts::Entry> transcripts;
    std::vector<EditClip> runs, turns;
    int clipID = 1;
    for (int source = 0; source < 4; ++source) {
        const QUuid sourceID = uuid(700 + source);
        std::vector<EditWord> words;
        for (int line = 0; line < 24; ++line) {
            const double start = line * 3.0;
            for (int word = 0; word < 8; ++word)
                words.emplace_back(QStringLiteral("w%1").arg(word), start + 0.1 + word * 0.35, start + 0.4 + word * 0.35);
            lines.push_back(lineOf(1000 + source * 100 + line, sourceID, start, start + 3));
            if (source < 2 && line % 2 == 0)
                runs.push_back(clipOf(clipID++, sourceID, start, start + 6));
            else if (source >= 2)
                turns.push_back(clipOf(clipID++, sourceID, start, start + 3));
        }
        transcripts.emplace_back(sourceID, TranscriptWords(std::move(words)));
    }
    runs[3].zoom = 1.3;
    runs[13].keyframes = {EditKeyframe(runs[13].inPoint, 0.5, 0.5, 1, 1, EditEase::smooth)};
    EditClip second = runs[5];
    runs[5].outPoint = second.inPoint = runs[5].inPoint + 3;
    second.id = uuid(clipID++);
    runs.insert(runs.begin() + 6, second);

    std::vector<EditClip> clips = runs;
    for (std::size_t i = 0; i < 24; ++i) {
        clips.push_back(turns[i]);
        clips.push_back(turns[24 + i]);
    }
    EditClip again = runs[0];
    again.id = uuid(clipID++);
    clips.push_back(again);
    EditProject project = projectWith(clips, Transcripts(std::move(transcripts)), lines);
    project.punchIn = tapPunchIn;
    return project;
}

TEST(TapByTapCuts, EveryCutAndRestoreEqualsAFreshComputation)
{
    const EditProject script = tappedScript();
    std::vector<QUuid> order;
    for (const ProjectLine& line : script.lines)
        order.push_back(line.id);
    std::mt19937 random(5);
    std::shuffle(order.begin(), order.end(), random);
    // First the line that plays twice (in the run and at the end).
    std::iter_swap(order.begin(), std::find(order.begin(), order.end(), uuid(1000)));

    EditProject project = script;
    CountingIDs ids;
    std::vector<std::pair<EditProject, std::vector<EditClip>>> kept;
    std::vector<QUuid> cut;
    for (std::size_t step = 0; step < order.size(); ++step) {
        kept.emplace_back(project, project.clips.vector());
        // Every third tap puts back a line cut before.
        const bool restores = step % 3 == 2 && !cut.empty();
        const QUuid line = restores ? cut[random() % cut.size()] : order[step];
        CountingIDs referenceIDs = ids;
        const EditProject expected =
            restores ? referenceRestore(project, line, referenceIDs) : referenceCut(project, line, referenceIDs);
        project = restores ? restoreLine(project, line, std::ref(ids)) : cutLine(project, line, std::ref(ids));
        ASSERT_EQ(project.clips.vector(), expected.clips.vector()) << "step " << step << (restores ? " restore" : " cut");
        EXPECT_EQ(project, expected);
        if (!restores)
            cut.push_back(line);
    }
    EXPECT_LT(project.clips.size(), script.clips.size());
    for (const auto& [earlier, clips] : kept)
        EXPECT_EQ(earlier.clips.vector(), clips);
}

TEST(TapByTapCuts, ZoomsAreDerivedAgainAsFarAsACutReaches)
{
    // Source A words at i ... i + 0.5; one line per clip.
    struct Case {
        const char* name;
        std::vector<EditClip> clips;
        double cutAt; // the start of the cut line (a second long)
    };
    const auto keyframed = [](EditClip clip) {
        clip.keyframes = {EditKeyframe(clip.inPoint, 0.5, 0.5, 1, 1, EditEase::smooth)};
        return clip;
    };
    const auto zoomed = [](EditClip clip, double zoom) {
        clip.zoom = zoom;
        return clip;
    };
    const Case cases[] = {
        {"the first clip: the whole run flips",
         {clipOf(1, sourceA, 0, 1), clipOf(2, sourceA, 2, 3), clipOf(3, sourceA, 4, 5), clipOf(4, sourceA, 6, 7)}, 0},
        {"the last clip", {clipOf(1, sourceA, 0, 1), clipOf(2, sourceA, 2, 3), clipOf(3, sourceA, 4, 5)}, 4},
        {"before a keyframed clip the flip stops",
         {clipOf(1, sourceA, 0, 1), clipOf(2, sourceA, 2, 3), keyframed(clipOf(3, sourceA, 4, 5)),
          clipOf(4, sourceA, 6, 7), clipOf(5, sourceA, 8, 9)},
         2},
        {"before a zoom of the person's own",
         {clipOf(1, sourceA, 0, 1), clipOf(2, sourceA, 2, 3), zoomed(clipOf(3, sourceA, 4, 5), 1.3),
          clipOf(4, sourceA, 6, 7)},
         0},
        {"a continuing clip takes the new zoom",
         {clipOf(1, sourceA, 0, 1), clipOf(2, sourceA, 2, 3), clipOf(3, sourceA, 4, 5), clipOf(4, sourceA, 5, 6),
          clipOf(5, sourceA, 8, 9)},
         2},
        {"another source ends the reach",
         {clipOf(1, sourceA, 0, 1), clipOf(2, sourceA, 2, 3), clipOf(3, sourceB, 0, 1), clipOf(4, sourceA, 4, 5)}, 0},
        {"a cut inside a clip", {clipOf(1, sourceA, 0, 5), clipOf(2, sourceA, 6, 7), clipOf(3, sourceA, 8, 9)}, 2},
    };
    for (const Case& c : cases) {
        std::vector<ProjectLine> lines{lineOf(9, sourceA, c.cutAt, c.cutAt + 1)};
        EditProject project = projectWith(c.clips, Transcripts{{sourceA, evenWords(20)}}, lines);
        project.punchIn = tapPunchIn;
        // Derived once, so that the cut may derive only what it reaches.
        const EditProject settled = applyingPunchIn(project);
        CountingIDs ids, referenceIDs;
        const EditProject cut = cutLine(settled, uuid(9), std::ref(ids));
        EXPECT_EQ(cut, referenceCut(settled, uuid(9), referenceIDs)) << c.name;
        const EditProject back = restoreLine(cut, uuid(9), std::ref(ids));
        EXPECT_EQ(back, referenceRestore(cut, uuid(9), referenceIDs)) << c.name;
    }
}

TEST(TapByTapCuts, ZoomsNotDerivedHereAreDerivedInFull)
{
    const EditProject script = tappedScript();
    CountingIDs ids;
    const EditProject settled = cutLine(script, uuid(1003), std::ref(ids));
    const QUuid line = uuid(1105);

    struct Case {
        const char* name;
        EditProject project;
    };
    EditProject handZoomed = settled; // a zoom set by hand after the cut
    EditClip clip = handZoomed.clips[20];
    clip.zoom = clip.zoom == 1 ? tapPunchIn : 1;
    handZoomed.clips.set(20, clip);
    EditProject otherPunchIn = settled;
    otherPunchIn.punchIn = 1.5;
    EditProject otherWords = settled; // source 1's words moved
    std::vector<EditWord> words = otherWords.transcripts.value(uuid(701)).vector();
    for (EditWord& word : words)
        word.start = word.end = word.end + 1.2;
    otherWords.transcripts.set(uuid(701), TranscriptWords(words));
    const Case cases[] = {
        {"never derived", script},
        {"a zoom changed by hand", handZoomed},
        {"another punch-in", otherPunchIn},
        {"other words", otherWords},
    };
    for (const Case& c : cases) {
        CountingIDs cutIDs = ids, referenceIDs = ids;
        EXPECT_EQ(cutLine(c.project, line, std::ref(cutIDs)), referenceCut(c.project, line, referenceIDs)) << c.name;
    }
}

} // namespace
} // namespace YDVideoEditModel::test
