#pragma once
// The edits store of a test. It publishes the state the test sends (`publish`), answers
// each operation from what the test set and records what it was asked; the problems and
// finished publishers send nothing.
//
//   auto edits = std::make_shared<YDAutoEdits::test::FakeEditsClient>();
//   edits->holdsCreates = true;                 // a create waits for the test
//   ... the code under test creates ...
//   edits->succeed();                           // one edit per request
//   EXPECT_EQ(edits->batches.size(), 1u);
//
// Answers:
// - create: the first of `createFailures` is thrown (once each); else, while
//   `holdsCreates`, the call waits until `succeed` or `fail` answers it; else no edits.
// - document: `documentFailure` when set, else the edit of `documents` with that id, else
//   `documentAnswer`, else the service's not_found (404).
// - save fails as offline; rename answers `renameAnswer`; redo answers `redoAnswer`.
// - groupEdits: while `holdsGroupReads` the read waits in `heldGroupReads` for the test,
//   else it answers `group`.
// - duplicate: while `holdsDuplicates` the call first waits in `heldDuplicate`; then
//   `duplicateFailure` when set, else a copy named `name` under the new id.
// Counted or recorded: `batches`, `redone`, `deletes`, `duplicates`, `groupReads`,
// `refreshes` and `moreAsked` (loadMore).
//
// Main thread only, as the interface.

#include "YDAutoEdits/EditsClientProtocol.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Subject.h"

#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace YDAutoEdits::test {

class FakeEditsClient final : public EditsClientProtocol {
public:
    runtime::Task<Edit> document(QString editId) override;
    runtime::Task<EditSaveResult> save(QString editId, std::int64_t version, std::optional<QString> name,
                                       YDVideoEditModel::EditProject project) override;
    runtime::Task<std::optional<Edit>> rename(QString editId, QString name) override;
    EditsState state() const override;
    runtime::Publisher<EditsState> statePublisher() const override;
    runtime::Publisher<EditsProblem> problems() const override;
    runtime::Publisher<std::vector<Edit>> finished() const override;
    void start() override;
    runtime::Task<void> refresh() override;
    void loadMore() override;
    void setSort(EditsSortOption sort) override;
    void reset() override;
    runtime::Task<std::vector<Edit>> create(std::vector<NewEdit> edits) override;
    runtime::Task<bool> redo(QString editId, EditOptions options, std::optional<QString> referenceId,
                             std::vector<ReferencePart> referenceParts) override;
    void deleteEdits(std::vector<QString> ids) override;
    runtime::Task<std::vector<Edit>> groupEdits(QString groupId) override;
    runtime::Task<Edit> duplicate(QString sourceId, QString newId, QString name,
                                  YDVideoEditModel::EditProject project) override;

    void publish(EditsState state);

    // The waiting create: answered with one edit per request (id and name), or with
    // `created` when given; or failed. Throws std::logic_error when none waits.
    bool isWaiting() const;
    void succeed(std::optional<std::vector<Edit>> created = std::nullopt);
    void fail(RUZadedaDUR::APIFailure failure);

    // Set by the test.
    std::deque<RUZadedaDUR::APIFailure> createFailures;
    bool holdsCreates = false;
    std::map<QString, Edit> documents;
    std::optional<Edit> documentAnswer;
    std::optional<RUZadedaDUR::APIFailure> documentFailure;
    std::optional<Edit> renameAnswer;
    bool redoAnswer = false;
    std::vector<Edit> group;
    bool holdsGroupReads = false;
    std::optional<RUZadedaDUR::APIFailure> duplicateFailure;
    bool holdsDuplicates = false;

    // What the calls left.
    struct Redone {
        QString editId;
        EditOptions options;
        std::optional<QString> referenceId;
        std::vector<ReferencePart> parts;
    };
    struct Duplicated {
        QString sourceId, newId, name;
        YDVideoEditModel::EditProject project;
    };
    std::vector<std::vector<NewEdit>> batches;
    std::vector<Redone> redone;
    std::vector<std::vector<QString>> deletes;
    std::vector<Duplicated> duplicates;
    int groupReads = 0;
    int refreshes = 0;
    int moreAsked = 0;
    std::deque<runtime::Continuation<std::vector<Edit>>> heldGroupReads;
    std::optional<runtime::Continuation<void>> heldDuplicate;

private:
    runtime::Continuation<std::vector<Edit>> takeCreate();

    std::optional<runtime::Continuation<std::vector<Edit>>> pendingCreate_;
    runtime::CurrentValueSubject<EditsState> state_{EditsState{}};
    runtime::PassthroughSubject<EditsProblem> problems_;
    runtime::PassthroughSubject<std::vector<Edit>> finished_;
};

} // namespace YDAutoEdits::test
