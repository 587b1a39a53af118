#pragma once
// The search screen's SearchAPIProtocol over the API client: one "searchFootage" call
// per search, the hits in the service's order. A query without tags sends no "tagIds"
// and one without a video no "projectId"; the text goes as typed, empty included. Every
// refusal becomes APIFailure::server with its status, the envelope's code and reset time
// (ServiceAnswers.h); hits with a text past its limit (AnswerTexts.h) are
// invalidResponse. Keeps no state and retries nothing.

#include "PelloraCore/footage/SearchAPIProtocol.h"
#include "service-contract/PelloraAPIContract/FootageAPI.h"

#include <memory>

namespace PelloraCore {

class LiveSearchAPI final : public SearchAPIProtocol {
public:
    explicit LiveSearchAPI(std::shared_ptr<PelloraAPIContract::FootageAPI> client);

    runtime::Task<std::vector<PelloraAPIContract::Components::Schemas::SearchHit>> search(SearchQuery query) override;

private:
    std::shared_ptr<PelloraAPIContract::FootageAPI> client_;
};

} // namespace PelloraCore
