// Sheets in windows of fixed size: a sheet whose content prefers more height than its
// window grows the window while it shows (at most to the screen) and gives back the
// window's size, constraints and place once dismissed; a sheet that fits, or a window the
// user may resize, changes nothing; a size the owner fixes while the sheet shows is the
// one given back; two sheets in turn each get their own height.
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGrowth.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace ui::test;

constexpr int kWidth = 680;
constexpr int kOwnHeight = 393;
constexpr double kMargin = ui::SheetPresentationController::topMargin;
constexpr double kBar = ui::NavigationController::barHeight;

QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// A window as the settings window is: fixed by its owner, or one the user may resize.
struct FixedWindowStage {
    ui::Window window;
    ui::ViewController* root = new ui::ViewController();
    explicit FixedWindowStage(bool fixed)
    {
        window.setRootViewController(root);
        if (fixed)
            window.setFixedSize(kWidth, kOwnHeight);
        showWindow(&window, QSize(kWidth, kOwnHeight));
        window.move(40, 30);
        drainEvents();
    }
    bool isFixedAt(int height) const
    {
        const QSize size(kWidth, height);
        return window.size() == size && window.minimumSize() == size && window.maximumSize() == size;
    }
};

// A large page sheet of a navigation stack whose screen prefers `height` points, as the
// kit's forms do.
struct TallSheet {
    ui::ViewController* content = new ui::ViewController();
    ui::NavigationController* stack = new ui::NavigationController(content);
    explicit TallSheet(double height)
    {
        stack->setModalPresentationStyle(ui::ModalPresentationStyle::pageSheet);
        stack->sheetPresentationController()->setDetents({ui::SheetPresentationController::Detent::large()});
        content->setPreferredContentSize(QSizeF(640, height));
    }
};

TEST(WindowGrowthTest, ASheetTallerThanItsFixedWindowGrowsItWhileItShowsAndGivesItBack)
{
    const int grown = int(560 + kBar + kMargin);
    struct Case {
        const char* name;
        bool fixed;
        double content;
        // The owner's fixed height, set while the sheet shows.
        std::optional<int> ownerSets;
        // 0: as tall as the screen leaves room for, its frame included.
        int whileShown;
        int after;
        // The owner fixes its size through the growth rather than on the window.
        bool throughGrowth = false;
    };
    const Case cases[] = {
        {"a sheet that fits", true, 300, std::nullopt, kOwnHeight, kOwnHeight},
        {"a sheet taller than its window", true, 560, std::nullopt, grown, kOwnHeight},
        {"a sheet taller than the screen", true, 5000, std::nullopt, 0, kOwnHeight},
        {"the owner fixes a shorter size while it shows", true, 560, 500, grown, 500},
        {"the owner fixes a taller size while it shows", true, 560, 700, 700, 700},
        {"the owner fixes a shorter size through the growth", true, 560, 500, grown, 500, true},
        {"the owner fixes a taller size through the growth", true, 560, 700, 700, 700, true},
        {"a window the user may resize", false, 560, std::nullopt, kOwnHeight, kOwnHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixedWindowStage stage(c.fixed);
        const QPoint place = stage.window.pos();
        TallSheet sheet(c.content);
        stage.root->present(sheet.stack, true);
        drainEvents();
        if (c.ownerSets) {
            if (c.throughGrowth)
                ui::WindowGrowth::fixSize(&stage.window, QSize(kWidth, *c.ownerSets));
            else
                stage.window.setFixedSize(kWidth, *c.ownerSets);
            drainEvents();
        }
        const int frame = stage.window.frameGeometry().height() - stage.window.height();
        const int whileShown = c.whileShown ? c.whileShown : available().height() - frame;
        EXPECT_EQ(stage.window.height(), whileShown);
        if (c.fixed)
            EXPECT_TRUE(stage.isFixedAt(whileShown)) << "the user cannot resize a grown window either";
        // The sheet rests on the window's bottom edge with its content whole, unless the
        // screen is too short for it.
        const QRectF resting = ui::frame(sheet.stack->view());
        EXPECT_EQ(resting.bottom(), stage.window.height());
        EXPECT_EQ(resting.top(), kMargin);
        if (c.fixed && c.whileShown)
            EXPECT_GE(sheet.content->view()->height(), c.content);
        EXPECT_TRUE(available().contains(stage.window.frameGeometry())) << "the window stays on the screen";

        stage.root->dismiss(true);
        drainAndDelete();
        EXPECT_EQ(stage.window.size(), QSize(kWidth, c.after));
        if (c.fixed)
            EXPECT_TRUE(stage.isFixedAt(c.after)) << "the window's own constraints come back";
        else
            EXPECT_NE(stage.window.minimumSize(), stage.window.maximumSize());
        EXPECT_EQ(stage.window.pos(), place) << "a window moved up to stay on the screen goes back";
    }
}

TEST(WindowGrowthTest, TwoSheetsInTurnEachGetTheirOwnHeight)
{
    FixedWindowStage stage(true);
    for (const double content : {560.0, 450.0, 200.0}) {
        SCOPED_TRACE(content);
        TallSheet sheet(content);
        stage.root->present(sheet.stack, true);
        drainEvents();
        EXPECT_TRUE(stage.isFixedAt(std::max(kOwnHeight, int(content + kBar + kMargin))));
        stage.root->dismiss(true);
        drainAndDelete();
        EXPECT_TRUE(stage.isFixedAt(kOwnHeight));
    }
}

TEST(WindowGrowthTest, ContentThatGrowsWhileShownGrowsTheWindowAndTheTallestOfTwoHoldsWins)
{
    FixedWindowStage stage(true);
    TallSheet sheet(300);
    stage.root->present(sheet.stack, true);
    drainEvents();
    EXPECT_TRUE(stage.isFixedAt(kOwnHeight));
    // A row appears in the form: the window grows at once, the sheet with it.
    sheet.content->setPreferredContentSize(QSizeF(640, 500));
    EXPECT_TRUE(stage.isFixedAt(int(500 + kBar + kMargin)));
    EXPECT_EQ(ui::frame(sheet.stack->view()).bottom(), stage.window.height());

    // Another holder of the same window (a second sheet's) asks for more, then less.
    QObject other;
    ui::WindowGrowth* growth = ui::WindowGrowth::of(&stage.window);
    growth->hold(&other, 700);
    EXPECT_TRUE(stage.isFixedAt(700));
    growth->hold(&other, 380);
    EXPECT_TRUE(stage.isFixedAt(int(500 + kBar + kMargin)));
    EXPECT_EQ(growth->ownSize(), QSize(kWidth, kOwnHeight));

    stage.root->dismiss(true);
    drainAndDelete();
    EXPECT_TRUE(stage.isFixedAt(kOwnHeight)) << "the other's hold fits the window's own height";
}

} // namespace
