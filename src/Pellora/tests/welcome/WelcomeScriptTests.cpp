// The welcome intro's script as pure values: the clock across beats and loops (normal
// and uniform timing), the frame of chosen moments, the taps, and the sample camera
// roll's identifiers and takes.

#include "Pellora/welcome/WelcomeScript.h"

#include <gtest/gtest.h>

#include <set>

using namespace Pellora;
using Beat = WelcomeBeat;
using Target = WelcomeTarget::Kind;

// Each row puts a player at a known loop, beat and elapsed time, makes one advance call, and
// compares where it lands. A single step may cross several beats and the loop boundary, and the
// remainder must carry over into the beat it lands in.
TEST(WelcomePlayerTest, TheClockCrossesBeatsAndLoopsInOneStep)
{
    struct Case {
        const char* name;
        WelcomePlayer from;
        double step;
        bool uniform;
        WelcomePlayer to;
    };
    // The rows fix the beat lengths between them. In normal timing paid lasts 2.8 s, since 3.0
    // from its start leaves 0.2 in the next loop. The start beat lasts 2.0 s when recording (2.1
    // leaves 0.1) and 2.6 s when picking, which is the 0.6 s between loops of 12.2 and 11.6.
    // Uniform timing gives 3 s to each of the five beats. Changing one length therefore moves
    // several rows. A negative step leaves the player as it was.
    const std::vector<Case> cases{
        {"four beats in one step", {0, Beat::start, 0}, 10, false, {0, Beat::paid, 0.6}},
        {"uniform paid to the next loop", {5, Beat::paid, 0}, 3.0, true, {6, Beat::start, 0}},
        {"paid to the next loop", {5, Beat::paid, 0}, 3.0, false, {6, Beat::start, 0.2}},
        {"a negative step", {2, Beat::cut, 1.25}, -4, false, {2, Beat::cut, 1.25}},
        {"a record loop starts shorter", {1, Beat::start, 0}, 2.1, false, {1, Beat::autoEdit, 0.1}},
        {"a pick loop is 12.2 s", {0, Beat::start, 0}, 12.2 + 0.05, false, {1, Beat::start, 0.05}},
        {"a record loop is 11.6 s", {1, Beat::start, 0}, 11.6 + 0.05, false, {2, Beat::start, 0.05}},
        {"uniform is 15 s a loop", {0, Beat::start, 0}, 15.5, true, {1, Beat::start, 0.5}},
    };
    for (const auto& c : cases) {
        WelcomePlayer player = c.from;
        // advance changes the player in place and also returns the new elapsed time. The two must
        // match exactly, while the expected time gets a tolerance because subtracting beat lengths
        // leaves rounding errors.
        const double elapsed = player.advance(c.step, c.uniform);
        EXPECT_EQ(player.loop, c.to.loop) << c.name;
        EXPECT_EQ(player.beat, c.to.beat) << c.name;
        EXPECT_NEAR(player.elapsed, c.to.elapsed, 1e-9) << c.name;
        EXPECT_EQ(elapsed, player.elapsed) << c.name;
    }
    // Beats are numbered from 0, so 4 is the last one, and an index on either side of the range
    // gives no beat instead of wrapping.
    EXPECT_EQ(welcomeBeat(4), Beat::paid);
    EXPECT_FALSE(welcomeBeat(5));
    EXPECT_FALSE(welcomeBeat(-1));
}

TEST(WelcomePlayerTest, TheLoopCounterStopsTheProgramRatherThanWrap)
{
    // Three uniform seconds are exactly one beat, so this step has to leave paid and raise a
    // counter already at its maximum. The death test runs the statement in a child process, so the
    // rest of the suite goes on.
    WelcomePlayer player{std::numeric_limits<int>::max(), Beat::paid, 0};
    EXPECT_DEATH(player.advance(3.0, true), "");
}

TEST(WelcomeScriptTest, TheFrameOfEachMoment)
{
    struct Case {
        const char* name;
        int loop;
        Beat beat;
        double t;
        // Each row asserts just the fields its moment is about; the loop and beat are compared for
        // every row in the loop below.
        std::function<void(const WelcomeFrame&)> check;
    };
    const std::vector<Case> cases{
        {"picking the second video", 0, Beat::start, 1.5,
         [](const WelcomeFrame& f) {
             // The pick already counts while the finger is still pressing, so two picks show
             // during the second press.
             EXPECT_EQ(f.fingertip, WelcomeTarget::rollVideo(3));
             EXPECT_TRUE(f.pressing);
             EXPECT_TRUE(f.pickerUp);
             EXPECT_EQ(f.picks, 2);
             EXPECT_EQ(f.entry, WelcomeEntry::pick);
         }},
        {"a record loop past its tap", 1, Beat::start, 1.5,
         [](const WelcomeFrame& f) {
             EXPECT_EQ(f.entry, WelcomeEntry::record);
             EXPECT_FALSE(f.fingertip);
             EXPECT_FALSE(f.pressing);
             EXPECT_FALSE(f.pickerUp);
             EXPECT_EQ(f.picks, 0);
         }},
        {"before any tap", 0, Beat::start, 0.1, [](const WelcomeFrame& f) { EXPECT_FALSE(f.fingertip); }},
        {"the press ends after 0.16 s", 0, Beat::start, 0.5 + 0.17,
         [](const WelcomeFrame& f) {
             // The footage tap comes at 0.5 s; 0.17 s later the press is over but the fingertip
             // stays in sight.
             EXPECT_EQ(f.fingertip, WelcomeTarget::of(Target::footage));
             EXPECT_FALSE(f.pressing);
         }},
        {"auto edit pressed", 0, Beat::autoEdit, 0.7,
         [](const WelcomeFrame& f) {
             // The tap takes effect at 0.7 s itself, with the bound included: the row at 0.69
             // still has no clap.
             EXPECT_TRUE(f.takesUp);
             EXPECT_EQ(f.claps, 1);
             EXPECT_EQ(f.bursts, 1);
             EXPECT_TRUE(f.pressing);
         }},
        {"auto edit not yet", 0, Beat::autoEdit, 0.69, [](const WelcomeFrame& f) { EXPECT_EQ(f.claps, 0); }},
        {"the cut at one second", 0, Beat::cut, 1.0,
         [](const WelcomeFrame& f) {
             EXPECT_EQ(f.strikes, 3);
             EXPECT_FALSE(f.tidied);
             EXPECT_DOUBLE_EQ(f.seconds, 47);
             // The cut eases out over 1.8 s as a cubic: at 1 s it is 1 - 0.444^3, about 0.912.
             EXPECT_NEAR(f.cut, 1 - std::pow(1 - 1 / 1.8, 3), 1e-12);
             EXPECT_EQ(f.screen, WelcomeFrame::Screen::cut);
         }},
        {"the cut tidied and shortened", 0, Beat::cut, 1.75,
         [](const WelcomeFrame& f) {
             EXPECT_TRUE(f.tidied);
             EXPECT_DOUBLE_EQ(f.seconds, 28);
         }},
        {"the export sheet goes down", 0, Beat::exportPack, 1.3,
         [](const WelcomeFrame& f) {
             EXPECT_FALSE(f.exportUp);
             EXPECT_EQ(f.screen, WelcomeFrame::Screen::feed);
             EXPECT_DOUBLE_EQ(f.climbed, 0);
         }},
        {"the export sheet up", 0, Beat::exportPack, 0.5,
         [](const WelcomeFrame& f) {
             EXPECT_TRUE(f.exportUp);
             EXPECT_EQ(f.screen, WelcomeFrame::Screen::cut);
             EXPECT_EQ(f.fingertip, WelcomeTarget::of(Target::exportPack));
         }},
        {"paid: the banners gone, the post stacked", 3, Beat::paid, 2.4,
         [](const WelcomeFrame& f) {
             // Payouts count the banners now in sight and fall back to 0, while claps keep their
             // total. The post joins the stack during this beat: in loop 3 it goes from 3 at 0.5 s
             // to 4 at 2.4 s.
             EXPECT_EQ(f.payouts, 0);
             EXPECT_EQ(f.claps, 2);
             EXPECT_EQ(f.stacked, 4);
         }},
        {"paid: one banner", 3, Beat::paid, 0.5,
         [](const WelcomeFrame& f) {
             EXPECT_EQ(f.payouts, 1);
             EXPECT_EQ(f.claps, 2);
             EXPECT_EQ(f.stacked, 3);
             // This works out to 1 - 0.6^3 = 0.784, so the climb must not restart at the beat's
             // beginning.
             EXPECT_NEAR(f.climbed, 1 - std::pow(1 - 1.6 * 0.25, 3), 1e-12) << "the export's climb goes on";
         }},
        {"paid: before the first banner", 2, Beat::paid, 0.1, [](const WelcomeFrame& f) { EXPECT_EQ(f.claps, 1); }},
        {"far past a beat's end", 0, Beat::cut, 99,
         [](const WelcomeFrame& f) {
             // Progress has to be clamped before the cubic: 99 / 1.8 is 55, and unclamped the
             // formula would give 157465 instead of 1.
             EXPECT_DOUBLE_EQ(f.cut, 1);
             EXPECT_DOUBLE_EQ(f.seconds, 28);
         }},
    };
    for (const auto& c : cases) {
        // Names the row in failures raised inside its check, which doesn't know the name itself.
        SCOPED_TRACE(c.name);
        const WelcomeFrame frame = WelcomeScript::frame(c.loop, c.beat, c.t);
        EXPECT_EQ(frame.loop, c.loop);
        EXPECT_EQ(frame.beat, c.beat);
        c.check(frame);
    }
}

TEST(WelcomeScriptTest, PicksOnlyGrowWithinALoopAndTheFingertipHidesAtItsLimit)
{
    int picks = 0;
    // The sweep covers the 2.6 s start beat of a pick loop. The same t goes to the frame and to
    // the limit test, so rounding from the repeated 0.01 can't set them at odds.
    for (double t = 0; t < 2.6; t += 0.01) {
        const auto frame = WelcomeScript::frame(0, Beat::start, t);
        EXPECT_GE(frame.picks, picks) << t;
        picks = frame.picks;
        if (t >= 2.5)
            EXPECT_FALSE(frame.fingertip) << t;
    }
    // The final count has to agree with the three takes a pick loop brings, checked in the sample
    // test below.
    EXPECT_EQ(picks, 3);
    EXPECT_TRUE(WelcomeScript::taps(Beat::cut, WelcomeEntry::pick).empty());
    EXPECT_TRUE(WelcomeScript::taps(Beat::paid, WelcomeEntry::record).empty());
}

TEST(WelcomeSampleTest, TheRollsIdentifiersAreHexadecimalAndTheLoopsBringTheirTakes)
{
    EXPECT_EQ(WelcomeSample::rollIdentifier(10), "welcome-roll-0a");
    EXPECT_EQ(WelcomeSample::rollIdentifier(3), "welcome-roll-03");
    // Asserted, not expected, so that a shorter roll ends the test before index 14 is read.
    // Identifiers follow the zero-based index in two hexadecimal digits, so the fifteenth video
    // ends in 0e.
    ASSERT_EQ(WelcomeSample::roll().size(), 15u);
    EXPECT_EQ(WelcomeSample::roll()[14].identifier, "welcome-roll-0e");
    EXPECT_EQ(WelcomeSample::roll()[11].seconds, 24);
    const auto picked = WelcomeSample::takes(WelcomeEntry::pick);
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_EQ(picked[0].clipId, "welcome-roll-01");
    EXPECT_EQ(picked[1].still, WelcomeStill::talk);
    EXPECT_EQ(picked[2].seconds, 12);
    const auto filmed = WelcomeSample::takes(WelcomeEntry::record);
    ASSERT_EQ(filmed.size(), 1u);
    // A filmed take has an identifier outside the roll's numbering, and its 47 s equal the length
    // the cut shows before it is tidied.
    EXPECT_EQ(filmed[0].clipId, "welcome-take");
    EXPECT_EQ(filmed[0].seconds, 47);
    EXPECT_EQ(imageName(WelcomeStill::counter), "welcome-counter");
}
