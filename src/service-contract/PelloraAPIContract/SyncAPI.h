#pragma once
// The sync family of the API interface (APIProtocol derives from it): the library's tags
// and the one exchange of the library's changes. One asynchronous requirement per
// operation, and a convenience call per operation that takes the parts of its input
// (headers default to the default accept list, "application/json").

#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/SyncOperations.h"

#include <utility>

namespace PelloraAPIContract {

class SyncAPI {
public:
    virtual ~SyncAPI() = default;

    // MARK: Requirements

    virtual runtime::Task<Operations::ListTags::Output> listTags(Operations::ListTags::Input input) = 0;
    virtual runtime::Task<Operations::CreateTag::Output> createTag(Operations::CreateTag::Input input) = 0;
    virtual runtime::Task<Operations::DeleteTag::Output> deleteTag(Operations::DeleteTag::Input input) = 0;
    virtual runtime::Task<Operations::Sync::Output> sync(Operations::Sync::Input input) = 0;

    // MARK: Convenience calls

    runtime::Task<Operations::ListTags::Output> listTags(Operations::ListTags::Input::Headers headers, Operations::ListTags::Input::Body body)
    {
        return listTags(Operations::ListTags::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::ListTags::Output> listTags(Operations::ListTags::Input::Body body) { return listTags(Operations::ListTags::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::CreateTag::Output> createTag(Operations::CreateTag::Input::Headers headers, Operations::CreateTag::Input::Body body)
    {
        return createTag(Operations::CreateTag::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::CreateTag::Output> createTag(Operations::CreateTag::Input::Body body) { return createTag(Operations::CreateTag::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::DeleteTag::Output> deleteTag(Operations::DeleteTag::Input::Headers headers, Operations::DeleteTag::Input::Body body)
    {
        return deleteTag(Operations::DeleteTag::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::DeleteTag::Output> deleteTag(Operations::DeleteTag::Input::Body body) { return deleteTag(Operations::DeleteTag::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::Sync::Output> sync(Operations::Sync::Input::Headers headers, Operations::Sync::Input::Body body)
    {
        return sync(Operations::Sync::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::Sync::Output> sync(Operations::Sync::Input::Body body) { return sync(Operations::Sync::Input::Headers{}, std::move(body)); }
};

} // namespace PelloraAPIContract
