#include "YDAutoEdits/EditDrafts.h"

#include "DAVuvuvoziz/StoredFile.h"
#include "DAVuvuvoziz/StoredJSON.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <utility>

namespace YDAutoEdits {

namespace {

const json::Json& requireKey(const json::Json& object, std::string_view key)
{
    const json::Json* value = json::member(object, key);
    if (!value)
        json::throwMissingKey(key);
    return *value;
}

} // namespace

EditDraft EditDraft::fromJson(const json::Json& value)
{
    if (!value.is_object())
        json::throwExpected("object", value);
    EditDraft draft;
    draft.editId = json::require<QString>(value, "editId");
    draft.baseVersion = json::require<std::int64_t>(value, "baseVersion");
    try {
        draft.changedAt = DAVuvuvoziz::StoredDate::decode(requireKey(value, "changedAt"));
    } catch (const json::DecodingError& error) {
        json::rethrowInContext("key \"changedAt\"", error);
    }
    const json::Json& project = requireKey(value, "project");
    if (!project.is_object())
        json::throwExpected("object", project);
    try {
        draft.project = YDVideoEditModel::EditProject::fromJson(project);
    } catch (const json::DecodingError&) {
        throw;
    } catch (const std::exception& error) {
        // A newer or invalid project makes the whole draft unreadable.
        throw json::DecodingError(std::string("key \"project\": ") + error.what());
    }
    return draft;
}

json::Json EditDraft::toJson() const
{
    json::Json object = json::Json::object();
    object["editId"] = editId.toStdString();
    object["baseVersion"] = baseVersion;
    object["changedAt"] = DAVuvuvoziz::StoredDate::encode(changedAt);
    object["project"] = project.toJson();
    return object;
}

std::optional<EditDraft> EditDraft::decode(const QByteArray& bytes)
{
    try {
        return fromJson(json::parse(bytes));
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

EditDraftStore::EditDraftStore(QString directory) : directory_(std::move(directory)) {}

std::optional<QString> EditDraftStore::fileOf(const QString& editId) const
{
    // Only a canonical UUID (either case) names a file: nothing else can carry a
    // separator, a dot-dot or a name that two spellings would share by accident.
    if (editId.size() != 36)
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(editId);
    const QString lower = editId.toLower();
    if (uuid.isNull() || uuid.toString(QUuid::WithoutBraces) != lower)
        return std::nullopt;
    return directory_ + QLatin1Char('/') + lower + QStringLiteral(".json");
}

std::optional<EditDraft> EditDraftStore::draft(const QString& editId)
{
    const auto file = fileOf(editId);
    if (!file)
        return std::nullopt;
    // A damaged draft stays where it is (no setting aside): the next save replaces it.
    const auto stored = DAVuvuvoziz::detail::readStoredFile(*file);
    if (!stored.bytes)
        return std::nullopt;
    return EditDraft::decode(*stored.bytes);
}

void EditDraftStore::save(const EditDraft& draft)
{
    const auto file = fileOf(draft.editId);
    if (!file)
        return;
    QByteArray bytes;
    try {
        bytes = json::dumpBytes(draft.toJson());
    } catch (const json::EncodingError&) {
        return; // the earlier draft stays
    }
    (void)DAVuvuvoziz::detail::writeStoredFile(*file, bytes);
}

void EditDraftStore::remove(const QString& editId)
{
    if (const auto file = fileOf(editId))
        QFile::remove(*file);
}

void EditDraftStore::wipe()
{
    if (!directory_.isEmpty())
        QDir(directory_).removeRecursively();
}

} // namespace YDAutoEdits
