#include "YDVideoEditor/tests/store/SavingFixture.h"

#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

struct AsksFixture {
    std::shared_ptr<testing::RecordingVideoEditorDelegate> delegate =
        std::make_shared<testing::RecordingVideoEditorDelegate>();
    std::unique_ptr<VideoEditorViewController> screen =
        std::make_unique<VideoEditorViewController>(testConfiguration(smallEdit(), std::nullopt, nullptr));
    std::shared_ptr<EditorStore> store =
        std::make_shared<EditorStore>(smallEdit(), smallSources(), VideoEditorFeatures::all);
    EditorHostAsks asks{screen.get(), store};

    AsksFixture() { screen->delegate = delegate; }
};

TEST(EditorHostAsks, AskOnlyAnOpenEditorWithAHost)
{
    const QUuid overlay = uuid(41);
    const std::vector<YDVideoEditModel::EditorSource> fallback{{uuid(42), QStringLiteral("F"), 1, {}}};
    struct Case {
        const char* what;
        std::function<void(AsksFixture&)> setup;
        bool asked;
    };
    const std::vector<Case> cases = {
        {"open", [](AsksFixture&) {}, true},
        {"no delegate", [](AsksFixture& f) { f.screen->delegate.reset(); }, false},
        {"closed", [](AsksFixture& f) { f.store->close(); }, false},
        {"the screen gone", [](AsksFixture& f) { f.store->editorIsGone = [] { return true; }; }, false},
    };
    for (const Case& c : cases) {
        AsksFixture f;
        f.delegate->overlay = overlay;
        f.delegate->sources = {{uuid(43), QStringLiteral("G"), 2, {}}};
        c.setup(f);
        const auto picked = runtime::test::runTask([&] { return f.asks.pickImage(QStringLiteral("a dog")); });
        const auto added = runtime::test::runTask([&] { return f.asks.addClips(fallback); });
        EXPECT_EQ(picked, c.asked ? std::optional(overlay) : std::nullopt) << c.what;
        EXPECT_EQ(added, c.asked ? f.delegate->sources : fallback) << c.what;
        const QStringList asked{"videoEditorWantsOverlay", "videoEditorWantsSources"};
        EXPECT_EQ(f.delegate->names(), c.asked ? asked : QStringList()) << c.what;
    }
}

TEST(EditorHostAsks, AnAnswerAfterTheEditorClosedIsDropped)
{
    for (bool closes : {false, true}) {
        AsksFixture f;
        auto clock = std::make_shared<runtime::ManualClock>();
        int bodies = 0;
        auto answer = runtime::spawnOnMain([&] {
            return f.asks.ask<std::optional<int>>(std::nullopt, [&](VideoEditorDelegate&, VideoEditorViewController&)
                                                                    -> runtime::Task<std::optional<int>> {
                ++bodies;
                co_await runtime::sleepFor(1s, clock);
                co_return 5;
            });
        });
        runtime::test::drainEvents();
        if (closes)
            f.store->close();
        clock->advance(1s);
        EXPECT_EQ(runtime::test::runUntilDone(answer), closes ? std::nullopt : std::optional(5));
        EXPECT_EQ(bodies, 1);
    }
}

struct FakeDurations : EditorLoadedDurations {
    std::map<QUuid, double> loaded;
    std::optional<double> loadedDuration(const QUuid& source) const override
    {
        const auto found = loaded.find(source);
        return found == loaded.end() ? std::nullopt : std::optional(found->second);
    }
};

struct FakeReadout : EditorValueReadout {
    QStringList shown;
    int hides = 0;
    void showValue(const QString& text) override { shown << text; }
    void scheduleHide() override { ++hides; }
};

struct ContextFixture {
    std::shared_ptr<EditorStore> store =
        std::make_shared<EditorStore>(smallEdit(), smallSources(), VideoEditorFeatures::all);
    std::shared_ptr<FakeDurations> durations = std::make_shared<FakeDurations>();
    std::shared_ptr<FakeReadout> readout = std::make_shared<FakeReadout>();
    EditorContext context{testConfiguration(smallEdit(), std::nullopt, nullptr),
                          plainTheme(), store, nullptr, nullptr, {}, {}, {}, {}, durations, readout};
    std::vector<bool> completions;
    EditorContext::SliderBinding slider = context.bindSlider(
        [](const EditProject& project, double value) { return project.setVolume({clipA}, value); },
        [](double value) { return QStringLiteral("%1%").arg(qRound(value * 100)); },
        [this](bool changed) { completions.push_back(changed); });
};

TEST(EditorContext, LearnsLoadedPositiveDurations)
{
    ContextFixture f;
    f.durations->loaded = {{sourceA, 12.5}, {sourceB, 0}};
    f.context.learnDurations({sourceA, sourceB, sourceC});
    EXPECT_EQ(f.store->sourceDurations().value(sourceA), 12.5); // replaces the host's 10
    EXPECT_EQ(f.store->sourceDurations().value(sourceB), 10);
    EXPECT_EQ(f.store->sourceDurations().value(sourceC), 10);
    f.durations->loaded = {{sourceC, 3}};
    f.store->close();
    f.context.learnDurations({sourceC});
    EXPECT_EQ(f.store->sourceDurations().value(sourceC), 10);
}

TEST(EditorContext, ASliderDragIsOneUndoStep)
{
    ContextFixture f;
    f.slider.onBegin();
    for (double value : {0.9, 0.7, 0.5, 0.3})
        f.slider.onChange(value);
    EXPECT_EQ(volume(f.store->stored(), clipA), 0.3);
    f.slider.onEnd();
    EXPECT_EQ(f.completions, std::vector<bool>{true});
    EXPECT_EQ(f.store->history().undoStack.size(), 1u);
    EXPECT_EQ(f.readout->shown, (QStringList{"90%", "70%", "50%", "30%"}));
    EXPECT_EQ(f.readout->hides, 1);

    // Released where it started: nothing to undo.
    f.slider.onBegin();
    f.slider.onChange(0.5);
    f.slider.onChange(0.3);
    f.slider.onEnd();
    EXPECT_EQ(f.completions, (std::vector<bool>{true, false}));
    EXPECT_EQ(f.store->history().undoStack.size(), 1u);
}

TEST(EditorContext, ASliderWhoseChangeWasCommittedElsewhereChangesNothing)
{
    ContextFixture f;
    f.slider.onBegin();
    f.slider.onChange(0.8);
    f.store->select(EditorSelection::clip(clipB)); // a tap elsewhere commits
    f.slider.onChange(0.2);
    f.slider.onEnd();
    EXPECT_EQ(volume(f.store->stored(), clipA), 0.8);
    EXPECT_EQ(f.readout->shown, QStringList{"80%"});
    EXPECT_EQ(f.completions, std::vector<bool>{false});
}

} // namespace
} // namespace YDVideoEditor::test
