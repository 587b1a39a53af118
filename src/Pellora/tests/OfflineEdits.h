#pragma once
// The edits service of a test whose edits all come from the library, beside the library
// fixture for the tests that open edits.

#include "PelloraCore/testing/FakeEditsAPI.h"
#include "RUZadedaDUR/APIFailure.h"

#include <memory>

namespace Pellora::testing {

// A fetch of the service's copy fails offline.
inline std::shared_ptr<PelloraCore::testing::FakeEditsAPI> offlineEditsAPI()
{
    auto api = std::make_shared<PelloraCore::testing::FakeEditsAPI>();
    api->fetchFailure = RUZadedaDUR::APIFailure::offline();
    return api;
}

} // namespace Pellora::testing
