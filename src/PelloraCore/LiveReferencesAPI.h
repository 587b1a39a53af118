#pragma once
// The application's client of the reference library operations: pages of the account's
// reference videos, one reference, and deletion. Holds the API client as an
// APIProtocol; `forbidden` and every default answer become APIFailure::server with the
// status, the envelope's code and its reset time; anything thrown becomes
// APIFailure::from. Keeps no state and retries nothing.

#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/APIProtocol.h"

#include <memory>
#include <optional>
#include <vector>

#include <QString>

namespace PelloraCore {

class LiveReferencesAPI {
public:
    using Reference = PelloraAPIContract::Components::Schemas::Reference;
    using ReferencePage = PelloraAPIContract::Components::Schemas::ReferencePage;

    // Where a page starts: the "createdAt" and "id" of the previous page's "next".
    struct Cursor {
        QString createdAt;
        QString id;
    };

    explicit LiveReferencesAPI(std::shared_ptr<PelloraAPIContract::APIProtocol> api);

    // The first page without a cursor; the service chooses the page size.
    runtime::Task<ReferencePage> page(std::optional<Cursor> cursor) const;
    runtime::Task<Reference> reference(QString id) const;
    // The ids the service removed.
    runtime::Task<std::vector<QString>> remove(std::vector<QString> ids) const;

private:
    std::shared_ptr<PelloraAPIContract::APIProtocol> api_;
};

} // namespace PelloraCore
