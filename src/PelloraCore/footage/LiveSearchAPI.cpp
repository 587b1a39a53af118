/*
 * Copies a SearchQuery onto a single footage search request, awaits it and returns the results of
 * the checked answer.
 */
#include "PelloraCore/footage/LiveSearchAPI.h"

#include "PelloraCore/answers/AnswerTexts.h"
#include "PelloraCore/answers/ServiceAnswers.h"

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;

LiveSearchAPI::LiveSearchAPI(std::shared_ptr<PelloraAPIContract::FootageAPI> client)
    : client_(std::move(client))
{
}

runtime::Task<std::vector<Schemas::SearchHit>> LiveSearchAPI::search(SearchQuery query)
{
    co_await runtime::resumeOnMain();
    Schemas::SearchRequest request;
    request.mode = query.mode;
    request.query = std::move(query.text);
    request.projectId = std::move(query.projectId);
    // The field is assigned only for a non-empty list, which keeps "no tags" distinct from an
    // empty array in the request.
    if (!query.tagIds.empty())
        request.tagIds = std::move(query.tagIds);
    const auto output = co_await serviceCall([&] { return client_->searchFootage({request}); });
    co_return withinTextLimits(okAnswer(output), PelloraAPIContract::Operations::SearchFootage::id,
                               AnswerTexts::search())
        .results;
}

} // namespace PelloraCore
