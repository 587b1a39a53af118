// The auto edit from the new-edit sheet to the edits list, against the stand-in service
// that cuts: two uploaded clips with words, the sheet's start sends one request through
// the live edits client, and the list shows the edit processing with its progress,
// then ready with a document the editor can open.
#include "YDAutoEdits/models/AutoEditViewModel.h"
#include "YDAutoEdits/models/EditsViewModel.h"
#include "YDAutoEdits/models/LiveEditsClient.h"
#include "YDAutoEdits/models/WaitingEdits.h"
#include "YDAutoEdits/testing/FakeWaitingEdits.h"
#include "YDAutoEdits/tests/AutoEditFakes.h"
#include "foundation/YDLifecycle/testing/FakeLifecycle.h"

#include "PelloraCore/edits/LiveEditsAPI.h"
#include "app-sync/testing/LoopbackAPI.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/runtime/testing/ScratchFolder.h"
#include "service-contract/testing/autoedit/AutoEditStandIn.h"
#include "service-contract/PelloraAPIContract/APIProtocol.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>

using namespace YDAutoEdits;
using namespace PelloraAPIContract::Testing;
namespace Schemas = PelloraAPIContract::Components::Schemas;
namespace Operations = PelloraAPIContract::Operations;
using runtime::test::runTask;

namespace {

// Shared by the service's uploads and the sheet's catalog, which know nothing of each other. They
// must be valid UUIDs, because the finished project's sources are compared with them as QUuid.
const QString kFirstClip = QStringLiteral("0b6d1c1e-8c53-4a5e-9f3e-0d1a2b3c4d5e");
const QString kSecondClip = QStringLiteral("7f4e2a10-1c2d-4e5f-8a9b-0c1d2e3f4a5b");

// Both clips are in and titled.
std::shared_ptr<test::FakeCatalog> readyClips()
{
    auto catalog = std::make_shared<test::FakeCatalog>();
    // The catalog only tells the sheet that the clip is ready; the service learns of it through
    // upload. Three seconds leave room for the last word set below, which ends at 2.9.
    catalog->clips.insert(kFirstClip, ClipInfo{.title = "Intro", .isReady = true, .durationSeconds = 3.0});
    catalog->clips.insert(kSecondClip, ClipInfo{.title = "Outro", .isReady = true, .durationSeconds = 3.0});
    return catalog;
}

// What the sheet's router was told: the started ids, or the failure it said.
bool sheetEnded(const test::FakeRouter& router)
{
    // A failure ends the wait as well as a start, so a sheet that failed is reported by its
    // message in the next check and not by a timeout.
    return std::any_of(router.calls.begin(), router.calls.end(),
                       [](const QString& call) { return call == "started" || call.startsWith("say: "); });
}

// The list needs a router, but these tests read its state only, so each request to it is dropped.
class ListRouter final : public EditsRouting {
public:
    void openEditor(QString) override {}
    void showExport(std::vector<QString>, std::vector<QString>, std::function<void(ExportSettingsChoice)>) override {}
    void askName(QString, std::function<void(QString)>) override {}
    void showFailure(QString, bool, std::function<void()>) override {}
    void showNewHook(QString, std::function<void(QString)>) override {}
    void confirmDelete(int, std::function<void()>) override {}
    void notice(QString, EditorNoticeTone) override {}
};

// Uploads a clip the way the application sends one: start, one part, complete.
void upload(const std::shared_ptr<PelloraAPIContract::APIProtocol>& api, const QString& id)
{
    const QByteArray content("picture");
    Schemas::StartClip start;
    start.id = id;
    start.name = Schemas::StartClip::sentName(QStringLiteral("Take"));
    // Taken from the same bytes that are sent as the part, so the announced size and the uploaded
    // one agree.
    start.size = content.size();
    start.contentType = "video/mp4";
    start.rendition = Schemas::StartClip::RenditionPayload::working;
    const auto started = runTask([api, start] { return api->startClip({start}); });
    // The token exists only in the "uploading" form of the answer, the one expected for an id the
    // service doesn't have yet. The part below is sent under it.
    const QString token = started.ok().body.json().uploading()->uploadToken;
    const auto part = runTask([api, token, content] {
        return api->uploadClipPart({token, 1}, Operations::UploadClipPart::Input::Body(apiclient::HTTPBody(content)));
    });
    const auto etag = part.ok().body.json().etag;
    // Completing names part 1 with the tag that the service returned for it, so this step can't
    // come before the part's answer.
    runTask([api, id, etag] {
        return api->completeClip({Schemas::CompleteClip{{}, id, {Schemas::UploadedPart::fromStorageETag(1, etag)}}});
    });
}

} // namespace

TEST(AutoEditRoad, TheSheetsRequestIsListedProcessingThenReady)
{
    ServiceStandIn service;
    EditsAndSyncStandIn library(service);
    FootageStandIn footage(service);
    // At manual pace nothing is cut until runCuts is called. Without it the edit could be ready
    // before the list was read, and the processing state would go unseen.
    AutoEditStandIn cutting(library, footage, {.pace = AutoEditStandIn::Pace::manual});
    const std::shared_ptr<PelloraAPIContract::APIProtocol> api = AppSync::testing::loopbackAPI(service.origin());
    upload(api, kFirstClip);
    upload(api, kSecondClip);
    // The words have to be in place before the cut, which works from them. The second clip has an
    // "um" and a pause of 1.2 seconds before its last word, so there is something to leave out.
    footage.setWords(kFirstClip.toStdString(), R"([{"text":"Hello","start":0.1,"end":0.4},{"text":"there.","start":0.5,"end":0.9}])");
    footage.setWords(kSecondClip.toStdString(),
                     R"([{"text":"So","start":0.2,"end":0.5},{"text":"um","start":0.6,"end":0.9},)"
                     R"({"text":"this","start":1.0,"end":1.3},{"text":"works.","start":2.5,"end":2.9}])");

    auto defaults = std::make_shared<defaults::InMemoryStore>();
    auto waiting = std::make_shared<test::FakeWaitingEdits>();
    // One client serves both the sheet and the list, over the service's loopback address, so the
    // edit that the list shows has passed through the real request and answer code.
    auto edits = LiveEditsClient::create({.api = std::make_shared<PelloraCore::LiveEditsAPI>(api),
                                          .lifecycle = std::make_shared<YDLifecycle::testing::FakeLifecycle>(),
                                          .defaults = defaults});
    edits->start();
    auto list = EditsViewModel::create({.scope = EditsScope::all(),
                                        .edits = edits,
                                        .waiting = waiting,
                                        .router = std::make_shared<ListRouter>(),
                                        .appName = QStringLiteral("Tovo AI")});
    list->start();

    auto sheetRouter = std::make_shared<test::FakeRouter>();
    auto sheet = AutoEditViewModel::create(AutoEditOrigin::footage({kFirstClip, kSecondClip}, std::nullopt),
                                           {.catalog = readyClips(),
                                            .edits = edits,
                                            .waiting = waiting,
                                            .uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>(),
                                            .defaults = defaults,
                                            .describe = [](std::exception_ptr) { return QStringLiteral("failed"); },
                                            .router = sheetRouter});
    sheet->load();
    ASSERT_TRUE(sheet->state().canStart());
    sheet->start();
    // The start only sends the request; the router hears of the result after the loop has turned.
    ASSERT_TRUE(runtime::test::runUntil([&] { return sheetEnded(*sheetRouter); }));
    // Reading the last call for the message is sound because the wait above ended only once there
    // was one.
    ASSERT_EQ(sheetRouter->calls, std::vector<QString>{"started"}) << sheetRouter->calls.back().toStdString();
    ASSERT_EQ(sheetRouter->lastIds.size(), 1u);
    EXPECT_TRUE(waiting->added.empty()) << "no clip uploads: nothing waits";
    const QString editId = sheetRouter->lastIds[0];

    // Processing, with the clips it waits for.
    runTask([list]() -> runtime::Task<void> { co_await list->refresh(); });
    // The refresh may end before the list has taken in its result, so the state is awaited and not
    // read at once.
    ASSERT_TRUE(runtime::test::runUntil([&] { return list->state().edits.processing.size() == 1; }));
    const Edit processing = list->state().edits.processing[0];
    // The id that the sheet reported has to be the one in the list, here and again when the edit
    // is ready.
    EXPECT_EQ(processing.id, editId);
    EXPECT_EQ(processing.clipIds, (std::vector<QString>{kFirstClip, kSecondClip}));
    EXPECT_EQ(processing.progress.clipsTotal, 2);
    // An edit is in one group at a time: while it is processing it must not appear among the
    // projects, and after the cut it changes over.
    EXPECT_TRUE(list->state().edits.projects.empty());

    // The service cuts it: the list shows it ready.
    cutting.runCuts();
    runTask([list]() -> runtime::Task<void> { co_await list->refresh(); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return list->state().edits.processing.empty(); }));
    ASSERT_EQ(list->state().edits.projects.size(), 1u);
    EXPECT_EQ(list->state().edits.projects[0].id, editId);
    EXPECT_EQ(list->state().edits.projects[0].state, EditState::ready);

    // What the editor would open: a readable project whose clips follow the words.
    const Edit ready = runTask([edits, editId] { return edits->document(editId); });
    ASSERT_TRUE(ready.document);
    // The document is a variant, and get_if gives null for another kind of document, which the
    // next check turns into a plain failure.
    const auto* project = std::get_if<YDVideoEditModel::EditProject>(&ready.document->value);
    ASSERT_TRUE(project);
    EXPECT_NO_THROW(project->validate());
    // Stops the test before front and back are called, which are undefined on an empty vector.
    ASSERT_FALSE(project->clips.empty());
    // A clip can be cut into several pieces, so only the first and the last are looked at. They
    // show that the footage keeps the order in which the sheet listed it.
    EXPECT_EQ(project->clips.front().source, QUuid::fromString(kFirstClip));
    EXPECT_EQ(project->clips.back().source, QUuid::fromString(kSecondClip));
    edits->reset();
}

// The service made the sheet's edit, but the application ended before its answer: the
// file it left (as it was while the request was in flight) makes the next start ask
// again with the same id, which the service refuses as taken. That counts as made: one
// edit on the service, no message, nothing left waiting.
TEST(AutoEditRoad, AStartWhoseAnswerWasLostIsAskedAgainOnceAndCountsAsMade)
{
    ServiceStandIn service;
    EditsAndSyncStandIn library(service);
    FootageStandIn footage(service);
    const std::shared_ptr<PelloraAPIContract::APIProtocol> api = AppSync::testing::loopbackAPI(service.origin());
    upload(api, kFirstClip);
    const QString file = runtime::test::scratchPath(QStringLiteral("waiting-edits.json"));
    // A file left by an earlier run would be taken for a waiting edit and start a request that
    // this test doesn't count on.
    QFile::remove(file);

    auto defaults = std::make_shared<defaults::InMemoryStore>();
    // Made outside the launch, like the defaults and the file, so they last from one launch to the
    // next; the edits client and the waiting edits are made anew each time.
    auto uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    auto background = std::make_shared<test::FakeBackgroundWork>();
    // Called twice: the first time for the application in which the sheet starts, the second for
    // the one that finds its file. Both talk to the same service, which still has what the first
    // launch made.
    auto launch = [&] {
        auto edits = LiveEditsClient::create({.api = std::make_shared<PelloraCore::LiveEditsAPI>(api),
                                              .lifecycle = std::make_shared<YDLifecycle::testing::FakeLifecycle>(),
                                              .defaults = defaults});
        auto waiting = WaitingEdits::create({.edits = edits,
                                             .uploads = uploads,
                                             .background = background,
                                             .describe = [](std::exception_ptr) { return QStringLiteral("failed"); },
                                             .file = file});
        waiting->start();
        waiting->resume();
        return std::pair(edits, waiting);
    };

    auto [edits, waiting] = launch();
    auto sheetRouter = std::make_shared<test::FakeRouter>();
    auto sheet = AutoEditViewModel::create(AutoEditOrigin::footage({kFirstClip}, std::nullopt),
                                           {.catalog = readyClips(),
                                            .edits = edits,
                                            .waiting = waiting,
                                            .uploads = uploads,
                                            .defaults = defaults,
                                            .describe = [](std::exception_ptr) { return QStringLiteral("failed"); },
                                            .router = sheetRouter});
    sheet->load();
    sheet->start();
    QFile inFlight(file);
    // Read straight after start, before the loop turns, so no answer can have arrived. The edit
    // must be on disk by then, because an application that ends now has only this file to go by.
    ASSERT_TRUE(inFlight.open(QIODevice::ReadOnly));
    const QByteArray leftBehind = inFlight.readAll();
    inFlight.close();
    // The first request is allowed to finish, so the service really has the edit. Only its trace
    // on this side is undone below.
    ASSERT_TRUE(runtime::test::runUntil([&] { return sheetEnded(*sheetRouter); }));
    ASSERT_EQ(sheetRouter->calls, std::vector<QString>{"started"}) << sheetRouter->calls.back().toStdString();
    ASSERT_EQ(sheetRouter->lastIds.size(), 1u);
    const QString editId = sheetRouter->lastIds[0];
    // The answer clears the waiting edit, and this is the very step that the lost answer would
    // have left out.
    EXPECT_TRUE(waiting->waiting().empty());
    // The sheet goes first because it was given both of the others. All of the first launch is let
    // go before the file is put back, so that it can't write over it.
    sheet.reset();
    edits->reset();
    waiting.reset();
    edits.reset();

    // The next launch over what the ended one left.
    QFile::remove(file);
    QFile restored(file);
    ASSERT_TRUE(restored.open(QIODevice::WriteOnly));
    // Puts back the bytes from the time of the request, so the next launch sees an edit that was
    // asked for and never answered.
    restored.write(leftBehind);
    restored.close();
    const auto again = launch();
    const auto editsAgain = again.first;
    const auto waitingAgain = again.second;
    std::vector<QString> messages;
    std::vector<std::vector<QString>> made;
    // Subscribed after the launch has resumed but before the loop turns again, so the answer to
    // the repeated request can't pass unheard.
    auto messageToken = waitingAgain->messages().sink([&](const QString& text) { messages.push_back(text); });
    auto madeToken = waitingAgain->made().sink([&](const std::vector<QString>& ids) { made.push_back(ids); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return waitingAgain->waiting().empty(); }));
    // The list empties as soon as the edit is settled. The extra turns give a late message or a
    // second report time to show up.
    runtime::test::drainEvents(30);
    // One report with one id: the refusal as taken is told in the same way as a new edit, and only
    // once.
    EXPECT_EQ(made, (std::vector<std::vector<QString>>{{editId}}));
    // The text is read only if the check fails, and then there is a first message to read.
    EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
    // Two requests and one edit belong together: the first count proves that the second launch did
    // ask again, the other that the repeated id made no duplicate.
    EXPECT_EQ(service.requests("createEdits").size(), 2u);
    ASSERT_EQ(library.edits().size(), 1u);
    EXPECT_EQ(library.edits()[0].id, editId);
    editsAgain->reset();
}
