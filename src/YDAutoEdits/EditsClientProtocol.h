#pragma once
// The app-wide edits store as screens and models reach it: the published state of the
// user's edits with the problems and finished edits beside it, and the edit operations;
// and, as its base, how one edit's document is read, saved and renamed.
//
// The composition root creates one store (the library-backed client, or
// LiveEditsClient straight over the service) and hands it to every user.
//
//   auto token = edits->statePublisher().sink([](const EditsState& state) { ... });
//   const std::vector<Edit> made = co_await edits->create(requests);  // at most 20
//
// Main thread only; asynchronous members resume on the main thread. Only `create`,
// `groupEdits`, `duplicate`, `document` and `save` fail to the caller (with
// RUZadedaDUR::APIFailure); the rest report through the state or `problems`.

#include "YDAutoEdits/EditsState.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Task.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace YDAutoEdits {

class EditDocumentStoring {
public:
    virtual ~EditDocumentStoring() = default;
    // The edit as the service has it now, with its document.
    virtual runtime::Task<Edit> document(QString editId) = 0;
    // Saved with the edit, or a conflict with the latest one.
    virtual runtime::Task<EditSaveResult> save(QString editId, std::int64_t version, std::optional<QString> name,
                                               YDVideoEditModel::EditProject project) = 0;
    // The renamed edit, or none; never fails (a refusal goes to the store's problems).
    virtual runtime::Task<std::optional<Edit>> rename(QString editId, QString name) = 0;
};

class EditsClientProtocol : public EditDocumentStoring {
public:
    virtual EditsState state() const = 0;
    // The current state at once, then every change.
    virtual runtime::Publisher<EditsState> statePublisher() const = 0;
    // Each problem once, to the subscribers present then.
    virtual runtime::Publisher<EditsProblem> problems() const = 0;
    // Edits that just became ready; nothing replayed.
    virtual runtime::Publisher<std::vector<Edit>> finished() const = 0;
    virtual void start() = 0;
    virtual runtime::Task<void> refresh() = 0;
    virtual void loadMore() = 0;
    virtual void setSort(EditsSortOption sort) = 0;
    virtual void reset() = 0;
    virtual runtime::Task<std::vector<Edit>> create(std::vector<NewEdit> edits) = 0;
    virtual runtime::Task<bool> redo(QString editId, EditOptions options, std::optional<QString> referenceId,
                                     std::vector<ReferencePart> referenceParts) = 0;
    virtual void deleteEdits(std::vector<QString> ids) = 0;
    virtual runtime::Task<std::vector<Edit>> groupEdits(QString groupId) = 0;
    virtual runtime::Task<Edit> duplicate(QString sourceId, QString newId, QString name,
                                          YDVideoEditModel::EditProject project) = 0;
};

} // namespace YDAutoEdits
