// The takes-done screen on screen: rings and posters follow the queue, the status line
// changes once when the takes settle, the actions run through the hit test; pictures in
// light and dark (saveScreenshot).

#include "Pellora/project/TakesDoneViewController.h"
#include "Pellora/testing/FakePosterStore.h"
#include "Pellora/tests/ScreenFakes.h"
#include "PelloraUI/cells/PelloraTakeTile.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using DAVuvuvoziz::UploadJob;
using DAVuvuvoziz::UploadPhase;

namespace {

// The id doubles as the name, and the size is fixed at 100, so a sent count reads directly as a
// percentage: uploading(40) is 40 of 100, the 0.4 the tile is expected to show. Changing the size
// changes that expectation.
UploadJob screenJob(const QString& id, UploadPhase phase)
{
    return UploadJob{.id = id, .name = id, .size = 100, .phase = std::move(phase)};
}

} // namespace

TEST(TakesDoneScreen, FollowsTheQueueAndRunsItsActions)
{
    // The whole scenario runs once per look. Queue, window, screen and the list of actions are
    // made anew inside the loop, so the second pass starts with an empty list and unfinished
    // uploads again.
    for (const bool dark : {false, true}) {
        const YDDesignSystem::ComponentTheme theme(dark ? PelloraUI::PelloraPalette::darkProvider()
                                                        : PelloraUI::PelloraPalette::lightProvider());
        auto uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
        // One job in each of three phases, set before the screen is built. With one sending and
        // one queued the batch is not settled, which is why the first status text is the uploading
        // one.
        uploads->setJobs({screenJob("take-3f", UploadPhase::uploading(40)), screenJob("take-a1", UploadPhase::queued()),
                          screenJob("take-zz", UploadPhase::done())});
        // Declared before the window, so the list the callbacks write to by reference is destroyed
        // after it.
        QStringList ran;
        ui::Window window;
        auto* screen = new TakesDoneViewController(
            TakesDone{.takes = {{"take-3f", 12.4}, {"take-a1", 65}, {"take-zz", std::nullopt}}, .destination = "Morning vlog"},
            theme, TakePosters::create(std::make_shared<Pellora::testing::FakePosterStore>(), uploads), [&] { ran << "autoEdit"; },
            [&] { ran << "filmAnother"; }, [&] { ran << "done"; });
        screen->setOverrideUserInterfaceStyle(dark ? ui::UserInterfaceStyle::dark : ui::UserInterfaceStyle::light);
        window.setRootViewController(screen);
        ui::test::showWindow(&window, QSize(390, 560));
        runtime::test::drainEvents(5);

        EXPECT_EQ(screen->row()->tile("take-3f")->tone(), 63);
        EXPECT_EQ(screen->row()->tile("take-zz")->tone(), 0);
        EXPECT_EQ(screen->row()->tile("take-3f")->upload(), PelloraUI::PelloraTakeTile::Upload::sending(0.4));
        EXPECT_EQ(screen->statusLine()->text(), QStringLiteral("Uploading to Morning vlog"));
        // The count covers the three takes given to the screen, not the one that has finished
        // uploading.
        EXPECT_EQ(screen->autoEditButton()->title(), QStringLiteral("Auto Edit 3 Takes"));
        const QString name = dark ? QStringLiteral("takes-done-dark") : QStringLiteral("takes-done-light");
        ui::test::saveScreenshot(window.grab().toImage(), name);

        // The same three ids, now with nothing left to send. The screen is not rebuilt, so the new
        // status text has to come from the queue's change.
        uploads->setJobs({screenJob("take-3f", UploadPhase::done()), screenJob("take-a1", UploadPhase::done()),
                          screenJob("take-zz", UploadPhase::done())});
        runtime::test::drainEvents(5);
        EXPECT_EQ(screen->statusLine()->text(), QStringLiteral("Uploaded to Morning vlog"));
        // The line stays visible after the takes settle; it changes its words and does not
        // disappear.
        EXPECT_FALSE(screen->statusLine()->isHidden());

        auto* button = screen->autoEditButton();
        ui::test::tap(button, QRectF(button->rect()).center());
        auto* done = screen->view()->findChild<QWidget*>(QStringLiteral("takesDone.done"));
        // Stops here when no widget has that name, since the next line reads its rectangle.
        ASSERT_TRUE(done);
        ui::test::tap(done, QRectF(done->rect()).center());
        // An exact list, so it checks three things: the two taps ran in this order, each ran its
        // action once, and the film-another callback did not run.
        EXPECT_EQ(ran, (QStringList{"autoEdit", "done"}));
    }
}

// Every control a screen reader reaches on the takes-done screen has a name.
TEST(TakesDoneScreen, EveryControlHasAName)
{
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::lightProvider());
    auto uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    // Both takes are still unfinished, so the names are checked while the uploading state is on
    // screen.
    uploads->setJobs({screenJob("take-3f", UploadPhase::uploading(40)), screenJob("take-a1", UploadPhase::queued())});
    ui::Window window;
    auto* screen = new TakesDoneViewController(TakesDone{.takes = {{"take-3f", 12.4}, {"take-a1", 65}}, .destination = "Morning vlog"},
                                               theme, TakePosters::create(std::make_shared<Pellora::testing::FakePosterStore>(), uploads), [] {}, [] {},
                                               [] {});
    window.setRootViewController(screen);
    ui::test::showWindow(&window, QSize(390, 560));
    runtime::test::drainEvents(5);
    const QStringList unnamed = ui::test::unnamedControls(&window);
    // The message lists the unnamed controls one per line, so a single failing run shows them
    // together.
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
}
