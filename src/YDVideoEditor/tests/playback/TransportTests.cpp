/*
 * Drives Transport with a fake set of parts, a real store, and a real label and button, without
 * any media. A test sets the player's state in the fake's fields, calls one transport method, then
 * reads the playhead, pill, log or widgets to see what the transport did. Player time and playhead
 * are separate fields, so a test can tell which of them a method read or wrote. Tables that change
 * the playhead or the work build a new fixture for each case, so nothing carries over.
 */
#include "YDVideoEditor/playback/Transport.h"
#include "YDVideoEditor/tests/store/SavingFixture.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

// Getters return whatever the test put in the fields, while setters write back to them. Calls with
// no result worth checking do nothing.
struct FakeTransportParts : TransportParts {
    bool item = true;
    double time = 0;
    double playRate = 0;
    double playhead = 0;
    bool interacting = false;
    std::optional<QString> pill;
    QString previewValue;
    std::map<QUuid, TransportWork> work;
    // Holds the calls whose occurrence or order matters, oldest first. Moving the playhead isn't
    // logged, so an empty log means that playback wasn't stopped, not that nothing happened.
    QStringList log;

    bool hasItem() const override { return item; }
    double position() const override { return time; }
    double rate() const override { return playRate; }
    void tickPlayback() override {}
    void stopPlayback() override { log << "stop"; }
    // Logs the request without changing time, so the fake player stays where the test put it.
    void seekExact(double seconds) override { log << QStringLiteral("seek %1").arg(seconds); }
    double playheadTime() const override { return playhead; }
    void setPlayheadTime(double seconds) override { playhead = seconds; }
    bool isInteracting() const override { return interacting; }
    void followPlayhead() override {}
    void fadePlayBadge(bool) override {}
    void setPreviewAccessibilityValue(const QString& value) override { previewValue = value; }
    void setPill(const std::optional<QString>& text) override { pill = text; }
    void followPlayheadInPreview(double) override {}
    void refreshSelectionBar() override {}
    void refreshCaptionHint(double) override {}
    void followPlayheadInScript(double) override {}
    void stopAlonePlayer() override { log << "stopAlonePlayer"; }
    void finishInlineCaptionEdit() override { log << "finishInlineCaptionEdit"; }
    bool hasCutoutNeeds() const override { return !work.empty(); }
    std::optional<TransportWork> cutoutWork(const QUuid& id) const override
    {
        const auto found = work.find(id);
        // An id without an entry gives nullopt, which is different from an entry of kind other:
        // the first has no work at all, the second has work that shows no note.
        return found == work.end() ? std::nullopt : std::optional(found->second);
    }
};

// Clip A is 0.12 s long, clip B 4 s from 0.12 s.
EditProject shortAndLong()
{
    EditProject project = smallEdit();
    // Clip A takes 1.12 - 1 = 0.12 s and clip B 5 - 1 = 4 s, so B covers 0.12 ... 4.12 s of the
    // edit. A is short enough that a fixed offset into it would overshoot its middle.
    project.clips = {EditClip{.id = clipA, .source = sourceA, .inPoint = 1, .outPoint = 1.12},
                     EditClip{.id = clipB, .source = sourceB, .inPoint = 1, .outPoint = 5}};
    return project;
}

// The transport gets the label and button as raw pointers. It is declared after them and so
// released first; keep that order when adding members.
struct TransportFixture {
    std::shared_ptr<EditorStore> store;
    std::unique_ptr<ui::Label> label = std::make_unique<ui::Label>();
    std::unique_ptr<EditorButton> button = std::make_unique<EditorButton>();
    std::shared_ptr<FakeTransportParts> parts = std::make_shared<FakeTransportParts>();
    std::shared_ptr<Transport> transport;

    explicit TransportFixture(EditProject project = shortAndLong(),
                              YDPlatformInterface::DeviceWords words = YDPlatformInterface::DeviceWords::iPhone)
    {
        VideoEditorConfiguration configuration = testConfiguration(project, std::nullopt, nullptr);
        // Has to be set before the context is built from this configuration, since the wording of
        // the paused note depends on it.
        configuration.deviceWords = words;
        store = std::make_shared<EditorStore>(project, smallSources(), VideoEditorFeatures::all);
        EditorContext context{configuration, plainTheme(), store, nullptr, nullptr, {}, {}, {}, {}, {}, {}};
        transport = std::make_shared<Transport>(context, label.get(), button.get(), parts);
    }
};

TEST(Transport, TheTimeLabelShowsTimeOrPickedClips)
{
    EditProject five = smallEdit();
    five.clips = {five.clips[0], five.clips[1], five.clips[2],
                  EditClip{.id = uuid(4), .source = sourceA, .inPoint = 4, .outPoint = 5},
                  EditClip{.id = uuid(5), .source = sourceA, .inPoint = 6, .outPoint = 7}};
    struct Case {
        const char* what;
        EditorSelection selection;
        double time;
        Transport::LabelText expected;
    };
    // The label cuts 7.45 down to 7.4 while the spoken text rounds it to 7.5. A time past the end
    // is held at the 8.0 s total, and NaN reads as 0. One selected clip still shows the time; a
    // clips selection shows the count, even when it is empty.
    const std::vector<Case> cases = {
        {"nothing picked", EditorSelection::clips({}), 0, {"Tap clips to select", "Tap clips to select", true}},
        {"two picked", EditorSelection::clips({clipA, clipB}), 0, {"2 of 5 selected", "2 of 5 selected", true}},
        {"playing", EditorSelection::none(), 7.45, {"0:07.4 / 0:08.0", "7.5 seconds of 8.0 seconds", false}},
        {"past the end", EditorSelection::clip(clipA), 9, {"0:08.0 / 0:08.0", "8.0 seconds of 8.0 seconds", false}},
        {"not a number", EditorSelection::none(), std::nan(""), {"0:00.0 / 0:08.0", "0.0 seconds of 8.0 seconds", false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Transport::labelText(five, c.selection, c.time), c.expected) << c.what;

    TransportFixture f;
    // An empty clips selection isn't the same as none(): picking is on with nothing picked yet, so
    // the hint shows in the accent colour.
    f.store->select(EditorSelection::clips({}));
    f.transport->refresh();
    EXPECT_EQ(f.label->text(), QStringLiteral("Tap clips to select"));
    EXPECT_EQ(f.label->textColor(), plainTheme().colors().accent);
}

TEST(Transport, PlayingStopsTheAlonePlayerAndTyping)
{
    TransportFixture f;
    f.transport->setShowsPlaying(true);
    EXPECT_EQ(f.parts->log, (QStringList{"stopAlonePlayer", "finishInlineCaptionEdit"}));
    EXPECT_EQ(f.parts->previewValue, QStringLiteral("Playing"));
    EXPECT_EQ(f.button->accessibilityLabel(), QStringLiteral("Pause"));
    // Cleared so that the check below covers the pause alone: pausing must not stop the alone
    // player or end typing a second time.
    f.parts->log.clear();
    f.parts->time = 2.5;
    f.transport->setShowsPlaying(false);
    EXPECT_TRUE(f.parts->log.isEmpty());
    // Pausing brings the playhead to the player's position, 2.5 s.
    EXPECT_EQ(f.parts->playhead, 2.5);
    EXPECT_EQ(f.button->accessibilityLabel(), QStringLiteral("Play"));
}

TEST(Transport, TheTickFollowsThePlayerUnlessTheTimelineIsHandled)
{
    TransportFixture f;
    f.parts->playRate = 1;
    f.parts->time = 1.5;
    f.transport->tick(); // the missed play report is made up for
    EXPECT_TRUE(f.transport->showsPlaying());
    EXPECT_EQ(f.parts->playhead, 1.5);
    // While the user handles the timeline, the player's 2 s must not pull the playhead away from
    // 1.5 s.
    f.parts->interacting = true;
    f.parts->time = 2;
    f.transport->tick();
    EXPECT_EQ(f.parts->playhead, 1.5);
}

TEST(Transport, TheDisplayLinkRunsOnlyWhilePlaying)
{
    TransportFixture f;
    f.label->show();
    f.transport->startDisplayLink();
    ui::DisplayLink* link = f.transport->displayLink();
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->isStarted());
    f.transport->startDisplayLink(); // made once
    EXPECT_EQ(f.transport->displayLink(), link);
    f.transport->setShowsPlaying(true);
    EXPECT_TRUE(link->isStarted());
    f.parts->playRate = 1;
    f.parts->time = 0.75;
    // Fires one frame by hand, so the link's tick runs without waiting for a real screen refresh.
    ui::FrameClock::shared().fireFrame();
    EXPECT_EQ(f.parts->playhead, 0.75);
    f.transport->setShowsPlaying(false);
    EXPECT_FALSE(link->isStarted());
    f.transport->invalidateDisplayLink();
    EXPECT_EQ(f.transport->displayLink(), nullptr);
}

// A clip is revealed 0.1 s after its start, or at its middle if that comes sooner: A gives 0.12 /
// 2 = 0.06, B gives 0.12 + 0.1 = 0.22. A range uses 0.05 s and is held at its end: 1 ... 2 gives
// 1.05, and 1 ... 1.02 gives 1.02.
TEST(Transport, RevealsClipsAndRangesALittleAfterTheirStart)
{
    struct Case {
        const char* what;
        std::function<void(Transport&)> reveal;
        double playhead;
        std::optional<double> target;
    };
    const std::vector<Case> cases = {
        {"a 0.12 s clip", [](Transport& t) { t.revealClip(clipA); }, 3, 0.06},
        {"a 4 s clip", [](Transport& t) { t.revealClip(clipB); }, 0, 0.22},
        {"inside the clip already", [](Transport& t) { t.revealClip(clipB); }, 2, std::nullopt},
        {"an unknown clip", [](Transport& t) { t.revealClip(uuid(77)); }, 2, std::nullopt},
        {"a 0.02 s range", [](Transport& t) { t.revealRange(1, 1.02); }, 3, 1.02},
        {"a range", [](Transport& t) { t.revealRange(1, 2); }, 3, 1.05},
        {"inside the range", [](Transport& t) { t.revealRange(1, 2); }, 1.5, std::nullopt},
    };
    for (const Case& c : cases) {
        TransportFixture f;
        f.parts->playhead = c.playhead;
        c.reveal(*f.transport);
        if (c.target) {
            EXPECT_NEAR(f.parts->playhead, *c.target, 1e-9) << c.what;
            // value(0) gives an empty string for an empty log, so a missing stop fails the check
            // instead of reading out of range.
            EXPECT_EQ(f.parts->log.value(0), QStringLiteral("stop")) << c.what;
        } else {
            // A playhead already inside, or an unknown clip, leaves playback running as well as
            // the playhead in place.
            EXPECT_EQ(f.parts->playhead, c.playhead) << c.what;
            EXPECT_TRUE(f.parts->log.isEmpty()) << c.what;
        }
    }
}

TEST(Transport, TheWorkNoteShowsTheFirstItemAtWorkUnderThePlayhead)
{
    const QUuid layer = uuid(31);
    EditProject project = shortAndLong();
    YDVideoEditModel::EditVideoLayer video;
    video.id = layer;
    video.source = sourceC;
    // The layer covers 0.5 ... 2.5 s, so at 1 s both it and clip B are under the player, and clip
    // A, which ends at 0.12 s, is not.
    video.start = 0.5;
    video.inPoint = 0;
    video.outPoint = 2;
    project.videos = {video};
    struct Case {
        const char* what;
        std::map<QUuid, TransportWork> work;
        YDPlatformInterface::DeviceWords words;
        std::optional<QString> pill;
    };
    const TransportWork done{TransportWork::Kind::other, 1};
    const TransportWork working{TransportWork::Kind::working, 0.42};
    const TransportWork paused{TransportWork::Kind::paused, 0.5};
    const auto iPhone = YDPlatformInterface::DeviceWords::iPhone;
    // The layer is asked before the clip, and finished work is passed over: with the layer done,
    // the clip's 0.42 shows as 42%, but a paused layer hides the working clip.
    const std::vector<Case> cases = {
        {"nothing needs a cutout", {}, iPhone, std::nullopt},
        {"the layer done, the clip working", {{layer, done}, {clipB, working}}, iPhone,
         QStringLiteral("Removing background\u2026 42%")},
        {"the layer paused before the clip working", {{layer, paused}, {clipB, working}}, iPhone,
         QStringLiteral("Paused while your iPhone cools down")},
        {"paused on a computer", {{clipB, paused}}, YDPlatformInterface::DeviceWords::mac,
         QStringLiteral("Paused while your Mac cools down")},
        {"work elsewhere only", {{clipA, working}}, iPhone, std::nullopt},
    };
    for (const Case& c : cases) {
        TransportFixture f(project, c.words);
        // Sets the player's time and leaves the fake's playhead at 0, which lies in clip A. The
        // expected notes are those for 1 s.
        f.parts->time = 1;
        f.parts->work = c.work;
        // An old note is put in first, so the nullopt cases prove that the pill is cleared and not
        // just left alone.
        f.parts->pill = QStringLiteral("stale");
        f.transport->refreshWorkStatus();
        EXPECT_EQ(f.parts->pill, c.pill) << c.what;
    }
}

} // namespace
} // namespace YDVideoEditor::test
