#pragma once
// Sets of operationIds that tell the request pipeline how to treat an operation.
// Each is built once, on first use, and only read afterwards.

#include <cstdint>

#include <QHash>
#include <QSet>
#include <QString>

namespace PelloraAPIContract::OperationGroups {

// Sent without the bearer token.
const QSet<QString>& unauthenticated();
// Request bodies held to ContractLimits::maxPartBytes.
const QSet<QString>& partUploads();
// JSON operations allowed more than ContractLimits::maxJSONBodyBytes.
const QHash<QString, std::int64_t>& largeBodies();
// Every operationId of the contract.
const QSet<QString>& all();

} // namespace PelloraAPIContract::OperationGroups
