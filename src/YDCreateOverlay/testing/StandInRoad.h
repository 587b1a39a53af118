#pragma once
// The create-overlay engines' road to the overlay stand-in for their tests: the live
// drafts client over the typed client and the transport, the signed image loader, both
// over real HTTP to 127.0.0.1, with time on a manual clock that the test moves 2 s at
// a time whenever the work waits.

#include "YDCreateOverlay/testing/CreateOverlayFakes.h"

#include "PelloraCore/footage/LiveOverlayDrafts.h"
#include "PelloraCore/session/APIOperationGroups.h"
#include "RUZadedaDUR/pipeline/BearerMiddleware.h"
#include "RUZadedaDUR/pipeline/URLSessionTransport.h"
#include "RUZadedaDUR/testing/FixedTokens.h"
#include "platform/runtime/testing/EventLoop.h"
#include "service-contract/PelloraAPIContract/client/Client.h"
#include "service-contract/testing/OverlayStandIn.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <gtest/gtest.h>

namespace YDCreateOverlay::testing {

class StandInRoad : public ::testing::Test {
protected:
    PelloraAPIContract::Testing::ServiceStandIn service;
    PelloraAPIContract::Testing::OverlayStandIn overlays{service};
    std::shared_ptr<http::NetworkSession> session =
        std::make_shared<http::NetworkSession>(http::SessionConfiguration::loopbackTesting());
    std::shared_ptr<PelloraCore::LiveOverlayDrafts> drafts = std::make_shared<PelloraCore::LiveOverlayDrafts>(client());
    std::shared_ptr<RUZadedaDUR::SignedImageLoader> images = std::make_shared<RUZadedaDUR::SignedImageLoader>(
        std::make_shared<RUZadedaDUR::NetworkSignedLinkSession>(session));
    ManualTime time;

    std::shared_ptr<PelloraAPIContract::Client> client()
    {
        const auto& limits = PelloraCore::APIOperationGroups::bodyLimits();
        auto transport = std::make_shared<RUZadedaDUR::URLSessionTransport>(session, limits);
        auto bearer = std::make_shared<RUZadedaDUR::BearerMiddleware>(
            std::make_shared<RUZadedaDUR::testing::FixedTokens>(), PelloraCore::APIOperationGroups::unauthenticated(), limits);
        return std::make_shared<PelloraAPIContract::Client>(
            service.origin(), RUZadedaDUR::URLSessionTransport::compact(), transport,
            std::vector<std::shared_ptr<apiclient::ClientMiddleware>>{bearer});
    }

    // Turns the event loop, moving the clock on 2 s whenever the work waits on it, until
    // `done` holds; fails the test past `limit` seconds of the clock.
    void driveUntil(const std::function<bool()>& done, std::int64_t limit = 400, runtime::test::CalledFrom where = {})
    {
        while (!done()) {
            ASSERT_TRUE(runtime::test::runUntil([&] { return done() || time.clock->pendingCount() > 0; },
                                                std::chrono::seconds(20), where, "the work to end or wait on the clock"))
                << "neither done nor waiting at " << time.seconds() << " s";
            if (done())
                break;
            ASSERT_LT(time.seconds(), limit) << "still not done";
            time.clock->advance(std::chrono::seconds(2));
        }
    }

    std::size_t sent(std::string_view operation) const { return service.requests(operation).size(); }
};

} // namespace YDCreateOverlay::testing
