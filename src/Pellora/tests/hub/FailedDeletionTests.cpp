// Delete Account failing each way it can, with a video made on this computer whose sync
// the service refuses: the sheet says why and the user stays signed in, nothing is
// erased, and at the next start, the service well again, the video is still here, the
// deletion's mark gone once the service answered for the account, and the video reaches
// the service. Then a deletion whose answer was lost, with that video and a take for it
// not yet uploaded, and each answer the start-up check of the account can get: only the
// service saying it does not know the account erases, and then all of it (the take never
// goes up, whoever signs in); every other answer loses nothing, and once the service
// answers for the account the video and the take reach it.

#include "Pellora/account/DeleteAccountFactory.h"
#include "Pellora/account/DeleteAccountViewModel.h"
#include "Pellora/hub/ScreensHub.h"
#include "Pellora/tests/hub/AppServicesFixture.h"
#include "YDSync/SyncDatabaseFiles.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <QFileInfo>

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

class DeletionFixture : public AppServicesFixture {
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

class FailedDeletion : public DeletionFixture, public ::testing::WithParamInterface<FailingWay> {};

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
    quit();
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

// What the start-up check of the account meets, after a deletion whose answer was lost.
struct CheckAnswer {
    const char* name;
    std::optional<http::testing::CannedAnswer> answer; // none: nothing listens at that start
    bool gone;           // the service says it does not know the account
    bool signsOut;       // the answer ends the session
};

void PrintTo(const CheckAnswer& answer, std::ostream* out) { *out << answer.name; }

class CheckAnswers : public DeletionFixture, public ::testing::WithParamInterface<CheckAnswer> {
protected:
    // The account's library folder, whether or not it is open.
    QString libraryFolder() const
    {
        return QDir(YDSync::SyncDatabaseFiles::directory(services->librarySync->environment, services->librarySync->root))
            .filePath(QStringLiteral("accounts/") + accountText(service.options.accountId).toLower());
    }

    bool queues(const QString& clipId) const
    {
        const auto jobs = services->uploads->state().jobs;
        return std::any_of(jobs.begin(), jobs.end(), [&](const auto& job) { return job.id == clipId; });
    }
};

TEST_P(CheckAnswers, OnlyTheServiceSayingTheAccountIsUnknownErasesAndThenAllOfIt)
{
    const CheckAnswer& c = GetParam();
    const QUuid account = service.options.accountId;
    make()->start();
    services->session->keep(signedIn(account));
    ASSERT_TRUE(runtime::test::runUntil([&] {
        return services->onboarding->status().kind() == PelloraCore::OnboardingStatus::Kind::done;
    })) << "the sign-in's own read of the account";

    // Work made here alone: a video whose sync the service refuses, and a take for it that
    // waits for the video to reach the service.
    service.service.failNext("sync", unavailable("database_unavailable"), 10'000);
    const auto video = runtime::test::runTask([&] { return services->library->createProject(QStringLiteral("Made here")); }, 60s);
    const QString take = QDir(root.path()).filePath(QStringLiteral("Takes/take.mp4"));
    QDir().mkpath(QFileInfo(take).absolutePath());
    media::testing::writeTestMedia(take, {.width = 160, .height = 284, .frameCount = 12, .audioSeconds = 0.5});
    const QString clipId = services->uploads->enqueueFile(QUrl::fromLocalFile(take), QStringLiteral("Take"), video.id);

    // Delete Account: the request read and the connection reset, and the check that follows
    // cut off too.
    service.service.dropMidAnswer("deleteAccount", 64, 0);
    service.service.failNext("getAccount", {.cutOff = true});
    auto model = DeleteAccountFactory{AppScreens(services).deleteAccountDependencies()}.model(nullptr);
    model->delete_();
    ASSERT_TRUE(runtime::test::runUntil([&] {
        return model->state().phase == DeleteAccountViewModel::Phase::idle && model->state().error.has_value();
    }, 60s));
    ASSERT_TRUE(runtime::test::runUntil([&] { return service.service.requests("getAccount").size() == 2; }));
    runtime::test::drainEvents(10);
    ASSERT_EQ(services->askedDeletion->account(), accountText(account)) << "the lost answer's mark";
    EXPECT_TRUE(service.service.requests("startClip").empty()) << "the take went up before its video";

    // The next start: its check of the account meets the answer of this case.
    model.reset();
    quit();
    const QUrl nowhere(QStringLiteral("http://127.0.0.1:%1").arg(http::testing::LoopbackServer::closedPort()));
    if (c.answer)
        service.service.failNext("getAccount", *c.answer);
    make(c.answer ? std::nullopt : std::optional(nowhere))->start();
    if (c.answer)
        ASSERT_TRUE(runtime::test::runUntil([&] { return service.service.requests("getAccount").size() == 3; }));
    if (c.gone) {
        ASSERT_TRUE(runtime::test::runUntil([&] { return !services->signedInAs && !services->askedDeletion->account(); }, 60s))
            << "the account the service does not know stayed";
        runtime::test::runTask([session = services->librarySync->sync()] { return session->waitForTeardown(); });
        runtime::test::drainEvents(10);
        EXPECT_FALSE(QFileInfo::exists(libraryFolder())) << "its library stayed";
        EXPECT_TRUE(services->uploads->state().jobs.empty()) << "its take stayed in the queue";
        EXPECT_TRUE(service.service.requests("startClip").empty()) << "the take went up as it was erased";
    } else {
        ASSERT_TRUE(runtime::test::runUntil([&] { return services->signedInAs.has_value() != c.signsOut; }));
        runtime::test::drainEvents(20);
        EXPECT_EQ(services->askedDeletion->account(), accountText(account)) << "nothing said the account is gone or stands";
        EXPECT_TRUE(QFileInfo::exists(libraryFolder())) << "the library made here is gone";
        EXPECT_TRUE(queues(clipId)) << "the take made here is gone";
        if (!c.signsOut)
            EXPECT_TRUE(libraryHolds(video.id)) << "the video made here is gone";
    }

    // Once more, the service well, the same account signed in.
    quit();
    service.service.stopFailing("sync");
    make()->start();
    if (c.gone || c.signsOut)
        signIn(account);
    ASSERT_TRUE(runtime::test::runUntil([&] { return services->signedInAs.has_value(); }));
    if (c.gone) {
        runtime::test::runTask([&] { return services->librarySync->refresh(); }, 60s);
        runtime::test::drainEvents(20);
        EXPECT_FALSE(libraryHolds(video.id)) << "the erased video is back";
        EXPECT_FALSE(service.library.rowJSON("project", video.id.toStdString()).has_value()) << "the erased video went up";
        EXPECT_TRUE(services->uploads->state().jobs.empty()) << "the erased take is queued again";
        EXPECT_TRUE(service.service.requests("startClip").empty()) << "the erased take went up";
        return;
    }
    ASSERT_TRUE(runtime::test::runUntil([&] { return !services->askedDeletion->account(); }, 60s))
        << "the service answered for the account";
    EXPECT_TRUE(libraryHolds(video.id)) << "the video made here is gone";
    EXPECT_TRUE(syncUntil([&] { return service.library.rowJSON("project", video.id.toStdString()).has_value(); }))
        << "the service never got the video";
    EXPECT_TRUE(runtime::test::runUntil([&] { return !service.footage.file(clipId.toStdString()).empty(); }, 120s))
        << "the service never got the take";
    const auto starts = service.service.requests("startClip");
    ASSERT_FALSE(starts.empty());
    EXPECT_NE(starts.back().body.find(video.id.toStdString()), std::string::npos) << "the take went up into another video";
}

INSTANTIATE_TEST_SUITE_P(
    EachAnswer, CheckAnswers,
    ::testing::Values(
        CheckAnswer{"Refused401",
                    http::testing::CannedAnswer{.status = 401,
                                                .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope("unauthorized")},
                    false, true},
        CheckAnswer{"ForbiddenByAProxy",
                    http::testing::CannedAnswer{.status = 403, .body = "<html>Forbidden</html>", .contentType = "text/html"},
                    false, false},
        CheckAnswer{"AccountUnknown",
                    http::testing::CannedAnswer{.status = 404,
                                                .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope("account_not_found")},
                    true, true},
        CheckAnswer{"BareNotFound",
                    http::testing::CannedAnswer{.status = 404,
                                                .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope("not_found")},
                    false, false},
        CheckAnswer{"ServiceFailing",
                    http::testing::CannedAnswer{.status = 503,
                                                .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope("api_unavailable")},
                    false, false},
        CheckAnswer{"Reset", http::testing::CannedAnswer{.cutOff = true}, false, false},
        CheckAnswer{"NoAnswer", std::nullopt, false, false}),
    [](const ::testing::TestParamInfo<CheckAnswer>& info) { return std::string(info.param.name); });

} // namespace

} // namespace failed_deletion
