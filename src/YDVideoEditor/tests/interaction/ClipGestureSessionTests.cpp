/*
 * Drives clip trims, clip moves and item drags through a gesture session on a real store, and
 * checks the project, the undo history and the haptics. A gesture runs from began through changed
 * to ended, and its deltas count from where it began, not from the step before. Trims and drags
 * change the project while the finger moves and close as one undo step, whereas a clip move waits
 * for the end. Reaching a limit plays one haptic, and another only after the gesture has been free
 * of the limit again.
 */
#include "YDVideoEditor/tests/ToolsFixture.h"
#include "YDVideoEditor/timeline-gestures/ClipGestureSession.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"

namespace YDVideoEditor::test {
namespace {

using Phase = TimelineGesturePhase;
using Edge = TrimHandleView::Edge;

// Refuses more than three videos at once, as the editor screen does; records refusals.
struct RecordingGestureHost : ClipGestureHost {
    int shownRefusals = 0;
    std::optional<VideoLayerRefusal> videoLayerRefusal(const EditProject& proposed, const EditProject&) const override
    {
        return proposed.exceedsVideosAtOnce() ? std::optional(VideoLayerRefusal::videosAtOnce) : std::nullopt;
    }
    // Does nothing, so no gesture here is turned down for a locked clip.
    void checkLockedClips(const EditProject&, const EditProject&) const override {}
    void showRefusal(const std::exception_ptr&) override { ++shownRefusals; }
};

struct SessionFixture {
    std::shared_ptr<RecordingHaptics> haptics = std::make_shared<RecordingHaptics>();
    std::shared_ptr<EditorStore> store;
    std::unique_ptr<EditorToastView> toast;
    std::unique_ptr<EditorPreviewView> preview;
    std::shared_ptr<RecordingGestureHost> host = std::make_shared<RecordingGestureHost>();
    // Declared last and so destroyed first, because its context was given plain pointers to the
    // preview and the toast.
    std::unique_ptr<ClipGestureSession> session;

    explicit SessionFixture(const std::function<void(EditProject&)>& change = {})
    {
        EditProject project = toolsEdit();
        // The change is made before the store exists, so it adds nothing to the undo history that
        // the tests count.
        if (change)
            change(project);
        const VideoEditorConfiguration configuration = toolsConfiguration(project, VideoEditorFeatures::all, {});
        EditorTheme theme = plainTheme();
        theme.haptics = haptics;
        store = std::make_shared<EditorStore>(project, toolSources(), VideoEditorFeatures::all);
        toast = std::make_unique<EditorToastView>(theme);
        toast->setUp();
        preview = std::make_unique<EditorPreviewView>(theme);
        EditorContext context{configuration, theme, store, nullptr, nullptr, {}, preview.get(), toast.get(), {}, {}, {}};
        session = std::make_unique<ClipGestureSession>(context);
        session->host = host;
    }

    // Counts from the fixture's creation and is never reset, so the values expected over several
    // steps are running totals.
    int limits() const { return int(std::count(haptics->feels.begin(), haptics->feels.end(), VideoFeel::limit)); }
    const EditClip& clipNamed(const QUuid& id) const
    {
        for (const auto& clip : store->project().clips)
            if (clip.id == id)
                return clip;
        throw std::runtime_error("no clip");
    }
};

TEST(ClipGestureSessionTest, ATrimPastTheTakesEndPlaysOneLimitPerStopAndIsOneUndoStep)
{
    SessionFixture f; // clip A plays 1–3 s of a 10 s take
    f.session->trim(clipA, Edge::trailing, Phase::began, 0);
    // Each pair is a delta from the gesture's start and the limit haptics so far. The out point
    // starts at 3, so a delta of 9 asks for 12 and is held at 10.
    const std::pair<double, int> steps[] = {
        {5, 0},  // out point 8: follows
        {9, 1},  // out point 12 is past the take: stops at 10
        {9.5, 1}, // still stopped: no second haptic
        {2, 1},  // follows again
        {8, 2},  // stops again
    };
    for (const auto& [delta, limits] : steps) {
        f.session->trim(clipA, Edge::trailing, Phase::changed, delta);
        EXPECT_EQ(f.limits(), limits) << delta;
    }
    EXPECT_EQ(f.clipNamed(clipA).outPoint, 10);
    f.session->trim(clipA, Edge::trailing, Phase::ended, 8);
    EXPECT_FALSE(f.store->hasInteractiveEdits());
    EXPECT_EQ(f.store->history().undoStack.size(), 1u);
    // One undo has to go straight back to 3, past the places the edge held on the way.
    f.store->undo();
    EXPECT_EQ(f.clipNamed(clipA).outPoint, 3);
}

TEST(ClipGestureSessionTest, EveryStepStartsFromTheGesturesStartAndALeadingTrimKeepsTheLeastLength)
{
    SessionFixture f;
    f.session->trim(clipA, Edge::leading, Phase::began, 0);
    f.session->trim(clipA, Edge::leading, Phase::changed, 0.5);
    f.session->trim(clipA, Edge::leading, Phase::changed, 0.5);
    EXPECT_DOUBLE_EQ(f.clipNamed(clipA).inPoint, 1.5); // not 2: each step starts from the origin
    // The in point would become 1 + 5 = 6, past the out point at 3, so it is held where 0.05 s of
    // the clip remain.
    f.session->trim(clipA, Edge::leading, Phase::changed, 5);
    EXPECT_NEAR(f.clipNamed(clipA).outPoint - f.clipNamed(clipA).inPoint, 0.05, 1e-9);
    EXPECT_EQ(f.limits(), 1);
    f.session->trim(clipA, Edge::leading, Phase::ended, 5);
    EXPECT_EQ(f.store->history().undoStack.size(), 1u);
}

TEST(ClipGestureSessionTest, AGestureWhoseChangeAnotherEditCommittedLeavesTheDocumentAlone)
{
    SessionFixture f;
    f.session->trim(clipA, Edge::trailing, Phase::began, 0);
    f.session->trim(clipA, Edge::trailing, Phase::changed, 1);
    // An undo mid-drag commits the open change first (one step), then undoes it.
    f.store->undo();
    EXPECT_EQ(f.clipNamed(clipA).outPoint, 3);
    // The undo closed the change this gesture had open, so its later phases have nothing left to
    // edit. Had the gesture carried on, the out point would now be 3 + 2 = 5.
    f.session->trim(clipA, Edge::trailing, Phase::changed, 2);
    f.session->trim(clipA, Edge::trailing, Phase::ended, 2);
    EXPECT_EQ(f.clipNamed(clipA).outPoint, 3);
    EXPECT_FALSE(f.session->openTrim());

    // A trim that begins on a clip the edit lacks leaves no open change behind.
    SessionFixture missing;
    missing.session->trim(uuid(99), Edge::trailing, Phase::began, 0);
    EXPECT_FALSE(missing.store->hasInteractiveEdits());
    const EditProject before = missing.store->project();
    missing.session->trim(uuid(99), Edge::trailing, Phase::changed, 1);
    missing.session->trim(uuid(99), Edge::trailing, Phase::ended, 1);
    EXPECT_EQ(missing.store->project(), before);
    EXPECT_TRUE(missing.store->history().undoStack.empty());
}

TEST(ClipGestureSessionTest, AMoveIsAppliedOnceAtTheEndAndACancelOrTheSamePlaceIsSilent)
{
    struct Case {
        const char* name;
        // The position the clip takes in the finished order: 0 is the front and 2 the end of the
        // three clips.
        int target;
        bool cancelled;
        QStringList order;
        // Also the number of undo steps expected, since a move that changes the order gives one of
        // each and a silent one gives neither.
        int snaps;
    };
    const Case cases[] = {
        {"to the end", 2, false, {"01", "03", "02"}, 1},
        {"to the front", 0, false, {"02", "01", "03"}, 1},
        {"cancelled", 2, true, {"01", "02", "03"}, 0},
        {"its own place", 1, false, {"01", "02", "03"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f;
        const auto order = [&] {
            QStringList names;
            for (const auto& clip : f.store->project().clips)
                names << clip.id.toString(QUuid::WithoutBraces).right(2);
            return names;
        };
        f.session->move(clipB, Phase::began, 1, false);
        f.session->move(clipB, Phase::changed, c.target, c.cancelled);
        // The order does not change while the finger moves.
        EXPECT_EQ(order(), (QStringList{"01", "02", "03"}));
        f.session->move(clipB, Phase::ended, c.target, c.cancelled);
        EXPECT_EQ(order(), c.order);
        EXPECT_EQ(int(std::count(f.haptics->feels.begin(), f.haptics->feels.end(), VideoFeel::snap)), c.snaps);
        EXPECT_EQ(f.store->history().undoStack.size(), std::size_t(c.snaps));
        EXPECT_EQ(f.host->shownRefusals, 0);
    }
}

TEST(ClipGestureSessionTest, TextsKeepTheirLengthAtTheStartAndALeadingEdgeKeepsATenth)
{
    struct Case {
        TimelineHandle handle;
        double delta;
        double start, end;
        int limits;
    };
    // The text spans 0–1 s.
    for (const Case& c : {Case{TimelineHandle::body, -2, 0, 1, 1}, Case{TimelineHandle::body, 2, 2, 3, 0},
                          Case{TimelineHandle::leading, 3, 0.9, 1, 1}, Case{TimelineHandle::trailing, 1.5, 0, 2.5, 0}}) {
        // The first case asks for a start of -2 and is held at 0 with its length kept. The third
        // asks the leading edge to go to 3 and is held at 0.9, a tenth before the end. The other
        // two meet no limit.
        SessionFixture f;
        f.session->drag(textT, c.handle, Phase::began, std::nullopt, 0);
        f.session->drag(textT, c.handle, Phase::changed, std::nullopt, c.delta);
        // Read before ended, as a drag shows in the project while it is still open.
        const auto span = ClipGestureSession::itemSpan(textT, f.store->project());
        ASSERT_TRUE(span);
        EXPECT_NEAR(span->first, c.start, 1e-9) << c.delta;
        EXPECT_NEAR(span->second, c.end, 1e-9) << c.delta;
        EXPECT_EQ(f.limits(), c.limits) << c.delta;
        f.session->drag(textT, c.handle, Phase::ended, std::nullopt, c.delta);
        // This includes the body drag held at 0, which leaves the text where it was and still
        // counts as one undo step.
        EXPECT_EQ(f.store->history().undoStack.size(), 1u);
    }
}

TEST(ClipGestureSessionTest, AVideoLayerDroppedWhereTooManyPlayGoesBackWithOneToastAndNoUndoStep)
{
    // Three layers already play together 0–1 s; the fourth waits at 3–4 s.
    SessionFixture f([](EditProject& project) {
        std::vector<EditVideoLayer> layers;
        for (int n = 0; n < 3; ++n)
            layers.emplace_back(uuid(80 + n), sourceA, 0, 0, 1, 1, 1, 1, 0.5, 0.5, 1);
        layers.emplace_back(layerV, sourceA, 3, 0, 1, 1, 1, 1, 0.5, 0.5, 1);
        project.videos = layers;
    });
    const EditProject before = f.store->project();
    f.session->drag(layerV, TimelineHandle::body, Phase::began, std::nullopt, 0);
    f.session->drag(layerV, TimelineHandle::body, Phase::changed, std::nullopt, -1);
    // At -1 the layer plays from 2 to 3 s, clear of the others. At -2.5 it plays from 0.5 to 1.5 s
    // and is a fourth video until 1 s, which the host refuses. At -3 it is still refused and adds
    // no second haptic.
    f.session->drag(layerV, TimelineHandle::body, Phase::changed, std::nullopt, -2.5);
    f.session->drag(layerV, TimelineHandle::body, Phase::changed, std::nullopt, -3);
    EXPECT_EQ(f.toast->label()->text(), QStringLiteral("Up to 3 videos can show at once."));
    EXPECT_EQ(f.limits(), 1);
    EXPECT_TRUE(f.session->refused);
    // The finger lifts while the place is refused, so the drop is not carried out and the layer
    // returns to 3 s.
    f.session->drag(layerV, TimelineHandle::body, Phase::ended, TimelineLayerDrop::onto(1), -3);
    EXPECT_EQ(f.store->project(), before);
    EXPECT_TRUE(f.store->history().undoStack.empty());
    EXPECT_FALSE(f.session->refused);
    EXPECT_EQ(f.limits(), 1);
}

TEST(ClipGestureSessionTest, AnAudioEdgeStoppedByAnotherUseOfItsTakeShowsTheHudOnce)
{
    // Two audio items of source D: 0–1 s of the take at 0 s, and 2–3 s of it at 5 s.
    SessionFixture f([](EditProject& project) {
        project.audio = {EditAudioItem(audioX, sourceD, 0, 0, 1, 1, 1), EditAudioItem(uuid(52), sourceD, 5, 2, 3, 1, 1)};
    });
    f.session->drag(audioX, TimelineHandle::trailing, Phase::began, std::nullopt, 0);
    f.session->drag(audioX, TimelineHandle::trailing, Phase::changed, std::nullopt, 0.5);
    EXPECT_TRUE(f.preview->hudText().isEmpty());
    // The edge now asks for 2.5 s of the take, inside the 2–3 s the other item uses. On the
    // timeline it would end at 2.5 s, well before that item at 5 s, so the stop comes from the
    // shared take and not from an overlap.
    f.session->drag(audioX, TimelineHandle::trailing, Phase::changed, std::nullopt, 1.5);
    EXPECT_EQ(f.preview->hudText(), QStringLiteral("Already used in another clip"));
    EXPECT_TRUE(f.session->openDrag()->atUsed);
    f.session->drag(audioX, TimelineHandle::trailing, Phase::changed, std::nullopt, 1.8);
    EXPECT_EQ(f.limits(), 1);
    // Back at 1.5 s of the take the edge is clear of the other use, and the flag drops while the
    // drag is still open.
    f.session->drag(audioX, TimelineHandle::trailing, Phase::changed, std::nullopt, 0.5);
    EXPECT_FALSE(f.session->openDrag()->atUsed);
    f.session->drag(audioX, TimelineHandle::trailing, Phase::ended, std::nullopt, 0.5);
    EXPECT_EQ(f.store->history().undoStack.size(), 1u);
}

} // namespace
} // namespace YDVideoEditor::test
