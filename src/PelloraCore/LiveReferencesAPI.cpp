#include "PelloraCore/LiveReferencesAPI.h"

#include "PelloraCore/ServiceAnswers.h"

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;

LiveReferencesAPI::LiveReferencesAPI(std::shared_ptr<PelloraAPIContract::APIProtocol> api)
    : api_(std::move(api))
{
}

runtime::Task<LiveReferencesAPI::ReferencePage> LiveReferencesAPI::page(std::optional<Cursor> cursor) const
{
    Schemas::ReferencePageRequest request;
    if (cursor) // exactly {"createdAt": ..., "id": ...}: nothing beside the two
        request.cursor = Schemas::ReferencePageRequest::CursorPayload::after({{}, cursor->createdAt, cursor->id});
    const auto output = co_await serviceCall([&] { return api_->listReferences({request}); });
    co_return okAnswer(output);
}

runtime::Task<LiveReferencesAPI::Reference> LiveReferencesAPI::reference(QString id) const
{
    const auto output = co_await serviceCall([&] { return api_->getReference({Schemas::ReferenceId{{}, id}}); });
    co_return okAnswer(output);
}

runtime::Task<std::vector<QString>> LiveReferencesAPI::remove(std::vector<QString> ids) const
{
    const auto output = co_await serviceCall([&] { return api_->deleteReferences({Schemas::ReferenceIds{{}, ids}}); });
    co_return okAnswer(output).deleted;
}

} // namespace PelloraCore
