#include "InteractionFixture.h"
#include "platform/ui/Traits.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditorCore::VideoFeel;

// Three 4 s clips at 100 pt/s (content 0–400, 400–800, 800–1200) with the centred
// playhead at 6 s, so content x = view x + 100.
struct ReorderFixture : InteractionFixture {
    double now = 10;
    ReorderFixture()
        : InteractionFixture(projectOf({clip(1, 4), clip(2, 4), clip(3, 4)}), 10)
    {
        view.setClock([this] { return now; });
        view.setPlayheadTime(6);
        view.relayout();
    }
    void hold(QPointF point, double seconds)
    {
        ui::test::press(&view, point);
        now += seconds;
        view.fireDueDeadlines();
    }
    QStringList order() const
    {
        QStringList names;
        for (const auto& clip : store->project().clips)
            names << QString::number(clip.id.data1);
        return names;
    }
};

TEST(TimelineReorderTest, AHeldPressLiftsAndTheClipLandsByTheOtherClipsMiddles)
{
    ReorderFixture f;
    ASSERT_NEAR(f.view.blocks.value(id(1))->frameInView().center().x(), 100, 0.5);
    // A shorter hold lifts nothing.
    f.hold(QPointF(100, InteractionFixture::centreOf(f.view.blocks.value(id(1))).y()), 0.3);
    EXPECT_FALSE(f.view.reorderState);
    const QPointF grab(100, InteractionFixture::centreOf(f.view.blocks.value(id(1))).y());
    f.now += 0.05;
    f.view.fireDueDeadlines();
    ASSERT_TRUE(f.view.reorderState);
    EXPECT_EQ(f.haptics->count(VideoFeel::snap), 1);

    struct Step {
        double viewX;
        int place;
        double lineX; // content x of the insertion line
    };
    const Step steps[] = {
        {490, 0, 400},  // content 590: short of the second clip's middle
        {510, 1, 800},  // past it: after the second clip
        {890, 1, 800},
        {910, 2, 1200}, // past the third's middle: the line at its end
        {880, 1, 800},  // back across one middle
    };
    for (const Step& step : steps) {
        ui::test::move(&f.view, QPointF(step.viewX, grab.y()));
        EXPECT_EQ(f.view.reorderState->target, step.place) << step.viewX;
        EXPECT_NEAR(f.view.reorderIndicator()->frame().center().x(), step.lineX, 1e-6) << step.viewX;
        // The document does not change while the block moves.
        EXPECT_EQ(f.order(), (QStringList{"1", "2", "3"}));
    }
    EXPECT_EQ(f.haptics->count(VideoFeel::step), 3);
    EXPECT_EQ(f.view.reorderState->block->shadow()->radius, 8);
    ui::test::move(&f.view, QPointF(510, grab.y()));
    ui::test::saveScreenshot(ui::test::render(&f.view), QStringLiteral("timeline-mid-reorder"));
    ui::test::move(&f.view, QPointF(910, grab.y()));
    ui::test::release(&f.view, QPointF(910, grab.y()));
    EXPECT_FALSE(f.view.reorderState);
    EXPECT_TRUE(f.view.reorderIndicator()->isHidden());
    EXPECT_EQ(f.order(), (QStringList{"2", "3", "1"}));
    EXPECT_EQ(f.store->history().undoStack.size(), 1u);
    EXPECT_EQ(f.haptics->count(VideoFeel::snap), 2);
    EXPECT_EQ(f.haptics->count(VideoFeel::step), 4); // 510 → 910 crossed one middle more
}

TEST(TimelineReorderTest, ACancelPutsTheClipBackAndChangesNothing)
{
    runtime::test::LogCapture log;
    ReorderFixture f;
    const QPointF grab = InteractionFixture::centreOf(f.view.blocks.value(id(1)));
    const QRectF before = f.view.blocks.value(id(1))->frame();
    f.hold(grab, 0.4);
    ASSERT_TRUE(f.view.reorderState);
    ui::test::move(&f.view, QPointF(910, grab.y()));
    f.view.dropLiftedClip(false);
    ui::test::release(&f.view, QPointF(910, grab.y()));
    EXPECT_EQ(f.order(), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(f.store->history().undoStack.empty());
    EXPECT_FALSE(f.store->hasInteractiveEdits());
    EXPECT_EQ(runtime::test::LogCapture::count(QStringLiteral("the lifted clip goes back where it was")), 1);
    EXPECT_EQ(f.view.blocks.value(id(1))->frame(), before);
}

TEST(TimelineReorderTest, NothingLiftsInSelectMode)
{
    ReorderFixture f;
    f.select(EditorSelection::clips({id(2)}));
    f.hold(InteractionFixture::centreOf(f.view.blocks.value(id(1))), 0.5);
    EXPECT_FALSE(f.view.reorderState);
    ui::test::release(&f.view, InteractionFixture::centreOf(f.view.blocks.value(id(1))));
}

} // namespace
} // namespace YDVideoEditor::test

namespace YDVideoEditor::test {
namespace {

TEST(TimelineReorderTest, WithReduceMotionTheLiftAndTheLandingAreImmediate)
{
    for (const bool reduce : {false, true}) {
        ui::updateSystemSettings([reduce](ui::SystemSettings& settings) { settings.reduceMotion = reduce; });
        ui::test::recordingAnimator().records.clear();
        ReorderFixture f;
        const QPointF grab = InteractionFixture::centreOf(f.view.blocks.value(id(1)));
        f.hold(grab, 0.4);
        ASSERT_TRUE(f.view.reorderState);
        EXPECT_NEAR(f.view.reorderState->block->transform().m11(), 1.06, 1e-9);
        ui::test::release(&f.view, grab);
        const auto lifts = ui::test::recordingAnimator().withLabel(QStringLiteral("lift"));
        const auto landings = ui::test::recordingAnimator().withLabel(QStringLiteral("landing"));
        EXPECT_EQ(lifts.size(), reduce ? 0u : 1u);
        EXPECT_EQ(landings.size(), reduce ? 0u : 1u);
        if (!reduce) {
            EXPECT_DOUBLE_EQ(lifts[0].duration, 0.2);
            EXPECT_DOUBLE_EQ(landings[0].duration, 0.25);
        }
        EXPECT_TRUE(f.view.blocks.value(id(1))->transform().isIdentity());
    }
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.reduceMotion = false; });
}

} // namespace
} // namespace YDVideoEditor::test
