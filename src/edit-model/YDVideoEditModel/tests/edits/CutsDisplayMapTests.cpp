// Edit time and display time with the footage of cut lines laid between the clips.

#include "edit-model/YDVideoEditModel/edits/CutsDisplayMap.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

namespace YDVideoEditModel::test {
namespace {

using Side = CutsDisplayMap::Side;

// Cut footage of `seconds` of source at `slot`, in one or two pieces.
CutFootage footage(int line, int slot, std::vector<double> pieceLengths, double speed = 1)
{
    CutFootage item;
    item.line.id = uuid(line);
    item.slot = slot;
    item.speed = speed;
    // Pieces start at source second 100 with 1 s left out between them, so lengths {0.5, 0.5}
    // become 100 to 100.5 and 101.5 to 102. A gap has to add up the pieces, not span them.
    double at = 100;
    for (double length : pieceLengths) {
        item.pieces.push_back(SourceRange{at, at + length});
        at += length + 1;
    }
    return item;
}

// Clips of 4 s and 3 s: placements at 0 and 4, duration 7.
const Timeline& twoClips()
{
    // Built on the first call and kept, since a reference to it is returned.
    static const Timeline value = [] {
        EditProject project;
        project.clips = {clip(1, 0, 4), clip(2, 0, 3)};
        return timeline(project);
    }();
    return value;
}

CutsDisplayMap map(const std::vector<CutFootage>& items)
{
    return CutsDisplayMap(twoClips().placements, items, twoClips().duration);
}

TEST(CutsDisplayMap, WithoutFootageBothWaysAreTheIdentity)
{
    const CutsDisplayMap none = map({});
    EXPECT_TRUE(none.gaps.empty());
    EXPECT_EQ(none.duration, 7);
    // -1 and 7.5 lie outside the 7 s edit and must come back as they are, not clamped.
    for (double t : {-1.0, 0.0, 4.0, 7.5}) {
        EXPECT_EQ(none.displayTime(t, Side::start), t);
        EXPECT_EQ(none.displayTime(t, Side::end), t);
        EXPECT_EQ(none.editTime(t), t);
    }
}

TEST(CutsDisplayMap, OneGapBeforeTheSecondClip)
{
    // Two pieces of one line at half speed make a 2 s gap.
    const CutsDisplayMap one = map({footage(7, 1, {0.5, 0.5}, 0.5)});
    ASSERT_EQ(one.gaps.size(), 1u);
    // Edit time 4, display start 4, length 2: 1 s of pieces divided by speed 0.5.
    EXPECT_EQ(one.gaps[0], (CutsDisplayMap::Gap{uuid(7), 4, 4, 2}));
    EXPECT_EQ(one.duration, 9);

    struct Case {
        double time;
        Side side;
        double expected;
    };
    // At the cut itself the side decides: a start lands after the gap (4 + 2 = 6), an end stays
    // before it (4). Times 5e-7 off the cut still count as on it, and keep their small offset
    // instead of snapping.
    const Case display[] = {
        {3, Side::start, 3}, {3, Side::end, 3}, {4, Side::start, 6}, {4, Side::end, 4},
        {5, Side::end, 7},   {4 - 5e-7, Side::start, 6 - 5e-7},      {4 + 5e-7, Side::end, 4 + 5e-7},
    };
    for (const auto& c : display)
        EXPECT_DOUBLE_EQ(one.displayTime(c.time, c.side), c.expected) << c.time << " " << int(c.side);

    // Every display time inside the gap, 4 to 6, falls on edit time 4; past it the 2 s come off
    // again, so 6.5 gives 4.5.
    const std::pair<double, double> edit[] = {{5, 4}, {6, 4}, {6.5, 4.5}, {3.9, 3.9}, {4, 4}};
    for (const auto& [display, expected] : edit)
        EXPECT_DOUBLE_EQ(one.editTime(display), expected) << display;
}

TEST(CutsDisplayMap, GapsAtOneSlotFollowEachOtherAndASlotPastTheClipsOpensAtTheEnd)
{
    // Slot 2 comes after both clips, so its gap opens at edit time 7, displayed at 7 + 1 + 2 = 10.
    const CutsDisplayMap shared = map({footage(7, 1, {1}), footage(8, 1, {2}), footage(9, 2, {0.5})});
    ASSERT_EQ(shared.gaps.size(), 3u);
    EXPECT_EQ(shared.gaps[1], (CutsDisplayMap::Gap{uuid(8), 4, 5, 2}));
    EXPECT_EQ(shared.gaps[2], (CutsDisplayMap::Gap{uuid(9), 7, 10, 0.5}));
    EXPECT_EQ(shared.duration, 10.5);
    EXPECT_EQ(shared.displayTime(4, Side::start), 7);
    EXPECT_EQ(shared.displayTime(7, Side::end), 10);
    // A start at the very end also passes the closing gap: 7 + 3.5 = 10.5.
    EXPECT_EQ(shared.displayTime(7, Side::start), 10.5);
    EXPECT_EQ(shared.editTime(5.5), 4);
    EXPECT_EQ(shared.editTime(10.25), 7);
    // Beyond the last gap the full 3.5 s is taken off, with no clamp to the duration of 7.
    EXPECT_EQ(shared.editTime(11), 7.5);
}

} // namespace
} // namespace YDVideoEditModel::test
