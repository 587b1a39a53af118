#pragma once
// The auto-edit feature's EditsAPIProtocol over the API client, and the conversions the
// synced library stores use on library rows. One request per operation; an edit that
// comes with its document has it read by the editor's coding on the thread pool (a
// newer version's document reads as such; any other unreadable document fails the whole
// answer as unreadable, a whole page with it). A project to save or duplicate is
// written the same way, off the main thread; one that cannot be written fails with
// invalidResponse before anything is sent. A save or re-cut answered 409 "edit_changed"
// with the service's edit returns it as a conflict; every other refusal becomes
// APIFailure::server with the status, the envelope's code and reset time (none for the
// 403 of create and redo, nor for a 409 conflict body). Keeps no state, retries nothing.

#include "PelloraCore/edits/EditsAPIProtocol.h"
#include "service-contract/PelloraAPIContract/EditsAPI.h"

#include <memory>

namespace PelloraCore {

class LiveEditsAPI final : public EditsAPIProtocol {
public:
    explicit LiveEditsAPI(std::shared_ptr<PelloraAPIContract::EditsAPI> client);

    runtime::Task<EditsPage> listEdits(EditsSection section, std::optional<EditsCursor> cursor, std::int64_t limit,
                                       std::optional<QString> groupId) override;
    runtime::Task<std::vector<Edit>> createEdits(std::vector<NewEdit> newEdits) override;
    runtime::Task<Edit> getEdit(QString id) override;
    runtime::Task<Edit> renameEdit(QString id, QString name) override;
    runtime::Task<EditSaveResult> saveEdit(QString id, std::int64_t version, std::optional<QString> name,
                                           YDVideoEditModel::EditProject project) override;
    runtime::Task<Edit> duplicateEdit(QString id, QString newId, QString name,
                                      YDVideoEditModel::EditProject project) override;
    runtime::Task<EditSaveResult> redoEdit(QString id, std::int64_t version, EditOptions options,
                                           std::optional<QString> referenceId,
                                           std::vector<ReferencePart> referenceParts) override;
    runtime::Task<std::vector<QString>> deleteEdits(std::vector<QString> ids) override;

    // Pure conversions, any thread. A service edit without its document.
    static Edit edit(const PelloraAPIContract::Components::Schemas::Edit& edit);
    static ReferenceOverlay referenceOverlay(const PelloraAPIContract::Components::Schemas::ReferenceOverlayOutcome& outcome);
    static PelloraAPIContract::Components::Schemas::ReferenceOverlayOutcome referenceOverlaySchema(
        const ReferenceOverlay& overlay);

private:
    std::shared_ptr<PelloraAPIContract::EditsAPI> client_;
};

} // namespace PelloraCore
