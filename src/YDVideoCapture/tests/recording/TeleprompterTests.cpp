// The teleprompter and the rewatch view alone: the roll's speed and the glide to a
// heard line, what dims as words are heard, marks, the controls' enabled states, and
// the rewatch view's texts and swipe.

#include "YDVideoCapture/screen/TeleprompterControlsView.h"
#include "YDVideoCapture/teleprompter/TeleprompterScroller.h"
#include "YDVideoCapture/teleprompter/TeleprompterView.h"
#include "YDVideoCapture/views/RewatchView.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

using namespace YDVideoCapture;

namespace {

// A scroller on a view that is never shown: frames are handed to it by hand.
struct Scroll {
    // Declared before the scroller, which takes its address, so the host is built first and
    // destroyed last.
    ui::View host;
    TeleprompterScroller scroller{&host};
    std::vector<double> reported;
    Scroll()
    {
        // The callback holds this object's address, so a Scroll has to stay where it was built;
        // the tests make each one in place.
        scroller.onScroll = [this](double offset) { reported.push_back(offset); };
    }
    // `count` frames `step` seconds apart, after the first that only sets the time.
    void frames(int count, double step = 1.0 / 60, double from = 10)
    {
        // Runs count + 1 times because the first frame moves nothing: 60 frames at 1/60 s give 61
        // calls and exactly one second of travel. Each call starts again at `from`, so a second
        // run on the same scroller needs a later start time.
        for (int i = 0; i <= count; ++i)
            scroller.frameArrived(from + i * step);
    }
};

// A script word covering `length` characters from `location`. Its text, weight and line are the
// same for every word, so the tests tell words apart by range alone.
ScriptWords::Word word(int location, int length)
{
    return {.range = {location, length}, .normalized = QStringLiteral("w"), .weight = 1, .line = 0};
}

} // namespace

TEST(TeleprompterScroller, rollsAtTheReadingSpeedOverTheLaidOutHeight)
{
    // 3000 pt of text over 300 words is 10 pt a word, so 25 pt after one second means 2.5 words a
    // second at speed 1, and twice that at speed 2.
    for (const auto& [speed, perSecond] : {std::pair{1.0, 25.0}, std::pair{2.0, 50.0}}) {
        Scroll f;
        f.scroller.setContent(300, 3000, 400);
        f.scroller.speed = speed;
        f.scroller.start();
        f.frames(60);
        EXPECT_NEAR(f.scroller.offset, perSecond, 1e-6) << speed;
    }
    // A long gap between frames is capped, so the text does not leap after a stall: 25 pt a second
    // for 0.1 s is 2.5 pt.
    Scroll stall;
    stall.scroller.setContent(300, 3000, 400);
    stall.scroller.start();
    stall.scroller.frameArrived(1);
    stall.scroller.frameArrived(2);   // a second's pause moves 0.1 s worth
    EXPECT_NEAR(stall.scroller.offset, 2.5, 1e-9);
}

TEST(TeleprompterScroller, stopsExactlyAtTheEndAndRewindsWhenStopped)
{
    Scroll f;
    f.scroller.setContent(10, 500, 400);   // 100 pt to go at 12.5 pt a word a second... 
    f.scroller.start();
    // Thirty seconds of frames, far more than the roll needs, so the offset must be held at 500 -
    // 400 = 100. The link is dropped on arrival, before stop() is called; stop() then rewinds and
    // reports the 0.
    f.frames(60 * 30);
    EXPECT_DOUBLE_EQ(f.scroller.offset, 100);
    EXPECT_FALSE(f.scroller.hasLink());
    f.scroller.stop();
    EXPECT_DOUBLE_EQ(f.scroller.offset, 0);
    EXPECT_EQ(f.reported.back(), 0);
}

TEST(TeleprompterScroller, aGlideOf200PointsSettlesWithoutOvershootInAbout53Frames)
{
    Scroll f;
    f.scroller.setContent(300, 3000, 400);
    f.scroller.start();
    f.scroller.setTarget(200);
    int frames = 0;
    double highest = 0;
    f.scroller.frameArrived(0);
    // The comparison is exact on purpose: the glide has to land on 200 itself, not merely close to
    // it. If it never did, the loop would give up at 200 frames and the count check would fail. 53
    // frames are about 0.9 s.
    while (f.scroller.offset != 200 && frames < 200) {
        ++frames;
        f.scroller.frameArrived(frames / 60.0);
        highest = std::max(highest, f.scroller.offset);
    }
    EXPECT_NEAR(frames, 53, 2);
    EXPECT_LE(highest, 200);
    EXPECT_DOUBLE_EQ(f.scroller.velocity, 0);
    // Targets beyond either end glide to that end; without gliding the next frame jumps.
    f.scroller.setTarget(-50);
    f.scroller.glides = false;
    f.scroller.frameArrived(10);
    f.scroller.frameArrived(10 + 1.0 / 60);
    EXPECT_DOUBLE_EQ(f.scroller.offset, 0);
    // The furthest offset is the content height less the visible height: 3000 - 400 = 2600.
    f.scroller.setTarget(99999);
    f.scroller.frameArrived(11);
    f.scroller.frameArrived(11 + 1.0 / 60);
    EXPECT_DOUBLE_EQ(f.scroller.offset, 2600);
}

TEST(TeleprompterScroller, keepsItsPlaceInTheTextWhenTheContentHeightChanges)
{
    Scroll f;
    f.scroller.setContent(300, 3000, 400);
    // Ending a drag at 100 places the text without starting the roll. When the height doubles, the
    // offset scales with it, 100 * 6000 / 3000 = 200, so the same words stay in view, and the new
    // offset is reported too.
    f.scroller.endDrag(100);
    f.scroller.setContent(300, 6000, 400);
    EXPECT_DOUBLE_EQ(f.scroller.offset, 200);
    EXPECT_EQ(f.reported.back(), 200);
}

TEST(TeleprompterView, punctuationDimsWithItsWordAndAStepBackBrightensAtOnce)
{
    // With motion reduced, the alphas can be read straight after follow(), with no frames run in
    // between.
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.reduceMotion = true; });
    TeleprompterView view;
    view.setUp(Qt::yellow);
    view.resize(320, 200);
    const QString text = QStringLiteral("Hello, world.");
    view.show(text, {}, 1, 30);
    // The ranges leave out punctuation: "Hello" ends at 5 and "world" at 12, while the heard end
    // reaches 6 and 13 because the comma and the full stop go with their words.
    const std::vector<ScriptWords::Word> words{word(0, 5), word(7, 5)};
    view.follow(words, 0);
    EXPECT_EQ(view.heardEnd(), 6);   // "Hello," but not the space
    EXPECT_DOUBLE_EQ(view.alphaAt(5), 0.5);
    EXPECT_DOUBLE_EQ(view.alphaAt(6), 1.0);
    view.follow(words, 1);
    EXPECT_EQ(view.heardEnd(), 13);  // through the full stop
    view.follow(words, 7);           // past the last word: clamped to it
    EXPECT_EQ(view.heardEnd(), 13);
    // Stepping back to the first word makes "world" (character 8 is inside it) fully bright again
    // with no turn left running.
    view.follow(words, 0);
    EXPECT_FALSE(view.isTurning());
    EXPECT_DOUBLE_EQ(view.alphaAt(8), 1.0);
    view.show(QStringLiteral("Another script"), {}, 1, 30);
    EXPECT_FALSE(view.isFollowing());
    EXPECT_EQ(view.heardEnd(), 0);
}

TEST(TeleprompterView, colorsOnlyMarksThatLieInsideTheText)
{
    TeleprompterView view;
    view.setUp(Qt::yellow);
    // The text has 20 characters. The mark at 4 covers "this", 4 to 7. The one at 14 would run to
    // 54, so it is dropped whole rather than cut short, and character 15 stays unmarked.
    view.show(QStringLiteral("Say this part loudly"), {{4, 4}, {14, 40}}, 1, 30);
    EXPECT_TRUE(view.isMarked(5));
    EXPECT_FALSE(view.isMarked(15));
    EXPECT_FALSE(view.isMarked(2));
    EXPECT_EQ(TeleprompterView::countWords(QStringLiteral("  two\nwords ")), 2);
}

TEST(TeleprompterControls, enablesOnlyTheStepsThatStayInRange)
{
    TeleprompterControlsView controls;
    controls.setUp(RecordingTheme::placeholderTheme());
    struct Case {
        double speed, size;
        // Each end of a range disables only the button that would pass it: speed runs from 0.5 to
        // 2.0 and text size from 22 to 44. At 24, just 2 above the smallest size, both size
        // buttons still work.
        bool slower, faster, smaller, larger;
    } const cases[] = {
        {0.5, 30, false, true, true, true},
        {2.0, 30, true, false, true, true},
        {1.0, 22, true, true, false, true},
        {1.0, 44, true, true, true, false},
        {1.0, 24, true, true, true, true},
    };
    for (const Case& c : cases) {
        TeleprompterSettings settings;
        settings.speed = c.speed;
        settings.textSize = c.size;
        controls.update(settings, std::nullopt, false);
        EXPECT_EQ(controls.slower()->isEnabled(), c.slower) << c.speed;
        EXPECT_EQ(controls.faster()->isEnabled(), c.faster) << c.speed;
        EXPECT_EQ(controls.smaller()->isEnabled(), c.smaller) << c.size;
        EXPECT_EQ(controls.larger()->isEnabled(), c.larger) << c.size;
    }
    TeleprompterSettings settings;
    controls.update(settings, std::nullopt, false);
    // The label shows the sign, while a screen reader is given the word "times".
    EXPECT_EQ(controls.speedLabel()->text(), QString::fromUtf8("1.0×"));
    EXPECT_EQ(controls.speedLabel()->accessibilityValue(), "1.0 times");
}

TEST(TeleprompterControls, voiceFollowHidesTheSpeedAndRedrawsTheButtonOnlyOnAChange)
{
    TeleprompterControlsView controls;
    controls.setUp(RecordingTheme::placeholderTheme());
    const TeleprompterSettings settings;
    using Voice = TeleprompterControlsView::VoiceSwitch;
    controls.update(settings, Voice::off, false);
    EXPECT_FALSE(controls.voice()->isHidden());
    EXPECT_TRUE(controls.speedShown());
    // The count is taken after the first update, so a repeat with the same state has to leave it
    // unchanged.
    const int looks = controls.voice()->lookChanges();
    controls.update(settings, Voice::off, false);
    EXPECT_EQ(controls.voice()->lookChanges(), looks);
    controls.update(settings, Voice::on, false);
    EXPECT_FALSE(controls.speedShown());
    // An unavailable switch stays on show but dimmed, and its accessibility value gives the
    // reason. Only a missing state, nullopt, hides it.
    controls.update(settings, Voice::unavailable, false);
    EXPECT_DOUBLE_EQ(controls.voice()->alpha(), 0.38);
    EXPECT_EQ(controls.voice()->accessibilityValue(), "Not available for this script");
    // The speed control remains until following is actually on; getting ready only adds the
    // activity sign.
    controls.update(settings, Voice::gettingReady, false);
    EXPECT_TRUE(controls.voice()->look().showsActivity);
    EXPECT_TRUE(controls.speedShown());
    controls.update(settings, std::nullopt, false);
    EXPECT_TRUE(controls.voice()->isHidden());
}

TEST(RewatchView, namesTheTakeAndItsLengthAndKeepsOnlyALongOrFastSwipe)
{
    ui::View screen;
    auto* rewatch = new RewatchView(&screen);
    rewatch->setUp(RecordingTheme::placeholderTheme());
    // Set before load(), so that it is in place if loading needs a player. The file does not
    // exist: the texts come from the take's duration and the number passed in, 62 s giving 1:02.
    rewatch->player()->makePlayer = [] { return std::make_shared<player::Player>(); };
    rewatch->load(RecordedTake{.id = QUuid::createUuid(), .url = QUrl::fromLocalFile("/nowhere/take-03.mov"),
                               .duration = 62, .size = {1080, 1920}},
                  3);
    EXPECT_EQ(rewatch->pill()->text(), QString::fromUtf8("Take 3 · 1:02"));
    EXPECT_EQ(rewatch->pill()->accessibilityLabel(), "Take 3, 1 minute 2 seconds");
    EXPECT_EQ(rewatch->length()->text(), "1:02");
    rewatch->present({}, QRectF(0, 0, 390, 700));
    int keeps = 0, steps = 0;
    rewatch->onKeep = [&] { ++keeps; };
    auto haptics = std::make_shared<CameraHaptics>(nullptr);
    haptics->onFeel = [&](YDVideoEditorCore::VideoFeel feel) { steps += feel == YDVideoEditorCore::VideoFeel::step; };
    rewatch->haptics = haptics;
    // One point short of the 120 pt threshold and slow, so the swipe is not kept: the view springs
    // back to its full frame, and no step is felt.
    rewatch->swipeChanged(119);
    rewatch->swipeEnded(119, 100);
    EXPECT_EQ(keeps, 0);
    EXPECT_EQ(ui::test::recordingAnimator().withLabel("rewatch.springBack").size(), 1u);
    EXPECT_EQ(ui::frame(rewatch), QRectF(0, 0, 390, 700));
    // The step is felt at each crossing of 120, in either direction: 121 gives the first and 100
    // the second.
    rewatch->swipeChanged(121);
    rewatch->swipeChanged(100);
    EXPECT_EQ(steps, 2);    // across 120 and back
    rewatch->swipeChanged(121);
    rewatch->swipeEnded(121, 100);
    EXPECT_EQ(keeps, 1);
    // Speed alone is enough here: 40 pt is far below the threshold, but 950 keeps the take where
    // 100 did not. The escape gesture below counts as a keep as well.
    rewatch->swipeEnded(40, 950);   // a short, fast flick
    EXPECT_EQ(keeps, 2);
    EXPECT_TRUE(rewatch->accessibilityPerformEscape());
    EXPECT_EQ(keeps, 3);
}
