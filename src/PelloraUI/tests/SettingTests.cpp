/*
 * Tests the controls of a settings screen: the row that opens a set of choices, the chips that
 * offer them and the segmented control. The fixture puts counting hardware behind the shared
 * haptics player before each test and swaps it out afterwards, so a test can tap a control and
 * read how often it played. Most checks pair a state set by the owner with what the control then
 * shows, speaks or lets the keyboard reach.
 */
#include "PelloraUI/controls/PelloraSegmentedControl.h"
#include "PelloraUI/forms/PelloraChoiceRow.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/lists/PelloraSettingRow.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;

// Counts what the shared haptics player is asked to play.
struct CountingSettingHardware : HapticHardware {
    // The engine counts into its hardware through these pointers, which makeEngine fills in, so
    // the hardware must outlive the engines it makes. In the returns the comma adds to the count
    // first and then yields true.
    struct Engine : HapticEngine {
        int* plays;
        int* starts;
        bool start() override { return ++*starts, true; }
        void stopPlaying() override {}
        bool play(const std::vector<PelloraHapticBeat>&) override { return ++*plays, true; }
    };
    int plays = 0;
    int starts = 0;
    bool supportsHaptics() const override { return true; }
    std::unique_ptr<HapticEngine> makeEngine() override
    {
        auto engine = std::make_unique<Engine>();
        engine->plays = &plays;
        engine->starts = &starts;
        return engine;
    }
};

struct SettingFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(YDDesignSystem::AppTheme::light);
    ComponentTheme theme{provider};
    std::shared_ptr<CountingSettingHardware> hardware = std::make_shared<CountingSettingHardware>();
    // The player is shared by the whole process, so it is set up for each test. The test keeps its
    // own pointer to the hardware to read the counts; the clock is a manual one.
    SettingFixture() { PelloraHaptics::installShared(hardware, std::make_shared<runtime::ManualClock>()); }
    ~SettingFixture() override
    {
        // Leaves the next test a player that no longer uses this test's hardware or manual clock.
        PelloraHaptics::installShared(std::make_shared<UnsupportedHapticHardware>(), runtime::continuousClock());
    }
};

TEST_F(SettingFixture, SettingRowsAreInertClosedOrOpen)
{
    PelloraSettingRow row(theme, QStringLiteral("Quality"));
    EXPECT_FALSE(row.isUserInteractionEnabled());
    EXPECT_EQ(row.chevron()->alpha(), 0);
    EXPECT_TRUE(row.accessibilityTraits().testFlag(ui::AccessibilityTrait::staticText));
    EXPECT_TRUE(row.accessibilityHint().isEmpty());
    EXPECT_FALSE(row.focusPolicy() & Qt::TabFocus) << "a row that shows a value is no Tab stop";

    // Two similar names: setOpens says whether the row can open at all, setOpen whether it is open
    // now. The first governs touch, Tab focus and the hint.
    row.setOpens(true);
    EXPECT_TRUE(row.isUserInteractionEnabled());
    EXPECT_TRUE(row.focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(row.accessibilityHint(), QStringLiteral("Shows the choices"));
    // A quarter turn one way when closed and the other way when open, so the two states are half a
    // turn apart.
    EXPECT_NEAR(row.chevron()->rotation(), M_PI_2, 1e-9);
    row.setOpen(true);
    EXPECT_NEAR(row.chevron()->rotation(), -M_PI_2, 1e-9);
    EXPECT_EQ(row.accessibilityHint(), QStringLiteral("Hides the choices"));
    EXPECT_TRUE(row.accessibilityTraits().testFlag(ui::AccessibilityTrait::button));
    // Called while the row is open, so losing the ability to open must also take away the Tab stop
    // it had gained.
    row.setOpens(false);
    EXPECT_FALSE(row.focusPolicy() & Qt::TabFocus) << "nor once it no longer opens";
    row.setOpens(true);

    row.setValue(QStringLiteral("1080p"));
    EXPECT_EQ(row.accessibilityValue(), QStringLiteral("1080p"));
    row.setValue(std::nullopt);
    EXPECT_FALSE(row.value());
    EXPECT_TRUE(row.accessibilityValue().isEmpty());
    EXPECT_GE(row.sizeHint().height(), 52);
}

// A row that opens, reached by Tab, in a group exactly its size: its ring runs outside it,
// whole, and leaves the title and the chevron (which meet its edges) as they were. Before,
// the ring ran inside the row, over the title's first letter and the chevron.
TEST_F(SettingFixture, AFocusedRowsRingRunsOutsideItsTitleAndChevron)
{
    ui::View window;
    window.setBackgroundColor(QColor(Qt::white));
    auto* group = new ui::View(&window);
    ui::setFrame(group, QRectF(20, 20, 280, 52));
    auto* row = new PelloraSettingRow(theme, QStringLiteral("Quality"));
    row->setParent(group);
    row->setOpens(true);
    row->setValue(QStringLiteral("1080p"));
    ui::setFrame(row, QRectF(0, 0, 280, 52));
    ui::test::showWindow(&window, QSize(320, 92));
    window.activateWindow();
    // The window system grants activation later, not within the call, and without it Tab would not
    // move the focus. The test stops here because the checks below would mean nothing.
    ASSERT_TRUE(ui::test::runUntil([&] { return QApplication::activeWindow() == &window; }));
    // Taken once the window is active, so that activation itself does not count as a difference
    // from the focused picture.
    const QImage unfocused = ui::test::render(&window);
    ui::test::typeKey(&window, Qt::Key_Tab);
    ASSERT_TRUE(row->hasFocus());
    ui::test::saveScreenshot(ui::test::render(&window), QStringLiteral("setting-row-focused"));
    // The faults are joined into one string, so a failure prints each of them; an empty string
    // means none.
    EXPECT_EQ(ui::test::ringOutsideFaults(&window, row, unfocused).join(QLatin1String("; ")).toStdString(), "");
}

TEST_F(SettingFixture, ALongValueKeepsOneLineAndTheTitleGivesWay)
{
    PelloraSettingRow row(theme, QStringLiteral("A rather long setting title"));
    row.setValue(QStringLiteral("4K at sixty frames"));
    ui::test::showWindow(&row, QSize(260, 52));
    row.layoutIfNeeded();
    // A height of exactly one line shows that the value did not wrap in the narrow row.
    EXPECT_EQ(row.valueLabel()->height(), int(row.valueLabel()->lineHeight()));
    // The value gets its natural width, less a point for rounding, so the title has to take what
    // is left of the 260.
    EXPECT_GE(row.valueLabel()->width(), int(row.valueLabel()->sizeThatFits(QSizeF(-1, -1)).width()) - 1);
    EXPECT_LT(row.titleLabel()->width(), 150);
}

TEST_F(SettingFixture, ChoiceRowsReportTapsAndShowTheOwnersChoice)
{
    ui::View window;
    auto* row = new PelloraChoiceRow(theme, {QStringLiteral("720p"), QStringLiteral("1080p"), QStringLiteral("4K")});
    row->setParent(&window);
    std::vector<int> picked;
    row->onSelect = [&](int index) { picked.push_back(index); };
    ui::test::showWindow(&window, QSize(320, 60));
    ui::setFrame(row, QRectF(0, 0, 320, 44));
    row->layoutIfNeeded();
    ui::test::tap(row->chips()[2], QPointF(10, 10));
    EXPECT_EQ(picked, std::vector<int>{2});
    EXPECT_EQ(hardware->plays, 1);
    // The tap was reported and felt, yet the chip stays as it was until the owner calls setChosen.
    EXPECT_FALSE(row->chips()[2]->isChosen());
    row->setChosen(2);
    EXPECT_TRUE(row->chips()[2]->isChosen());
    EXPECT_FALSE(row->chips()[0]->isChosen());
    EXPECT_TRUE(row->chips()[2]->accessibilityTraits().testFlag(ui::AccessibilityTrait::selected));
    EXPECT_EQ(row->chips()[2]->borderColorNow(), provider->colors().accent.qColor(ui::TraitCollection{}));
    // With three chips, 3 is past the last index: no chip is chosen, and the one chosen before is
    // cleared.
    row->setChosen(3);
    for (auto* chip : row->chips())
        EXPECT_FALSE(chip->isChosen());
    EXPECT_NEAR(row->chips()[0]->width(), row->chips()[1]->width(), 1); // equal shares, rounded to points
}

TEST_F(SettingFixture, SegmentedControlRelaysPicksAndIgnoresBadIndices)
{
    ui::View window;
    auto* segments = new PelloraSegmentedControl(theme, {QStringLiteral("Words"), QStringLiteral("Meaning")}, 0);
    segments->setParent(&window);
    int events = 0;
    segments->addAction(ui::ControlEvent::valueChanged, [&] { ++events; });
    ui::test::showWindow(&window, QSize(300, 60));
    ui::setFrame(segments, QRectF(0, 10, 300, 36));
    segments->layoutIfNeeded();

    // With two segments, -1 and 2 are out of range and 0 is already selected. None of them may
    // move the selection or send an event.
    segments->setSelectedIndex(-1);
    segments->setSelectedIndex(2);
    segments->setSelectedIndex(0);
    EXPECT_EQ(segments->selectedIndex(), 0);
    EXPECT_EQ(events, 0);

    // The control is 300 wide, so 225 falls in the second half and picks index 1. The same tap
    // repeated below picks nothing new and sends no event.
    ui::test::tap(segments, QPointF(225, 18));
    EXPECT_EQ(segments->selectedIndex(), 1);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(hardware->plays, 1);
    EXPECT_GE(hardware->starts, 1); // warmed at touch-down
    ui::test::tap(segments, QPointF(225, 18));
    EXPECT_EQ(events, 1);

    segments->setEnabled(false);
    EXPECT_EQ(segments->control()->alpha(), 0.4);
    // At 75 the tap lands on the first segment, so the selection would go to 0 if the disabled
    // control still took touches.
    ui::test::tap(segments, QPointF(75, 18));
    EXPECT_EQ(segments->selectedIndex(), 1);
    segments->setEnabled(true);

    // The theme changes at the provider, not on the control. Once events are drained the skin must
    // carry the new colours, and the restyling must not reset the choice.
    provider->setTheme(YDDesignSystem::AppTheme::dark);
    ui::test::drainEvents();
    EXPECT_EQ(segments->selectedIndex(), 1);
    EXPECT_EQ(segments->control()->skin().idleText, provider->colors().textSecondary);
    EXPECT_FALSE(segments->isAccessibilityElement());
}

} // namespace
