#include "Pellora/EditRecords.h"

#include "Pellora/SyncLog.h"
#include "RUZadedaDUR/APIFailure.h"

#include "service-contract/PelloraAPIContract/ContractText.h"

namespace Pellora {

namespace Schemas = PelloraAPIContract::Components::Schemas;

Edit editOfRecord(const Schemas::Edit& record)
{
    Edit edit;
    edit.id = record.id;
    edit.name = record.name;
    switch (record.state) {
    case Schemas::EditState::transcribing:
        edit.state = EditState::transcribing;
        break;
    case Schemas::EditState::cutting:
        edit.state = EditState::cutting;
        break;
    case Schemas::EditState::ready:
        edit.state = EditState::ready;
        break;
    case Schemas::EditState::failed:
        edit.state = EditState::failed;
        break;
    }
    edit.groupId = record.projectId;
    edit.version = record.version;
    if (record.referenceOverlays) {
        std::vector<ReferenceOverlay> overlays;
        for (const auto& outcome : *record.referenceOverlays)
            overlays.push_back(referenceOverlay(outcome));
        edit.referenceOverlays = std::move(overlays);
    }
    return edit;
}

ReferenceOverlay referenceOverlay(const Schemas::ReferenceOverlayOutcome& outcome)
{
    return {outcome.line, outcome.outcome, outcome.imageId};
}

Schemas::ReferenceOverlayOutcome referenceOverlaySchema(const ReferenceOverlay& overlay)
{
    Schemas::ReferenceOverlayOutcome outcome;
    outcome.line = overlay.line;
    outcome.outcome = overlay.outcome;
    outcome.imageId = overlay.imageId;
    return outcome;
}

QByteArray encodedProject(const YDVideoEditModel::EditProject& project, std::string_view failureLine)
{
    std::exception_ptr failure;
    try {
        return project.write();
    } catch (...) {
        failure = std::current_exception();
    }
    syncLog().error(failureLine, runtime::pub(errorDescription(failure)));
    throw RUZadedaDUR::APIFailure::invalidResponse();
}

QString cleanEditName(const QString& name)
{
    return PelloraAPIContract::graphemePrefix(name.trimmed(), 200).trimmed();
}

} // namespace Pellora
