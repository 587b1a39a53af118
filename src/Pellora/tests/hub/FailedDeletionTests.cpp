// Delete Account failing each way it can, with a video made on this computer whose sync
// the service refuses: the sheet says why and the user stays signed in, nothing is
// erased, and at the next start, the service well again, the video is still here, the
// deletion's mark gone once the service answered for the account, and the video reaches
// the service.

#include "Pellora/account/DeleteAccountFactory.h"
#include "Pellora/account/DeleteAccountViewModel.h"
#include "Pellora/hub/ScreensHub.h"
#include "Pellora/tests/hub/AppServicesFixture.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/runtime/testing/RunTask.h"

using namespace Pellora;
using namespace Pellora::testing;
using namespace std::chrono_literals;

// Named: these test files share unity batches.
namespace failed_deletion {

namespace {

enum class Way { serviceFailing, cutOffAfterTheRequest, nothingListens };

struct FailingWay {
    const char* name;
    Way way;
};

class FailedDeletion : public AppServicesFixture, public ::testing::WithParamInterface<FailingWay> {
protected:
    bool libraryHolds(const QString& videoId)
    {
        const auto projects = runtime::test::runTask(
            [&] {
                return services->librarySync->withLibrary([](const LibrarySync::Store& store) { return store.projects(); });
            },
            30s);
        return std::any_of(projects.begin(), projects.end(), [&](const auto& project) { return project.id == videoId; });
    }

    static http::testing::CannedAnswer unavailable(const char* code)
    {
        return {.status = 503, .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope(code)};
    }
};

TEST_P(FailedDeletion, ErasesNothingAndTheVideoMadeHereOutlivesTheNextStart)
{
    const Way way = GetParam().way;
    const QUrl nowhere(QStringLiteral("http://127.0.0.1:%1").arg(http::testing::LoopbackServer::closedPort()));
    make(way == Way::nothingListens ? std::optional(nowhere) : std::nullopt)->start();
    services->session->keep(signedIn(service.options.accountId));
    ASSERT_TRUE(runtime::test::runUntil([&] { return services->signedInAs.has_value(); }));
    service.service.failNext("sync", unavailable("database_unavailable"), 10'000);
    const auto video = runtime::test::runTask([&] { return services->library->createProject(QStringLiteral("Made here")); }, 60s);

    if (way == Way::serviceFailing)
        service.service.failNext("deleteAccount", unavailable("apple_unavailable"));
    else if (way == Way::cutOffAfterTheRequest)
        service.service.dropMidAnswer("deleteAccount", 64, 0);
    auto model = DeleteAccountFactory{AppScreens(services).deleteAccountDependencies()}.model(nullptr);
    model->delete_();
    ASSERT_TRUE(runtime::test::runUntil([&] {
        return model->state().phase == DeleteAccountViewModel::Phase::idle && model->state().error.has_value();
    }, 60s));
    EXPECT_EQ(service.service.requests("deleteAccount").size(), way == Way::nothingListens ? 0u : 1u);
    runtime::test::drainEvents(10);
    EXPECT_EQ(services->signedInAs, accountText(service.options.accountId)) << "still signed in";
    EXPECT_TRUE(libraryHolds(video.id)) << "erased at once";
    if (way == Way::nothingListens)
        EXPECT_FALSE(services->askedDeletion->account()) << "a request that never left deleted nothing";

    // The next start, the service well again.
    model.reset();
    services.reset();
    runtime::test::drainEvents(10);
    service.service.stopFailing("sync");
    make()->start();
    ASSERT_TRUE(runtime::test::runUntil([&] { return services->signedInAs.has_value(); })) << "still signed in";
    ASSERT_TRUE(runtime::test::runUntil([&] { return !services->askedDeletion->account(); }, 60s))
        << "the service answered for the account";
    EXPECT_TRUE(libraryHolds(video.id)) << "the video made here is gone";
    EXPECT_TRUE(syncUntil([&] { return service.library.rowJSON("project", video.id.toStdString()).has_value(); }))
        << "the service never got the video";
    EXPECT_EQ(services->signedInAs, accountText(service.options.accountId));
}

INSTANTIATE_TEST_SUITE_P(EachWay, FailedDeletion,
                         ::testing::Values(FailingWay{"TheServiceFailing", Way::serviceFailing},
                                           FailingWay{"CutOffAfterTheRequest", Way::cutOffAfterTheRequest},
                                           FailingWay{"NothingListens", Way::nothingListens}),
                         [](const ::testing::TestParamInfo<FailingWay>& info) { return std::string(info.param.name); });

} // namespace

} // namespace failed_deletion
