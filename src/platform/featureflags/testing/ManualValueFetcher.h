#pragma once
// A value fetcher for tests: each fetch waits until the test answers it, unless an
// answer was set in advance.

#include "platform/featureflags/FeatureFlagService.h"

#include <deque>
#include <stdexcept>

namespace featureflags::testing {

class ManualValueFetcher final : public ValueFetcher {
public:
    struct Request {
        User user;
        QString environmentTier;
        std::function<void(FetchResult)> done;
    };

    void fetch(const User& user, const QString& environmentTier, std::function<void(FetchResult)> done) override
    {
        if (answer) {
            done(*answer);
            return;
        }
        pending.push_back({user, environmentTier, std::move(done)});
        requests.push_back({user, environmentTier, {}});
    }

    // Answers the oldest fetch still waiting.
    void succeed(FetchedValues values = {}) { take()(std::move(values)); }
    void fail(std::exception_ptr error) { take()(std::move(error)); }

    // When set, every fetch is answered at once with it.
    std::optional<FetchResult> answer;
    // Every fetch that waited, in order (without its callback).
    std::vector<Request> requests;
    std::deque<Request> pending;

private:
    std::function<void(FetchResult)> take()
    {
        if (pending.empty())
            throw std::logic_error("ManualValueFetcher: no fetch is waiting");
        auto done = std::move(pending.front().done);
        pending.pop_front();
        return done;
    }
};

} // namespace featureflags::testing
