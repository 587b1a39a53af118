// The editor window's host opening an edit on real library files against the loopback
// stand-in: while the service still cuts the edit the host shows its status, re-reading
// on the manual clock, and it embeds the editor once a read finds the cut finished.

#include "Pellora/editor-host/EditorHostFactory.h"
#include "Pellora/synced/SyncedClipsStore.h"
#include "Pellora/tests/LibraryFixture.h"
#include "PelloraCore/testing/FakeEditsAPI.h"
#include "PelloraCore/testing/FakeKeptOriginals.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/Sleep.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QGuiApplication>
#include <map>

using namespace Pellora;
using namespace Pellora::testing;
using YDAutoEdits::EditorHostViewModel;
using Kind = EditorHostViewModel::Phase::Kind;

namespace {

const QString kEdit = QStringLiteral("5a0d3e8c-1f2b-4c3d-9e8f-0a1b2c3d4e5f");

std::string editRow(const char* cutState)
{
    return std::string(R"({"domain":"edit","id":"5a0d3e8c-1f2b-4c3d-9e8f-0a1b2c3d4e5f","version":14,"deleted":false,)"
                       R"("fields":{"name":"Launch cut","clipIds":["c1"],"cutState":")") +
           cutState +
           R"(","options":{"auto":true,"overlapAudio":false,"removeFillers":true,"reorder":false,"captions":true},)"
           R"("cutNumber":2,"documentVersion":4,"createdAt":"2025-01-01T00:00:00Z","updatedAt":"2025-01-02T00:00:00Z"}})";
}

// The service's copy of the finished edit, fetched once the library says it is ready.
std::shared_ptr<PelloraCore::testing::FakeEditsAPI> finishedEditAPI()
{
    YDVideoEditModel::EditProject project;
    project.punchIn = 1.25;
    auto api = std::make_shared<PelloraCore::testing::FakeEditsAPI>();
    api->fetchAnswer = PelloraCore::testing::FakeEditsAPI::readyEdit(QStringLiteral("Launch cut"), 4, project);
    api->fetchAnswer->clipIds = {QStringLiteral("c1")};
    return api;
}

class NoDrafts final : public YDAutoEdits::EditDraftStoring {
public:
    std::optional<YDAutoEdits::EditDraft> draft(const QString&) override { return std::nullopt; }
    void save(const YDAutoEdits::EditDraft&) override {}
    void remove(const QString&) override {}
    void pause() override {}
    void resume() override {}
    void wipe() override {}
};

class HostOpening : public LibraryFixture {
protected:
    ~HostOpening() override { ui::test::drainAndDelete(); }

    EditorHostViewController* makeHost()
    {
        EditorHostFactory::Dependencies deps{
            .theme = YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::dark))};
        deps.library = library;
        clips->start();
        deps.clips = clips;
        deps.editsAPI = api;
        deps.editDrafts = std::make_shared<NoDrafts>();
        deps.wait = [clock = clock](std::chrono::nanoseconds duration) { return runtime::sleepFor(duration, clock); };
        auto* host = EditorHostFactory{deps, 0}.make(kEdit);
        window.setRootViewController(host);
        ui::test::showWindow(&window, QSize(900, 640));
        return host;
    }

    // A host opening the edit while the service still cuts it, once it shows so.
    EditorHostViewController* hostWhileCutting()
    {
        standIn.putRow(editRow("cutting"));
        library->start();
        openAs(accountA);
        auto* host = makeHost();
        const auto& model = host->viewModel();
        EXPECT_TRUE(runtime::test::runUntil([&] { return model->state.value().phase.kind == Kind::gettingReady; }));
        ui::test::drainEvents();
        return host;
    }

    std::shared_ptr<SyncedClipsStore> clips = SyncedClipsStore::create(library, std::make_shared<PelloraCore::testing::FakeKeptOriginals>());
    std::shared_ptr<PelloraCore::testing::FakeEditsAPI> api = finishedEditAPI();
    ui::Window window;
};

} // namespace

TEST_F(HostOpening, AnEditStillBeingCutShowsItsStatusThenTheEditorOnceARereadFindsItCut)
{
    auto* host = hostWhileCutting();
    const auto& model = host->viewModel();
    ASSERT_EQ(model->state.value().phase.kind, Kind::gettingReady);
    EXPECT_EQ(model->state.value().phase.clipCount, 1);
    EXPECT_EQ(model->state.value().title, QStringLiteral("Launch cut"));
    EXPECT_TRUE(host->statusColumn()->isVisibleTo(&window));
    EXPECT_EQ(host->message()->text(), QStringLiteral("Getting your take ready…"));
    EXPECT_FALSE(host->editor());

    // The service finishes the cut; the host only learns it at its next read, 3 s on.
    standIn.putRow(editRow("ready"));
    runtime::test::runTask([this] { return library->refresh(); });
    ui::test::drainEvents();
    EXPECT_EQ(model->state.value().phase.kind, Kind::gettingReady);
    EXPECT_FALSE(host->editor());
    EXPECT_EQ(api->fetches.size(), 0u);

    clock->advance(std::chrono::seconds(3));
    ASSERT_TRUE(runtime::test::runUntil([&] { return host->editor() != nullptr; }));
    const auto phase = model->state.value().phase;
    ASSERT_EQ(phase.kind, Kind::ready);
    EXPECT_EQ(phase.setup->project.punchIn, 1.25);
    EXPECT_FALSE(phase.setup->savedProject) << "no draft to restore";
    EXPECT_EQ(phase.setup->groupName, QStringLiteral("new edits"));
    EXPECT_EQ(api->fetches.size(), 1u);
    EXPECT_FALSE(host->statusColumn()->isVisibleTo(&window));
}

// The editor is opened by keys and the user goes on typing for it before it shows: Space
// to play, Return once more. The waiting screen's Cancel, which closes the window, takes
// neither (Tab still reaches it), and the editor takes the keys once it shows.
TEST_F(HostOpening, KeysTypedForTheEditorWhileItWaitsCloseNothingAndTheEditorTakesThemOnceShown)
{
    auto* host = hostWhileCutting();
    const auto& model = host->viewModel();
    ASSERT_EQ(model->state.value().phase.kind, Kind::gettingReady);
    window.activateWindow();
    ASSERT_TRUE(runtime::test::runUntil([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
    ASSERT_TRUE(host->cancelButton()->isVisibleTo(&window));

    ui::test::typeKey(&window, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    ui::test::typeKey(&window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    ui::test::drainEvents();
    EXPECT_NE(window.focusWidget(), host->cancelButton());
    EXPECT_EQ(model->state.value().phase.kind, Kind::gettingReady) << "nothing was cancelled";
    for (int tab = 0; tab < 4 && window.focusWidget() != host->cancelButton(); ++tab)
        ui::test::typeKey(&window, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_EQ(window.focusWidget(), host->cancelButton()) << "Tab reaches Cancel";
    ui::test::typeKey(&window, Qt::Key_Backtab, Qt::ShiftModifier);
    ui::test::drainEvents();
    EXPECT_NE(window.focusWidget(), host->cancelButton());

    standIn.putRow(editRow("ready"));
    runtime::test::runTask([this] { return library->refresh(); });
    clock->advance(std::chrono::seconds(3));
    ASSERT_TRUE(runtime::test::runUntil([&] { return host->editor() != nullptr; })) << "the edit opens";
    ui::test::drainEvents();
    QWidget* focus = window.focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus, host->editor()->view()) << "the editor takes the keys, not " << focus->metaObject()->className();
    ui::test::typeKey(&window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    ui::test::drainEvents();
    EXPECT_TRUE(host->editor()) << "a Return once it shows closes nothing";
    EXPECT_EQ(window.focusWidget(), host->editor()->view());
}
