/*
 * Checks which feedback events the haptics layer sends to its engine, and that foreground
 * background-work runs are independent of each other. The haptics tests play or prepare feels
 * against a recording engine, then compare its log, in which making a generator, preparing it and
 * firing it are separate entries. This makes generator reuse visible: a second feel of the same
 * kind must add no new "make" entry. The last two tests use the default haptics object and the
 * foreground work object without a recorder.
 */
#include "YDVideoEditorCore/cutout/EditorBackgroundWork.h"
#include "YDVideoEditorCore/host/VideoHaptics.h"
#include "platform/haptics/testing/RecordingFeedbackEngine.h"

#include <gtest/gtest.h>

using namespace YDVideoEditorCore;
using haptics::FeedbackEvent;
using haptics::ImpactStyle;
using haptics::NotificationType;
using Kind = FeedbackEvent::Kind;
using Generator = FeedbackEvent::Generator;

namespace {

// GoogleTest builds a new fixture for each test, so every log starts empty. The engine must stay
// declared before the haptics object, because members are initialised in that order and the second
// is built from the first.
struct HapticsFixture : ::testing::Test {
    std::shared_ptr<haptics::RecordingFeedbackEngine> engine = std::make_shared<haptics::RecordingFeedbackEngine>();
    SystemVideoHaptics haptics{engine};
};

} // namespace

// Vector equality also compares order, so adding, removing or moving a feel means updating this
// list.
TEST(VideoFeelTest, AllCasesInDeclaredOrder) {
    EXPECT_EQ(allVideoFeels(),
              (std::vector<VideoFeel>{VideoFeel::tap, VideoFeel::step, VideoFeel::snap, VideoFeel::detent,
                                      VideoFeel::cut, VideoFeel::limit, VideoFeel::recordStart,
                                      VideoFeel::recordStop, VideoFeel::countdownTick, VideoFeel::done,
                                      VideoFeel::warning, VideoFeel::failure}));
}

TEST_F(HapticsFixture, TapThenSnapShareOneLightGeneratorAtTheirIntensities) {
    haptics.play(VideoFeel::tap);
    haptics.play(VideoFeel::snap);
    // The whole log is compared: one make entry on first use, then two impacts. Playing without
    // prepare() makes the generator on demand and logs no prepare entry.
    EXPECT_EQ(engine->events(),
              (std::vector<FeedbackEvent>{
                  {.kind = Kind::makeImpact, .generator = Generator::impact, .style = ImpactStyle::light},
                  {.kind = Kind::impact, .generator = Generator::impact, .style = ImpactStyle::light, .intensity = 0.75},
                  {.kind = Kind::impact, .generator = Generator::impact, .style = ImpactStyle::light, .intensity = 1.0},
              }));
}

TEST_F(HapticsFixture, PreparingTheNotificationsMakesOneGeneratorAndPreparesItThreeTimes) {
    haptics.prepare({VideoFeel::done, VideoFeel::warning, VideoFeel::failure});
    const FeedbackEvent prepare{.kind = Kind::prepare, .generator = Generator::notification};
    // One make entry and three prepares give four events; the later play adds only its own, hence
    // five.
    EXPECT_EQ(engine->events(),
              (std::vector<FeedbackEvent>{{.kind = Kind::makeNotification, .generator = Generator::notification},
                                          prepare, prepare, prepare}));
    // Playing afterwards reuses it, with the feel's type and no further prepare.
    haptics.play(VideoFeel::failure);
    EXPECT_EQ(engine->events().back(), (FeedbackEvent{.kind = Kind::notification,
                                                      .generator = Generator::notification,
                                                      .notification = NotificationType::error}));
    EXPECT_EQ(engine->events().size(), 5u);
}

TEST_F(HapticsFixture, StepOnlyEverUsesTheSelectionGenerator) {
    haptics.prepare({VideoFeel::step});
    haptics.play(VideoFeel::step);
    haptics.play(VideoFeel::step);
    for (const auto& event : engine->events())
        EXPECT_EQ(event.generator, Generator::selection);
    EXPECT_EQ(engine->events().size(), 4u); // made once, prepared, changed twice
}

TEST_F(HapticsFixture, EachImpactFeelPlaysItsStyleAndIntensityOnOneGeneratorPerStyle) {
    struct Case {
        VideoFeel feel;
        ImpactStyle style;
        double intensity;
    };
    // Six feels over three styles: medium three times, rigid twice, soft once. No light feel is
    // played, so exactly three generators are made.
    const Case cases[] = {
        {VideoFeel::detent, ImpactStyle::medium, 1.0}, {VideoFeel::cut, ImpactStyle::medium, 1.0},
        {VideoFeel::limit, ImpactStyle::rigid, 0.8},   {VideoFeel::recordStart, ImpactStyle::rigid, 1.0},
        {VideoFeel::recordStop, ImpactStyle::medium, 0.85}, {VideoFeel::countdownTick, ImpactStyle::soft, 0.8},
    };
    for (const auto& c : cases) {
        haptics.play(c.feel);
        // When a style is new, its make entry is logged before the impact, so the last event is
        // the impact in either case.
        const auto& last = engine->events().back();
        EXPECT_EQ(last.kind, Kind::impact);
        EXPECT_EQ(last.style, c.style);
        EXPECT_EQ(last.intensity, c.intensity);
    }
    int made = 0;
    for (const auto& event : engine->events())
        made += event.kind == Kind::makeImpact;
    EXPECT_EQ(made, 3); // medium, rigid, soft
}

// Nothing is asserted; the test passes if preparing and playing every feel returns without a crash
// or an exception.
TEST(SystemVideoHapticsTest, TheDesktopEnginePlaysEveryFeelSilently) {
    SystemVideoHaptics haptics;
    haptics.prepare(allVideoFeels());
    for (VideoFeel feel : allVideoFeels())
        haptics.play(feel);
}

TEST(ForegroundEditorWorkTest, RunsAreDistinctAndNeverCallTheirExpiryAction) {
    ForegroundEditorWork work;
    // Same title, different detail: each begin() must hand out its own run.
    auto first = work.begin("Removing background", "");
    auto second = work.begin("Removing background", "2 clips");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    int expired = 0;
    first->setExpiryHandler([&] { ++expired; });
    second->setExpiryHandler([&] { ++expired; });
    first->report("1 of 2", 0.5);
    first->finish(true);
    second->report("2 of 2", 1.0);
    second->finish(false);
    // Checked after one run finished with true and the other with false, so neither outcome may
    // set off the expiry handler.
    EXPECT_EQ(expired, 0);
}
