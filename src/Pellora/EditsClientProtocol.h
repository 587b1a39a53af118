#pragma once
// The application's store of auto edits as the edits list and the editor host use it:
// the edits split into those still being made and those ready, with how their reading
// goes, and the edit document operations. The auto-edits module will own this interface;
// until it lands it lives here, with the members the synced stores use.
//
// Main thread only.

#include "Pellora/AutoEditInterfaces.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Publisher.h"

#include <optional>
#include <vector>

namespace Pellora {

enum class EditsSortOption { lastEdited, newest, oldest, nameAscending, nameDescending };

struct EditsState {
    struct Load {
        enum class Kind { failed, idle, loading, loaded };
        Kind kind = Kind::idle;
        std::optional<RUZadedaDUR::APIFailure> failure; // for failed

        static Load failed(RUZadedaDUR::APIFailure failure) { return {Kind::failed, std::move(failure)}; }
        static Load idle() { return {Kind::idle, std::nullopt}; }
        static Load loading() { return {Kind::loading, std::nullopt}; }
        static Load loaded() { return {Kind::loaded, std::nullopt}; }
        bool operator==(const Load& other) const { return kind == other.kind && failure == other.failure; }
    };

    std::vector<Edit> processing; // transcribing, cutting or failed
    std::vector<Edit> projects;   // ready
    EditsSortOption sort = EditsSortOption::lastEdited;
    Load load;
    bool isRefreshing = false;
    bool isLoadingMore = false;

    // The first edit with that id among `processing`, then among `projects`.
    std::optional<Edit> edit(const QString& id) const;
};

struct EditsProblem {
    enum class Kind { failed, renameFailed };
    Kind kind = Kind::failed;
    RUZadedaDUR::APIFailure failure;
};

class EditsClientProtocol : public EditDocumentStoring {
public:
    virtual EditsState state() const = 0;
    // The current state at once, then every published one.
    virtual runtime::Publisher<EditsState> statePublisher() const = 0;
    virtual runtime::Publisher<EditsProblem> problems() const = 0;
    virtual runtime::Publisher<std::vector<Edit>> finished() const = 0;
    virtual void start() = 0;
    // Never fails.
    virtual runtime::Task<void> refresh() = 0;
    virtual void loadMore() = 0;
    virtual void setSort(EditsSortOption sort) = 0;
    virtual void reset() = 0;
    // Throws RUZadedaDUR::APIFailure; offline while a video of the edits is only local.
    virtual runtime::Task<std::vector<Edit>> create(std::vector<NewEdit> edits) = 0;
    // True when the service took the redo; failures are published as problems.
    virtual runtime::Task<bool> redo(QString editId, EditOptions options, std::optional<QString> referenceId,
                                     std::optional<std::vector<ReferencePart>> referenceParts) = 0;
    // Returns at once; a failure is published as a problem.
    virtual void delete_(std::vector<QString> ids) = 0;
    virtual runtime::Task<std::vector<Edit>> groupEdits(QString videoId) = 0;
    // Throws RUZadedaDUR::APIFailure.
    virtual runtime::Task<Edit> duplicate(QString sourceId, QString newId, QString name,
                                          YDVideoEditModel::EditProject project) = 0;
};

} // namespace Pellora
