// The editor adapters: which features every editor gets, what the access value hides,
// how editor feels map to the kit's haptics, and that fonts are never imported.
#include "Pellora/editing/EditorAdapters.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <bit>

using namespace Pellora;
using PelloraUI::PelloraHaptic;
using PelloraUI::PelloraHaptics;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditorCore::VideoFeel;

// Checks the small pieces that fit the video editor to this application: the feature set, the
// features hidden by access, the haptics and the font source. The feature checks are plain calls
// on values. The haptics test goes through a player shared by the whole process, so it installs
// its own and replaces it at the end. The font test has to turn the event loop before its result
// is ready.
TEST(EditorAdapters, AllFeaturesLeaveOutFontsLookSavingAndBackgroundRemoval)
{
    const VideoEditorFeatures features = PelloraEditor::allFeatures();
    // Together with the next check this pins the whole set: 37 bits on and none from bit 40
    // upwards, so three of the lower 40 are off. Adding a feature means changing these numbers.
    EXPECT_EQ(std::popcount(features.rawValue()), 37);
    EXPECT_EQ(features.rawValue() >> 40, 0u);
    for (const VideoEditorFeatures& left : {VideoEditorFeatures::customCaptionFonts, VideoEditorFeatures(256),
                                            VideoEditorFeatures::removeBackground})
        EXPECT_FALSE(features.contains(left));
    EXPECT_TRUE(features.contains(VideoEditorFeatures::replaceClip | VideoEditorFeatures::recut));
}

TEST(EditorAdapters, AccessHidesReplacingClipsUnlessTheTakesSourceFilmsAndTheSettingIsOn)
{
    struct Case {
        bool setting;
        bool films;
        bool hidden;
    };
    // All four combinations are listed. Replacing clips stays visible only when both are true, and
    // otherwise it is the one feature hidden.
    for (const Case& c : {Case{true, true, false}, Case{false, true, true}, Case{true, false, true},
                          Case{false, false, true}}) {
        const VideoEditorFeatures expected = c.hidden ? VideoEditorFeatures::replaceClip : VideoEditorFeatures();
        EXPECT_EQ(PelloraEditor::access(c.setting, c.films).hidden, expected) << c.setting << c.films;
    }
}

namespace {

// Says yes to each start and play, so the hardware never gives the player a reason to drop a
// haptic.
struct AnyHardware : PelloraUI::HapticHardware {
    struct Engine : PelloraUI::HapticEngine {
        bool start() override { return true; }
        void stopPlaying() override {}
        bool play(const std::vector<PelloraUI::PelloraHapticBeat>&) override { return true; }
    };
    bool supportsHaptics() const override { return true; }
    std::unique_ptr<PelloraUI::HapticEngine> makeEngine() override { return std::make_unique<Engine>(); }
};

} // namespace

TEST(EditorAdapters, FeelsPlayTheirKitHaptics)
{
    const std::vector<std::pair<VideoFeel, PelloraHaptic>> table{
        {VideoFeel::tap, PelloraHaptic::tick},         {VideoFeel::step, PelloraHaptic::tick},
        {VideoFeel::snap, PelloraHaptic::snap},        {VideoFeel::done, PelloraHaptic::success},
        {VideoFeel::failure, PelloraHaptic::error},    {VideoFeel::warning, PelloraHaptic::warning},
        {VideoFeel::countdownTick, PelloraHaptic::countdownTick},
    };
    PelloraVideoHaptics haptics;
    for (const auto& [feel, expected] : table) {
        // A fresh player each time, so no pattern still running swallows a tick.
        PelloraHaptics::installShared(std::make_shared<AnyHardware>(), std::make_shared<runtime::ManualClock>());
        haptics.play(feel);
        ASSERT_TRUE(PelloraHaptics::shared().last().has_value());
        EXPECT_EQ(PelloraHaptics::shared().last()->haptic, expected) << static_cast<int>(feel);
    }
    // Leaves a player without haptics behind, so later tests in this process do not play into this
    // test's hardware.
    PelloraHaptics::installShared(std::make_shared<PelloraUI::UnsupportedHapticHardware>(),
                                  std::make_shared<runtime::ManualClock>());
}

TEST(EditorAdapters, NoFontIsEverImported)
{
    NoImportedFonts fonts;
    auto handle = runtime::spawnOnMain([&] { return fonts.fontFile(QUuid::createUuid()); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return handle.isFinished(); }));
    // get() rethrows what the task threw, so the FAIL line is reached only if a font was returned.
    try {
        handle.get();
        FAIL() << "a font came back";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code, FileError::Code::fileNoSuchFile);
    }
}
