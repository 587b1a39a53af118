#pragma once
// The take search's fakes: a search the test answers (the clips a test holds are
// PelloraCore_testing's clips store, its all-clips scope set with `setAll`).

#include "Pellora/search/SearchViewModel.h"
#include "PelloraCore/testing/FakeClipsStore.h"
#include "platform/runtime/Subject.h"

#include <functional>
#include <vector>

namespace Pellora::testing {

using PelloraCore::testing::FakeClipsStore;

class ScriptedSearch final : public PelloraCore::SearchAPIProtocol {
public:
    runtime::Task<std::vector<SearchViewModel::Hit>> search(PelloraCore::SearchQuery query) override
    {
        queries.push_back(query);
        co_return co_await answer(query);
    }
    std::vector<PelloraCore::SearchQuery> queries;
    std::function<runtime::Task<std::vector<SearchViewModel::Hit>>(PelloraCore::SearchQuery)> answer;
};

} // namespace Pellora::testing
