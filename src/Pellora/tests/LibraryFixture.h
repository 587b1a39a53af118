#pragma once
// A library sync on real files against the loopback stand-in of the service, with a
// sign-in session the test drives, the system network it wraps, and a manual clock for
// the waits and the engine's retries.

#include "Pellora/synced/LibrarySync.h"
#include "PelloraCore/testing/FakeSessionClient.h"
#include "PelloraCore/testing/FakeSystemNetwork.h"
#include "RUZadedaDUR/APIFailure.h"
#include "YDSync/testing/SyncTesting.h"
#include "app-sync/testing/LoopbackAPI.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"
#include "service-contract/testing/EditsAndSyncStandIn.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Pellora::testing {

using namespace std::chrono_literals;

inline const std::vector<std::string> servedDomains{"project", "video_folder", "tag",          "clip_tag", "clip",
                                                    "edit",    "edit_copy",    "edit_project", "overlay",  "account_settings"};

using PelloraCore::testing::FakeSystemNetwork;

inline QString accountText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}

class LibraryFixture : public ::testing::Test {
protected:
    LibraryFixture()
    {
        YDSync::SyncRetryPolicy policy;
        policy.maximumRetries = 0;
        policy.recoveryDelays = {};
        policy.sleep = YDSync::SyncRetryPolicy::sleepingOn(clock);
        library = LibrarySync::create(AppSync::testing::loopbackAPI(service.origin()), sessions,
                                      std::make_shared<YDSync::testing::FakeLifecycle>(),
                                      std::make_shared<PausableNetwork>(systemNetwork), QStringLiteral("production"),
                                      LibrarySync::databaseRoot(support.path()), policy, clock);
    }

    ~LibraryFixture() override
    {
        library->sync()->stop();
        runtime::test::runTask([session = library->sync()] { return session->waitForTeardown(); });
    }

    void signIn(const QUuid& id) { sessions->set(PelloraCore::SessionState::signedIn(accountText(id))); }
    void signOut() { sessions->set(PelloraCore::SessionState::signedOut()); }

    // Signs in and turns the loop until the library is open and a pass has completed.
    AppSync::PelloraLibraryStore openAs(const QUuid& id, runtime::test::CalledFrom where = {})
    {
        signIn(id);
        EXPECT_TRUE(runtime::test::runUntil(
            [&] { return library->account == id && library->librarySubject.value().has_value(); },
            runtime::test::defaultWait, where, "the account's library to open"));
        EXPECT_TRUE(runtime::test::runUntil([&] { return library->read() == LibraryRead::loaded(); },
                                            runtime::test::defaultWait, where, "the library to be read"));
        return *library->librarySubject.value();
    }

    PelloraAPIContract::Testing::ServiceStandIn service;
    PelloraAPIContract::Testing::EditsAndSyncStandIn standIn{
        service, PelloraAPIContract::Testing::EditsAndSyncStandIn::Options{.domains = servedDomains}};
    QTemporaryDir support;
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<PelloraCore::testing::FakeSessionClient> sessions =
        std::make_shared<PelloraCore::testing::FakeSessionClient>(PelloraCore::SessionState::signedOut());
    std::shared_ptr<FakeSystemNetwork> systemNetwork = std::make_shared<FakeSystemNetwork>();
    std::shared_ptr<LibrarySync> library;
    const QUuid accountA = QUuid::createUuid();
    const QUuid accountB = QUuid::createUuid();
};

// Runs `makeTask` to its end and gives the failure it threw, if any.
template <class F>
std::exception_ptr failureOf(F makeTask, runtime::test::CalledFrom where = {})
{
    try {
        runtime::test::runTask(std::move(makeTask), runtime::test::defaultWait, where);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

inline std::optional<RUZadedaDUR::APIFailure> apiFailure(std::exception_ptr error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const RUZadedaDUR::APIFailure& failure) {
        return failure;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace Pellora::testing
