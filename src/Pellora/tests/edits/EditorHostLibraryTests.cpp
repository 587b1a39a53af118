// The editor host over the account's library and the loopback stand-in: an edit opened
// through the synced edit documents, changed (a clip deleted) and saved through the
// host, reaches the service as its saved document; the host's version stays the base
// the library read. Saved again in the same window, it builds on the version the
// service gave the first save, so only a change made elsewhere is told.

#include "Pellora/edits/SyncedEditDocuments.h"
#include "Pellora/services/plain/FailureDescription.h"
#include "Pellora/tests/LibraryFixture.h"

#include "PelloraCore/edits/LiveEditsAPI.h"
#include "PelloraCore/testing/FakeEditsAPI.h"
#include "YDAutoEdits/host/EditorHostOpening.h"
#include "app-sync/testing/LoopbackAPI.h"
#include "app-sync/PelloraEditorStore.h"

#include <condition_variable>
#include <functional>
#include <mutex>

using namespace Pellora;
using namespace Pellora::testing;
using YDAutoEdits::EditorHostViewModel;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditProject;

// Named: these test files share unity batches.
namespace editor_host_library {

const QString kHostedEdit = QStringLiteral("5a0d3e8c-1f2b-4c3d-9e8f-0a1b2c3d4e5f");
const QUuid kHostedTake = QUuid::fromString(QStringLiteral("7c0d3e8c-1f2b-4c3d-9e8f-0a1b2c3d4e60"));

std::string editRow(int documentVersion)
{
    return std::string(R"({"domain":"edit","id":"5a0d3e8c-1f2b-4c3d-9e8f-0a1b2c3d4e5f","version":)") +
           std::to_string(documentVersion + 10) +
           R"(,"deleted":false,"fields":{"name":"Launch cut","clipIds":["7c0d3e8c-1f2b-4c3d-9e8f-0a1b2c3d4e60"],)"
           R"("cutState":"ready","options":{"auto":true,"overlapAudio":false,"removeFillers":true,"reorder":false,)"
           R"("captions":true},"cutNumber":1,"documentVersion":)" +
           std::to_string(documentVersion) + R"(,"createdAt":"2025-01-01T00:00:00Z","updatedAt":"2025-01-02T00:00:00Z"}})";
}

// Two stretches of one take.
EditProject twoClips()
{
    EditProject project;
    project.clips = {EditClip{.id = QUuid::createUuid(), .source = kHostedTake, .inPoint = 0, .outPoint = 1.5},
                     EditClip{.id = QUuid::createUuid(), .source = kHostedTake, .inPoint = 2, .outPoint = 3.5}};
    return project;
}

// The project with its first clip changed.
EditProject withFirstClip(EditProject project, const std::function<void(EditClip&)>& change)
{
    change(project.clips.mutate().front());
    return project;
}

// The service's copy of the cut edit: two stretches of one take.
std::shared_ptr<PelloraCore::testing::FakeEditsAPI> cutEditsAPI()
{
    auto api = std::make_shared<PelloraCore::testing::FakeEditsAPI>();
    api->fetchAnswer = PelloraCore::testing::FakeEditsAPI::readyEdit(QStringLiteral("Launch cut"), 1, twoClips());
    return api;
}

class NoDrafts final : public YDAutoEdits::EditDraftStoring {
public:
    std::optional<YDAutoEdits::EditDraft> draft(const QString&) override { return std::nullopt; }
    void save(const YDAutoEdits::EditDraft&) override { ++saves; }
    void remove(const QString&) override {}
    void pause() override {}
    void resume() override {}
    void wipe() override {}
    int saves = 0;
};

// The drafts of one run of the application, kept across its windows.
class KeptDrafts final : public YDAutoEdits::EditDraftStoring {
public:
    std::optional<YDAutoEdits::EditDraft> draft(const QString& editId) override
    {
        const auto found = drafts.find(editId.toLower());
        return found == drafts.end() ? std::nullopt : std::optional(found->second);
    }
    void save(const YDAutoEdits::EditDraft& draft) override { drafts.insert_or_assign(draft.editId.toLower(), draft); }
    void remove(const QString& editId) override { drafts.erase(editId.toLower()); }
    void pause() override {}
    void resume() override {}
    void wipe() override { drafts.clear(); }

    std::map<QString, YDAutoEdits::EditDraft> drafts;
};

// Answers the restore question with "restore", noting whether it said the edit changed since.
class QuietRouter final : public YDAutoEdits::EditorHostRouting {
public:
    void closeEditor() override {}
    runtime::Task<std::vector<QString>> pickMainTrackClips(QSet<QString>, std::optional<QString>) override
    {
        co_return std::vector<QString>{};
    }
    runtime::Task<std::optional<QString>> pickLayerVideo(QSet<QString>, std::optional<QString>) override { co_return std::nullopt; }
    runtime::Task<std::optional<QString>> pickOverlayImage(QString) override { co_return std::nullopt; }
    runtime::Task<std::optional<QString>> makeOverlay(QString) override { co_return std::nullopt; }
    runtime::Task<std::optional<QString>> pickReplacementTake(YDVideoEditor::ClipReplacement) override { co_return std::nullopt; }
    runtime::Task<std::optional<QUrl>> pickFontFile() override { co_return std::nullopt; }
    void askNewName(QString, std::function<void(QString)>) override {}
    runtime::Task<bool> askRestoreDraft(QDateTime, bool changedSince) override
    {
        restoreAsked.push_back(changedSince);
        co_return true;
    }
    void showFeedback(PelloraCore::FeedbackEdit, QImage) override {}
    void startRecut(PelloraCore::Edit) override {}
    void openNext(QString) override {}
    void showSavedFile(QUrl) override {}
    runtime::Task<YDVideoEditor::EditorOriginalsAnswer> findOriginals(std::vector<QString>,
                                                                     YDVideoEditor::EditorOriginalsMoment) override
    {
        co_return YDVideoEditor::EditorOriginalsAnswer::stay;
    }

    std::vector<bool> restoreAsked;
};

class EditorHostLibraryTest : public LibraryFixture {
protected:
    // Opens the edit (document version 4) in a host over the library, with its notices.
    std::shared_ptr<EditorHostViewModel> openHost()
    {
        standIn.putRow(editRow(4));
        library->start();
        openAs(accountA);
        auto model = startHost();
        EXPECT_TRUE(runtime::test::runUntil(
            [&] { return model->state.value().phase.kind == EditorHostViewModel::Phase::Kind::ready; }));
        noticeToken = documents->notices(kHostedEdit).sink([this](const YDAutoEdits::EditorNotice& notice) {
            notices.push_back(notice);
        });
        return model;
    }

    // A host over the library, opening.
    std::shared_ptr<EditorHostViewModel> startHost()
    {
        EditorHostViewModel::Dependencies deps;
        deps.edits = documents;
        deps.drafts = hostDrafts;
        deps.appName = QStringLiteral("Tovo AI");
        deps.describe = &describeFailure;
        auto model = std::make_shared<EditorHostViewModel>(kHostedEdit, deps, router);
        model->load = YDAutoEdits::editorHostOpening(model);
        model->start();
        return model;
    }

    void save(EditorHostViewModel& model, const EditProject& project)
    {
        runtime::test::runTask([&]() -> runtime::Task<void> { co_await model.save(project); });
        runtime::test::runTask([this] { return library->refresh(); });
    }

    std::optional<AppSync::PelloraAnsweredSave> answer()
    {
        return runtime::test::runTask(
            [editor = AppSync::PelloraEditorStore(library->librarySubject.value()->database())] {
                return editor.answeredSave(kHostedEdit);
            });
    }

    // Turns the loop until the notices have taken every answer the service gave.
    void settle()
    {
        for (int turn = 0; turn < 100 && answer(); ++turn)
            runtime::test::drainEvents();
        runtime::test::drainEvents(6);
    }

    std::optional<EditProject> servicesDocument() const
    {
        const auto json = standIn.documentJSON(kHostedEdit.toStdString());
        return json ? std::optional(EditProject::read(std::string_view(*json))) : std::nullopt;
    }

    std::shared_ptr<PelloraCore::testing::FakeEditsAPI> api = cutEditsAPI();
    std::shared_ptr<NoDrafts> drafts = std::make_shared<NoDrafts>();
    std::shared_ptr<YDAutoEdits::EditDraftStoring> hostDrafts = drafts;
    std::shared_ptr<QuietRouter> router = std::make_shared<QuietRouter>();
    std::shared_ptr<SyncedEditDocuments> documents = SyncedEditDocuments::create(library, api, drafts);
    std::vector<YDAutoEdits::EditorNotice> notices;
    runtime::AnyCancellable noticeToken;
};

} // namespace editor_host_library

using namespace editor_host_library;

TEST_F(EditorHostLibraryTest, AClipDeletedInTheEditorIsTheServicesSavedDocument)
{
    auto model = openHost();
    ASSERT_EQ(model->state.value().phase.kind, EditorHostViewModel::Phase::Kind::ready);
    EXPECT_EQ(model->version, 4) << "the base version the library read";

    EditProject changed = model->state.value().phase.setup->project;
    ASSERT_EQ(changed.clips.size(), 2u);
    const EditClip kept = changed.clips[1];
    changed.clips = {kept};
    runtime::test::runTask([&]() -> runtime::Task<void> { co_await model->save(changed); });
    EXPECT_EQ(drafts->saves, 0) << "a plain save keeps no draft";

    runtime::test::runTask([this] { return library->refresh(); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return standIn.documentJSON(kHostedEdit.toStdString()).has_value(); }));
    const EditProject saved = EditProject::read(std::string_view(*standIn.documentJSON(kHostedEdit.toStdString())));
    ASSERT_EQ(saved.clips.size(), 1u);
    EXPECT_EQ(saved.clips[0].id, kept.id);
    EXPECT_GE(model->version, 4);
}

TEST_F(EditorHostLibraryTest, ASecondSaveInTheSameWindowReachesTheServiceUntold)
{
    auto model = openHost();
    ASSERT_EQ(model->state.value().phase.kind, EditorHostViewModel::Phase::Kind::ready);
    EditProject first = model->state.value().phase.setup->project;
    ASSERT_EQ(first.clips.size(), 2u);
    first.clips = {first.clips[0]};
    save(*model, first);
    ASSERT_EQ(servicesDocument(), first);
    settle();

    const EditProject second = withFirstClip(first, [](EditClip& clip) { clip.outPoint = 1.25; });
    save(*model, second);
    EXPECT_EQ(servicesDocument(), second) << "the second save reached the service";
    settle();
    EXPECT_TRUE(notices.empty()) << "the newer document the second save replaced was this window's own";
    EXPECT_FALSE(answer()) << "both saves were taken plainly";
    EXPECT_EQ(model->version, 5) << "the version the service gave the first save";

    // A third save builds on the second's version in turn.
    const EditProject third = withFirstClip(second, [](EditClip& clip) { clip.inPoint = 0.25; });
    save(*model, third);
    EXPECT_EQ(servicesDocument(), third);
    settle();
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(model->version, 6);
}

TEST_F(EditorHostLibraryTest, AChangeMadeElsewhereBetweenTwoSavesIsStillTold)
{
    auto model = openHost();
    ASSERT_EQ(model->state.value().phase.kind, EditorHostViewModel::Phase::Kind::ready);
    EditProject first = model->state.value().phase.setup->project;
    first.clips = {first.clips[0]};
    save(*model, first);
    settle();
    ASSERT_TRUE(notices.empty());

    // Another device saves the edit: the service's document moves on to version 6.
    standIn.putRow(editRow(6));
    runtime::test::runTask([this] { return library->refresh(); });

    const EditProject second = withFirstClip(first, [](EditClip& clip) { clip.outPoint = 1.25; });
    save(*model, second);
    EXPECT_EQ(servicesDocument(), second) << "this window's version is kept over the other";
    ASSERT_TRUE(runtime::test::runUntil([&] { return !notices.empty(); }));
    settle();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.front().words,
              QStringLiteral("This edit changed somewhere else. Your version is kept and saved over it."));
    EXPECT_EQ(notices.front().tone, YDAutoEdits::EditorNoticeTone::info);
    EXPECT_FALSE(answer());
}

// A change kept as a draft after the user's own save, the application ended before it
// was saved: the next run offers it as work on the edit as the user left it, unless the
// edit has changed elsewhere since.
class ReopenedDraftTest : public EditorHostLibraryTest {
protected:
    ReopenedDraftTest()
    {
        hostDrafts = keptDrafts;
        documents = SyncedEditDocuments::create(library, api, keptDrafts);
    }

    // The next run: new edit documents and a new host over the same library and drafts.
    std::shared_ptr<EditorHostViewModel> reopen()
    {
        noticeToken = {};
        documents = SyncedEditDocuments::create(library, api, keptDrafts);
        router = std::make_shared<QuietRouter>();
        auto model = startHost();
        EXPECT_TRUE(runtime::test::runUntil(
            [&] { return model->state.value().phase.kind == EditorHostViewModel::Phase::Kind::ready; }));
        return model;
    }

    // Opens the edit, saves a change the service takes, then keeps a further change as a
    // draft, as the editor reports it, and ends the window without saving. Answers the
    // version the edit opened at.
    std::int64_t saveThenKeepADraft()
    {
        auto model = openHost();
        EXPECT_EQ(model->state.value().phase.kind, EditorHostViewModel::Phase::Kind::ready);
        const std::int64_t opened = model->version;
        EditProject saved = model->state.value().phase.setup->project;
        saved.clips = {saved.clips[0]};
        save(*model, saved);
        settle();
        EXPECT_FALSE(answer()) << "the save was taken plainly";
        EXPECT_EQ(servicesDocument(), saved);
        unsaved = withFirstClip(saved, [](EditClip& clip) { clip.outPoint = 1.25; });
        model->draftChanged(unsaved);
        EXPECT_TRUE(keptDrafts->draft(kHostedEdit));
        return opened;
    }

    // Opens the edit and saves a change the service does not answer before the window
    // ends, then keeps a further change as a draft. Answers the waiting save's document.
    EditProject leaveASaveWaiting()
    {
        auto model = openHost();
        EXPECT_EQ(model->state.value().phase.kind, EditorHostViewModel::Phase::Kind::ready);
        service.failNext("sync",
                         {.status = 503, .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope("unavailable")},
                         10'000);
        EditProject waiting = model->state.value().phase.setup->project;
        waiting.clips = {waiting.clips[0]};
        save(*model, waiting);
        EXPECT_FALSE(servicesDocument());
        unsaved = withFirstClip(waiting, [](EditClip& clip) { clip.outPoint = 1.25; });
        model->draftChanged(unsaved);
        return waiting;
    }

    // The service comes back and takes the save the last run left waiting, then the reopened
    // window saves the restored work: nothing is told as changed somewhere else.
    void takeTheWaitingSaveThenSaveAgain(EditorHostViewModel& reopened, const EditProject& waiting)
    {
        noticeToken = documents->notices(kHostedEdit).sink([this](const YDAutoEdits::EditorNotice& notice) {
            notices.push_back(notice);
        });
        service.stopFailing("sync");
        runtime::test::runTask([this] { return library->refresh(); });
        ASSERT_EQ(servicesDocument(), waiting) << "the waiting save was taken";
        settle();
        save(reopened, unsaved);
        EXPECT_EQ(servicesDocument(), unsaved);
        settle();
        EXPECT_TRUE(notices.empty()) << "every document these saves replaced was the user's own";
        EXPECT_FALSE(answer());
    }

    // Opens the edit (version 4) and saves a change; while the service holds that save,
    // saves a further change, then lets the service take the first (as 5). With
    // `keepTheSecondWaiting` the service then fails every exchange, so the second save
    // still waits; else it is taken too (as 6). Keeps a further change as a draft, as the
    // editor reports it, and ends the window. Answers the second save's document.
    EditProject saveAgainWhileTheFirstIsWithTheService(bool keepTheSecondWaiting)
    {
        struct Hold {
            std::mutex mutex;
            std::condition_variable released;
            bool held = false;
            bool release = false;
        };
        const auto hold = std::make_shared<Hold>();
        standIn.beforeAnswering("hold", [hold, &service = service](std::string_view operation) {
            if (operation != "sync")
                return;
            const auto sent = service.requests("sync");
            if (sent.empty() || sent.back().body.find(R"("domain":"edit_project")") == std::string::npos)
                return;
            std::unique_lock lock(hold->mutex);
            if (std::exchange(hold->held, true))
                return;
            hold->released.wait_for(lock, 10s, [&] { return hold->release; });
        });
        const auto isHeld = [hold] {
            std::lock_guard lock(hold->mutex);
            return hold->held;
        };

        auto model = window = openHost();
        EXPECT_EQ(model->state.value().phase.kind, EditorHostViewModel::Phase::Kind::ready);
        EditProject first = model->state.value().phase.setup->project;
        first.clips = {first.clips[0]};
        runtime::test::runTask([&]() -> runtime::Task<void> { co_await model->save(first); });
        EXPECT_TRUE(runtime::test::runUntil(isHeld)) << "the first save is with the service";
        const EditProject second = withFirstClip(first, [](EditClip& clip) { clip.outPoint = 1.25; });
        runtime::test::runTask([&]() -> runtime::Task<void> { co_await model->save(second); });
        if (keepTheSecondWaiting)
            service.failNext(
                "sync", {.status = 503, .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope("unavailable")},
                10'000);
        {
            std::lock_guard lock(hold->mutex);
            hold->release = true;
        }
        hold->released.notify_all();
        const auto waitingBase = [this] {
            const auto timeline = runtime::test::runTask(
                [editor = AppSync::PelloraEditorStore(library->librarySubject.value()->database())] {
                    return editor.timeline(kHostedEdit);
                });
            return timeline ? timeline->baseDocumentVersion : 0;
        };
        EXPECT_TRUE(runtime::test::runUntil([&] { return waitingBase() >= 5; })) << "the service took the first save";
        runtime::test::runTask([this] { return library->refresh(); });
        if (!keepTheSecondWaiting) {
            EXPECT_EQ(servicesDocument(), second);
            settle();
            EXPECT_TRUE(notices.empty()) << "the newer document the second save replaced was this window's own";
            EXPECT_FALSE(answer());
        } else {
            EXPECT_EQ(servicesDocument(), first);
        }
        standIn.beforeAnswering("hold", {});
        unsaved = withFirstClip(second, [](EditClip& clip) { clip.inPoint = 0.25; });
        model->draftChanged(unsaved);
        EXPECT_TRUE(keptDrafts->draft(kHostedEdit));
        return second;
    }

    std::shared_ptr<KeptDrafts> keptDrafts = std::make_shared<KeptDrafts>();
    EditProject unsaved;
    std::shared_ptr<EditorHostViewModel> window; // the first run's
};

TEST_F(ReopenedDraftTest, ADraftAfterTheUsersOwnSaveIsNotToldAsChangedSince)
{
    const std::int64_t opened = saveThenKeepADraft();
    const auto reopened = reopen();
    ASSERT_EQ(reopened->state.value().phase.kind, EditorHostViewModel::Phase::Kind::ready);
    EXPECT_EQ(router->restoreAsked, std::vector<bool>{false}) << "the edit is as the user's own save left it";
    EXPECT_EQ(reopened->state.value().phase.setup->project, unsaved) << "the draft was restored";
    EXPECT_GT(reopened->version, opened) << "the next save builds on the version the user's save became";
    EXPECT_EQ(keptDrafts->draft(kHostedEdit)->baseVersion, reopened->version);
}

TEST_F(ReopenedDraftTest, ADraftAfterTheUsersOwnSaveIsToldWhenAnotherDeviceSavedSince)
{
    saveThenKeepADraft();
    standIn.putRow(editRow(7));
    runtime::test::runTask([this] { return library->refresh(); });
    const auto reopened = reopen();
    ASSERT_EQ(reopened->state.value().phase.kind, EditorHostViewModel::Phase::Kind::ready);
    EXPECT_EQ(router->restoreAsked, std::vector<bool>{true});
    EXPECT_EQ(reopened->version, 7);
}

TEST_F(ReopenedDraftTest, ASaveLeftWaitingByTheLastRunIsTheBaseOfTheNextRunsSave)
{
    // The service does not answer the save before the application ends.
    const EditProject waiting = leaveASaveWaiting();

    const auto reopened = reopen();
    ASSERT_EQ(reopened->state.value().phase.kind, EditorHostViewModel::Phase::Kind::ready);
    EXPECT_EQ(router->restoreAsked, std::vector<bool>{false});
    takeTheWaitingSaveThenSaveAgain(*reopened, waiting);
}

TEST_F(ReopenedDraftTest, ASaveTakenOverAnotherDevicesChangeAfterTheLastRunIsToldAsChangedSince)
{
    const EditProject waiting = leaveASaveWaiting();
    noticeToken = {};

    // Another device saves meanwhile; the waiting save is then taken over its change.
    standIn.putRow(editRow(6));
    service.stopFailing("sync");
    runtime::test::runTask([this] { return library->refresh(); });
    ASSERT_EQ(servicesDocument(), waiting);
    ASSERT_TRUE(answer() && answer()->replacedNewer);

    const auto reopened = reopen();
    ASSERT_EQ(reopened->state.value().phase.kind, EditorHostViewModel::Phase::Kind::ready);
    EXPECT_EQ(router->restoreAsked, std::vector<bool>{true}) << "the other device's change was never told";
}

TEST_F(ReopenedDraftTest, ADraftAfterASaveQueuedBehindAnotherIsNotToldAsChangedSince)
{
    saveAgainWhileTheFirstIsWithTheService(false);
    const auto reopened = reopen();
    ASSERT_EQ(reopened->state.value().phase.kind, EditorHostViewModel::Phase::Kind::ready);
    EXPECT_EQ(router->restoreAsked, std::vector<bool>{false}) << "both saves were the user's own";
    EXPECT_EQ(reopened->state.value().phase.setup->project, unsaved) << "the draft was restored";
    EXPECT_EQ(reopened->version, 6) << "the version the second save became";
    EXPECT_EQ(keptDrafts->draft(kHostedEdit)->baseVersion, 6);
}

TEST_F(ReopenedDraftTest, ADraftAfterASaveQueuedBehindAnotherIsToldWhenAnotherDeviceSavedSince)
{
    saveAgainWhileTheFirstIsWithTheService(false);
    standIn.putRow(editRow(8));
    runtime::test::runTask([this] { return library->refresh(); });
    const auto reopened = reopen();
    ASSERT_EQ(reopened->state.value().phase.kind, EditorHostViewModel::Phase::Kind::ready);
    EXPECT_EQ(router->restoreAsked, std::vector<bool>{true});
    EXPECT_EQ(reopened->version, 8);
}

TEST_F(ReopenedDraftTest, ASaveQueuedBehindAnotherAndLeftWaitingIsTheBaseOfTheNextRunsWork)
{
    const EditProject waiting = saveAgainWhileTheFirstIsWithTheService(true);
    const auto reopened = reopen();
    ASSERT_EQ(reopened->state.value().phase.kind, EditorHostViewModel::Phase::Kind::ready);
    EXPECT_EQ(router->restoreAsked, std::vector<bool>{false}) << "the waiting save builds on the user's own first";
    EXPECT_EQ(reopened->version, 5);
    EXPECT_EQ(keptDrafts->draft(kHostedEdit)->baseVersion, 5);
    takeTheWaitingSaveThenSaveAgain(*reopened, waiting);
}

// The same window saves once more, after the two were taken or while the second waits:
// it builds on the user's own versions, so nothing is told as changed somewhere else.
TEST_F(ReopenedDraftTest, AThirdSaveAfterTwoTakenBuildsOnTheUsersOwnVersion)
{
    saveAgainWhileTheFirstIsWithTheService(false);
    save(*window, unsaved);
    EXPECT_EQ(servicesDocument(), unsaved);
    settle();
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(answer());
    EXPECT_EQ(window->version, 6) << "the version the second save became";
}

TEST_F(ReopenedDraftTest, AThirdSaveWhileTheSecondWaitsBuildsOnTheUsersOwnVersion)
{
    saveAgainWhileTheFirstIsWithTheService(true);
    save(*window, unsaved);
    service.stopFailing("sync");
    runtime::test::runTask([this] { return library->refresh(); });
    EXPECT_EQ(servicesDocument(), unsaved);
    settle();
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(answer());
}

// A document the editor refuses reads the same each time it is read: its window says this
// version cannot be opened and offers no try again, where it once said to try again in a
// moment. Each comes as the service gives it, in its answer to the edit's read, through
// the live edits client; one more is the library's kept document of the edit, as an
// earlier read left it.
class RefusedDocumentTest : public EditorHostLibraryTest {
protected:
    RefusedDocumentTest()
    {
        documents = SyncedEditDocuments::create(
            library, std::make_shared<PelloraCore::LiveEditsAPI>(AppSync::testing::loopbackAPI(service.origin())), drafts);
    }

    // The phase the host ends its opening in.
    EditorHostViewModel::State opened()
    {
        auto model = startHost();
        EXPECT_TRUE(runtime::test::runUntil([&] {
            const auto kind = model->state.value().phase.kind;
            return kind != EditorHostViewModel::Phase::Kind::loading && kind != EditorHostViewModel::Phase::Kind::gettingReady;
        }, 30s));
        return model->state.value();
    }

    static void expectRefused(const EditorHostViewModel::State& state)
    {
        EXPECT_EQ(state.phase.kind, EditorHostViewModel::Phase::Kind::failed);
        EXPECT_EQ(state.phase.message.toStdString(), "This version can't be opened.");
        EXPECT_FALSE(state.canRetry);
    }
};

TEST_F(RefusedDocumentTest, ADocumentTheEditorRefusesCannotBeOpenedAndIsNotTriedAgain)
{
    standIn.putRow(editRow(4));
    library->start();
    openAs(accountA);
    const QByteArray good = twoClips().write();
    ASSERT_TRUE(good.contains(R"("in":0.0,)")) << good.toStdString();
    ASSERT_TRUE(good.contains(R"("out":1.5,)")) << good.toStdString();
    const auto changed = [&good](const char* from, const QByteArray& to) { return QByteArray(good).replace(from, to); };
    const auto added = [&good](const QByteArray& member) { return QByteArray(good).insert(1, member + ','); };
    // The service's answer to the read, the edit's document in it as it comes.
    const auto answer = [](const QByteArray& document) {
        return R"({"edit":{"id":")" + kHostedEdit.toStdString() +
               R"(","name":"Launch cut","state":"ready","clipIds":["7c0d3e8c-1f2b-4c3d-9e8f-0a1b2c3d4e60"],)"
               R"("options":{"auto":true,"overlapAudio":false,"removeFillers":true,"reorder":false,"captions":true},)"
               R"("progress":{"clipsReady":1,"clipsTotal":1},"createdAt":"2025-01-01T00:00:00Z",)"
               R"("updatedAt":"2025-01-02T00:00:00Z","version":4,"project":)" +
               document.toStdString() + "}}";
    };
    const struct {
        const char* what;
        QByteArray document;
    } refused[] = {
        {"a time that is no number", changed(R"("out":1.5,)", R"("out":NaN,)")},
        {"a clip that ends, at a negative time, before it starts", changed(R"("out":1.5,)", R"("out":-0.5,)")},
        {"10,000 levels of nesting", added(R"("deep":)" + QByteArray(10000, '[') + QByteArray(10000, ']'))},
        {"text that is not UTF-8", added("\"name\":\"take \xff\"")},
        {"more than 5 MiB", added(R"("padding":")" + QByteArray(5 * 1024 * 1024, 'x') + '"')},
    };
    int documentVersion = 4;
    for (const auto& document : refused) {
        SCOPED_TRACE(document.what);
        // A newer document on the service: the host reads it from there.
        standIn.putRow(editRow(++documentVersion));
        runtime::test::runTask([this] { return library->refresh(); });
        service.failNext("getEdit", {.status = 200, .body = answer(document.document)});
        expectRefused(opened());
        service.stopFailing("getEdit");
    }

    // The editor's coding holds what it can to its ranges: such a document opens.
    service.failNext("getEdit", {.status = 200, .body = answer(changed(R"("out":1.5,)", R"("out":1e308,)"))});
    standIn.putRow(editRow(++documentVersion));
    runtime::test::runTask([this] { return library->refresh(); });
    EXPECT_EQ(opened().phase.kind, EditorHostViewModel::Phase::Kind::ready) << "a time of 1e308 is held to its range";
    service.stopFailing("getEdit");

    // The library's kept document, refused as it is read.
    const auto kept = runtime::test::runTask(
        [editor = AppSync::PelloraEditorStore(library->librarySubject.value()->database()),
         bytes = changed(R"("out":1.5,)", R"("out":NaN,)"),
         documentVersion] { return editor.saveTimeline(kHostedEdit, bytes, documentVersion, 1); });
    ASSERT_NE(kept.kind, AppSync::PelloraTimelineSave::Case::busy);
    expectRefused(opened());
}
