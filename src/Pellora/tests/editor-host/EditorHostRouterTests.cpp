// The editor host's router: the rename and restore dialogs, closing a window-root host
// after opening the next edit's window, swapping a presented host, and the fallbacks
// once the host screen is gone.
#include "Pellora/editor-host/EditorHostRouter.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace ui::test;
using YDAutoEdits::EditorHostViewModel;
using YDPresentationUI::YDAlert;

namespace {

YDDesignSystem::ComponentTheme lightTheme()
{
    return YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::lightProvider());
}

// Wires routers and hosts by hand, with hooks that write to the log. Tests can then reach a host's
// router directly, which they need for calling it and for reading the next edit's id.
struct RouterFixture : ::testing::Test {
    std::vector<std::string> log;
    std::shared_ptr<EditorHostRouter> router;
    std::shared_ptr<EditorHostViewModel> model;
    std::vector<std::shared_ptr<EditorHostRouter>> madeRouters;

    // The hook for making a host leads back to the fixture, which calls this again for the new
    // host's router. Each host can thus give way to another; nothing recurses here, since the hook
    // runs only when a next host is needed.
    EditorHostRouter::Parts parts()
    {
        EditorHostRouter::Parts parts{.dialogTheme = lightTheme()};
        parts.editors = [this](const QString& id, ui::ViewController*) { log.push_back("open " + id.toStdString()); };
        parts.closesWindow = [this](QWidget*) { log.push_back("close window"); };
        parts.originalsFinding = std::make_shared<NoOriginalsFinding>();
        parts.makeHost = [this](const QString& id) { return makeHost(id); };
        return parts;
    }

    // The order is fixed by what each part takes: the router comes first, the model is given the
    // router, and the host is given the model. The router learns its host last.
    EditorHostViewController* makeHost(const QString& id)
    {
        auto made = std::make_shared<EditorHostRouter>(parts());
        // Appended in the order made, so front() stays the first host's router even after a swap
        // has added another.
        madeRouters.push_back(made);
        auto hostModel = std::make_shared<EditorHostViewModel>(id, EditorHostViewModel::Dependencies{}, made);
        auto* host = new EditorHostViewController(hostModel, std::make_shared<YDAutoEdits::EditorRecuts>(),
                                                  std::make_shared<OpenRecuts>(), EditorHostViewController::Tools{},
                                                  lightTheme(), lightTheme());
        // Closes the circle. Without it the router would have no screen and give only its fallback
        // answers.
        made->controller = host;
        return host;
    }
};

} // namespace

TEST(EditorHostRouterDialogs, RenameStartsWithTheCurrentNameUnselectedAndCancelNeverCallsBack)
{
    std::vector<QString> names;
    const YDAlert alert = EditorHostRouter::renameAlert("Launch cut", [&](QString name) { names.push_back(name); });
    EXPECT_EQ(alert.title, "Rename Edit");
    ASSERT_TRUE(alert.field);
    EXPECT_EQ(alert.field->text, QStringLiteral("Launch cut"));
    // The name is filled in but not selected, so typing adds to it and doesn't replace it.
    EXPECT_FALSE(alert.field->selectsText);
    EXPECT_EQ(alert.field->placeholder, "Name");
    EXPECT_EQ(alert.accessibilityIdentifier, "prompt.name");
    ASSERT_EQ(alert.actions.size(), 2u);
    EXPECT_EQ(alert.actions[0].accessibilityIdentifier, "prompt.name.confirm");
    EXPECT_EQ(alert.actions[1].accessibilityIdentifier, "prompt.cancel");
    // An alert hands the field's text to whichever action is chosen. Cancel gets one here to show
    // that it drops it.
    alert.actions[1].perform(QStringLiteral("Ignored"));
    EXPECT_TRUE(names.empty());
    alert.actions[0].perform(QStringLiteral("Shorter cut"));
    EXPECT_EQ(names, std::vector<QString>{"Shorter cut"});
}

TEST(EditorHostRouterDialogs, TheRestoreMessageSaysWhenAndWhetherTheEditChanged)
{
    // The default locale belongs to the whole process. The old one is kept and put back at the
    // end, so later tests don't run in English by accident.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Three in the afternoon by the local clock, then turned into UTC. One day back is yesterday
    // and three hours back is noon the same day in any time zone, so the wording doesn't depend on
    // where the test runs.
    const QDateTime now = QDateTime(QDate(2026, 3, 12), QTime(15, 0), QTimeZone::systemTimeZone()).toUTC();
    const QDateTime yesterday = now.addDays(-1);
    EXPECT_EQ(EditorHostRouter::restoreMessage(yesterday, now, true),
              "You changed this edit on this computer yesterday, and those changes never saved. The edit has changed since.");
    EXPECT_EQ(EditorHostRouter::restoreMessage(yesterday, now, false),
              "You changed this edit on this computer yesterday, and those changes never saved.");
    EXPECT_EQ(EditorHostRouter::relativeDate(now.addSecs(-3 * 3600), now), "3 hours ago");
    QLocale::setDefault(before);
}

TEST_F(RouterFixture, WithTheScreenGoneAsksAnswerTheirFallbacks)
{
    // No controller is ever set, which is how a router looks once its screen is gone. Each
    // question below then has to finish by itself, with no dialog for anyone to answer.
    router = std::make_shared<EditorHostRouter>(parts());
    EXPECT_EQ(runtime::test::runTask([&] { return router->findOriginals({"a"}, YDVideoEditor::EditorOriginalsMoment::beforeExport); }),
              YDVideoEditor::EditorOriginalsAnswer::stay);
    EXPECT_TRUE(runtime::test::runTask([&] { return router->askRestoreDraft(QDateTime::currentDateTimeUtc(), true); }));
    EXPECT_EQ(runtime::test::runTask([&] { return router->pickReplacementTake({}); }), std::nullopt);
    EXPECT_EQ(runtime::test::runTask([&] { return router->pickFontFile(); }), std::nullopt);
    EXPECT_TRUE(runtime::test::runTask([&] { return router->pickMainTrackClips({}, std::nullopt); }).empty());
    // Rename has no fallback value: the callback isn't called at all, not even with the current
    // name.
    bool called = false;
    router->askNewName("x", [&](QString) { called = true; });
    EXPECT_FALSE(called);
}

TEST_F(RouterFixture, ClosingAWindowRootHostOpensTheNextEditThenClosesTheWindow)
{
    ui::Window window;
    EditorHostViewController* host = makeHost("first");
    router = madeRouters.back();
    window.setRootViewController(host);
    showWindow(&window, QSize(900, 640));

    host->viewModel()->openEdit("second", nullptr); // no editor yet: closes at once
    drainEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"open second", "close window"}));
    // The id is used up by opening the edit, so a later close can't open it a second time.
    EXPECT_EQ(router->nextEditId, std::nullopt);
}

TEST_F(RouterFixture, APresentedHostGivesWayToTheNextEditsHostWhichGreets)
{
    ui::Window window;
    auto* page = new ui::ViewController();
    window.setRootViewController(page);
    showWindow(&window, QSize(900, 640));
    QPointer<EditorHostViewController> host = makeHost("first");
    page->present(host, false);
    drainEvents();

    // The close comes first and the next edit's id only afterwards, with no events handled in
    // between. The host still gives way to "second" and doesn't merely close.
    madeRouters.front()->closeEditor();
    madeRouters.front()->openNext("second");
    drainAndDelete();
    auto* next = dynamic_cast<EditorHostViewController*>(page->presentedViewController());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->viewModel()->editId, "second");
    EXPECT_TRUE(next->saysName);
    // The old host is deleted by the swap, which the QPointer shows by turning null.
    EXPECT_FALSE(host);
    EXPECT_TRUE(log.empty()); // no window opened or closed
}
