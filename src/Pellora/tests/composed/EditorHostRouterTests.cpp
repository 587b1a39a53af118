// The editor host's router: the rename and restore dialogs, closing a window-root host
// after opening the next edit's window, swapping a presented host, and the fallbacks
// once the host screen is gone, and the screens the editor asks for (or why not yet).
#include "Pellora/editor-host/EditorHostRouter.h"
#include "Pellora/feedback/FeedbackFactory.h"
#include "Pellora/feedback/FeedbackViewController.h"
#include "PelloraCore/testing/FakeFeedbackAPI.h"
#include "platform/ui/containers/NavigationController.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/Executor.h"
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

YDDesignSystem::ComponentTheme hostLightTheme()
{
    return YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::lightProvider());
}

struct RouterFixture : ::testing::Test {
    std::vector<std::string> log;
    std::shared_ptr<EditorHostRouter> router;
    std::shared_ptr<EditorHostViewModel> model;
    std::vector<std::shared_ptr<EditorHostRouter>> madeRouters;

    EditorHostRouter::Parts parts()
    {
        EditorHostRouter::Parts parts{.dialogTheme = hostLightTheme()};
        parts.editors = [this](const QString& id, ui::ViewController*) { log.push_back("open " + id.toStdString()); };
        parts.closesWindow = [this](QWidget*) { log.push_back("close window"); };
        parts.originalsFinding = std::make_shared<NoOriginalsFinding>();
        parts.makeHost = [this](const QString& id) { return makeHost(id); };
        return parts;
    }

    EditorHostViewController* makeHost(const QString& id)
    {
        auto made = std::make_shared<EditorHostRouter>(parts());
        madeRouters.push_back(made);
        auto hostModel = std::make_shared<EditorHostViewModel>(id, EditorHostViewModel::Dependencies{}, made);
        auto* host = new EditorHostViewController(hostModel, std::make_shared<YDAutoEdits::EditorRecuts>(),
                                                  std::make_shared<OpenRecuts>(), EditorHostViewController::Tools{},
                                                  hostLightTheme(), hostLightTheme());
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
    EXPECT_FALSE(alert.field->selectsText);
    EXPECT_EQ(alert.field->placeholder, "Name");
    EXPECT_EQ(alert.accessibilityIdentifier, "prompt.name");
    ASSERT_EQ(alert.actions.size(), 2u);
    EXPECT_EQ(alert.actions[0].accessibilityIdentifier, "prompt.name.confirm");
    EXPECT_EQ(alert.actions[1].accessibilityIdentifier, "prompt.cancel");
    alert.actions[1].perform(QStringLiteral("Ignored"));
    EXPECT_TRUE(names.empty());
    alert.actions[0].perform(QStringLiteral("Shorter cut"));
    EXPECT_EQ(names, std::vector<QString>{"Shorter cut"});
}

TEST(EditorHostRouterDialogs, TheRestoreMessageSaysWhenAndWhetherTheEditChanged)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime now = QDateTime(QDate(2026, 3, 12), QTime(15, 0), QTimeZone::systemTimeZone()).toUTC();
    const QDateTime yesterday = now.addDays(-1);
    EXPECT_EQ(EditorHostRouter::restoreMessage(yesterday, now, true),
              "You changed this edit on this Mac yesterday, and those changes never saved. The edit has changed since.");
    EXPECT_EQ(EditorHostRouter::restoreMessage(yesterday, now, false),
              "You changed this edit on this Mac yesterday, and those changes never saved.");
    EXPECT_EQ(EditorHostRouter::relativeDate(now.addSecs(-3 * 3600), now), "3 hours ago");
    QLocale::setDefault(before);
}

TEST_F(RouterFixture, WithTheScreenGoneAsksAnswerTheirFallbacks)
{
    router = std::make_shared<EditorHostRouter>(parts());
    EXPECT_EQ(runtime::test::runTask([&] { return router->findOriginals({"a"}, YDVideoEditor::EditorOriginalsMoment::beforeExport); }),
              YDVideoEditor::EditorOriginalsAnswer::stay);
    EXPECT_TRUE(runtime::test::runTask([&] { return router->askRestoreDraft(QDateTime::currentDateTimeUtc(), true); }));
    EXPECT_EQ(runtime::test::runTask([&] { return router->pickReplacementTake({}); }), std::nullopt);
    EXPECT_EQ(runtime::test::runTask([&] { return router->pickFontFile(); }), std::nullopt);
    EXPECT_TRUE(runtime::test::runTask([&] { return router->pickMainTrackClips({}, std::nullopt); }).empty());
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

    madeRouters.front()->closeEditor();
    madeRouters.front()->openNext("second");
    drainAndDelete();
    auto* next = dynamic_cast<EditorHostViewController*>(page->presentedViewController());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->viewModel()->editId, "second");
    EXPECT_TRUE(next->saysName);
    EXPECT_FALSE(host);
    EXPECT_TRUE(log.empty()); // no window opened or closed
}

// The editor's Add clips, Re-cut, feedback and picture buttons each reach a screen or
// say why not yet: Add clips opens the clip picker for the main track and answers the
// picked clip as a list of one; Re-cut opens the sheet for the opened edit and the host
// follows the versions it starts; feedback and the overlay pictures, which have no
// screens in this version, say so in a toast.
TEST_F(RouterFixture, TheEditorsAsksOpenTheirScreensOrSayWhyNot)
{
    ui::Window window;
    std::vector<VideoPickerPurpose> purposes;
    std::vector<QString> recutEdits;
    auto withScreens = parts();
    withScreens.videoPicker = [&](QSet<QString>, std::optional<QString>, VideoPickerPurpose purpose,
                                  std::function<void(std::optional<QString>)> answer) -> ui::ViewController* {
        purposes.push_back(purpose);
        auto* picker = new ui::ViewController;
        // The user picks at once.
        runtime::mainExecutor()->enqueue([answer, picker] {
            answer(QStringLiteral("c9"));
            picker->dismiss(false);
        });
        return picker;
    };
    withScreens.recut = [&](PelloraCore::Edit edit, ui::ViewController* from,
                            std::function<void(std::vector<QString>, bool)> started) {
        recutEdits.push_back(edit.id);
        EXPECT_TRUE(from);
        started({QStringLiteral("NEW-RECUT")}, false);
    };
    router = std::make_shared<EditorHostRouter>(withScreens);
    auto openRecuts = std::make_shared<OpenRecuts>();
    auto hostModel = std::make_shared<EditorHostViewModel>("first", EditorHostViewModel::Dependencies{}, router);
    auto* host = new EditorHostViewController(hostModel, std::make_shared<YDAutoEdits::EditorRecuts>(), openRecuts,
                                              EditorHostViewController::Tools{}, hostLightTheme(), hostLightTheme());
    router->controller = host;
    window.setRootViewController(host);
    showWindow(&window, QSize(900, 640));

    EXPECT_EQ(runtime::test::runTask([&] { return router->pickMainTrackClips({}, QStringLiteral("v1")); }),
              std::vector<QString>{QStringLiteral("c9")});
    drainAndDelete();
    EXPECT_EQ(runtime::test::runTask([&] { return router->pickLayerVideo({}, QStringLiteral("v1")); }), QStringLiteral("c9"));
    EXPECT_EQ(purposes, (std::vector<VideoPickerPurpose>{VideoPickerPurpose::mainTrack, VideoPickerPurpose::layer}));
    drainAndDelete();

    PelloraCore::Edit edit;
    edit.id = QStringLiteral("first");
    router->startRecut(edit);
    drainEvents();
    EXPECT_EQ(recutEdits, std::vector<QString>{QStringLiteral("first")});
    EXPECT_TRUE(openRecuts->editIds.contains(QStringLiteral("new-recut")));

    const struct {
        const char* ask;
        std::function<void()> run;
        QString says;
    } notYet[] = {
        {"feedback", [&] { router->showFeedback({}, QImage()); }, EditorHostRouter::noFeedbackText()},
        {"overlay picture", [&] { runtime::test::runTask([&] { return router->pickOverlayImage("a line"); }); },
         EditorHostRouter::noOverlayPickerText()},
        {"new overlay", [&] { runtime::test::runTask([&] { return router->makeOverlay("a line"); }); },
         EditorHostRouter::noOverlayMakerText()},
    };
    for (const auto& c : notYet) {
        SCOPED_TRACE(c.ask);
        c.run();
        drainEvents();
        ASSERT_TRUE(host->toaster()->showing());
        EXPECT_EQ(host->toaster()->showing()->label()->text(), c.says);
    }
}

// A new overlay from the editor: the maker's sheet over the host, answering the added
// overlay's id, or none when the sheet goes without adding one.
TEST_F(RouterFixture, TheOverlayMakerAnswersTheAddedIdOrNoneWhenClosed)
{
    ui::Window window;
    std::vector<QString> lines;
    bool adds = true;
    auto withMaker = parts();
    withMaker.overlayMaker = [&](QString line, std::function<void(std::optional<QString>)> answer) -> ui::ViewController* {
        lines.push_back(line);
        auto* sheet = new ui::ViewController;
        runtime::mainExecutor()->enqueue([answer, sheet, adds] {
            sheet->dismiss(false, [answer, adds] {
                if (adds)
                    answer(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
            });
        });
        return sheet;
    };
    router = std::make_shared<EditorHostRouter>(withMaker);
    auto hostModel = std::make_shared<EditorHostViewModel>("first", EditorHostViewModel::Dependencies{}, router);
    auto* host = new EditorHostViewController(hostModel, std::make_shared<YDAutoEdits::EditorRecuts>(),
                                              std::make_shared<OpenRecuts>(), EditorHostViewController::Tools{},
                                              hostLightTheme(), hostLightTheme());
    router->controller = host;
    window.setRootViewController(host);
    showWindow(&window, QSize(900, 640));

    EXPECT_EQ(runtime::test::runTask([&] { return router->makeOverlay(QStringLiteral("a red mug")); }),
              std::optional<QString>(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff")));
    drainAndDelete();
    adds = false;
    EXPECT_EQ(runtime::test::runTask([&] { return router->makeOverlay(QStringLiteral("a tin")); }), std::nullopt);
    EXPECT_EQ(lines, (std::vector<QString>{QStringLiteral("a red mug"), QStringLiteral("a tin")}));
    EXPECT_FALSE(host->toaster()->showing()) << "no not-yet toast with a maker";
}


// The editor's feedback action: the form over the host, with the editor's picture and
// the edit attached; a host without the form says it is not here.
TEST_F(RouterFixture, TheFeedbackActionOpensTheFormWithTheEditorsPictureAndEdit)
{
    auto api = std::make_shared<PelloraCore::testing::FakeFeedbackAPI>();
    ui::Window window;
    auto withForm = parts();
    withForm.feedback = [api](PelloraCore::FeedbackEdit edit, QImage screenshot) {
        return FeedbackFactory{{.api = api, .device = {}, .theme = hostLightTheme()}}.make(
            std::move(edit), std::move(screenshot), PickedScreenshot::Source::editor);
    };
    router = std::make_shared<EditorHostRouter>(withForm);
    auto hostModel = std::make_shared<EditorHostViewModel>("e1", EditorHostViewModel::Dependencies{}, router);
    auto* host = new EditorHostViewController(hostModel, std::make_shared<YDAutoEdits::EditorRecuts>(),
                                              std::make_shared<OpenRecuts>(), EditorHostViewController::Tools{},
                                              hostLightTheme(), hostLightTheme());
    router->controller = host;
    window.setRootViewController(host);
    showWindow(&window, QSize(900, 640));

    QImage capture(1800, 1280, QImage::Format_RGB32);
    capture.fill(Qt::darkGray);
    capture.setDevicePixelRatio(2);
    router->showFeedback({.editId = "e1", .name = "Intro", .version = 2, .playheadSeconds = 12.5}, capture);
    drainEvents();
    auto* sheet = dynamic_cast<ui::NavigationController*>(host->presentedViewController());
    ASSERT_TRUE(sheet) << "the form is presented over the host";
    auto* form = dynamic_cast<FeedbackViewController*>(sheet->topViewController());
    ASSERT_TRUE(form);
    const auto state = form->viewModel().state();
    ASSERT_TRUE(state.screenshot);
    EXPECT_EQ(state.screenshot->image.size(), QSize(1600, 1138)) << "downscaled to 1600 on its longest side";
    EXPECT_EQ(state.screenshot->source, PickedScreenshot::Source::editor);
    EXPECT_TRUE(state.attachesEdit);
    EXPECT_FALSE(host->toaster()->showing());

    // A second action while the form is up finds the form on top and opens another over it.
    router->showFeedback({.editId = "e1", .name = "Intro"}, QImage());
    drainEvents();
    EXPECT_TRUE(sheet->presentedViewController()) << "presented on the top-most controller";

    form->viewModel().mutate([](FeedbackViewModel::State& next) { next.note = QStringLiteral("Captions jump"); });
    form->viewModel().send();
    ASSERT_TRUE(runtime::test::runUntil([&] { return form->viewModel().state().isSent; }));
    ASSERT_EQ(api->sent.size(), 1u);
    ASSERT_TRUE(api->sent.front().edit);
    EXPECT_EQ(api->sent.front().edit->versionNumber, 2);
    EXPECT_EQ(api->sent.front().edit->playheadSeconds, 12.5);
    EXPECT_TRUE(api->sent.front().screenshot);
}
