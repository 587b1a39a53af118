// The editor host as the factory assembles it: a full-screen host its router points at,
// and a presented host that gives way to the next edit's host made the same way.
#include "Pellora/editor-host/EditorHostFactory.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

using namespace Pellora;
using namespace ui::test;

namespace {

// Both hooks only write to the log, in the order they are called, so a test can compare the whole
// sequence. They hold a reference to it, so the log has to outlive the hosts made here; the tests
// declare it first for that.
EditorHostFactory factory(std::vector<std::string>& log)
{
    EditorHostFactory::Dependencies deps{
        .theme = YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::system))};
    deps.editors = [&log](const QString& id, ui::ViewController*) { log.push_back("open " + id.toStdString()); };
    deps.closesWindow = [&log](QWidget*) { log.push_back("close window"); };
    return EditorHostFactory{deps, 78};
}

} // namespace

TEST(EditorHostFactory, AWindowRootHostOpensTheNextEditsWindowThenClosesItsOwn)
{
    std::vector<std::string> log;
    ui::Window window;
    // The factory is a temporary that is gone after this line, so the host has to work without it,
    // also when it later opens the next edit.
    EditorHostViewController* host = factory(log).make("first");
    EXPECT_EQ(host->modalPresentationStyle(), ui::ModalPresentationStyle::fullScreen);
    EXPECT_FALSE(host->saysName);
    window.setRootViewController(host);
    showWindow(&window, QSize(900, 640));

    host->viewModel()->openEdit("second", nullptr);
    drainEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"open second", "close window"}));
}

TEST(EditorHostFactory, APresentedHostSwapsForTheNextEditWithoutOpeningWindows)
{
    std::vector<std::string> log;
    ui::Window window;
    auto* page = new ui::ViewController();
    window.setRootViewController(page);
    showWindow(&window, QSize(900, 640));
    // The swap deletes this host, and a QPointer turns null then instead of dangling.
    QPointer<EditorHostViewController> host = factory(log).make("first");
    page->present(host, false);
    drainEvents();

    host->viewModel()->openEdit("second", nullptr);
    drainAndDelete();
    auto* next = dynamic_cast<EditorHostViewController*>(page->presentedViewController());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->viewModel()->editId, "second");
    EXPECT_TRUE(next->saysName);
    EXPECT_TRUE(log.empty());
}

TEST(EditorHostFactory, TheHostModelIsTheEditorsDelegate)
{
    std::vector<std::string> log;
    QPointer<EditorHostViewController> host = factory(log).make("first");
    const auto& model = host->viewModel();
    // The delegate is the model itself, held weakly so that it doesn't keep itself alive. The cast
    // gives the address of its delegate base, so that two pointers of the same type are compared.
    EXPECT_EQ(model->delegate.lock().get(), static_cast<YDVideoEditor::VideoEditorDelegate*>(model.get()))
        << "the editor's saves, drafts and requests reach the host model";
    // This host was never given to a window or presented, so the test has to delete it.
    delete host.data();
}
