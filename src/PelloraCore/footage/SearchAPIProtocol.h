#pragma once
// What the take-search screen asks the service: one search of the user's footage, by
// the words spoken in a take or by meaning, optionally limited to one video and to some
// tags. The hits come back as the service sent them; the screen makes its rows.
//
//   std::shared_ptr<SearchAPIProtocol> search = std::make_shared<LiveSearchAPI>(client);
//   const auto hits = co_await search->search({.mode = SearchQuery::Mode::words, .text = "hello"});
//
// Called on the main thread; fails with APIFailure only. Searches may overlap.

#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/FootageSchemas.h"

#include <optional>
#include <vector>

#include <QString>

namespace PelloraCore {

struct SearchQuery {
    using Mode = PelloraAPIContract::Components::Schemas::SearchRequest::ModePayload;

    Mode mode = Mode::meaning;
    QString text;
    std::optional<QString> projectId; // none: all footage
    std::vector<QString> tagIds;      // empty: no tag limit; order counts for equality

    bool operator==(const SearchQuery&) const = default;
};

class SearchAPIProtocol {
public:
    virtual ~SearchAPIProtocol() = default;

    virtual runtime::Task<std::vector<PelloraAPIContract::Components::Schemas::SearchHit>> search(SearchQuery query) = 0;
};

} // namespace PelloraCore
