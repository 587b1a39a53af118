// Replacing a clip's footage, cutting its sound out of audio items, audio item timing
// and transcripts.

#include "edit-model/YDVideoEditModel/edits/ClipReplacement.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

namespace YDVideoEditModel::test {
namespace {


// Hands out uuid(500), uuid(501), ... in turn.
MakeID counter()
{
    // The count lives in the returned lambda, so each counter() call starts again at uuid(500).
    // That is why the tests below can name the first new id without sharing state.
    return [next = 500]() mutable { return uuid(next++); };
}

// in and out are seconds of the source. The clip's time on the timeline is (out - in) / speed, so
// 0 ... 8 at speed 2 lasts 4 s.
EditClip replacementClip(int id, int source, double in, double out, double speed = 1)
{
    return EditClip{.id = uuid(id), .source = uuid(source), .inPoint = in, .outPoint = out, .speed = speed};
}

// start is on the timeline, in and out are in the source. The item ends at start + (out - in):
// item(7, 200, 0, 8, 14) is heard from 0 to 6 s.
EditAudioItem item(int id, int source, double start, double in, double out)
{
    return EditAudioItem(uuid(id), uuid(source), start, in, out, 1, 1);
}

// The source is always uuid(300), which the transcript test uses to find the words that came with
// the footage.
EditorSource picked(double duration, SharedList<EditWord> words = {})
{
    return EditorSource(uuid(300), QStringLiteral("Take"), duration, std::move(words));
}

const VideoEditorFeatures asStored = VideoEditorFeatures::jlCuts;
// Without jlCuts the project is read folded: leads and tails then shift where clips sit, as the 1
// s tail does further down.
const VideoEditorFeatures folded = VideoEditorFeatures();

TEST(ClipReplacement, PickedFootageCoversTheClipsLength)
{
    EditClip old = replacementClip(1, 200, 0, 8, 2); // 4 s on the timeline
    old.fit = EditFit::fit;
    old.zoom = 2;
    old.denoise = 0.5;
    old.removeBackground = true;
    old.volume = 0.7;
    // Set so that the comparison below proves keyframes are not carried over to the new footage.
    old.keyframes = {EditKeyframe(0, 0.5, 0.5, 2, 1, EditEase::smooth)};
    EditProject project;
    project.clips = {old};

    // The last argument is where in the new source to start; the id before the features goes to
    // the new clip.
    const EditClip replaced =
        replacingClip(project, uuid(1), picked(30), uuid(2), asStored, {}, counter(), 10).clips[0];
    // The 4 s the old clip took on the timeline become 10 ... 14 of the new source. Speed and
    // keyframes are left out on purpose: the new clip has their defaults, not the old clip's
    // values. Comparing the whole clip also catches any other field that changes.
    EditClip expected{.id = uuid(2), .source = uuid(300), .inPoint = 10, .outPoint = 14, .volume = 0.7,
                      .fit = EditFit::fit, .zoom = 2};
    expected.denoise = 0.5;
    expected.removeBackground = true;
    EXPECT_EQ(replaced, expected);

    // A frame's worth short is still enough.
    EXPECT_EQ(replacingClip(project, uuid(1), picked(13.97), uuid(2), asStored, {}, counter(), 10).clips[0].outPoint,
              13.97);
    // 27 + 4 = 31 runs past the 30 s source, and -0.5 lies before its beginning. Both are reported
    // as a source that is too short.
    for (const double start : {27.0, -0.5})
        expectEditError([&] { replacingClip(project, uuid(1), picked(30), uuid(2), asStored, {}, counter(), start); },
                    EditError::sourceTooShort());
    expectEditError([&] { replacingClip(project, uuid(9), picked(30), uuid(2), asStored, {}, counter(), 0); },
                EditError::unknownItem(uuid(9)));
}

TEST(ClipReplacement, FoldedTheNewClipTakesTheOldJLShape)
{
    // in to tail describe the old clip, sourceLength the picked footage, and the new... fields the
    // clip expected when starting at 20.
    struct Case {
        const char* name;
        double in, out, lead, tail;
        double sourceLength;
        double newIn, newOut, newLead, newTail;
    };
    // The start names where the sound begins, so the picture begins a lead later: 20 + 1 = 21. In
    // the second case lead, picture and tail would need 20 ... 22.05, but the source ends at
    // 22.02. The tail takes the whole loss: 22.02 - 21.05 = 0.97.
    const Case cases[] = {
        {"room for all of it", 5, 9, 1, 0.5, 100, 21, 25, 1, 0.5},
        {"a short picture keeps its lead and gives up tail", 5, 5.05, 1, 1, 22.02, 21, 21.05, 1, 0.97},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditClip old = replacementClip(1, 200, c.in, c.out);
        old.audioLead = c.lead;
        old.audioTail = c.tail;
        EditProject project;
        project.clips = {old};
        const EditClip replaced =
            replacingClip(project, uuid(1), picked(c.sourceLength), uuid(2), folded, {}, counter(), 20).clips[0];
        EXPECT_NEAR(replaced.inPoint, c.newIn, 1e-9);
        EXPECT_NEAR(replaced.outPoint, c.newOut, 1e-9);
        EXPECT_NEAR(replaced.audioLead, c.newLead, 1e-9);
        EXPECT_NEAR(replaced.audioTail, c.newTail, 1e-9);
    }
}

TEST(ClipReplacement, AsStoredTheNeighboursOverlapsAreDroppedUnlessKept)
{
    EditClip first = replacementClip(1, 200, 0, 2);
    first.audioTail = 0.3;
    EditClip middle = replacementClip(2, 201, 0, 2);
    middle.audioLead = 0.2;
    middle.audioTail = 0.2;
    // Starts at 0.5 in its source, so there is footage for a lead of 0.4 s.
    EditClip last = replacementClip(3, 202, 0.5, 2);
    last.audioLead = 0.4;
    EditProject project;
    project.clips = {first, middle, last};

    const EditProject replaced = replacingClip(project, uuid(2), picked(10), uuid(4), asStored, {}, counter(), 0);
    EXPECT_EQ(replaced.clips[0].audioTail, 0);
    EXPECT_EQ(replaced.clips[2].audioLead, 0);
    // As stored, the new clip does not take over the old clip's lead of 0.2 s either.
    EXPECT_EQ(replaced.clips[1].audioLead, 0);

    // The set holds the ids of the neighbours, not of the replaced clip, whose overlaps are to
    // survive.
    const EditProject kept =
        replacingClip(project, uuid(2), picked(10), uuid(4), asStored, {uuid(1), uuid(3)}, counter(), 0);
    EXPECT_EQ(kept.clips[0].audioTail, 0.3);
    EXPECT_EQ(kept.clips[2].audioLead, 0.4);

    // The first clip has only a later neighbour.
    const EditProject atStart = replacingClip(project, uuid(1), picked(10), uuid(4), asStored, {}, counter(), 0);
    EXPECT_EQ(atStart.clips[1].audioLead, 0);
    // Only the edge that touches the replaced clip is cleared. The tail of 0.2 s faces the third
    // clip and stays.
    EXPECT_EQ(atStart.clips[1].audioTail, 0.2);

    // Folded, the neighbours are left alone.
    const EditProject fold = replacingClip(project, uuid(2), picked(10), uuid(4), folded, {}, counter(), 0);
    EXPECT_EQ(fold.clips[0], first);
    EXPECT_EQ(fold.clips[2], last);
}

TEST(ClipReplacement, ExtractedSoundStaysOnlyWithTheExtractTool)
{
    // A muted clip at 2 ... 4 whose sound an audio item of its source plays from 0 s.
    EditClip muted = replacementClip(2, 200, 10, 12);
    muted.volume = 0;
    EditProject project;
    project.clips = {replacementClip(1, 201, 0, 2), muted};
    // In step with the clip: 2 s into the item it plays source 10, just where the muted clip
    // begins.
    project.audio = {item(7, 200, 0, 8, 14)};
    project.transcripts = Transcripts({{uuid(200), {EditWord(QStringLiteral("old"), 10, 11)}},
                                       {uuid(201), {EditWord(QStringLiteral("kept"), 0, 1)}}});

    const auto tools = asStored | VideoEditorFeatures::extractAudio;
    EXPECT_TRUE(clipSoundStays(project, uuid(2), tools));
    EXPECT_FALSE(clipSoundStays(project, uuid(2), asStored));
    EXPECT_FALSE(clipSoundStays(project, uuid(1), tools)); // not muted
    // An unknown clip answers false here, whereas replacingClip throws for it.
    EXPECT_FALSE(clipSoundStays(project, uuid(9), tools));
    EXPECT_TRUE(clipSoundWasExtracted(project, muted));

    // The middle is taken on the timeline the editor shows: folded, the first clip's 1 s
    // tail moves it from 3 to 4 s, past an item that ends at 3.2 s.
    EditProject tailed = project;
    EditClip first = replacementClip(1, 201, 0, 2);
    first.audioTail = 1;
    tailed.clips = {first, muted};
    // Heard from 1.2 to 3.2 s, so it covers the middle at 3 s but not at 4 s. It plays source 8
    // ... 10 while the clip shows 10 ... 12: being heard at that moment and sharing the source is
    // enough, the source ranges need not meet.
    tailed.audio = {item(7, 200, 1.2, 8, 10)};
    EXPECT_TRUE(clipSoundStays(tailed, uuid(2), tools));
    EXPECT_FALSE(clipSoundStays(tailed, uuid(2), VideoEditorFeatures::extractAudio));

    // With the tool on, the extracted sound outlives the picture, so the new clip must stay muted
    // or both would be heard.
    const EditProject staying = replacingClip(project, uuid(2), picked(30), uuid(3), tools, {}, counter(), 0);
    EXPECT_EQ(staying.clips[1].volume, 0);
    EXPECT_EQ(staying.audio, project.audio);
    EXPECT_TRUE(staying.transcripts.contains(uuid(200))); // the audio item still uses it

    // Without the tool the new clip brings its own sound at volume 1, and the old sound is cut out
    // under it at 2 ... 4 s. The item's head keeps id 7 and source 8 ... 10; the tail takes the
    // first new id and resumes at 4 s with source 12.
    const EditProject cut = replacingClip(project, uuid(2), picked(30), uuid(3), asStored, {}, counter(), 0);
    EXPECT_EQ(cut.clips[1].volume, 1);
    ASSERT_EQ(cut.audio.size(), 2u);
    EXPECT_EQ((std::tuple{cut.audio[0].id, cut.audio[0].inPoint, cut.audio[0].outPoint}),
              (std::tuple{uuid(7), 8.0, 10.0}));
    EXPECT_EQ((std::tuple{cut.audio[1].id, cut.audio[1].start, cut.audio[1].inPoint}), (std::tuple{uuid(500), 4.0, 12.0}));
}

TEST(ClipReplacement, TranscriptsFollowTheSources)
{
    EditProject project;
    project.clips = {replacementClip(1, 200, 0, 2)};
    project.transcripts = Transcripts({{uuid(200), {EditWord(QStringLiteral("old"), 0, 1)}}});
    const SharedList<EditWord> words{EditWord(QStringLiteral("new"), 0, 1)};

    const EditProject replaced = replacingClip(project, uuid(1), picked(10, words), uuid(2), asStored, {}, counter(), 0);
    // The replaced clip was the last user of this source, so its words go with it.
    EXPECT_FALSE(replaced.transcripts.contains(uuid(200)));
    EXPECT_EQ(replaced.transcripts.value(uuid(300)), words);

    // A source the edit has words for already keeps them.
    project.transcripts.set(uuid(300), {EditWord(QStringLiteral("mine"), 0, 1)});
    EXPECT_EQ(replacingClip(project, uuid(1), picked(10, words), uuid(2), asStored, {}, counter(), 0)
                  .transcripts.value(uuid(300))[0]
                  .text,
              QStringLiteral("mine"));
}

TEST(AudioCutAroundClip, CutsTheClipsStretchOutOfItsSourcesItems)
{
    // An item of the clip's source 0 ... 10 from 0 s; the clip plays source 4 ... 6 at 4 s.
    EditProject project;
    project.clips = {replacementClip(1, 201, 0, 4), replacementClip(2, 200, 4, 6)};
    project.audio = {item(7, 200, 0, 0, 10), item(8, 201, 0, 0, 10)};
    // The clip is given by index, and the flag chooses the folded reading. The window 4 ... 6 s
    // splits item 7 in two: the head keeps the id, the tail gets uuid(500).
    const auto pieces = audioCutAroundClip(project, 1, false, counter());
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], item(7, 200, 0, 0, 4));
    EXPECT_EQ(pieces[1], item(500, 200, 6, 6, 10));
    EXPECT_EQ(pieces[2], project.audio[1]); // another source

    // Under a clip window of 0 ... 9.97 only 0.03 s would be left: the item goes.
    project.clips = {replacementClip(1, 200, 0, 9.97)};
    project.audio = {item(7, 200, 0, 0, 10)};
    EXPECT_TRUE(audioCutAroundClip(project, 0, false, counter()).empty());

    // The window is the clip's time: with only 0.03 s of head left before it, the tail
    // keeps the item's id.
    project.clips = {replacementClip(1, 201, 0, 0.03), replacementClip(2, 200, 5, 8)};
    project.audio = {item(7, 200, 0, 0, 10)};
    const auto tailOnly = audioCutAroundClip(project, 1, false, counter());
    ASSERT_EQ(tailOnly.size(), 1u);
    EXPECT_EQ(tailOnly[0].id, uuid(7));
    EXPECT_NEAR(tailOnly[0].inPoint, 3.03, 1e-12);
    EXPECT_NEAR(tailOnly[0].start, 3.03, 1e-12);

    // Folded, the window is the clip's folded place and the item's folded start: a J cut
    // of 1 s before a clip at 2 s playing source 5 ... 7, heard from an item at 1 s.
    EditClip jCut = replacementClip(2, 200, 5, 7);
    jCut.audioLead = 1;
    project.clips = {replacementClip(1, 201, 0, 2), jCut};
    project.audio = {item(7, 200, 1, 4, 10)};
    // Both readings must remove the same 3 s, the 1 s lead plus the 2 s picture. Source 4 ... 7
    // goes, and the rest starts at 1 + 3 = 4 s.
    for (const bool fold : {true, false}) {
        const auto around = audioCutAroundClip(project, 1, fold, counter());
        ASSERT_EQ(around.size(), 1u) << fold;
        EXPECT_EQ(around[0], item(7, 200, 4, 7, 10)) << fold;
    }

    // No more than 50 items may come out.
    std::vector<EditAudioItem> many;
    // Each item would be split into a head and a tail, so 50 items going in would make 100.
    for (int i = 0; i < 50; ++i)
        many.push_back(item(100 + i, 200, 0, 0, 10));
    project.clips = {replacementClip(1, 201, 0, 4), replacementClip(2, 200, 4, 6)};
    project.audio = SharedList<EditAudioItem>(many);
    expectEditError([&] { audioCutAroundClip(project, 1, false, counter()); },
                EditError::limitReached(EditItemKind::audioItem));
}

// An item at 2 s playing source 4 ... 6, between items of its source ending at 1 and
// starting at 8.
TEST(AudioItemTiming, TrimStaysBetweenItsNeighboursAndKeepsItsLength)
{
    // newIn and newOut are the requested source edges. Without a duration the source's length sets
    // no limit.
    struct Case {
        const char* name;
        double start;
        std::optional<double> duration;
        double newIn, newOut;
        double expectStart, expectIn, expectOut;
    };
    // Moving the in point moves the start by as much, so the remaining sound stays in place. In
    // the first case in stops at 6 - 0.05 = 5.95, and the start goes from 2 to 3.95. In the fifth,
    // in can go back only 2 s before the start reaches 0, so it stops at 2. In the last, a start
    // of 10 leaves room, and the previous item's end at source 1 is what stops it: 10 - 3 = 7.
    const Case cases[] = {
        {"front edge past the back stops 0.05 s before it", 2, std::nullopt, 7, 6, 3.95, 5.95, 6},
        {"back edge before the front pushes out to in + 0.05", 2, std::nullopt, 4, 3, 2, 4, 4.05},
        {"out stops at the next item", 2, std::nullopt, 4, 9.5, 2, 4, 8},
        {"out stops at the source's end", 2, 7.0, 4, 9.5, 2, 4, 7},
        {"in stops where the item would start before 0", 2, std::nullopt, 0.5, 6, 0, 2, 6},
        {"in stops at the previous item", 10, std::nullopt, 0.5, 6, 7, 1, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditProject project;
        // The neighbours limit the trim by their source ranges, 0 ... 1 and 8 ... 9. Their starts
        // at 20 and 30 s are far off to show that timeline positions play no part.
        project.audio = {item(1, 200, 20, 0, 1), item(2, 200, c.start, 4, 6), item(3, 200, 30, 8, 9)};
        const EditAudioItem trimmed = trimAudioItem(project, uuid(2), c.duration, c.newIn, c.newOut).audio[1];
        EXPECT_NEAR(trimmed.start, c.expectStart, 1e-9);
        EXPECT_NEAR(trimmed.inPoint, c.expectIn, 1e-9);
        EXPECT_NEAR(trimmed.outPoint, c.expectOut, 1e-9);
    }

    EditProject project;
    project.audio = {item(1, 200, 3, 0, 1)};
    // A negative start is clamped to 0, not refused.
    EXPECT_EQ(setAudioItemStart(project, uuid(1), -2).audio[0].start, 0);
    EXPECT_EQ(setAudioItemStart(project, uuid(1), 5).audio[0].start, 5);
    expectEditError([&] { setAudioItemStart(project, uuid(9), 1); }, EditError::unknownItem(uuid(9)));
    expectEditError([&] { trimAudioItem(project, uuid(9), std::nullopt, 0, 1); }, EditError::unknownItem(uuid(9)));
}

TEST(Transcripts, AddedForUsedSourcesAndDroppedWhenStale)
{
    EditProject project;
    project.clips = {replacementClip(1, 200, 0, 2)};
    // Source 201 is used by this layer alone, so a layer must count as a use just as a clip does.
    project.videos = {EditVideoLayer(uuid(2), uuid(201), 0, 0, 1, 1, 1, 1, 0.5, 0.5, 1)};
    const SharedList<EditWord> words{EditWord(QStringLiteral("hi"), 0, 1)};

    EXPECT_EQ(addingTranscript(project, words, uuid(201)).transcripts.value(uuid(201)), words);
    // Words for a source the project does not use are ignored without an error. The next check
    // shows that empty words do not create an entry either.
    EXPECT_EQ(addingTranscript(project, words, uuid(999)), project);
    EXPECT_EQ(addingTranscript(project, {}, uuid(200)), project);
    // An empty transcript may be filled; a non-empty one stays.
    project.transcripts = Transcripts({{uuid(200), {}}});
    EXPECT_EQ(addingTranscript(project, words, uuid(200)).transcripts.value(uuid(200)), words);
    project.transcripts = Transcripts({{uuid(200), {EditWord(QStringLiteral("mine"), 0, 1)}}});
    EXPECT_EQ(addingTranscript(project, words, uuid(200)), project);

    // A source only a script line names keeps its words; an unused one loses them.
    ProjectLine line;
    line.id = uuid(60);
    line.source = uuid(202);
    project.lines = {line};
    // One source used by the clip, one named by the line alone, and one that nothing uses.
    project.transcripts = Transcripts({{uuid(200), words}, {uuid(202), words}, {uuid(203), words}});
    const Transcripts kept = droppingStaleTranscripts(project).transcripts;
    EXPECT_TRUE(kept.contains(uuid(200)));
    EXPECT_TRUE(kept.contains(uuid(202)));
    EXPECT_FALSE(kept.contains(uuid(203)));
}

} // namespace
} // namespace YDVideoEditModel::test
