#pragma once
// The edits service of a test. Every call is a line in `calls`: "list <section> <cursor
// id, or ->[ <group>]", "create", "get <id>", "rename <name>", "save", "duplicate",
// "redo <id> v<version>", "delete".
//
// - A list answers the section's edits (`processing` or `projects`) a page of the asked
//   size at a time, each page's cursor ("k", "<index after it>") leading to the next; it
//   fails with `listFailure` when set.
// - A fetch fails with `fetchFailure` when set, else answers the edit `fetched` holds
//   under the asked id, else `fetchAnswer` under that id, else is not found (404). The
//   ids asked are in `fetches`.
// - A create answers each request as a transcribing edit of its id, name and group, at
//   version 1 (how many edits each create it takes asked for is in `created`); a rename
//   answers the ready edit of that id and name; a save the ready edit of the id; a
//   duplicate the ready edit of the new id and name; a re-cut `redoAnswer`, else the edit
//   of the id being cut at the next version (each id and version asked is in `redone`);
//   a delete the ids asked. Every one of them fails with `writeFailure` when set.
// - While `holdsListsAndRedos`, a list or re-cut waits, once recorded, until the test
//   calls `releaseAll`.
//
//   auto api = std::make_shared<PelloraCore::testing::FakeEditsAPI>();
//   api->projects = {edit};
//   api->fetchAnswer = FakeEditsAPI::readyEdit("Launch cut", 4, project);
//   ... the code under test lists and opens edits ...
//   EXPECT_EQ(api->fetches, (std::vector<QString>{edit.id}));
//
// Main thread only, as the interface.

#include "PelloraCore/edits/EditsAPIProtocol.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Continuation.h"

#include <QHash>

#include <cstddef>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace PelloraCore::testing {

class FakeEditsAPI final : public EditsAPIProtocol {
public:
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

    // Lets every held list and re-cut go on, in the order they came.
    void releaseAll();

    // A ready edit of that name and version whose document is `project`, as a fetch of a
    // finished cut answers (its id is the one asked when it is the `fetchAnswer`).
    static Edit readyEdit(QString name, std::int64_t version, YDVideoEditModel::EditProject project);

    // Set by the test.
    std::vector<Edit> processing;
    std::vector<Edit> projects;
    std::optional<RUZadedaDUR::APIFailure> listFailure;
    QHash<QString, Edit> fetched;
    std::optional<Edit> fetchAnswer;
    std::optional<RUZadedaDUR::APIFailure> fetchFailure;
    std::optional<EditSaveResult> redoAnswer;
    std::optional<RUZadedaDUR::APIFailure> writeFailure;
    bool holdsListsAndRedos = false;

    // What the calls left.
    std::vector<QString> calls;
    std::vector<QString> fetches;
    std::vector<std::size_t> created;
    std::vector<std::pair<QString, std::int64_t>> redone;
    std::deque<runtime::Continuation<void>> held;

private:
    runtime::Task<void> holdIfAsked();
    void failIfAsked() const;
};

} // namespace PelloraCore::testing
