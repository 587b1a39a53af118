// A drop while the service ends the session: the sync pass that sends the new video is
// answered 401, the session ends and the welcome says why. The takes picked before that
// are not lost: the same account's next window queues every one of them, once, into the
// video the drop made.

#include "Pellora/windows/intake/TakeIntake.h"
#include "Pellora/hub/ScreensHub.h"
#include "Pellora/tests/hub/AppServicesFixture.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace Pellora;
using namespace Pellora::testing;
using namespace std::chrono_literals;

using IntakeSessionEnd = AppServicesFixture;

TEST_F(IntakeSessionEnd, TakesPickedAsTheServiceEndsTheSessionAreQueuedWhenTheAccountIsBack)
{
    const QString takes = QDir(root.path()).filePath(QStringLiteral("Takes"));
    QDir().mkpath(takes);
    for (int take = 1; take <= 2; ++take)
        media::testing::writeTestMedia(takes + QStringLiteral("/take-%1.mp4").arg(take),
                                       {.frameCount = 6 + take, .audioSeconds = 0.2});
    make()->start();
    services->session->keep(signedIn(accountA));
    ASSERT_TRUE(runtime::test::runUntil([&] { return services->uploads->state().isPaused == false; }));
    settle();

    // The pass that carries the new video finds its token refused.
    service.service.failNext("sync", {.status = 401, .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope("unauthorized")});
    auto gate = makeIntakeGate(AppScreens(services).takeIntakeDependencies(services->uploads));
    runtime::test::runTask(
        [&] { return gate->intake({{.url = QUrl::fromLocalFile(takes), .kind = DroppedItem::Kind::folder}}, 0,
                                  DropTarget::library(std::nullopt)); },
        60s);
    ASSERT_TRUE(runtime::test::runUntil([&] { return services->session->state() == PelloraCore::SessionState::signedOut(); }));
    EXPECT_TRUE(services->session->endedByService());

    // The same account signs in again and its window opens: the drop is finished.
    signIn(accountA);
    auto reopened = makeIntakeGate(AppScreens(services).takeIntakeDependencies(services->uploads));
    const auto queued = [&] {
        std::map<QString, int> byVideo;
        for (const auto& job : services->uploads->state().jobs)
            ++byVideo[job.groupId.value_or(QString())];
        return byVideo;
    };
    ASSERT_TRUE(runtime::test::runUntil([&] { return services->uploads->state().jobs.size() >= 2; }, 60s));
    runtime::test::drainEvents(10);
    const auto byVideo = queued();
    ASSERT_EQ(byVideo.size(), 1u) << "the takes went to more than one video";
    EXPECT_EQ(byVideo.begin()->second, 2) << "a take was lost or queued twice";
    EXPECT_TRUE(services->pendingIntakes->pending(accountText(accountA)).empty());
}
