/*
 * Fetches an edit's project from the edits store, turning a document that can't be used into an
 * exception, and lists a project's sources as text.
 */
#include "YDAutoEdits/models/EditProjectLoader.h"

#include "RUZadedaDUR/APIFailure.h"
#include "edit-model/YDVideoEditModel/DecodingErrors.h"
#include "edit-model/YDVideoEditModel/Timeline.h"

namespace YDAutoEdits {

runtime::Task<YDVideoEditModel::EditProject> EditProjectLoader::load(QString editId)
{
    co_return co_await loadEditProject(edits, std::move(editId));
}

runtime::Task<YDVideoEditModel::EditProject> loadEditProject(std::shared_ptr<EditDocumentStoring> edits,
                                                             QString editId)
{
    const Edit edit = co_await edits->document(std::move(editId));
    if (!edit.document)
        throw RUZadedaDUR::APIFailure::server(404, QStringLiteral("not_found"));
    if (const auto* newer = std::get_if<EditDocument::Newer>(&edit.document->value))
        throw YDVideoEditModel::NewerEditProject(newer->version);
    // Both checks above must come first: std::get throws std::bad_variant_access when the variant
    // holds anything but a project.
    co_return std::get<YDVideoEditModel::EditProject>(edit.document->value);
}

QSet<QString> sourceIdStrings(const YDVideoEditModel::EditProject& project)
{
    // Iteration order is unspecified, so a caller that needs a steady list sorts it, as
    // EditActions::save does.
    QSet<QString> strings;
    for (const QUuid& id : YDVideoEditModel::sourceIDs(project))
        strings.insert(id.toString(QUuid::WithoutBraces).toLower());
    return strings;
}

} // namespace YDAutoEdits
