// Edits of text and image overlays: sanitizing, limits, keyframes that follow moves and
// retimes, splits and the free place for a new overlay.

#include <optional>

#include "edit-model/YDVideoEditModel/OverlayEdits.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

namespace YDVideoEditModel::test {
namespace {

// Exercises the overlay edits as plain functions: an edit takes a project value and returns a
// changed one, so the tests chain results by assigning them back and read the outcome from the
// returned texts or images by index. The builders fix what a case does not care about and leave
// id, span and place open. Refusals are thrown as errors and compared with the expected one.
// Overlay spans are timeline seconds, while keyframe times count from the start of their overlay,
// which is what the retime and split tests depend on.
EditText overlayText(int id, double start, double end, double x = 0.5, double y = 0.5)
{
    return EditText(uuid(id), QStringLiteral("Hello"), start, end, x, y, 1, EditTextFont::system,
                    EditTextStyle::plain, QStringLiteral("#FFFFFF"));
}

// The second id is the same for all images built here, so tests tell them apart by the first one
// alone.
EditImage overlayImage(int id, double start, double end, double x = 0.5, double y = 0.5)
{
    return EditImage(uuid(id), uuid(800), start, end, x, y, 0.4);
}

// The time is relative to the overlay: a key at 3 on an overlay spanning 2 ... 6 sits at 5 s on
// the timeline. Just x varies, so x alone shows which pose a test reads.
EditKeyframe overlayKey(double time, double x, EditEase ease = EditEase::linear)
{
    return EditKeyframe(time, x, 0.5, 1, 1, ease);
}

std::vector<double> keyTimes(const EditKeyframes& keyframes)
{
    std::vector<double> result;
    for (const auto& keyframe : keyframes)
        result.push_back(keyframe.time);
    return result;
}

std::vector<double> xs(const EditKeyframes& keyframes)
{
    std::vector<double> result;
    for (const auto& keyframe : keyframes)
        result.push_back(keyframe.x);
    return result;
}


// A split on the stored timeline.
EditProject split(const EditProject& project, const QUuid& id, const QUuid& newID, double time)
{
    // The check throws for an unknown id, a bad time or a full project, and the cut is made only
    // when it passes. The refusal tests below rely on this order.
    checkOverlaySplit(project, id, time);
    return splittingOverlay(project, id, newID, time);
}

EditProject withOverlayClips(std::initializer_list<EditClip> clips)
{
    EditProject project;
    project.clips = SharedList<EditClip>(std::vector<EditClip>(clips));
    return project;
}

TEST(OverlayAdding, HoldsTheCountLimits)
{
    EditProject project;
    // Ids 0 ... 99 fill the text limit exactly, so the next text is the first one refused.
    for (int i = 0; i < 100; ++i)
        project = addingText(project, overlayText(i, 0, 1));
    EXPECT_EQ(project.texts.size(), 100u);
    expectEditError([&] { addingText(project, overlayText(100, 0, 1)); }, EditError::limitReached(EditItemKind::text));

    // The project already holds 100 texts here, and 50 images still fit: the two kinds are counted
    // separately. Ids from 200 keep clear of the texts' ids.
    for (int i = 0; i < 50; ++i)
        project = addingImage(project, overlayImage(200 + i, 0, 1));
    expectEditError([&] { addingImage(project, overlayImage(300, 0, 1)); }, EditError::limitReached(EditItemKind::image));
}

TEST(OverlayAdding, SanitizesTheOverlay)
{
    // The start of -2 rises to 0, which leaves the end of -1.95 before it; the end then becomes
    // start plus the shortest length, 0 + 0.1. The other values go to their nearest limit, but a
    // colour that cannot be read becomes white.
    EditText odd = overlayText(1, -2, -1.95, 1.4);
    odd.size = 9;
    odd.color = QStringLiteral("red");
    odd.text.clear(); // adding does not refuse an empty text
    const EditText stored = addingText({}, odd).texts[0];
    EXPECT_EQ(stored.start, 0);
    EXPECT_EQ(stored.end, 0.1);
    EXPECT_EQ(stored.x, 1);
    EXPECT_EQ(stored.size, 4);
    EXPECT_EQ(stored.color, QStringLiteral("#FFFFFF"));

    EditText lower = overlayText(2, 1, 3);
    lower.color = QStringLiteral("#1a2B3c");
    EXPECT_EQ(addingText({}, lower).texts[0].color, QStringLiteral("#1A2B3C"));

    // 600 characters of two code units each keep their first 500 whole characters.
    EditText longText = overlayText(3, 0, 1);
    // An e with a combining accent is one character made of two code units. Counting code units
    // would keep just 250 of them, so the limit has to count whole characters.
    longText.text = QStringLiteral("e\u0301").repeated(600);
    EXPECT_EQ(addingText({}, longText).texts[0].text, QStringLiteral("e\u0301").repeated(500));

    // The end lies before the start here, and it is the end that gives way: 5 stays and 4 becomes
    // 5.1.
    EditImage picture = overlayImage(4, 5, 4, -0.5, 2);
    picture.width = 0.01;
    const EditImage storedPicture = addingImage({}, picture).images[0];
    EXPECT_EQ(storedPicture.start, 5);
    EXPECT_EQ(storedPicture.end, 5.1);
    EXPECT_EQ(storedPicture.x, 0);
    EXPECT_EQ(storedPicture.y, 1);
    EXPECT_EQ(storedPicture.width, 0.05);
}

TEST(OverlayUpdates, FailuresLeaveNothingChanged)
{
    const EditProject project = addingText({}, overlayText(1, 0, 2));
    // Emptying a text through an update is refused, although adding an empty one is allowed.
    expectEditError([&] { updateText(project, uuid(1), [](EditText& t) { t.text.clear(); }); }, EditError::emptyText());
    expectEditError([&] { moveText(project, uuid(9), 0, 0); }, EditError::unknownItem(uuid(9)));
    // Dispatch falls through to the images, which do not know the id either.
    expectEditError([&] { moveOverlay(project, uuid(9), 0, 0); }, EditError::unknownItem(uuid(9)));
    // The id exists, but it belongs to a text. The function for images must not find it, unlike
    // moveOverlay, which tries both kinds.
    expectEditError([&] { moveImage(project, uuid(1), 0, 0); }, EditError::unknownItem(uuid(1)));
    EXPECT_EQ(project.texts[0], overlayText(1, 0, 2));
}

TEST(OverlayUpdates, UntouchedKeyframesFollowTheBasePose)
{
    // Both overlays have a base x of 0.4 and keys at 0.4 and 0.6. The text shows how keys follow
    // the base pose; the image fills the frame and shows the exception.
    EditProject project;
    EditText animated = overlayText(1, 0, 4, 0.4);
    animated.keyframes = {overlayKey(0, 0.4), overlayKey(2, 0.6)};
    project.texts = {animated};
    EditImage full = overlayImage(2, 0, 4, 0.4);
    full.fillsFrame = true;
    full.keyframes = {overlayKey(0, 0.4), overlayKey(2, 0.6)};
    project.images = {full};

    struct Case {
        const char* name;
        std::function<EditProject()> edit;
        std::vector<double> textXs;
        double textX;
    };
    // Keys shift by the change of the base x. Moving to 0.5 adds 0.1 and gives 0.5 and 0.7; moving
    // to 0.9 adds 0.5, so the second key would reach 1.1 and is held at 1. In the last case the
    // edit writes its own keys, and adding the 0.1 on top would spoil them.
    const Case cases[] = {
        {"move", [&] { return moveOverlay(project, uuid(1), 0.5, 0.5); }, {0.5, 0.7}, 0.5},
        {"move clamps", [&] { return moveOverlay(project, uuid(1), 0.9, 0.5); }, {0.9, 1}, 0.9},
        {"a change of the keyframes themselves is not shifted",
         [&] {
             return updateText(project, uuid(1), [](EditText& t) {
                 t.x = 0.5;
                 t.keyframes = {overlayKey(0, 0.1), overlayKey(2, 0.2)};
             });
         },
         {0.1, 0.2},
         0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This has to be a copy: the project returned by edit() is gone at the end of the
        // statement, and a reference into it would dangle.
        const EditText moved = c.edit().texts[0];
        const auto movedXs = xs(moved.keyframes);
        ASSERT_EQ(movedXs.size(), c.textXs.size());
        for (std::size_t i = 0; i < movedXs.size(); ++i)
            EXPECT_NEAR(movedXs[i], c.textXs[i], 1e-12);
        EXPECT_NEAR(moved.x, c.textX, 1e-12);
    }

    // Size changes move the keyframes' scales by the same amount.
    const EditText bigger = setTextSize(project, uuid(1), 3).texts[0];
    EXPECT_EQ(bigger.size, 3);
    EXPECT_EQ(bigger.keyframes[1].scale, 3);

    // A picture that fills the frame keeps its keyframes' places.
    const EditImage movedImage = moveOverlay(project, uuid(2), 0.9, 0.9).images[0];
    EXPECT_EQ(xs(movedImage.keyframes), (std::vector<double>{0.4, 0.6}));
    EXPECT_EQ(movedImage.x, 0.9);
    // Changing the width from 0.4 to 0.8 leaves the keys equal in full, so their scales stay as
    // well as their places.
    EXPECT_EQ(setImageWidth(project, uuid(2), 0.8).images[0].keyframes, full.keyframes);
}

TEST(OverlayRetime, ClampsTheSpanFirst)
{
    const EditProject project = addingImage({}, overlayImage(1, 2, 6));
    // The asked span is 0.05 s long and lies before 0. The start is raised to 0 first and the end
    // is then set from it, so the result is 0 ... 0.1.
    const EditImage moved = retimeOverlay(project, uuid(1), -1, -0.95).images[0];
    EXPECT_EQ(moved.start, 0);
    EXPECT_EQ(moved.end, 0.1);
}

// An overlay on 2 ... 6 with keyframes at 0, 1, 1.5 and the last one (3, unless given).
TEST(OverlayRetime, KeyframesKeepTheirTimelinePlaceAndAreCutToTheSpan)
{
    struct Case {
        const char* name;
        double last;
        double start;
        double end;
        std::vector<double> times;
    };
    // When the length changes, key times move by old start minus new start, which keeps them at
    // the same timeline second. Starting at 3 turns 0, 1, 1.5, 3 into -1, 0, 0.5, 2 and the one
    // before 0 goes. Starting at 1 adds 1 to each. With the length unchanged, as in 3 ... 7, the
    // times stay and the motion travels with the overlay.
    const Case cases[] = {
        {"same length moves them along", 3, 3, 7, {0, 1, 1.5, 3}},
        {"shorter end cuts at the end", 3, 2, 4, {0, 1, 1.5, 2}},
        {"a keyframe a hair past the end snaps to it", 2.0000004, 2, 4, {0, 1, 1.5, 2}},
        {"a later start shifts them back and cuts at the start", 3, 3, 6, {0, 0.5, 2}},
        {"an earlier start shifts them on", 3, 1, 6, {1, 2, 2.5, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditText animated = overlayText(1, 2, 6, 0.2);
        animated.keyframes = {overlayKey(0, 0.2), overlayKey(1, 0.4), overlayKey(1.5, 0.6), overlayKey(c.last, 0.8)};
        EditProject project;
        project.texts = {animated};
        const EditText retimed = retimeOverlay(project, uuid(1), c.start, c.end).texts[0];
        EXPECT_EQ(retimed.start, c.start);
        EXPECT_EQ(retimed.end, c.end);
        EXPECT_EQ(keyTimes(retimed.keyframes), c.times);
    }

    // The keyframe added at the cut holds the pose there and eases smoothly.
    EditText animated = overlayText(1, 2, 6, 0.2);
    animated.keyframes = {overlayKey(0, 0.2), overlayKey(1, 0.4), overlayKey(1.5, 0.6), overlayKey(3, 0.8)};
    EditProject project;
    project.texts = {animated};
    const EditText cut = retimeText(project, uuid(1), 2, 4).texts[0];
    // The cut at 2 lies 0.5 s into the 1.5 s between the keys at 1.5 and 3, a third of the way
    // from 0.6 to 0.8.
    EXPECT_NEAR(cut.keyframes[3].x, 0.6 + 0.2 / 3, 1e-12);
    EXPECT_EQ(cut.keyframes[3].ease, EditEase::smooth);
    // Cut at the start, the first keyframe is the one added there, and the text takes
    // its pose.
    const EditText late = retimeText(project, uuid(1), 2.5, 6).texts[0];
    // Starting 0.5 s later turns the times into -0.5, 0.5, 1 and 2.5. The first is replaced by a
    // key at 0, halfway between x 0.2 and 0.4, hence 0.3. The base x has to follow that key, or it
    // would still hold the old 0.2.
    EXPECT_EQ(keyTimes(late.keyframes), (std::vector<double>{0, 0.5, 1, 2.5}));
    EXPECT_NEAR(late.keyframes[0].x, 0.3, 1e-12);
    EXPECT_EQ(late.keyframes[0].ease, EditEase::linear);
    EXPECT_NEAR(late.x, 0.3, 1e-12);
}

TEST(OverlaySplit, CutsInTwoAndKeepsTheMotion)
{
    EditText animated = overlayText(1, 2, 6, 0.2);
    animated.keyframes = {overlayKey(0, 0.2), overlayKey(3, 0.8)};
    animated.track = 3;
    EditProject project;
    project.texts = {animated, overlayText(5, 0, 1)};

    // The cut at 4 s is 2 s into the text. Its x runs from 0.2 to 0.8 in 3 s, so the pose there is
    // 0.2 + 0.6 * 2 / 3 = 0.6. The key at 3 becomes 3 - 2 = 1 in the second piece.
    const EditProject result = split(project, uuid(1), uuid(2), 4);
    ASSERT_EQ(result.texts.size(), 3u);
    const EditText& first = result.texts[0];
    const EditText& second = result.texts[1];
    EXPECT_EQ(first.id, uuid(1));
    EXPECT_EQ(second.id, uuid(2));
    // The new piece goes in right after the first one, not at the end of the list, so the text
    // that followed moves to index 2.
    EXPECT_EQ(result.texts[2].id, uuid(5));
    EXPECT_EQ((std::pair{first.start, first.end}), (std::pair{2.0, 4.0}));
    EXPECT_EQ((std::pair{second.start, second.end}), (std::pair{4.0, 6.0}));
    EXPECT_EQ(second.track, 3);
    // Both pieces hold the pose of the cut (x 0.6 at 4 s) where they meet.
    EXPECT_EQ(keyTimes(first.keyframes), (std::vector<double>{0, 2}));
    EXPECT_EQ(keyTimes(second.keyframes), (std::vector<double>{0, 1}));
    EXPECT_NEAR(first.keyframes[1].x, 0.6, 1e-12);
    EXPECT_NEAR(second.keyframes[0].x, 0.6, 1e-12);
    EXPECT_NEAR(second.x, 0.6, 1e-12);
    EXPECT_EQ(second.keyframes[1].x, 0.8);
}

TEST(OverlaySplit, RefusesSplitsOutsideOrNearTheEdges)
{
    EditProject project;
    project.images = {overlayImage(1, 2, 6)};
    // Exactly 0.1 s from an edge is still allowed. In floating point 6 - 5.9 comes out slightly
    // below 0.1, so the check needs some slack to accept the second of these cuts.
    EXPECT_EQ(split(project, uuid(1), uuid(2), 2.1).images[1].start, 2.1);
    EXPECT_EQ(split(project, uuid(1), uuid(2), 5.9).images[0].end, 5.9);

    struct Case {
        double time;
        EditError error;
    };
    // A time inside the overlay but within 0.1 s of an edge gets a different error from a time
    // outside it. 1.9 counts as outside, however near it is to the start.
    const Case cases[] = {
        {2.05, EditError::overlaySplitTooCloseToEdge()},
        {5.95, EditError::overlaySplitTooCloseToEdge()},
        {7, EditError::noOverlayAtTime()},
        {1.9, EditError::noOverlayAtTime()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        expectEditError([&] { split(project, uuid(1), uuid(2), c.time); }, c.error);
    }
    expectEditError([&] { split(project, uuid(9), uuid(2), 4); }, EditError::unknownItem(uuid(9)));

    // Splitting makes one more overlay of the same kind, so with 100 texts a text can no longer be
    // split. The single image still can, as the last check shows.
    for (int i = 0; i < 100; ++i)
        project.texts.push_back(overlayText(100 + i, 0, 10));
    expectEditError([&] { split(project, uuid(100), uuid(2), 4); },
                EditError::limitReached(EditItemKind::text));
    EXPECT_NO_THROW(checkOverlaySplit(project, uuid(1), 4));
}

// Clips A (source 0 ... 2, a 0.3 s tail) and B (source 1 ... 3, a 0.5 s lead): stored
// 0 ... 2 and 2 ... 4; folded, A shows 0 ... 2.3 and B 2.3 ... 4.8 with its picture from
// 2.8. A text spans the stored 0 ... 4, shown 0 ... 4.8.
EditProject jlEdit(bool jlCuts)
{
    EditClip a = clip(1, 0, 2);
    a.audioTail = 0.3;
    EditClip b = clip(2, 1, 3);
    b.audioLead = 0.5;
    EditProject project = withOverlayClips({a, b});
    // This flag is just half of the condition: lead and tail count as stored only if the edit has
    // them on and the editor offers the feature too.
    project.jlCuts = jlCuts;
    project.texts = {overlayText(5, 0, 4)};
    return project;
}

TEST(OverlaySplit, FoldedTimesMapBackToTheStoredTimeline)
{
    struct Case {
        const char* name;
        bool jlCuts;
        VideoEditorFeatures features;
        double time;
        std::optional<double> storedCut; // none: splitInsideCut
    };
    // Folding inserts A's 0.3 s tail and B's 0.5 s lead, so a shown time in B's picture is 0.8 s
    // later than the stored one: 3.3 maps to 2.5 and 4.6 to 3.8. Shown times 2 ... 2.8 belong to
    // the inserted tail and lead and have no stored counterpart, so 2.1 and 2.5 cannot be cut.
    const Case cases[] = {
        {"shown as stored", true, VideoEditorFeatures::jlCuts, 3.3, 3.3},
        {"folded because the edit has them off", false, VideoEditorFeatures::jlCuts, 3.3, 2.5},
        {"folded because the editor does not offer them", true, VideoEditorFeatures(), 3.3, 2.5},
        {"inside the second clip's folded lead", false, VideoEditorFeatures(), 2.5, std::nullopt},
        {"inside the first clip's folded tail", false, VideoEditorFeatures(), 2.1, std::nullopt},
        {"past the stored end, still on the shown text", false, VideoEditorFeatures(), 4.6, 3.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EditProject project = jlEdit(c.jlCuts);
        if (!c.storedCut) {
            expectEditError([&] { splitOverlay(project, uuid(5), uuid(6), c.time, c.features); },
                        EditError::splitInsideCut());
            continue;
        }
        const EditProject result = splitOverlay(project, uuid(5), uuid(6), c.time, c.features);
        ASSERT_EQ(result.texts.size(), 2u);
        EXPECT_NEAR(result.texts[0].end, *c.storedCut, 1e-12);
        EXPECT_NEAR(result.texts[1].start, *c.storedCut, 1e-12);
        // The second piece ends at the stored 4, not at the shown 4.8, and the clips are
        // unchanged: folding serves to find the cut and must not leak into the saved edit.
        EXPECT_EQ(result.texts[1].end, 4);
        EXPECT_EQ(result.clips, project.clips);
    }

    // The edge checks measure the shown overlay: 4.75 is 0.05 s before its folded end.
    expectEditError([&] { splitOverlay(jlEdit(false), uuid(5), uuid(6), 4.75, {}); },
                EditError::overlaySplitTooCloseToEdge());
}

TEST(OverlaySlot, FindsTheFirstFreeHeight)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> taken; // x, y of overlays over 0 ... 3
        double expected;
    };
    // The search goes down from the wanted height in steps of 0.08. An overlay 0.05 to the side
    // blocks a height, one 0.25 to the side does not. If the heights from 0.3 to 0.86 are all
    // taken, the wanted one is returned and the overlays simply overlap.
    const Case cases[] = {
        {"nothing there", {}, 0.3},
        {"one near", {{0.55, 0.3}}, 0.38},
        {"two stacked", {{0.5, 0.3}, {0.5, 0.38}}, 0.46},
        {"far enough to the side", {{0.75, 0.3}}, 0.3},
        {"every step taken", {{0.5, 0.3}, {0.5, 0.38}, {0.5, 0.46}, {0.5, 0.54}, {0.5, 0.62}, {0.5, 0.7}, {0.5, 0.78}, {0.5, 0.86}}, 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditProject project;
        int id = 1;
        for (const auto& [x, y] : c.taken)
            project.texts.push_back(overlayText(id++, 0, 3, x, y));
        EXPECT_NEAR(overlaySlot(project, 0.5, 0.3, 0, 3), c.expected, 1e-12);
    }

    // Images count too, but only when their span overlaps; touching at an end is not.
    EditProject project;
    // Only the first image shares time with 0 ... 3 and blocks 0.3. The second starts at 3 and the
    // text ends at 0, so 0.38 is free although both sit there.
    project.images = {overlayImage(1, 2, 5, 0.5, 0.3), overlayImage(2, 3, 5, 0.5, 0.38)};
    project.texts = {overlayText(3, -1, 0, 0.5, 0.38)};
    EXPECT_NEAR(overlaySlot(project, 0.5, 0.3, 0, 3), 0.38, 1e-12);
    EXPECT_EQ(overlaySlot(project, 0.5, 0.95, 0, 3), 0.95);
}

TEST(OverlaySlot, NewOverlayStartsNoLaterThanHalfASecondBeforeTheEnd)
{
    const EditProject sixSeconds = withOverlayClips({clip(1, 0, 6)});
    // With 6 s of clips a start at 10 is pulled back to 5.5, and the overlay keeps its 3 s even
    // though it then runs past the clips. In an empty project the same rule would give -0.5, so
    // the start is held at 0.
    EXPECT_EQ(newOverlaySlot(sixSeconds, 10), (OverlaySlot{5.5, 8.5, 0.5, 0.3, 0.4}));
    EXPECT_EQ(newOverlaySlot(sixSeconds, 2), (OverlaySlot{2, 5, 0.5, 0.3, 0.4}));
    EXPECT_EQ(newOverlaySlot(EditProject(), 10), (OverlaySlot{0, 3, 0.5, 0.3, 0.4}));
}

} // namespace
} // namespace YDVideoEditModel::test
