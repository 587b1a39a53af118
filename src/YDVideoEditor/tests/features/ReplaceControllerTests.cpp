/*
 * Runs the clip replacement controller against an edit store, a recording delegate and a fake host
 * and timeline. A replacement first makes a dry run against the host's rules; if that passes,
 * playback stops and the delegate is asked on a later event turn, and the pick then goes into the
 * store as one undo step. Tests set the host's refusals beforehand and afterwards read its calls,
 * the toast and the haptics. They drain events before checking the delegate's answer, because it
 * comes back through the event loop. Pending captions are tested separately, both as a yes-or-no
 * answer and as updates sent to the timeline.
 */
#include "YDVideoEditor/features/ReplaceController.h"
#include "YDVideoEditor/tests/ToolsFixture.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using F = VideoEditorFeatures;

struct FakeReplaceHost : ReplaceHost {
    std::optional<VideoLayerRefusal> refusal;
    QSet<QUuid> busyClips;
    // Only stopPlayback writes here, so an empty list means that playback was left alone.
    QStringList calls;

    // Gives whatever the test set and looks at neither edit, so a refusal holds for any proposal.
    std::optional<VideoLayerRefusal> videoLayerRefusal(const EditProject&, const EditProject&) const override
    {
        return refusal;
    }
    void checkLockedClips(const EditProject& current, const EditProject& proposed) const override
    {
        // As the screen does: a busy clip must come through unchanged.
        for (const QUuid& id : busyClips) {
            // Gives none for a clip that is not in the edit. Removing a busy clip therefore counts
            // as a change, while an id missing from both edits passes.
            auto find = [&](const EditProject& p) -> std::optional<EditClip> {
                for (const EditClip& clip : p.clips)
                    if (clip.id == id)
                        return clip;
                return std::nullopt;
            };
            if (find(current) != find(proposed))
                throw ClipLockedError();
        }
    }
    std::optional<QString> editRefusalMessage(const std::exception_ptr& error) const override
    {
        // An exception_ptr can only be examined by rethrowing it. Errors other than the two named
        // give no message, which leaves the wording to the caller.
        try {
            std::rethrow_exception(error);
        } catch (const VideoLayerRefusalError&) {
            return QStringLiteral("Up to 3 videos can play at once");
        } catch (const ClipLockedError&) {
            return QStringLiteral("Wait until the background is removed");
        } catch (...) {
            return std::nullopt;
        }
    }
    QSet<QUuid> clipsInBackgroundRemoval() const override { return busyClips; }
    void stopPlayback() override { calls << QStringLiteral("stopPlayback"); }
    // As the screen does: through the store, a refusal recorded.
    std::shared_ptr<EditorStore> store;
    QStringList refusals;
    bool applyChange(const EditorStore::Step& step, bool toStored) override
    {
        // The slot is shared because the step is captured by value and may be copied by the store;
        // each copy then writes to the same place that is read below.
        auto error = std::make_shared<std::exception_ptr>();
        auto guarded = [step, error](const EditProject& p) {
            try {
                // Validation is part of the step, so an edit that breaks the rules throws before
                // it is returned to the store. The error is noted and thrown on, so the store sees
                // the failure as well.
                EditProject proposed = step(p);
                proposed.validate();
                return proposed;
            } catch (...) {
                *error = std::current_exception();
                throw;
            }
        };
        const bool changed = toStored ? store->applyToStored(guarded) : store->apply(guarded);
        // Set only when the step itself threw. A step that ran but changed nothing can return
        // false without adding a refusal.
        if (*error) {
            try {
                std::rethrow_exception(*error);
            } catch (const std::exception& e) {
                refusals << QString::fromUtf8(e.what());
            }
        }
        return changed;
    }
};

struct FakeTimeline : PendingCaptionsTimeline {
    QSet<QUuid> sources;
    int shows = 0;
    QSet<QUuid> pendingCaptionSources() const override { return sources; }
    void showPendingCaptionSources(const QSet<QUuid>& next) override
    {
        // The set is kept so that pendingCaptionSources() gives back what was last shown, and a
        // caller can compare before showing again.
        sources = next;
        ++shows;
    }
};

struct ReplaceFixture {
    std::shared_ptr<RecordingHaptics> haptics = std::make_shared<RecordingHaptics>();
    std::shared_ptr<testing::RecordingVideoEditorDelegate> delegate =
        std::make_shared<testing::RecordingVideoEditorDelegate>();
    std::unique_ptr<VideoEditorViewController> screen;
    std::shared_ptr<EditorStore> store;
    std::unique_ptr<EditorToastView> toast;
    std::shared_ptr<FakeReplaceHost> host = std::make_shared<FakeReplaceHost>();
    std::shared_ptr<FakeTimeline> timeline = std::make_shared<FakeTimeline>();
    // Declared last and so destroyed first, while the screen and toast that its context points to
    // still exist.
    std::shared_ptr<ReplaceController> replace;

    // `features` and `hidden` decide what the configuration offers, `shape` goes to the edit
    // builder, and `change` can alter the edit before anything is built from it.
    explicit ReplaceFixture(F hidden = {}, const EditShape& shape = {}, F features = F::all,
                            std::function<void(EditProject&)> change = {})
    {
        EditProject project = toolsEdit(shape);
        // Has to come before the configuration and the store are made, so that both start from the
        // changed edit.
        if (change)
            change(project);
        const VideoEditorConfiguration configuration = toolsConfiguration(project, features, hidden);
        screen = std::make_unique<VideoEditorViewController>(configuration);
        screen->delegate = delegate;
        EditorTheme theme = plainTheme();
        theme.haptics = haptics;
        // The store is given all features whatever the test hides, so turning a feature off
        // reaches the controller through the configuration alone.
        store = std::make_shared<EditorStore>(project, toolSources(), F::all);
        toast = std::make_unique<EditorToastView>(theme);
        toast->setUp();
        EditorHostAsks asks{screen.get(), store};
        EditorContext context{configuration, theme, store, nullptr, nullptr, {}, {}, toast.get(), asks, {}, {}};
        host->store = store;
        replace = std::make_shared<ReplaceController>(context, host, timeline);
    }

    // Lets queued work finish while the members are still alive, since a member's destruction
    // comes after this body.
    ~ReplaceFixture() { runtime::test::drainEvents(); }
};

TEST(ReplaceControllerTest, APassingDryRunStopsPlaybackThenAsksTheHostWithTheClipsWords)
{
    struct Case {
        QUuid clip;
        QString words;
    };
    // Clip A has words to pass on and clip C has none, so the second round expects an empty text
    // and not a skipped ask.
    for (const Case& c : {Case{clipA, QStringLiteral("Hello there")}, Case{clipC, QString()}}) {
        ReplaceFixture fixture;
        const EditProject before = fixture.store->project();
        fixture.replace->replaceClip(c.clip);
        // Playback stops at once; the host is asked on a later turn.
        EXPECT_EQ(fixture.host->calls, QStringList{QStringLiteral("stopPlayback")});
        EXPECT_TRUE(fixture.delegate->calls().empty());
        runtime::test::drainEvents();
        ASSERT_EQ(fixture.delegate->names(), QStringList{QStringLiteral("videoEditorReplace")});
        EXPECT_EQ(fixture.delegate->calls().front().replacement, (ClipReplacement{c.clip, 2.0, c.words}));
        // The stand-in take of the dry run never reached the store.
        EXPECT_EQ(fixture.store->project(), before);
        EXPECT_TRUE(fixture.haptics->feels.empty());
    }
}

TEST(ReplaceControllerTest, AFailingDryRunReportsOnceAndLeavesPlaybackAndHostAlone)
{
    struct Case {
        const char* what;
        QUuid clip;
        std::optional<VideoLayerRefusal> refusal;
        QSet<QUuid> busy;
        QString toast;
    };
    // The unknown clip meets no refusal set on the fake host, and its toast is neither of the
    // host's two messages, so that text comes from the controller. The other two rows show the
    // host's own wording.
    const Case cases[] = {
        {"unknown clip", uuid(99), std::nullopt, {}, QStringLiteral("Couldn't replace that clip")},
        {"video-layer refusal", clipA, VideoLayerRefusal::videosAtOnce, {}, QStringLiteral("Up to 3 videos can play at once")},
        {"clip in background removal", clipB, std::nullopt, {clipB}, QStringLiteral("Wait until the background is removed")},
    };
    for (const Case& c : cases) {
        ReplaceFixture fixture;
        fixture.host->refusal = c.refusal;
        fixture.host->busyClips = c.busy;
        fixture.replace->replaceClip(c.clip);
        runtime::test::drainEvents();
        EXPECT_TRUE(fixture.host->calls.isEmpty()) << c.what;
        EXPECT_TRUE(fixture.delegate->calls().empty()) << c.what;
        // Comparing the whole list also catches a second report of the same failure.
        EXPECT_EQ(fixture.haptics->feels, std::vector<VideoFeel>{VideoFeel::failure}) << c.what;
        EXPECT_EQ(fixture.toast->label()->text(), c.toast) << c.what;
    }
}

TEST(ReplaceControllerTest, DoesNothingWhileTheFeatureIsHiddenOrTheScreenIsGone)
{
    ReplaceFixture hidden(F::replaceClip);
    hidden.replace->replaceClip(clipA);
    ReplaceFixture gone;
    // Dropping the fixture's pointer stands for a closed screen. It works only while the
    // controller does not own the host itself.
    gone.host.reset();
    gone.replace->replaceClip(clipA);
    runtime::test::drainEvents();
    for (ReplaceFixture* fixture : {&hidden, &gone}) {
        EXPECT_TRUE(fixture->delegate->calls().empty());
        EXPECT_TRUE(fixture->haptics->feels.empty());
        EXPECT_TRUE(fixture->toast->label()->text().isEmpty());
    }
    // Checked for the hidden fixture only, as the other one no longer has a host to read.
    EXPECT_TRUE(hidden.host->calls.isEmpty());
}

TEST(ReplaceControllerTest, CaptionsStillComeWhileAShownSourceWaitsForWords)
{
    struct Case {
        const char* what;
        bool captionsOn;
        QSet<QUuid> pending;
        bool expected;
        F features = F::all;
    };
    // Each row changes what decides the answer. Source C is pending and used by a clip, so the
    // answer is yes; uuid(77) is pending but used nowhere, so it is no. Captions must be both
    // switched on in the edit and offered by the configuration: the last row has them on and
    // source A pending, yet expects no.
    const Case cases[] = {
        {"captions off", false, {sourceA, sourceB, sourceC}, false},
        {"nothing pending", true, {}, false},
        {"a clip's source", true, {sourceC}, true},
        {"an audio item's source only", true, {sourceD}, true},
        {"a source no item uses", true, {uuid(77)}, false},
        {"captions not offered", true, {sourceA}, false, F::all - F::captions},
    };
    for (const Case& c : cases) {
        ReplaceFixture fixture({}, {.captionsOn = c.captionsOn}, c.features);
        fixture.replace->pendingWordSources = c.pending;
        EXPECT_EQ(fixture.replace->captionsStillComing(), c.expected) << c.what;
    }

    // Only the video layer uses the pending source once the clips of A are gone.
    ReplaceFixture layerOnly({}, {.captionsOn = true}, F::all, [](EditProject& project) {
        // The first clip and all audio go, so a check that looked only at clips and audio would
        // miss source A and answer no.
        project.clips = {project.clips[1], project.clips[2]};
        project.audio = {};
    });
    layerOnly.replace->pendingWordSources = {sourceA};
    EXPECT_TRUE(layerOnly.replace->captionsStillComing());
}

TEST(ReplaceControllerTest, APickReplacesTheClipInOneStepOrIsTurnedDown)
{
    const QUuid take = uuid(60);
    struct Case {
        const char* what;
        std::optional<double> takeLength; // none: the host gives nothing
        bool trimWhileAsking;
        bool replaced;
        QString toast;
    };
    // A 5-second take fits and is used, while a 1-second one is turned down by the edit. The third
    // row offers the same 5-second take but alters the clip during the ask, and the last leaves
    // the host without a pick.
    const Case cases[] = {
        {"a long enough take", 5, false, true, QStringLiteral("Clip replaced")},
        {"a take shorter than the clip", 1, false, false, QString()},
        {"the clip trimmed meanwhile", 5, true, false, QStringLiteral("Couldn't replace that clip")},
        {"cancelled", std::nullopt, false, false, QString()},
    };
    for (const Case& c : cases) {
        ReplaceFixture fixture;
        if (c.takeLength)
            fixture.delegate->replacementPick =
                ClipReplacementPick{YDVideoEditModel::EditorSource(take, QStringLiteral("Take 2"), *c.takeLength, {}), 0};
        // The undo depth is read before the ask, so the later check can tell one step from
        // several.
        const int steps = int(fixture.store->history().undoStack.size());
        fixture.replace->replaceClip(clipB);
        // replaceClip has returned but the answer has not been handled yet, so this edit lands
        // between the ask and the pick. The controller then meets a clip that differs from the one
        // it asked about.
        if (c.trimWhileAsking)
            fixture.store->apply([](const EditProject& p) {
                EditProject trimmed = p;
                auto clips = std::vector<EditClip>(p.clips.begin(), p.clips.end());
                clips[1].outPoint = 2.5;
                trimmed.clips = clips;
                return trimmed;
            });
        runtime::test::drainEvents();
        const EditProject& after = fixture.store->project();
        EXPECT_EQ(after.clips[1].source == take, c.replaced) << c.what;
        EXPECT_EQ(fixture.toast->label()->text(), c.toast) << c.what;
        // A pick that came back registers its source, even when the edit refuses it.
        EXPECT_EQ(fixture.store->sources().contains(take), c.takeLength && !c.trimWhileAsking) << c.what;
        if (c.replaced) {
            // Registering the source and swapping the clip must together cost a single undo step,
            // so one undo takes the replacement back.
            EXPECT_EQ(int(fixture.store->history().undoStack.size()), steps + 1) << c.what;
            EXPECT_EQ(fixture.store->selection(), EditorSelection::clip(after.clips[1].id)) << c.what;
            EXPECT_EQ(fixture.haptics->feels.back(), VideoFeel::done) << c.what;
        }
        // The short take gets as far as applyChange, which records one refusal. Its toast is empty
        // because the fake host notes the refusal without showing it. An empty optional does not
        // equal 1, so the cancelled row skips this.
        if (c.takeLength == 1)
            EXPECT_EQ(fixture.host->refusals.size(), 1) << c.what;
    }
}

TEST(ReplaceControllerTest, PendingCaptionsReachTheTimelineOncePerChange)
{
    ReplaceFixture fixture;
    fixture.replace->pendingWordSources = {sourceB};
    fixture.replace->showPendingCaptions();
    fixture.replace->showPendingCaptions();
    // The second call has the same set as the one showing, so it must not reach the timeline: the
    // count stays at 1.
    EXPECT_EQ(fixture.timeline->shows, 1);
    EXPECT_EQ(fixture.timeline->sources, QSet<QUuid>{sourceB});

    // Going back to nothing pending is a change too. The empty set has to be sent, or the timeline
    // would go on showing source B as waiting.
    fixture.replace->pendingWordSources.clear();
    fixture.replace->showPendingCaptions();
    EXPECT_EQ(fixture.timeline->shows, 2);
    EXPECT_TRUE(fixture.timeline->sources.isEmpty());
}

} // namespace
} // namespace YDVideoEditor::test
