#pragma once
// The scripts models' road to the scripts stand-in for the module's tests: the live
// scripts client over loopback HTTP (as the application makes it), and a FakeScriptsAPI
// around it that counts calls and injects failures.

#include "YDScripts/LiveScriptsAPI.h"
#include "YDScripts/testing/FakeScriptsAPI.h"
#include "app-sync/testing/LoopbackAPI.h"
#include "platform/runtime/testing/EventLoop.h"
#include "service-contract/testing/ScriptsStandIn.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <gtest/gtest.h>

namespace YDScripts::testing {

class StandInScripts : public ::testing::Test {
public:
    PelloraAPIContract::Testing::ServiceStandIn service;
    PelloraAPIContract::Testing::ScriptsStandIn scripts{service};
    std::shared_ptr<LiveScriptsAPI> client =
        std::make_shared<LiveScriptsAPI>(AppSync::testing::loopbackAPI(service.origin()), "project-1");
    std::shared_ptr<FakeScriptsAPI> api = std::make_shared<FakeScriptsAPI>(client);

    // Turns the event loop until the models' calls have all been answered and nothing
    // new was asked.
    void settle(runtime::test::CalledFrom where = {})
    {
        for (int round = 0; round < 100; ++round) {
            runtime::test::drainEvents(5);
            if (api->inFlight == 0)
                return;
            runtime::test::runUntil([&] { return api->inFlight == 0; }, runtime::test::defaultWait, where,
                                    "the service's answers");
        }
        ADD_FAILURE_AT(where.file, where.line) << "the calls never settled";
    }

    // The last body sent for the operation.
    json::Json lastBody(std::string_view operation)
    {
        const auto requests = service.requests(operation);
        if (requests.empty()) {
            ADD_FAILURE() << "nothing was sent to " << operation;
            return {};
        }
        return json::parse(requests.back().body);
    }
};

} // namespace YDScripts::testing
