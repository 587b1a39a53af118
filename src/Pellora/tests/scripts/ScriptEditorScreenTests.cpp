// The script editor's sheet on screen: Cancel closes it whatever was typed, Save through
// the real hit test stores the text and closes it, a text past the limit shows the notice
// as a toast and keeps the sheet; pictures in light and dark (saveScreenshot).

#include "Pellora/scripts/ScriptEditorViewController.h"
#include "Pellora/tests/ScreenFakes.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Window.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;

namespace {

void shoot(QWidget* widget, const QString& name)
{
    ui::test::saveScreenshot(widget->grab().toImage(), name);
}

LibraryClientProtocol::Project trip()
{
    LibraryClientProtocol::Project made;
    made.id = QStringLiteral("v");
    made.name = QStringLiteral("Trip");
    made.script = QStringLiteral("HOOK: Three things nobody tells you about Lisbon.\nFirst, the hills.");
    return made;
}

struct Presented {
    ui::Window window;
    ui::ViewController* root = new ui::ViewController();
    ui::ViewController* sheet = nullptr;

    ScriptEditorViewController* screen() const
    {
        return static_cast<ScriptEditorViewController*>(
            static_cast<ui::NavigationController*>(sheet)->viewControllers().front());
    }
};

void present(Presented& presented, const std::shared_ptr<FakeLibrary>& library, const YDDesignSystem::ComponentTheme& theme,
             ui::UserInterfaceStyle style = ui::UserInterfaceStyle::light)
{
    presented.root->setOverrideUserInterfaceStyle(style);
    presented.window.setRootViewController(presented.root);
    ui::test::showWindow(&presented.window, QSize(1000, 760));
    presented.sheet = ScriptEditorRouter::present(trip(), library, theme, presented.root);
    presented.sheet->setOverrideUserInterfaceStyle(style); // what the system's appearance gives a window
    runtime::test::drainEvents(5);
}

} // namespace

TEST(ScriptEditorScreen, SaveThroughTheHitTestStoresAndCloses)
{
    auto library = std::make_shared<FakeLibrary>();
    Presented presented;
    present(presented, library, YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::lightProvider()));
    auto* screen = presented.screen();
    EXPECT_EQ(screen->editor()->text(), trip().script);
    EXPECT_TRUE(presented.sheet->isModalInPresentation());
    shoot(&presented.window, QStringLiteral("script-editor-light"));

    // Past the limit: the notice shows over the screen and the sheet stays.
    screen->editor()->setText(QString(20'001, QLatin1Char('x')));
    QPointer<PelloraUI::PelloraButton> save = screen->saveButton();
    ASSERT_TRUE(save);
    ui::test::tap(save, QRectF(save->rect()).center());
    runtime::test::drainEvents(5);
    ASSERT_TRUE(screen->toaster()->showing());
    EXPECT_TRUE(library->calls.isEmpty());
    EXPECT_EQ(presented.root->presentedViewController(), presented.sheet);

    // A save under way switches Save off.
    library->subject.send(library->state());
    screen->editor()->setText(QStringLiteral("  New words  "));
    ui::test::tap(save, QRectF(save->rect()).center());
    runtime::test::drainEvents(10);
    EXPECT_EQ(library->calls, QStringList{"script v New words"});
    EXPECT_EQ(presented.root->presentedViewController(), nullptr) << "stored, then closed";
}

TEST(ScriptEditorScreen, CancelClosesWithoutSavingAndTheDarkLook)
{
    auto library = std::make_shared<FakeLibrary>();
    Presented presented;
    present(presented, library, YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::darkProvider()),
            ui::UserInterfaceStyle::dark);
    shoot(&presented.window, QStringLiteral("script-editor-dark"));
    presented.screen()->editor()->setText(QStringLiteral("Changed"));
    presented.screen()->navigationItem().leftBarButtonItem->primaryAction();
    runtime::test::drainEvents(10);
    EXPECT_TRUE(library->calls.isEmpty());
    EXPECT_EQ(presented.root->presentedViewController(), nullptr);
}

// Every control a screen reader reaches on the script editor has a name.
TEST(ScriptEditorScreen, EveryControlHasAName)
{
    auto library = std::make_shared<FakeLibrary>();
    Presented presented;
    present(presented, library, YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::lightProvider()));
    const QStringList unnamed = ui::test::unnamedControls(&presented.window);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
}
