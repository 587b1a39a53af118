#include "PelloraUI/controls/PelloraMarkView.h"
#include "PelloraUI/controls/PelloraProgressBar.h"
#include "PelloraUI/controls/PelloraStatusPill.h"
#include "PelloraUI/forms/PelloraProgressRing.h"
#include "PelloraUI/forms/PelloraProgressRow.h"
#include "PelloraUI/forms/PelloraQuestBar.h"
#include "PelloraUI/forms/PelloraStepDots.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;

struct ProgressFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(YDDesignSystem::AppTheme::light);
    ComponentTheme theme{provider};
    ProgressFixture() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~ProgressFixture() override { QLocale::setDefault(QLocale::system()); }
    QColor resolved(const ui::Color& color) { return color.qColor(ui::TraitCollection{}); }
};

TEST_F(ProgressFixture, BarsClampWhatTheyShowAndFillFromTheTrailingSideRightToLeft)
{
    PelloraProgressBar bar(theme, &ColorTokens::surfaceBgSecondary, &ColorTokens::accent);
    bar.resize(200, 6);
    bar.setProgress(1.7);
    EXPECT_EQ(bar.progress(), 1.7);
    EXPECT_EQ(bar.fillFrame().width(), 200);
    EXPECT_EQ(bar.accessibilityValue(), QStringLiteral("100%"));
    bar.setProgress(-0.2);
    EXPECT_EQ(bar.fillFrame().width(), 0);
    EXPECT_EQ(bar.accessibilityValue(), QStringLiteral("0%"));
    bar.setProgress(0.42);
    EXPECT_EQ(bar.accessibilityValue(), QStringLiteral("42%"));
    bar.setLayoutDirection(Qt::RightToLeft);
    EXPECT_NEAR(bar.fillFrame().left(), 200 - 84, 1e-9);
    EXPECT_TRUE(bar.accessibilityTraits().testFlag(ui::AccessibilityTrait::updatesFrequently));
    EXPECT_EQ(bar.sizeThatFits(QSizeF(100, 50)).height(), 6);
}

TEST_F(ProgressFixture, QuestBarShowsAtLeastADotAndSpringsOnlyInAWindow)
{
    ui::View window;
    auto* quest = new PelloraQuestBar(theme);
    quest->setParent(&window);
    quest->setGeometry(0, 0, 300, 4);
    quest->setProgress(0.005, true); // not shown yet: no spring
    EXPECT_EQ(quest->fillWidth(), 4);
    EXPECT_EQ(quest->fillFrame().width(), 4);
    quest->setProgress(0, false);
    EXPECT_EQ(quest->fillWidth(), 0);
    EXPECT_EQ(quest->accessibilityLabel(), QStringLiteral("Progress"));

    ui::test::showWindow(&window, QSize(300, 10));
    ui::test::recordingAnimator().records.clear();
    quest->setProgress(0.5, true);
    ASSERT_EQ(ui::test::recordingAnimator().withLabel("quest").size(), 1u);
    EXPECT_EQ(ui::test::recordingAnimator().withLabel("quest")[0].duration, 0.6);
    EXPECT_EQ(quest->fillFrame().width(), 150);
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    ui::test::recordingAnimator().records.clear();
    quest->setProgress(0.8, true);
    EXPECT_TRUE(ui::test::recordingAnimator().withLabel("quest").empty());
    quest->setLayoutDirection(Qt::RightToLeft);
    EXPECT_NEAR(quest->fillFrame().left(), 300 - 240, 1e-9);
}

TEST_F(ProgressFixture, RingFillsClockwiseFromTheTop)
{
    ui::View backdrop;
    backdrop.setBackgroundColor(ui::Color(Qt::white));
    auto* ring = new PelloraProgressRing(theme, &backdrop);
    EXPECT_EQ(ring->sizeHint(), QSize(20, 20));
    ring->setFraction(2);
    EXPECT_EQ(ring->strokeEnd(), 1);
    ring->setFraction(0.25);
    ring->setGeometry(0, 0, 20, 20);
    ui::test::showWindow(&backdrop, QSize(20, 20));
    const QImage image = ui::test::render(&backdrop);
    const QColor accent = resolved(provider->colors().accent);
    EXPECT_TRUE(ui::test::isNear(image.pixelColor(17, 7), accent, 40));   // between twelve and three
    EXPECT_FALSE(ui::test::isNear(image.pixelColor(3, 13), accent, 40));  // between six and nine
}

TEST_F(ProgressFixture, ProgressRowStatesAndStepDots)
{
    PelloraProgressRow row(theme);
    EXPECT_TRUE(row.accessibilityLabel().isEmpty());
    EXPECT_EQ(row.accessibilityValue(), QStringLiteral("Not started"));
    EXPECT_EQ(row.label()->color(), ColorKey(&ColorTokens::textMuted));
    row.setText(QStringLiteral("Upload"), PelloraProgressRow::Mark::working());
    EXPECT_TRUE(row.spinner()->isVisibleTo(&row));
    EXPECT_EQ(row.accessibilityValue(), QStringLiteral("In progress"));
    row.setText(QStringLiteral("Upload"), PelloraProgressRow::Mark::done(PelloraSymbol::check));
    EXPECT_TRUE(row.isGlyphShown());
    EXPECT_EQ(row.discColor(), resolved(provider->colors().accent));
    EXPECT_TRUE(row.accessibilityValue().isEmpty());
    EXPECT_EQ(row.accessibilityLabel(), QStringLiteral("Upload"));
    row.setText(QStringLiteral("Upload"), PelloraProgressRow::Mark::waiting());
    EXPECT_FALSE(row.isGlyphShown());
    EXPECT_FALSE(row.spinner()->isVisibleTo(&row));

    PelloraStepDots dots(theme, 5, 2);
    dots.resize(dots.sizeHint());
    const auto frames = dots.dotFrames();
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[1].size(), QSizeF(22, 8));
    EXPECT_EQ(frames[0].size(), QSizeF(8, 8));
    EXPECT_EQ(dots.accessibilityLabel(), QStringLiteral("Step 2 of 5"));
    dots.setCurrent(9);
    for (const QRectF& frame : dots.dotFrames())
        EXPECT_EQ(frame.width(), 8);
    EXPECT_EQ(dots.accessibilityLabel(), QStringLiteral("Step 9 of 5"));
    PelloraStepDots none(theme, 0, 1);
    EXPECT_TRUE(none.dotFrames().empty());
    EXPECT_EQ(none.accessibilityLabel(), QStringLiteral("Step 1 of 0"));
}

TEST_F(ProgressFixture, StatusPillTonesAndTheMarkView)
{
    PelloraStatusPill pill(theme);
    pill.label()->setText(QStringLiteral("Ready"));
    EXPECT_EQ(pill.backgroundColor(), provider->colors().fillFaint);
    pill.setTone(PelloraStatusTone::positive);
    EXPECT_EQ(pill.backgroundColor(), PelloraColors::readyWash(provider->colors()));
    EXPECT_EQ(pill.label()->color(), ColorKey::kit(QStringLiteral("pellora.onReadyWash")));
    const int renders = pill.label()->renderCount();
    pill.setTone(PelloraStatusTone::positive);
    EXPECT_EQ(pill.label()->renderCount(), renders);
    EXPECT_EQ(pill.sizeHint().width(), int(std::ceil(pill.label()->sizeThatFits(QSizeF(-1, -1)).width() + 14)));
    EXPECT_TRUE(pill.accessibilityElementsHidden());

    PelloraMarkView mark(theme);
    EXPECT_TRUE(mark.image().isNull());
    mark.setSymbol(PelloraSymbol::folder);
    EXPECT_EQ(mark.symbolPointSize(), 20);
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge; });
    EXPECT_GT(mark.symbolPointSize(), 40);
    EXPECT_GT(mark.image().width(), 40);
}

} // namespace
