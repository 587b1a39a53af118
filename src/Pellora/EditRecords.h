#pragma once
// The application's edit values made from the service's edit records, and back for
// reference overlays, as the synced edit stores need them. The record's project document
// is not carried over: documents come from the library or a fetch.

#include "Pellora/AutoEditInterfaces.h"
#include "service-contract/PelloraAPIContract/EditSchemas.h"

#include <string_view>

namespace Pellora {

Edit editOfRecord(const PelloraAPIContract::Components::Schemas::Edit& record);
ReferenceOverlay referenceOverlay(const PelloraAPIContract::Components::Schemas::ReferenceOverlayOutcome& outcome);
PelloraAPIContract::Components::Schemas::ReferenceOverlayOutcome referenceOverlaySchema(const ReferenceOverlay& overlay);

// The project's JSON as the library keeps it. A project that cannot be written is logged
// with `failureLine` (its "{}" takes the error) and thrown as APIFailure invalidResponse.
QByteArray encodedProject(const YDVideoEditModel::EditProject& project, std::string_view failureLine);

// An edit's name as it is kept: trimmed, cut to 200 characters, trimmed again (possibly
// empty).
QString cleanEditName(const QString& name);

} // namespace Pellora
