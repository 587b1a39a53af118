// The editor read-ahead on real library files against the loopback stand-in: after
// each completed pass it fetches the words the library wants, 50 clips a request, and the
// timelines of ready edits once each; an offline failure gives the run's documents back
// to the next pass.

#include "Pellora/edits/EditorReadAhead.h"
#include "Pellora/tests/LibraryFixture.h"
#include "PelloraCore/edits/LiveEditsAPI.h"
#include "PelloraCore/testing/FakeEditsAPI.h"
#include "PelloraCore/testing/FakeFootageAPI.h"
#include "app-sync/testing/LoopbackAPI.h"

#include "platform/runtime/testing/LogCapture.h"

using namespace Pellora;
using namespace Pellora::testing;
using RUZadedaDUR::APIFailure;
namespace Schemas = PelloraAPIContract::Components::Schemas;

namespace {

QString clipId(int n)
{
    return QStringLiteral("clip-%1").arg(n, 3, 10, QLatin1Char('0'));
}

// A ready edit of the service made of `clips` clips: the library wants its timeline and
// its clips' words.
std::string readyEdit(int clips, const std::string& id = "5a0d3e8c-1f2b-4c3d-9e8f-0a1b2c3d4e5f")
{
    std::string ids;
    for (int n = 0; n < clips; ++n)
        ids += (n ? ",\"" : "\"") + clipId(n).toStdString() + "\"";
    return R"({"domain":"edit","id":")" + id + R"(","version":3,"deleted":false,"fields":{)"
           R"("name":"Launch cut","clipIds":[)" + ids + R"(],"cutState":"ready","options":{"auto":true,)"
           R"("overlapAudio":false,"removeFillers":true,"reorder":false,"captions":true},"cutNumber":2,)"
           R"("documentVersion":4,"createdAt":"2025-01-01T00:00:00Z","updatedAt":"2025-01-02T00:00:00Z"}})";
}

// The service's ready edits, each fetched with an empty timeline.
std::shared_ptr<PelloraCore::testing::FakeEditsAPI> readyEditsAPI()
{
    auto api = std::make_shared<PelloraCore::testing::FakeEditsAPI>();
    api->fetchAnswer =
        PelloraCore::testing::FakeEditsAPI::readyEdit(QStringLiteral("Launch cut"), 4, YDVideoEditModel::EditProject());
    return api;
}

class ReadAheadNoDrafts final : public EditDraftStoring {
public:
    std::optional<EditDraft> draft(const QString&) override { return std::nullopt; }
    void save(const EditDraft&) override {}
    void remove(const QString&) override {}
    void pause() override {}
    void resume() override {}
    void wipe() override {}
};

Schemas::Clip clipWithWords(int n)
{
    Schemas::Clip clip;
    clip.id = clipId(n);
    clip.name = clip.id;
    clip.contentType = QStringLiteral("video/mp4");
    clip.state = Schemas::Clip::StatePayload::ready;
    clip.wordsState = Schemas::Clip::WordsStatePayload::ready;
    clip.createdAt = QStringLiteral("2026-01-01T00:00:00Z");
    return clip;
}

class EditorReadAheadTest : public LibraryFixture {
protected:
    void open(int clips)
    {
        standIn.putRow(readyEdit(clips));
        library->start();
        const auto store = openAs(accountA);
        for (int n = 0; n < clips; ++n)
            runtime::test::runTask([store, clip = clipWithWords(n)] { return store.keepImportedClip(clip); });
        readAhead->start();
    }

    // One completed pass, then the run it starts, to its end.
    void pass(std::size_t expectedRequests)
    {
        runtime::test::runTask([this] { return library->refresh(); });
        EXPECT_TRUE(runtime::test::runUntil([&] { return footage->wordRequests.size() >= expectedRequests; }));
        runtime::test::drainEvents(10);
    }

    std::vector<std::size_t> batchSizes() const
    {
        std::vector<std::size_t> sizes;
        for (const auto& request : footage->wordRequests)
            sizes.push_back(request.size());
        return sizes;
    }

    std::shared_ptr<PelloraCore::testing::FakeFootageAPI> footage = std::make_shared<PelloraCore::testing::FakeFootageAPI>();
    std::shared_ptr<PelloraCore::testing::FakeEditsAPI> api = readyEditsAPI();
    std::shared_ptr<SyncedEditDocuments> documents =
        SyncedEditDocuments::create(library, api, std::make_shared<ReadAheadNoDrafts>());
    std::shared_ptr<EditorReadAhead> readAhead = std::make_shared<EditorReadAhead>(library, documents, footage);
};

} // namespace

TEST_F(EditorReadAheadTest, WordsGoFiftyClipsARequestInTheLibrarysOrderAndOnceEach)
{
    open(120);
    pass(3);
    EXPECT_EQ(batchSizes(), (std::vector<std::size_t>{50, 50, 20}));
    std::vector<QString> asked;
    for (const auto& request : footage->wordRequests)
        asked.insert(asked.end(), request.begin(), request.end());
    std::vector<QString> unique(asked.begin(), asked.end());
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end());
    EXPECT_EQ(asked.size(), 120u);

    // The library still wants them (nothing came back), but they were asked for.
    pass(3);
    EXPECT_EQ(footage->wordRequests.size(), 3u);
}

TEST_F(EditorReadAheadTest, AnOfflineBatchEndsTheRunAndTheNextPassTakesEverythingUpAgain)
{
    // Each words request waits for the test, so that every pass of opening the library and
    // of the refresh completes while the first run is still reading: however the passes
    // and the run interleave, exactly one run is under way when the batch fails.
    const auto answering = std::make_shared<runtime::ManualClock>();
    footage->clock = answering;
    footage->wordsDelay = 1s;
    footage->wordsFailingRequest = 2;
    footage->wordsFailure = APIFailure::offline();
    open(120);
    runtime::test::runTask([this] { return library->refresh(); });
    runtime::test::drainEvents(10);
    for (std::size_t request = 1; request <= 2; ++request) {
        ASSERT_TRUE(runtime::test::runUntil(
            [&] { return footage->wordRequests.size() == request && answering->pendingCount() == 1; }));
        answering->advance(1s);
    }
    runtime::test::drainEvents(10);
    EXPECT_EQ(batchSizes(), (std::vector<std::size_t>{50, 50}));

    footage->clock.reset();
    footage->wordsFailingRequest.reset();
    footage->wordsFailure.reset();
    pass(5);
    EXPECT_EQ(batchSizes(), (std::vector<std::size_t>{50, 50, 50, 50, 20}));
}

TEST_F(EditorReadAheadTest, AReadyEditsTimelineIsFetchedOnceAndAServiceErrorIsLoggedNotRetried)
{
    api->fetchFailure = APIFailure::server(404, QStringLiteral("not_found"));
    runtime::test::LogCapture log;
    open(0);
    pass(0);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !api->fetches.empty(); }));
    runtime::test::drainEvents(10);
    EXPECT_EQ(log.count("A timeline wasn't read ahead:"), 1);

    pass(0);
    EXPECT_EQ(api->fetches.size(), 1u);
}

// As a launch finds the library: ready edits the service knows only by their rows in the
// feed, read through the service's own edit operations. Each is served, so none is
// logged as gone.
TEST_F(EditorReadAheadTest, TheTimelinesOfEditsTheFeedListsAreServed)
{
    const std::vector<std::string> ids{"5a0d3e8c-1f2b-4c3d-9e8f-000000000001", "5a0d3e8c-1f2b-4c3d-9e8f-000000000002",
                                       "5a0d3e8c-1f2b-4c3d-9e8f-000000000003"};
    for (const auto& id : ids)
        standIn.putRow(readyEdit(0, id));
    const auto live = SyncedEditDocuments::create(
        library, std::make_shared<PelloraCore::LiveEditsAPI>(AppSync::testing::loopbackAPI(service.origin())),
        std::make_shared<ReadAheadNoDrafts>());
    const auto launchReadAhead = std::make_shared<EditorReadAhead>(library, live, footage);
    runtime::test::LogCapture log;
    library->start();
    openAs(accountA);
    launchReadAhead->start();
    pass(0);
    ASSERT_TRUE(runtime::test::runUntil([&] { return service.requests("getEdit").size() >= ids.size(); }));
    runtime::test::drainEvents(10);
    EXPECT_EQ(service.requests("getEdit").size(), ids.size());
    EXPECT_EQ(log.count("A timeline wasn't read ahead:"), 0) << log.lines().join('\n').toStdString();
}
