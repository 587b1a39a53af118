#include "InteractionFixture.h"
#include "YDVideoEditor/store/look/EditorToastView.h"
#include "YDVideoEditor/timeline-gestures/TimelineMagnet.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditorCore::VideoFeel;

struct MagnetFixture {
    std::shared_ptr<FeelRecorder> haptics = std::make_shared<FeelRecorder>();
    std::shared_ptr<defaults::Store> defaults = std::make_shared<defaults::InMemoryStore>();
    TimelineView timeline{themeWith(haptics)};
    std::unique_ptr<EditorToastView> toast;
    std::shared_ptr<TimelineMagnet> magnet;

    explicit MagnetFixture(std::optional<defaults::Value> stored = std::nullopt)
    {
        if (stored)
            defaults->set(TimelineSnapSetting::key(), *stored);
        const auto project = projectOf({clip(1, 4)});
        VideoEditorConfiguration configuration(QStringLiteral("Edit"), project, {}, nullptr, nullptr,
                                               timeline.theme().appearance,
                                               YDVideoEditModel::VideoEditorFeatures::all, {}, std::nullopt, {},
                                               nullptr, nullptr, nullptr, nullptr, nullptr, std::nullopt, nullptr,
                                               defaults);
        toast = std::make_unique<EditorToastView>(timeline.theme());
        toast->setUp();
        EditorContext context{configuration, timeline.theme(), nullptr, nullptr, nullptr, &timeline,
                              {},            toast.get(),      {},      {},      {}};
        magnet = std::make_shared<TimelineMagnet>(context);
        magnet->setUp();
        ui::test::showWindow(magnet->button(), QSize(28, 28));
    }
    QColor tint() const { return magnet->button()->configuration().foreground.qColor(); }
};

TEST(TimelineMagnetTest, AnAbsentOrNonBooleanValueCountsAsOnAndAToggleWritesFalse)
{
    for (const std::optional<defaults::Value>& stored :
         {std::optional<defaults::Value>(), std::optional<defaults::Value>(QStringLiteral("yes"))}) {
        MagnetFixture f(stored);
        EXPECT_TRUE(f.timeline.snapsEdges);
        EXPECT_EQ(f.magnet->button()->accessibilityValue(), QStringLiteral("On"));
        EXPECT_EQ(f.tint(), f.timeline.theme().colors().accent.qColor());
        f.magnet->toggle();
        EXPECT_EQ(f.defaults->value<bool>(TimelineSnapSetting::key()), std::optional(false));
        EXPECT_FALSE(f.timeline.snapsEdges);
        EXPECT_EQ(f.magnet->button()->accessibilityValue(), QStringLiteral("Off"));
        EXPECT_EQ(f.tint(), f.timeline.theme().colors().textSecondary.qColor());
        EXPECT_EQ(f.toast->label()->text(), QStringLiteral("Snapping off"));
        EXPECT_EQ(f.haptics->feels, std::vector<VideoFeel>{VideoFeel::step});
    }
    MagnetFixture off(defaults::Value(false));
    EXPECT_FALSE(off.timeline.snapsEdges);
}

TEST(TimelineMagnetTest, AToggleFlipsTheStoredValueAndSwitchingOffHidesAShownGuide)
{
    MagnetFixture f;
    f.timeline.showSnap(YDVideoEditModel::TimelineSnap{2, 0, 0.1}, {{2, {}}}, true);
    ASSERT_FALSE(f.timeline.snapGuide()->isHidden());
    // Another editor switched it off meanwhile: this toggle turns it on again.
    f.defaults->set(TimelineSnapSetting::key(), false);
    f.magnet->toggle();
    EXPECT_TRUE(f.timeline.snapsEdges);
    EXPECT_EQ(f.toast->label()->text(), QStringLiteral("Snapping on"));
    f.magnet->toggle();
    EXPECT_TRUE(f.timeline.snapGuide()->isHidden());
    EXPECT_FALSE(f.timeline.shownSnapTarget);
}

TEST(TimelineMagnetTest, ATapTogglesButASwipeOrAPressBelowDoesNot)
{
    struct Case {
        const char* name;
        QPointF from;
        QPointF to;
        bool toggles;
    };
    const Case cases[] = {
        {"tap", {14, 14}, {14, 14}, true},
        {"moves 10 pt", {14, 14}, {24, 14}, true},
        {"swipe of 11 pt", {14, 14}, {25, 14}, false},
        {"7 pt above", {14, -7}, {14, -7}, true},
        {"7 pt left", {-7, 14}, {-7, 14}, true},
        {"2 pt below", {14, 30}, {14, 30}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MagnetFixture f;
        // The window is the button's own: put it in a larger one for the margins.
        QWidget window;
        f.magnet->button()->setParent(&window);
        f.magnet->button()->setGeometry(20, 20, 28, 28);
        f.magnet->button()->show();
        ui::test::showWindow(&window, QSize(80, 80));
        const QPointF offset(20, 20);
        ui::test::press(&window, offset + c.from);
        ui::test::move(&window, offset + c.to);
        ui::test::release(&window, offset + c.to);
        EXPECT_EQ(!f.timeline.snapsEdges, c.toggles);
        f.magnet->button()->setParent(nullptr);
    }
}

} // namespace
} // namespace YDVideoEditor::test
