#include "InteractionFixture.h"
#include "YDVideoEditor/timeline/TimelineChipView.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditorCore::VideoFeel;

// One 10 s clip and two texts sharing the top layer row (0–2 s and 3–5 s), in layers
// mode with the first text selected.
struct ChipFixture : InteractionFixture {
    ChipFixture()
        : InteractionFixture(projectOf({clip(1, 10)}, {text(11, 0, 2, 1), text(12, 3, 5, 1)}), 10)
    {
        view.showsLayers = true;
        view.setPlayheadTime(2.5);
        select(EditorSelection::text(id(11)));
    }
    TimelineChipView* chip(int n) const
    {
        for (auto* chip : view.chips)
            if (chip->itemID() == id(n))
                return chip;
        return nullptr;
    }
    std::optional<int> track(int n) const
    {
        for (const auto& text : store->project().texts)
            if (text.id == id(n))
                return text.track;
        return std::nullopt;
    }
};

TEST(TimelineChipDragTest, TwelvePointsUpKeepsTheRowAndMoreCarriesTheChipOntoANewTopRow)
{
    ChipFixture f;
    ASSERT_TRUE(f.chip(11));
    const QPointF grab = InteractionFixture::centreOf(f.chip(11));
    ui::test::press(&f.view, grab);
    ui::test::move(&f.view, grab + QPointF(0, -11)); // the pan begins
    ASSERT_TRUE(f.view.chipDrag);
    EXPECT_EQ(f.haptics->count(VideoFeel::step), 1);

    ui::test::move(&f.view, grab + QPointF(0, -12));
    EXPECT_FALSE(f.view.chipDrag->rows->isMoving);
    EXPECT_FALSE(f.view.chipDrag->rows->drop);
    EXPECT_TRUE(f.view.dropBadge()->isHidden());

    ui::test::move(&f.view, grab + QPointF(0, -12.5));
    ASSERT_TRUE(f.view.chipDrag->rows->isMoving);
    // Above a row the text shares, a new row on top.
    EXPECT_EQ(f.view.chipDrag->rows->drop->drop, TimelineLayerDrop::newTrack(151));
    EXPECT_EQ(f.haptics->count(VideoFeel::step), 2);
    EXPECT_FALSE(f.view.dropBadge()->isHidden());
    ui::test::saveScreenshot(ui::test::render(&f.view), QStringLiteral("timeline-row-drag-drop-badge"));

    ui::test::release(&f.view, grab + QPointF(0, -12.5));
    EXPECT_FALSE(f.view.chipDrag);
    EXPECT_TRUE(f.view.dropBadge()->isHidden());
    ASSERT_TRUE(f.track(11) && f.track(12));
    EXPECT_GT(*f.track(11), *f.track(12));
    EXPECT_EQ(f.store->history().undoStack.size(), 1u);
    EXPECT_EQ(f.haptics->count(VideoFeel::snap), 1);
}

TEST(TimelineChipDragTest, ABodyDragMovesTheTextInTimeAndSnapsItsEndToTheNextText)
{
    ChipFixture f;
    const QPointF grab = InteractionFixture::centreOf(f.chip(11));
    ui::test::press(&f.view, grab);
    ui::test::move(&f.view, grab + QPointF(11, 0));
    // 96 pt at 100 pt/s would end the text at 2.96 s: the other text starts at 3 s, 4 pt on.
    ui::test::move(&f.view, grab + QPointF(96, 0));
    const auto& moved = f.store->project().texts[0];
    EXPECT_NEAR(moved.start, 1, 1e-6);
    EXPECT_NEAR(moved.end, 3, 1e-6);
    EXPECT_FALSE(f.view.snapGuide()->isHidden());
    ui::test::release(&f.view, grab + QPointF(96, 0));
    EXPECT_EQ(f.track(11), f.track(12)); // no vertical travel: the row stays
    EXPECT_EQ(f.store->history().undoStack.size(), 1u);
}

TEST(TimelineChipDragTest, AChipThatIsNotSelectedDoesNotDrag)
{
    ChipFixture f;
    const QPointF grab = InteractionFixture::centreOf(f.chip(12));
    ui::test::press(&f.view, grab);
    ui::test::move(&f.view, grab + QPointF(40, 0));
    EXPECT_FALSE(f.view.chipDrag);
    ui::test::release(&f.view, grab + QPointF(40, 0));
    EXPECT_NEAR(f.store->project().texts[1].start, 3, 1e-9);
}

} // namespace
} // namespace YDVideoEditor::test
