// The request builder: as many pending changes as fit one request's byte budget.

#include "YDSync/SyncStatus.h"
#include "YDSync/SyncWire.h"

#include <algorithm>

namespace YDSync {

namespace {

constexpr std::size_t maximumChangesPerRequest = 50;

// Measured on the text the one writer sends.
template <class T>
std::int64_t byteSize(const T& value)
{
    return static_cast<std::int64_t>(SchemaCoding::encodeBody(value).size());
}

} // namespace

SyncRequest SyncRequest::fitting(std::int64_t cursor, const std::vector<SyncChange>& changes,
                                 const std::vector<QString>& domains, const std::optional<QString>& feed,
                                 std::optional<std::int64_t> floor, std::int64_t maximumBytes)
{
    SyncRequest request;
    request.cursor = cursor;
    request.domains = domains;
    request.feed = feed;
    request.floor = floor;
    if (changes.empty())
        return request;

    // Compact JSON: the request's size is its empty form, plus each change, plus one
    // comma between two changes.
    const std::int64_t empty = byteSize(request);
    std::int64_t size = empty;
    const std::size_t candidates = std::min(changes.size(), maximumChangesPerRequest);
    for (std::size_t i = 0; i < candidates; ++i) {
        const std::int64_t cost = byteSize(changes[i]) + (request.changes.empty() ? 0 : 1);
        if (size + cost > maximumBytes)
            break;
        request.changes.push_back(changes[i]);
        size += cost;
    }
    if (request.changes.empty()) {
        if (empty > maximumBytes)
            throw SyncBatchError::limitBelowEmptyRequest();
        throw SyncBatchError::changeTooLarge(changes.front());
    }
    return request;
}

} // namespace YDSync
