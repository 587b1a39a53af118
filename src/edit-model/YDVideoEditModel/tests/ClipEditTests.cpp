// Edits of the main track's clips.

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"

namespace YDVideoEditModel::test {
namespace {

// Unless a test passes another source, its clips share source 900, and clips of one source limit
// each other's leads and tails. Tests that want independent clips pass different sources.
EditClip editedClip(int id, double in, double out, double speed = 1, int source = 900)
{
    return EditClip{.id = uuid(id), .source = uuid(source), .inPoint = in, .outPoint = out, .speed = speed};
}

// Sets nothing but the clips; transcripts, audio items and settings keep the defaults of a new
// project.
EditProject withClips(std::vector<EditClip> clips)
{
    EditProject project;
    project.clips = clips;
    return project;
}

// A 5 s clip, then source 10 ... 20 from timeline 5.
EditProject twoEditedClips()
{
    return withClips({editedClip(1, 0, 5, 1, 901), editedClip(2, 10, 20)});
}

TEST(SplitClip, SplitsAtTheSourceTimeUnderTheTimelineTime)
{
    const auto project = twoEditedClips();
    // Timeline 10 is 5 s into the second clip, which starts at 5, so the cut falls at source 10 +
    // 5 = 15. The front piece keeps the clip's id and the back piece takes the id passed in.
    const auto split = project.splitClip(10, uuid(3));
    ASSERT_EQ(split.clips.size(), 3u);
    EXPECT_EQ(split.clips[1].id, uuid(2));
    EXPECT_EQ(split.clips[1].outPoint, 15);
    EXPECT_EQ(split.clips[2].id, uuid(3));
    EXPECT_EQ(split.clips[2].inPoint, 15);
    EXPECT_EQ(split.clips[2].outPoint, 20);
    EXPECT_NO_THROW(project.splitClip(5.1, uuid(3)));

    struct Case {
        double time;
        EditError error;
    };
    // The joint at 5 and the end at 15 leave an empty piece, and 5.04 leaves one of 0.04 s, under
    // the 0.05 s minimum. A time 1e-7 past the end still counts as the end, so it gives the edge
    // error, while 15.001 is outside every clip.
    for (const auto& c : {Case{5, EditError::splitTooCloseToEdge()}, Case{5.04, EditError::splitTooCloseToEdge()},
                          Case{15, EditError::splitTooCloseToEdge()}, Case{15 + 1e-7, EditError::splitTooCloseToEdge()},
                          Case{15.001, EditError::noClipAtTime()}, Case{-1, EditError::noClipAtTime()}})
        expectEditError([&] { project.splitClip(c.time, uuid(3)); }, c.error);
    expectEditError([] { EditProject().splitClip(0, uuid(3)); }, EditError::noClipAtTime());

    // At speed 2 each piece needs 0.025 s of timeline.
    const auto fast = withClips({editedClip(1, 0, 1, 2)});
    // The clip takes 0.5 s of timeline. A cut at 0.03 leaves 0.06 s of source in front, enough at
    // speed 2, though 0.04 s was too little at speed 1 above.
    EXPECT_NO_THROW(fast.splitClip(0.03, uuid(3)));
}

TEST(SplitClip, LeadStaysInFrontTailBehindAndKeyframesAreCut)
{
    auto c = editedClip(1, 0, 4);
    c.audioLead = 0.3;
    c.audioTail = 0.4;
    // Scale runs from 1 at time 1 to 3 at time 3, so the pose at the cut, time 2, has scale 2.
    // Neither keyframe is on the cut, so each piece needs one added there to hold that pose.
    c.keyframes = EditKeyframes{EditKeyframe(1, 0.5, 0.5, 1, 1, EditEase::linear),
                                EditKeyframe(3, 0.5, 0.5, 3, 1, EditEase::smooth)};
    const auto split = withClips({c}).splitClip(2, uuid(2));
    const auto& first = split.clips[0];
    const auto& second = split.clips[1];
    // Only the outer edges keep their sound overlap. At the cut the pieces play on from each
    // other, so the front piece gets no tail and the back piece no lead.
    EXPECT_EQ(first.audioLead, 0.3);
    EXPECT_EQ(first.audioTail, 0);
    EXPECT_EQ(second.audioLead, 0);
    EXPECT_EQ(second.audioTail, 0.4);
    ASSERT_EQ(first.keyframes.size(), 2u);
    EXPECT_EQ(first.keyframes[1].time, 2);
    // The added keyframe takes a different ease in each piece: in front that of the keyframe it
    // replaces (smooth, at 3), behind that of the keyframe before the cut (linear, at 1), so the
    // rest of the move goes on with the same ease.
    EXPECT_EQ(first.keyframes[1].ease, EditEase::smooth);
    EXPECT_EQ(first.keyframes[1].scale, 2);
    EXPECT_EQ(first.zoom, 1);
    ASSERT_EQ(second.keyframes.size(), 2u);
    // Keyframe times are source times, not offsets into the piece: the back piece starts at source
    // 2 and its first keyframe is at 2, not 0.
    EXPECT_EQ(second.keyframes[0].time, 2);
    EXPECT_EQ(second.keyframes[0].ease, EditEase::linear);
    // A clip with keyframes has the scale of its first one as its zoom, so the back piece's zoom
    // becomes 2.
    EXPECT_EQ(second.zoom, 2);

    // A keyframe a hair off the split lands on it in both pieces; nothing is added.
    auto near = editedClip(1, 0, 4);
    near.keyframes = EditKeyframes{EditKeyframe(2.0000005, 0.5, 0.5, 1.5, 1, EditEase::smooth)};
    const auto nearSplit = withClips({near}).splitClip(2, uuid(2));
    EXPECT_EQ(nearSplit.clips[0].keyframes, (EditKeyframes{EditKeyframe(2, 0.5, 0.5, 1.5, 1, EditEase::smooth)}));
    EXPECT_EQ(nearSplit.clips[1].keyframes, nearSplit.clips[0].keyframes);

    // All keyframes before the split: the first piece keeps them as they are.
    auto early = editedClip(1, 0, 4);
    early.zoom = 1.2;
    early.keyframes = EditKeyframes{EditKeyframe(0.5, 0.5, 0.5, 1.2, 1, EditEase::smooth),
                                    EditKeyframe(1, 0.5, 0.5, 1.8, 1, EditEase::smooth)};
    const auto earlySplit = withClips({early}).splitClip(2, uuid(2));
    EXPECT_EQ(earlySplit.clips[0].keyframes, early.keyframes);
    EXPECT_EQ(earlySplit.clips[0].zoom, 1.2);
    // Past the last keyframe the pose stands still, so one keyframe with that last scale, 1.8, is
    // enough for the back piece.
    ASSERT_EQ(earlySplit.clips[1].keyframes.size(), 1u);
    EXPECT_EQ(earlySplit.clips[1].keyframes[0].scale, 1.8);
}

TEST(ClipEdits, CountLimits)
{
    std::vector<EditClip> many;
    // One below the limit of 500 clips, so that adding a single clip passes and adding two fails.
    for (int i = 0; i < 499; ++i)
        many.push_back(editedClip(i + 1, 0, 1));
    const auto almost = withClips(many);
    EXPECT_NO_THROW(almost.splitClip(0.5, uuid(1000)));
    EXPECT_NO_THROW(almost.duplicateClip(uuid(1), uuid(1000)));
    int next = 2000;
    auto makeID = [&next] { return uuid(next++); };
    const EditorSource source(uuid(950), QStringLiteral("s"), 3, {});
    EXPECT_NO_THROW(almost.insertClips({source}, 0, makeID));
    // The limit counts the clips to be added, not distinct sources: the same source twice would
    // make 501.
    expectEditError([&] { almost.insertClips({source, source}, 0, makeID); }, EditError::limitReached(EditItemKind::clip));

    const auto full = almost.duplicateClip(uuid(1), uuid(1000));
    expectEditError([&] { full.splitClip(0.5, uuid(1001)); }, EditError::limitReached(EditItemKind::clip));
    expectEditError([&] { full.duplicateClip(uuid(1), uuid(1001)); }, EditError::limitReached(EditItemKind::clip));

    // There is still room for one clip here, so the error can only come from the id.
    expectEditError([&] { almost.duplicateClip(uuid(9999), uuid(1000)); }, EditError::unknownItem(uuid(9999)));
}

TEST(ClipEdits, DuplicateMoveAndRemove)
{
    auto three = withClips({editedClip(1, 0, 1), editedClip(2, 0, 1), editedClip(3, 0, 1)});
    three.clips.mutate()[0].audioTail = 0.2;
    const auto duplicated = three.duplicateClip(uuid(1), uuid(4));
    EXPECT_EQ(duplicated.clips[1].id, uuid(4));
    EXPECT_EQ(duplicated.clips[1].audioTail, 0.2);

    auto order = [](const EditProject& p) {
        std::vector<QUuid> ids;
        for (const auto& c : p.clips)
            ids.push_back(c.id);
        return ids;
    };
    // An index past either end is held to the list: 100 moves the clip to the back and -1 to the
    // front, without an error.
    EXPECT_EQ(order(three.moveClip(uuid(1), 100)), (std::vector<QUuid>{uuid(2), uuid(3), uuid(1)}));
    EXPECT_EQ(order(three.moveClip(uuid(1), -1)), order(three));
    EXPECT_EQ(order(three.moveClip(uuid(3), 2)), order(three));
    EXPECT_THROW(three.moveClip(uuid(9), 0), EditError);

    auto used = three;
    // The clips show source 900, while nothing in the project uses 905.
    used.transcripts = Transcripts{{uuid(900), TranscriptWords{EditWord(QStringLiteral("a"), 0, 1)}},
                                   {uuid(905), TranscriptWords{EditWord(QStringLiteral("b"), 0, 1)}}};
    // An id that matches nothing is no error and leaves the clips equal, yet the call still drops
    // transcripts whose source is not in use, here that of 905.
    const auto same = used.removeItems({uuid(77)});
    EXPECT_EQ(same.clips, used.clips);
    EXPECT_TRUE(same.transcripts.contains(uuid(900)));
    EXPECT_FALSE(same.transcripts.contains(uuid(905)));
    const auto removed = used.removeItems({uuid(2)});
    EXPECT_EQ(order(removed), (std::vector<QUuid>{uuid(1), uuid(3)}));
    EXPECT_EQ(removed.clips[0].audioTail, 0.2);
}

TEST(ClipEdits, Trims)
{
    auto c = editedClip(1, 1, 3);
    c.audioLead = 0.5;
    c.audioTail = 0.5;
    const auto project = withClips({c});

    // The start stops 0.05 s before the clip's end: 3 - 0.05 = 2.95. The optional last argument is
    // the source's duration; with 2.5 it sets the limit instead, giving 2.45.
    EXPECT_NEAR(project.trimClipStart(uuid(1), 10).clips[0].inPoint, 2.95, 1e-12);
    EXPECT_NEAR(project.trimClipStart(uuid(1), 10, 2.5).clips[0].inPoint, 2.45, 1e-12);
    EXPECT_EQ(project.trimClipStart(uuid(1), -1).clips[0].inPoint, 0);
    // A lead can't be longer than the footage before the in point, so the 0.5 s shrinks to 0 at
    // source 0 and to 0.2 at source 0.2.
    EXPECT_EQ(project.trimClipStart(uuid(1), -1).clips[0].audioLead, 0);
    EXPECT_EQ(project.trimClipStart(uuid(1), 0.2).clips[0].audioLead, 0.2);
    EXPECT_EQ(project.trimClipStart(uuid(1), 1, 0.02).clips[0].inPoint, 0); // a source too short for any piece

    // The end is held to the source's duration of 4, and with no footage left after it the tail
    // goes to 0.
    const auto past = project.trimClipEnd(uuid(1), 9, 4);
    EXPECT_EQ(past.clips[0].outPoint, 4);
    EXPECT_EQ(past.clips[0].audioTail, 0);
    EXPECT_NEAR(project.trimClipEnd(uuid(1), 0).clips[0].outPoint, 1.05, 1e-12);
    // Without a duration the footage after the clip is not known to be short, so the tail stays as
    // it was.
    EXPECT_EQ(project.trimClipEnd(uuid(1), 2.5).clips[0].audioTail, 0.5);
    // The shortest piece reaches past the source's end: no sound runs on.
    EXPECT_EQ(project.trimClipEnd(uuid(1), 0.5, 1.02).clips[0].audioTail, 0);
    EXPECT_THROW(project.trimClipEnd(uuid(2), 2.5), EditError);

    // A trim that reaches into footage another clip of the source shows pulls back the
    // tail that now overlaps it.
    auto neighbours = withClips({c, editedClip(2, 3.2, 4)});
    // Both clips show source 900. The tail of 0.5 would run from 3.1 to 3.6, but the other clip's
    // footage begins at 3.2, which leaves 0.1.
    const auto trimmed = neighbours.trimClipEnd(uuid(1), 3.1);
    EXPECT_NEAR(trimmed.clips[0].audioTail, 0.1, 1e-12);
    // Likewise at the start: the lead now reaches into the footage of 0 ... 0.8.
    const auto early = withClips({c, editedClip(2, 0, 0.8)}).trimClipStart(uuid(1), 0.9);
    EXPECT_NEAR(early.clips[0].audioLead, 0.1, 1e-12);

    // Keyframes are cut to the trimmed piece, a keyframe holding the pose put at the cut.
    auto keyed = editedClip(1, 0, 4);
    keyed.keyframes = EditKeyframes{EditKeyframe(1, 0.5, 0.5, 1, 1, EditEase::linear),
                                    EditKeyframe(3, 0.5, 0.5, 3, 1, EditEase::smooth)};
    const auto fromStart = withClips({keyed}).trimClipStart(uuid(1), 2).clips[0];
    EXPECT_EQ(fromStart.keyframes, (EditKeyframes{EditKeyframe(2, 0.5, 0.5, 2, 1, EditEase::linear),
                                                   EditKeyframe(3, 0.5, 0.5, 3, 1, EditEase::smooth)}));
    EXPECT_EQ(fromStart.zoom, 2);
    const auto fromEnd = withClips({keyed}).trimClipEnd(uuid(1), 2).clips[0];
    // As in a split, the keyframe put at the new end takes the ease of the one it replaces, the
    // smooth one at 3.
    EXPECT_EQ(fromEnd.keyframes, (EditKeyframes{EditKeyframe(1, 0.5, 0.5, 1, 1, EditEase::linear),
                                                 EditKeyframe(2, 0.5, 0.5, 2, 1, EditEase::smooth)}));
}

TEST(ClipEdits, SettingsByIDSet)
{
    auto project = withClips({editedClip(1, 0, 2), editedClip(2, 0, 2)});
    project.audio = {EditAudioItem(uuid(3), uuid(901), 0, 0, 1, 1, 1)};
    // One set may mix ids of clips and audio items, and an id that matches neither, such as 99, is
    // passed over without an error.
    const QSet<QUuid> ids{uuid(1), uuid(3), uuid(99)};

    // Values out of range are held to the nearest limit instead of refused: speed to 0.25 ... 4,
    // volume to at least 0, denoise to at most 1 and zoom to at least 1.
    EXPECT_EQ(project.setSpeed(ids, 10).clips[0].speed, 4);
    EXPECT_EQ(project.setSpeed(ids, 10).audio[0].speed, 4);
    EXPECT_EQ(project.setSpeed(ids, 10).clips[1].speed, 1);
    EXPECT_EQ(project.setSpeed(ids, 0.1).clips[0].speed, 0.25);
    EXPECT_EQ(project.setVolume(ids, -1).audio[0].volume, 0);
    EXPECT_EQ(project.setDenoise(ids, 3).clips[0].denoise, 1);
    EXPECT_EQ(project.setFit(EditFit::fit, ids).clips[0].fit, EditFit::fit);
    EXPECT_EQ(project.setZoom(ids, 0.5).clips[0].zoom, 1);

    auto keyed = project;
    keyed.clips.mutate()[0].zoom = 1.5;
    keyed.clips.mutate()[0].keyframes = EditKeyframes{EditKeyframe(0, 0.5, 0.5, 1.5, 1, EditEase::smooth),
                                                      EditKeyframe(1, 0.5, 0.5, 3.5, 1, EditEase::smooth)};
    // The first keyframe takes the zoom asked for and the later one moves with it, but no scale
    // goes above 4: asking for 3 doubles the first from 1.5, while the second goes from 3.5 only
    // to 4.
    const auto two = keyed.setZoom(ids, 2).clips[0];
    EXPECT_EQ(two.keyframes[0].scale, 2);
    EXPECT_EQ(two.keyframes[1].scale, 4);
    EXPECT_EQ(two.zoom, 2);
    const auto three = keyed.setZoom(ids, 3).clips[0];
    EXPECT_EQ(three.keyframes[0].scale, 3);
    EXPECT_EQ(three.keyframes[1].scale, 4);
    EXPECT_EQ(three.zoom, 3);
}

TEST(ClipEdits, LeadsAndTailsAreHeldToTheRoom)
{
    // The second clip's source starts 0.4 s before it; the source runs 0.3 s past it.
    const auto project = withClips({editedClip(1, 0.4, 2, 1, 901), editedClip(2, 0.4, 2, 1, 902)});
    const QHash<QUuid, double> durations{{uuid(902), 2.3}};
    // The 1 s asked for is cut to the footage there is: 0.4 s before the in point, and 2.3 - 2 =
    // 0.3 s after the out point for the tail below. The different sources keep the clips from
    // limiting each other.
    const auto leads = project.setAudioLead({uuid(2)}, durations, 1);
    EXPECT_NEAR(leads.clips[1].audioLead, 0.4, 1e-12);
    EXPECT_EQ(leads.clips[0].audioLead, 0);
    EXPECT_NEAR(project.setAudioTail({uuid(2)}, durations, 1).clips[1].audioTail, 0.3, 1e-12);
    EXPECT_EQ(project.setAudioTail({uuid(2)}, durations, -1).clips[1].audioTail, 0);
}

TEST(ClipEdits, ExtractAudioMovesTheShownSoundToAnAudioItem)
{
    auto first = editedClip(1, 2, 4);
    first.audioLead = 0.5;
    first.volume = 0.8;
    auto project = withClips({first, editedClip(2, 0, 1)});
    const auto extracted = project.extractAudio(uuid(1), uuid(5), VideoEditorFeatures::all);
    ASSERT_EQ(extracted.audio.size(), 1u);
    // The item starts at timeline 0 and source 2, without the 0.5 s lead: the first clip has
    // nothing before it for a lead to play under. It takes over the clip's volume of 0.8.
    EXPECT_EQ(extracted.audio[0], EditAudioItem(uuid(5), uuid(900), 0, 2, 4, 1, 0.8));
    // The clip is muted so that its sound isn't heard twice, but its lead stays stored.
    EXPECT_EQ(extracted.clips[0].volume, 0);
    EXPECT_EQ(extracted.clips[0].audioLead, 0.5);

    project.clips.mutate()[0].inPoint = 0.2;
    EXPECT_EQ(project.extractAudio(uuid(1), uuid(5), VideoEditorFeatures::all).audio[0].inPoint, 0.2);

    // The second clip's sound, J cut and all, when J and L cuts are shown.
    auto cut = withClips({editedClip(1, 0, 2), editedClip(2, 5, 7)});
    cut.clips.mutate()[1].audioLead = 0.5;
    cut.clips.mutate()[1].audioTail = 0.3;
    const auto item = cut.extractAudio(uuid(2), uuid(5), VideoEditorFeatures::all).audio[0];
    // The clip starts at timeline 2, so its lead of 0.5 puts the item at 1.5 and its in point at 5
    // - 0.5 = 4.5; the tail moves the out point to 7 + 0.3 = 7.3.
    EXPECT_EQ(item.start, 1.5);
    EXPECT_EQ(item.inPoint, 4.5);
    EXPECT_EQ(item.outPoint, 7.3);
    // A lead longer than the footage before the clip starts the item at the source's start.
    cut.clips.mutate()[1].inPoint = 0.2;
    const auto early = cut.extractAudio(uuid(2), uuid(5), VideoEditorFeatures::all).audio[0];
    EXPECT_EQ(early.start, 1.5);
    EXPECT_EQ(early.inPoint, 0);

    // The project may hold 50 audio items, so the extracted one would be one too many.
    std::vector<EditAudioItem> fifty(50, EditAudioItem(uuid(6), uuid(901), 0, 0, 1, 1, 1));
    auto full = project;
    full.audio = fifty;
    expectEditError([&] { full.extractAudio(uuid(1), uuid(5), VideoEditorFeatures::all); },
                EditError::limitReached(EditItemKind::audioItem));
    expectEditError([&] { project.extractAudio(uuid(9), uuid(5), VideoEditorFeatures::all); },
                EditError::unknownItem(uuid(9)));
}

TEST(ClipEdits, InsertingSources)
{
    auto three = withClips({editedClip(1, 0, 1), editedClip(2, 0, 1), editedClip(3, 0, 1)});
    for (auto& c : three.clips.mutate()) {
        c.audioLead = 0.1;
        c.audioTail = 0.1;
    }
    // Source 951 already has words in the project, and the source inserted below brings different
    // ones.
    three.transcripts = Transcripts{{uuid(951), TranscriptWords{EditWord(QStringLiteral("kept"), 0, 1)}}};
    int next = 100;
    auto makeID = [&next] { return uuid(next++); };
    const std::vector<EditorSource> sources{
        EditorSource(uuid(950), QStringLiteral("a"), 3, {EditWord(QStringLiteral("new"), 0, 1)}),
        EditorSource(uuid(951), QStringLiteral("b"), 2, {EditWord(QStringLiteral("other"), 0, 1)})};

    const auto inside = three.insertClips(sources, 1, makeID);
    ASSERT_EQ(inside.clips.size(), 5u);
    // A new clip shows its whole source, 0 to its duration, and ids are drawn from makeID in the
    // order of the sources.
    EXPECT_EQ(inside.clips[1], (EditClip{.id = uuid(100), .source = uuid(950), .inPoint = 0, .outPoint = 3}));
    EXPECT_EQ(inside.clips[2].id, uuid(101));
    // The new clips separate clips 1 and 2, so the tail and the lead that met at that joint are
    // cleared. Their outer ones stay.
    EXPECT_EQ(inside.clips[0].audioTail, 0);
    EXPECT_EQ(inside.clips[0].audioLead, 0.1);
    EXPECT_EQ(inside.clips[3].audioLead, 0);
    EXPECT_EQ(inside.transcripts.value(uuid(950))[0].text, QStringLiteral("new"));
    // Words already in the project win over those that come with the source, so inserting a source
    // again doesn't replace its transcript.
    EXPECT_EQ(inside.transcripts.value(uuid(951))[0].text, QStringLiteral("kept"));

    // Indices out of range are held to the front or the back. There no joint between two clips is
    // broken, so every lead and tail of the earlier clips stays.
    for (const int index : {-3, 0, 3, 50}) {
        const auto edge = three.insertClips(sources, index, makeID);
        for (const auto& c : edge.clips) {
            // Picks out the clips that were there before; the inserted ones have sources 950 and
            // 951.
            if (c.source == uuid(900)) {
                EXPECT_EQ(c.audioLead, 0.1);
                EXPECT_EQ(c.audioTail, 0.1);
            }
        }
    }
    EXPECT_EQ(three.appendClips(sources, makeID).clips[3].source, uuid(950));

    // A source without words gets no transcript.
    EXPECT_FALSE(three.insertClips({EditorSource(uuid(953), QStringLiteral("d"), 1, {})}, 0, makeID)
                     .transcripts.contains(uuid(953)));

    const EditorSource tiny(uuid(952), QStringLiteral("c"), 0.04, {});
    // One source shorter than 0.05 s refuses the whole insert, even though the first is long
    // enough, and the error names the short one.
    expectEditError([&] { three.insertClips({sources[0], tiny}, 1, makeID); }, EditError::sourceHasNoDuration(uuid(952)));
}

TEST(ClipEdits, ProjectWideSettings)
{
    auto project = twoEditedClips();
    // Each setter returns a changed project and leaves this one alone, which is why the J and L
    // cuts turned off below are still shown when the project itself is asked.
    EXPECT_EQ(project.settingAspect(EditAspect::ratio1x1).aspect, EditAspect::ratio1x1);
    EXPECT_EQ(project.settingAudioCleanup(AudioCleanup(true, false, LevelTarget::social)).audioCleanup.lowCut, true);
    EXPECT_FALSE(project.settingJLCuts(false).jlCuts);
    EXPECT_FALSE(project.hidesJLCuts(VideoEditorFeatures::all));
    // The cuts are hidden when either the feature is missing or the project's own setting is off;
    // showing them needs both.
    EXPECT_TRUE(project.hidesJLCuts(VideoEditorFeatures::all - VideoEditorFeatures::jlCuts));
    EXPECT_TRUE(project.settingJLCuts(false).hidesJLCuts(VideoEditorFeatures::all));
}

} // namespace
} // namespace YDVideoEditModel::test
