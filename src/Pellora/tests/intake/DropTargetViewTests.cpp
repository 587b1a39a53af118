/*
 * Renders the drop card over a striped window and checks its pixels, its spoken label and that
 * presses pass through it. The card is a child of StripedArea, whose hard-edged stripes make a
 * blur measurable and whose counter shows where a press went. The palette theme and the system
 * appearance are switched together, and a test must let the event loop run before it reads pixels
 * that depend on the blur or on a new theme. Both tests put the light appearance back, since the
 * system settings are shared.
 */
#include "Pellora/intake/DropTargetView.h"

#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPainter>

namespace {

using Pellora::DropPreview;
using Pellora::DropTargetView;
using YDDesignSystem::AppTheme;

// What lies under the card: stripes, so a blur shows, and it counts the presses it gets.
class StripedArea final : public QWidget {
public:
    int presses = 0;

protected:
    // Stripes 8 pixels wide start every 16 pixels and take turns: 0 to 7 is blue, 16 to 23 yellow,
    // 32 to 39 blue again. The sample points below rest on this: x = 4 and x = 196 (192 + 4) are
    // both centres of blue stripes.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (int x = 0; x < width(); x += 16)
            painter.fillRect(QRect(x, 0, 8, height()), x % 32 == 0 ? QColor(40, 120, 200) : QColor(240, 200, 60));
    }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST(DropTargetView, showsThePreviewOverAFaintBlurAndLetsInputThrough)
{
    const DropPreview preview{.into = DropPreview::Into::library(QStringLiteral("Ideas")),
                              .folders = {QStringLiteral("Trip")},
                              .files = 0,
                              .planned = DropPreview::Planned{.takes = 12, .videos = 1}};
    for (const AppTheme appTheme : {AppTheme::light, AppTheme::dark}) {
        ui::updateSystemSettings([&](ui::SystemSettings& s) { s.darkAppearance = appTheme == AppTheme::dark; });
        // Declared before the area, so that it outlives the card, which is built on it and deleted
        // with the area at the end of the round.
        PelloraUI::ComponentTheme theme(PelloraUI::PelloraPalette::provider(appTheme));
        StripedArea area;
        ui::test::showWindow(&area, QSize(640, 420));
        auto* card = new DropTargetView(theme);
        card->setParent(&area);
        card->setGeometry(20, 20, 600, 380);
        card->show(preview);
        card->setVisible(true);
        card->layoutIfNeeded();
        // The picture beneath is blurred on a worker: the card shows without it at first.
        EXPECT_FALSE(card->showsBeneath());
        ASSERT_TRUE(runtime::test::runUntil([&] { return card->showsBeneath(); }));

        // The label is the preview's title, line and foot joined by commas.
        EXPECT_EQ(card->accessibilityLabel(),
                  QStringLiteral("Drop to make a video, 12 takes from “Trip” · into Ideas, "
                                 "The folder becomes one video named after it."));
        const QImage shot = ui::test::render(&area);
        ui::test::saveScreenshot(shot, QStringLiteral("drop-target-") +
                                           (appTheme == AppTheme::dark ? QStringLiteral("dark") : QStringLiteral("light")));
        // The accent is resolved for the current appearance, hence the switch at the start of the
        // round. The card spans x from 20 to 620, so 320 is its middle and 290 lies left of the
        // glyph; the added 20 turns the card's y into the area's.
        const QColor accent = theme.state().colors.accent.qColor(ui::applicationTraitCollection());
        // The disc's middle row, left of the glyph, is the accent.
        EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(shot, QPointF(320 - 30, card->findChildren<ui::View*>().front()->geometry().center().y() + 20)), accent, 30));
        // Beneath the card the stripes are blurred: two neighbouring stripe centres come closer.
        const QColor outside = ui::test::pixelAt(shot, QPointF(4, 10));
        EXPECT_TRUE(ui::test::isNear(outside, QColor(40, 120, 200), 4));
        const QColor under = ui::test::pixelAt(shot, QPointF(196, 60));
        EXPECT_FALSE(ui::test::isNear(under, QColor(40, 120, 200), 12));

        // The point is the middle of the 600 by 380 card in its own coordinates. In the area it is
        // (320, 210), where the tap below must reach the stripes.
        EXPECT_EQ(card->hitTest(QPointF(300, 190)), nullptr);
        ui::test::tap(&area, QPointF(320, 210));
        EXPECT_EQ(area.presses, 1);
    }
    ui::updateSystemSettings([&](ui::SystemSettings& s) { s.darkAppearance = false; });
}

// The card is never told of the change: switching the provider and the system appearance has to be
// enough for it to repaint.
TEST(DropTargetView, followsTheThemeWhileShown)
{
    auto provider = PelloraUI::PelloraPalette::provider(AppTheme::light);
    PelloraUI::ComponentTheme theme(provider);
    StripedArea area;
    ui::test::showWindow(&area, QSize(400, 300));
    auto* card = new DropTargetView(theme);
    card->setParent(&area);
    card->setGeometry(10, 10, 380, 280);
    card->show({.into = DropPreview::Into::video(QStringLiteral("Intro")), .folders = {}, .files = 1, .planned = std::nullopt});
    card->setVisible(true);
    card->layoutIfNeeded();
    const QPointF outline(10 + 0.75 + 20, 10 + 0.75); // on the top edge's first dash
    // Taken ahead of the switch, so that a failure prints both colours.
    const QColor before = ui::test::pixelAt(ui::test::render(&area), outline);
    provider->setTheme(AppTheme::dark);
    ui::updateSystemSettings([&](ui::SystemSettings& s) { s.darkAppearance = true; });
    // Lets the pending updates run; rendering straight away could still catch the light colours.
    ui::test::drainAndDelete();
    const QColor after = ui::test::pixelAt(ui::test::render(&area), outline);
    const auto traits = ui::applicationTraitCollection();
    EXPECT_TRUE(ui::test::isNear(after, theme.state().colors.accent.qColor(traits), 60))
        << after.name().toStdString() << " " << before.name().toStdString();
    ui::updateSystemSettings([&](ui::SystemSettings& s) { s.darkAppearance = false; });
}

} // namespace
