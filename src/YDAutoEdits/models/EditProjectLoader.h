#pragma once
// The project of an edit as exports and the editor's pickers need it: read through the
// edit document interface, and the text form of the sources it uses.
//
//   auto projects = std::make_shared<EditProjectLoader>(edits);   // to the export center
//   EditProject project = co_await projects->load(editId);
//   QSet<QString> used = sourceIdStrings(project);
//
// Main thread.

#include "YDAutoEdits/EditsClientProtocol.h"
#include "YDExports/ExportCenter.h"

#include <QSet>

#include <memory>

namespace YDAutoEdits {

class EditProjectLoader final : public YDExports::ProjectLoading {
public:
    explicit EditProjectLoader(std::shared_ptr<EditDocumentStoring> edits) : edits(std::move(edits)) {}

    // The edit's project. Fails with the read's APIFailure, with APIFailure 404
    // "not_found" when the edit has no document yet, and with NewerEditProject when a
    // newer application wrote it.
    runtime::Task<YDVideoEditModel::EditProject> load(QString editId) override;

    const std::shared_ptr<EditDocumentStoring> edits;
};

// The same for any caller holding the interface.
runtime::Task<YDVideoEditModel::EditProject> loadEditProject(std::shared_ptr<EditDocumentStoring> edits,
                                                             QString editId);

// The project's source ids as lower-case hyphenated UUID text, each once.
QSet<QString> sourceIdStrings(const YDVideoEditModel::EditProject& project);

} // namespace YDAutoEdits
