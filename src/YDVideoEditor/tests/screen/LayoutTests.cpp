/*
 * Checks the editor's layout arithmetic without building a screen. forWidth picks the arrangement,
 * wideConstraints lists the records of the wide one, and wideFrames solves those records for given
 * bounds and safe area into a frame per item. The tests compare the frames with numbers worked out
 * by hand, so changing a constant in the records means working these out again.
 */
#include "YDVideoEditor/store/look/EditorLayout.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using Item = EditorLayout::Item;

TEST(EditorLayout, IsWideFrom900Points)
{
    EXPECT_EQ(EditorLayout::forWidth(900), EditorLayout::Kind::wide);
    EXPECT_EQ(EditorLayout::forWidth(899.5), EditorLayout::Kind::column);

    // A resize across 900 switches once; resizes on one side switch nothing.
    EditorLayout::Kind current = EditorLayout::Kind::column;
    int switches = 0;
    // The switches come at 900, into wide, and at 880, back to column.
    for (double width : {700.0, 899.5, 900.0, 1200.0, 950.0, 901.0, 880.0, 600.0}) {
        if (EditorLayout::forWidth(width) != current) {
            current = EditorLayout::forWidth(width);
            ++switches;
        }
    }
    EXPECT_EQ(switches, 2);
}

TEST(EditorLayout, WideRecordsGrowWithTheOptionalViews)
{
    // Each optional view adds three records to the base of 35, whether alone or together: 35 + 3 +
    // 3 = 41.
    EXPECT_EQ(EditorLayout::wideConstraints({}).size(), 35u);
    EXPECT_EQ(EditorLayout::wideConstraints({.hasCloudCopyNote = true, .hasCutsHeader = true}).size(), 41u);
    EXPECT_EQ(EditorLayout::wideConstraints({.hasCloudCopyNote = true}).size(), 38u);
}

// The timeline section wants 300 points, gives way down to 220 to keep the inspector at
// 380, and below that the inspector shrinks.
TEST(EditorLayout, FramesMeetEveryRequiredRecordAndGiveWayInPriorityOrder)
{
    struct Case {
        double height;
        QMarginsF safeArea;
        double section;
        double inspector;
    };
    // Section and inspector share the height left under a 52-point top bar. At 700 that is 648, so
    // the section gets 648 - 380 = 268. At 600 it is 548, the section stops at 220 and the
    // inspector takes 328. In the last row the safe area removes another 44: 760 - 44 - 52 - 380 =
    // 284.
    const std::vector<Case> cases = {
        {1000, {}, 300, 648},
        {732, {}, 300, 380},
        {700, {}, 268, 380},
        {652, {}, 220, 380},
        {600, {}, 220, 328},
        {760, {0, 24, 0, 20}, 284, 380},
    };
    // The expected heights are the same with and without the optional views, so those must not
    // take room from the section or the inspector.
    for (bool optionalViews : {false, true}) {
        const auto records = EditorLayout::wideConstraints({optionalViews, optionalViews});
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.height << " optional views " << optionalViews);
            const QRectF bounds(0, 0, 1280, c.height);
            const auto frames = EditorLayout::wideFrames(records, bounds, c.safeArea);
            EXPECT_DOUBLE_EQ(frames.at(Item::timelineSection).height(), c.section);
            EXPECT_DOUBLE_EQ(frames.at(Item::inspector).height(), c.inspector);
            for (const auto& record : records) {
                const double miss = EditorLayout::violation(record, frames, bounds, c.safeArea);
                // Records below the required priority may be missed, as the section's wish for 300
                // points is at a height of 700, so only required ones must hold.
                if (record.priority >= EditorLayout::required)
                    EXPECT_NEAR(miss, 0, 1e-9) << debugName(record.item).toStdString();
            }
        }
    }
}

// A record of the screen's own between the two gives way after 999 and before 750.
TEST(EditorLayout, OptionalRecordsGiveWayFromTheHighestPriorityDown)
{
    auto records = EditorLayout::wideConstraints({});
    // Caps the section at 250 points; with no second item, 250 is a plain constant. At 1000 the
    // cap beats the wish for 300, and at 700 it beats the 268 the section would otherwise get. At
    // 620 keeping the inspector at 380 would leave 188, so the minimum of 220 decides.
    records.push_back({Item::timelineSection, EditorLayout::Attribute::height,
                       EditorLayout::Relation::lessOrEqual, std::nullopt, EditorLayout::Attribute::top, 250, 998});
    for (const auto& [height, section] : std::vector<std::pair<double, double>>{{1000, 250}, {700, 250}, {620, 220}}) {
        const auto frames = EditorLayout::wideFrames(records, QRectF(0, 0, 1280, height), {});
        EXPECT_DOUBLE_EQ(frames.at(Item::timelineSection).height(), section) << height;
    }
}

TEST(EditorLayout, PlacesThePreviewBesideTheInspector)
{
    const QRectF bounds(0, 0, 1200, 900);
    const auto frames = EditorLayout::wideFrames(EditorLayout::wideConstraints({}), bounds, {});
    // The inspector takes the right 340 points, from 1200 - 340 = 860, and ends at 600, where the
    // 300-point timeline section begins.
    EXPECT_EQ(frames.at(Item::inspector), QRectF(860, 52, 340, 548));
    EXPECT_EQ(frames.at(Item::preview), QRectF(20, 68, 820, 484));
    EXPECT_EQ(frames.at(Item::controlBar), QRectF(0, 552, 860, 44));
    EXPECT_EQ(frames.at(Item::timeline), QRectF(0, 644, 1200, 256));
    // Centred across the 860 points left of the inspector, and 10 above the control bar's top at
    // 552.
    EXPECT_EQ(frames.at(Item::toast).center(), QPointF(430, 542));
}

} // namespace
} // namespace YDVideoEditor::test
