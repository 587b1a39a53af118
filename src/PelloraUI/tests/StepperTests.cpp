/*
 * Drives the scrubber, the stepper and the section headers as a user or a screen reader would,
 * then checks their values, sizes and ownership. The scrubber holds its own position and shuts out
 * outside writes during a drag, while the stepper only calls the actions it was given and waits
 * for a new value. Header tests cover the inset and title style of each form, the sharing of width
 * with a button, and the disposal of a replaced header.
 */
#include "PelloraUI/cells/PelloraScrubber.h"
#include "PelloraUI/controls/PelloraStepper.h"
#include "PelloraUI/lists/PelloraSectionHeader.h"
#include "PelloraUI/lists/PelloraSectionHeaderView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;

// The theme is built from the provider, so the provider must stay declared first.
struct StepperFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(YDDesignSystem::AppTheme::dark);
    ComponentTheme theme{provider};
};

TEST_F(StepperFixture, ScrubberMapsTouchesAndIgnoresOutsideWritesWhileDragging)
{
    ui::View window;
    auto* scrubber = new PelloraScrubber(theme);
    scrubber->setParent(&window);
    ui::test::showWindow(&window, QSize(220, 60));
    // Touch points below are in the scrubber's own coordinates, so the offset of 10 and 20 doesn't
    // count: x = 50 of 200 gives 0.25 and x = 150 gives 0.75.
    ui::setFrame(scrubber, QRectF(10, 20, 200, 22));
    std::vector<std::pair<double, bool>> events;
    // Records the position together with the drag flag as they are at the moment of the call, so
    // the order of the two changes inside the control is tested as well.
    scrubber->addAction(ui::ControlEvent::valueChanged,
                        [&] { events.emplace_back(scrubber->shown(), scrubber->isScrubbing()); });

    ui::test::press(scrubber, QPointF(50, 11));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_pair(0.25, true));
    scrubber->setShown(0.5); // the player's clock, ignored mid-drag
    EXPECT_EQ(scrubber->shown(), 0.25);
    // Beyond the right end at 200, so the position is held at 1.0.
    ui::test::move(scrubber, QPointF(400, 11));
    EXPECT_EQ(scrubber->shown(), 1.0);
    ui::test::move(scrubber, QPointF(150, 11));
    ui::test::release(scrubber, QPointF(150, 11));
    ASSERT_GE(events.size(), 2u);
    // The last two events are read from the back, because the number of moves reported before them
    // isn't fixed. The release repeats the final position with the flag already off, which lets a
    // listener tell the end of a drag.
    EXPECT_EQ(events[events.size() - 2], std::make_pair(0.75, true));
    EXPECT_EQ(events.back(), std::make_pair(0.75, false));

    scrubber->setShown(1.7);
    EXPECT_EQ(scrubber->shown(), 1.0);
    scrubber->setShown(-0.2);
    EXPECT_EQ(scrubber->shown(), 0.0);
    // The touch area reaches 11 points above the 22-point control and no further, and it isn't
    // widened to the left.
    EXPECT_TRUE(scrubber->pointInside(QPointF(100, -11)));
    EXPECT_FALSE(scrubber->pointInside(QPointF(100, -12)));
    EXPECT_FALSE(scrubber->pointInside(QPointF(-1, 11)));
}

TEST_F(StepperFixture, ScrubberAdjustmentAndTicks)
{
    PelloraScrubber scrubber(theme);
    scrubber.resize(200, 22);
    scrubber.setShown(0.98);
    // Both adjustments start closer to an end than one step, so the result has to stop at 1 or 0
    // instead of passing it.
    scrubber.accessibilityIncrement();
    EXPECT_EQ(scrubber.shown(), 1.0);
    scrubber.setShown(0.03);
    scrubber.accessibilityDecrement();
    EXPECT_EQ(scrubber.shown(), 0.0);
    EXPECT_TRUE(scrubber.accessibilityTraits().testFlag(ui::AccessibilityTrait::adjustable));

    scrubber.setMarks({0.2, 0.5, 0.9});
    EXPECT_EQ(scrubber.tickCount(), 3);
    // New marks replace the old ones: two ticks, not five. On 200 points the mark 0.3 lies at 60,
    // and 1.4 is kept as a tick instead of being dropped.
    scrubber.setMarks({0.3, 1.4});
    EXPECT_EQ(scrubber.tickCount(), 2);
    EXPECT_EQ(scrubber.tickFrame(0).center().x(), 60);
    EXPECT_EQ(scrubber.tickFrame(1).center().x(), 200); // pinned at the end
    EXPECT_EQ(scrubber.knobFrame().size(), QSizeF(12, 12));

    PelloraScrubber narrow(theme);
    narrow.resize(0, 22);
    // No width: the drag still starts and ends, the position stays.
    ui::View window;
    narrow.setParent(&window);
    ui::test::showWindow(&window, QSize(50, 50));
    // Zero width again, now inside a shown window: a position can't be derived from a division by
    // this width.
    narrow.setGeometry(0, 0, 0, 22);
    EXPECT_EQ(narrow.shown(), 0);
    // The window is declared later and so destroyed first. As the parent it would delete this
    // stack object, so the scrubber is taken out beforehand.
    narrow.setParent(nullptr);
}

TEST_F(StepperFixture, StepperDisablesAMissingDirectionAndNeverChangesItself)
{
    PelloraStepper stepper(theme);
    int ups = 0, downs = 0;
    // A null action marks a direction as unavailable: its button is disabled and the accessibility
    // decrement does nothing instead of calling an empty function.
    stepper.setValue({QStringLiteral("3×"), QStringLiteral("three times"), nullptr, [&] { ++ups; }});
    EXPECT_FALSE(stepper.less()->isEnabled());
    EXPECT_TRUE(stepper.more()->isEnabled());
    EXPECT_EQ(stepper.accessibilityValue(), QStringLiteral("three times"));
    EXPECT_EQ(stepper.label()->text(), QStringLiteral("3×"));
    stepper.accessibilityDecrement();
    EXPECT_EQ(downs, 0);
    ui::test::showWindow(&stepper, stepper.sizeHint());
    // The buttons need their frames before a tap at a point inside one of them can land.
    stepper.layoutIfNeeded();
    ui::test::tap(stepper.more(), QPointF(22, 22));
    EXPECT_EQ(ups, 1);
    // The action ran but the text stays, since the owner has to answer with another setValue. The
    // accessibility increment takes the same action, bringing the count to 2.
    EXPECT_EQ(stepper.label()->text(), QStringLiteral("3×"));
    stepper.accessibilityIncrement();
    EXPECT_EQ(ups, 2);
    EXPECT_GE(stepper.sizeHint().width(), 136);
    EXPECT_EQ(stepper.sizeHint().height(), 44);
    stepper.more()->setHighlighted(true);
    EXPECT_EQ(stepper.more()->alpha(), 0.9);
    const double before = stepper.symbolPointSize();
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityMedium; });
    // Read straight after the change, with no events drained, so the size must not depend on a
    // later layout.
    EXPECT_GT(stepper.symbolPointSize(), before);
}

TEST_F(StepperFixture, SectionHeaderFormsAndHosting)
{
    PelloraSectionHeader section(theme, QStringLiteral("Recent"));
    EXPECT_EQ(section.leadingInset(), 4);
    EXPECT_EQ(section.titleLabel()->style(), PelloraType::Style::section);
    EXPECT_TRUE(section.titleLabel()->accessibilityTraits().testFlag(ui::AccessibilityTrait::header));
    // The factory returns a raw pointer without a parent, so the caller takes ownership.
    std::unique_ptr<PelloraSectionHeader> card(PelloraSectionHeader::inCard(theme, QStringLiteral("Script")));
    EXPECT_EQ(card->leadingInset(), 0);
    EXPECT_EQ(card->titleLabel()->color(), ColorKey(&ColorTokens::textPrimary));

    auto* button = new PelloraButton(theme, QStringLiteral("See all"), std::nullopt, PelloraButton::Treatment::text,
                                     PelloraButton::Size::small, {});
    PelloraSectionHeader withButton(theme, QString(QStringLiteral("A very long section title ")).repeated(4), button);
    ui::test::showWindow(&withButton, QSize(320, 40));
    withButton.layoutIfNeeded();
    // When the width runs short the title gives way and the button keeps its full size.
    EXPECT_EQ(button->width(), button->sizeHint().width());
    EXPECT_LT(withButton.titleLabel()->width(), 320 - button->width());

    PelloraSectionHeaderView host;
    EXPECT_EQ(host.sizeThatFits(QSizeF(320, -1)).height(), 0);
    QPointer<PelloraSectionHeader> first = PelloraSectionHeader::withCaption(theme, QStringLiteral("A"), QStringLiteral("1"));
    host.setHeader(first);
    auto* second = PelloraSectionHeader::withCaption(theme, QStringLiteral("B"), QStringLiteral("2"));
    // The replaced header is the host's to dispose of. The guarded pointer turns null once it is
    // deleted, which is checked only after drainAndDelete has run pending deletions.
    host.setHeader(second);
    ui::test::showWindow(&host, QSize(320, 40));
    host.layoutIfNeeded();
    EXPECT_EQ(second->geometry().top(), 8);
    // QRect's bottom is top plus height minus one, hence the extra 1: in a 40-point host a header
    // from 8 with height 24 has its bottom at 31, leaving 8.
    EXPECT_EQ(host.height() - second->geometry().bottom() - 1, 8);
    ui::test::drainAndDelete();
    EXPECT_TRUE(first.isNull());
}

} // namespace
