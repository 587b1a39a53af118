// The project screen's router: its dialogs carry the fixed identifiers and texts, the
// stop dialog runs its action only on confirmation, and nothing is presented once the
// screen is gone.

#include "Pellora/project/ProjectRouter.h"
#include "Pellora/versions/PreviewFactory.h"
#include "Pellora/versions/PreviewViewController.h"
#include "Pellora/tests/ScreenFakes.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;

// Drives a ProjectRouter over a shown window, with a FakeLibrary behind it. Both tests hand the
// router the window's root as its controller, call it, let the event loop run and then read what
// the root presents. The first goes from a cancelled stop dialog to calls made after the screen is
// deleted; the second asks the preview for a page past the end and then for the last page.
TEST(ProjectRouter, DialogsAndAGoneScreen)
{
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::lightProvider());
    ui::Window window;
    // Kept as a raw pointer because the test deletes it by hand further down, while the window and
    // the router are still alive.
    auto* screen = new ui::ViewController();
    window.setRootViewController(screen);
    ui::test::showWindow(&window, QSize(800, 600));
    auto router = std::make_shared<ProjectRouter>(theme, std::make_shared<FakeLibrary>(), nullptr);
    router->controller = screen;

    // The stop dialog and the later delete dialog add to this one count, so the zero at the end
    // covers both.
    int stops = 0;
    router->confirmStopUpload(QStringLiteral("beach.mov"), [&] { ++stops; });
    runtime::test::drainEvents(5);
    ASSERT_TRUE(screen->presentedViewController());
    auto* dialog = screen->presentedViewController()->view();
    EXPECT_TRUE(dialog->findChild<QWidget*>(QStringLiteral("prompt.confirm")));
    auto* cancel = dialog->findChild<QWidget*>(QStringLiteral("prompt.cancel"));
    ASSERT_TRUE(cancel);
    ui::test::tap(cancel, QRectF(cancel->rect()).center());
    runtime::test::drainEvents(10);
    EXPECT_EQ(stops, 0) << "Cancel stops nothing";

    router->record(std::nullopt); // nothing to film with: only logged
    router->openEditor(QStringLiteral("e1")); // no windows service: nothing
    ui::test::drainAndDelete();

    // The router outlives the screen here. Its controller has to turn null by itself, as nothing
    // resets it, and the two calls below then run with no screen to present on.
    delete screen;
    EXPECT_FALSE(router->controller);
    router->confirmDelete("Delete this clip?", "Gone", [&] { ++stops; });
    router->askName("Rename Clip", "Take", [](QString) {});
    EXPECT_EQ(stops, 0);
}

TEST(ProjectRouter, ThePreviewOpensOnTheTakeAskedForAndNotPastTheEnd)
{
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::lightProvider());
    ui::Window window;
    auto* screen = new ui::ViewController();
    window.setRootViewController(screen);
    ui::test::showWindow(&window, QSize(800, 600));
    auto router = std::make_shared<ProjectRouter>(theme, std::make_shared<FakeLibrary>(), nullptr);
    router->controller = screen;
    // The take preview as the composition root hands it to the screen.
    router->previews = PreviewFactory::previews(nullptr);
    const std::vector<PreviewItem> items{{.clipId = "a", .title = "Take 1"}, {.clipId = "b", .title = "Take 2"}};
    const auto links = [](QString) -> runtime::Task<std::optional<QUrl>> { co_return std::nullopt; };

    // Two items have the indexes 0 and 1, so 2 is the first one past the end. The next call passes
    // 1, the last valid index, and lands on Take 2.
    router->preview(items, 2, links, [](QString) { return std::optional<bool>(false); }, [](QString) {});
    runtime::test::drainEvents(5);
    EXPECT_FALSE(screen->presentedViewController()) << "no page past the end";

    router->preview(items, 1, links, [](QString) { return std::optional<bool>(false); }, [](QString) {});
    runtime::test::drainEvents(5);
    auto* preview = dynamic_cast<PreviewViewController*>(screen->presentedViewController());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->viewModel()->state().index, 1);
    EXPECT_EQ(preview->titleLabel()->text(), QStringLiteral("Take 2"));
    delete screen;
    ui::test::drainAndDelete();
}
