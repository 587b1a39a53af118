#include "YDAutoEdits/models/EditDrafts.h"

#include "DAVuvuvoziz/stores/StoredFile.h"
#include "DAVuvuvoziz/stores/StoredJSON.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include "platform/runtime/Executor.h"
#include "platform/runtime/ThreadSafety.h"

#include <future>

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

// What the writer still has to do, by file: the draft to write, or none to remove.
// Each change gets a new number, so the writer drops an entry only when nothing newer
// came while it wrote.
struct EditDraftStore::Writes {
    struct Pending {
        std::optional<EditDraft> draft;
        std::uint64_t number = 0;
    };
    runtime::Mutex mutex;
    std::map<QString, Pending> pending TOVO_GUARDED_BY(mutex);
    std::uint64_t nextNumber TOVO_GUARDED_BY(mutex) = 0;
    // Wipes not done yet: until then no file on disk counts as a draft.
    int wipesQueued TOVO_GUARDED_BY(mutex) = 0;
};

namespace {

void writeDraft(const QString& file, const EditDraft& draft)
{
    QByteArray bytes;
    try {
        bytes = json::dumpBytes(draft.toJson());
    } catch (const json::EncodingError&) {
        return; // the earlier draft stays
    }
    (void)DAVuvuvoziz::writeStoredFile(file, bytes);
}

} // namespace

EditDraftStore::EditDraftStore(QString directory)
    : directory_(std::move(directory)), writes_(std::make_shared<Writes>()),
      writer_(std::make_unique<runtime::ThreadExecutor>("EditDrafts"))
{
}

// The writer finishes what is queued before its thread is joined.
EditDraftStore::~EditDraftStore() = default;

void EditDraftStore::schedule(const QString& file)
{
    writer_->enqueue([writes = writes_, file] {
        std::optional<Writes::Pending> job;
        {
            runtime::MutexLock lock(writes->mutex);
            const auto found = writes->pending.find(file);
            if (found == writes->pending.end())
                return; // written by an earlier job, or wiped
            job = found->second;
        }
        if (job->draft)
            writeDraft(file, *job->draft);
        else
            QFile::remove(file);
        runtime::MutexLock lock(writes->mutex);
        const auto found = writes->pending.find(file);
        if (found != writes->pending.end() && found->second.number == job->number)
            writes->pending.erase(found);
    });
}

void EditDraftStore::waitForWrites()
{
    std::promise<void> done;
    auto finished = done.get_future();
    writer_->enqueue([&done] { done.set_value(); });
    finished.wait();
}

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
    {
        runtime::MutexLock lock(writes_->mutex);
        if (const auto found = writes_->pending.find(*file); found != writes_->pending.end())
            return found->second.draft;
        if (writes_->wipesQueued > 0)
            return std::nullopt;
    }
    // A damaged draft stays where it is (no setting aside): the next save replaces it.
    const auto stored = DAVuvuvoziz::readStoredFile(*file);
    if (!stored.bytes)
        return std::nullopt;
    return EditDraft::decode(*stored.bytes);
}

void EditDraftStore::save(const EditDraft& draft)
{
    const auto file = fileOf(draft.editId);
    if (!file || wiped_)
        return;
    // The file keeps whole seconds; what `draft` gives back before the write must match
    // what it gives after. A date the file cannot hold leaves the earlier draft.
    EditDraft kept = draft;
    const QDateTime utc = draft.changedAt.toUTC();
    kept.changedAt = utc.addMSecs(-utc.time().msec());
    try {
        (void)DAVuvuvoziz::StoredDate::encode(kept.changedAt);
    } catch (const json::EncodingError&) {
        return;
    }
    {
        runtime::MutexLock lock(writes_->mutex);
        writes_->pending[*file] = Writes::Pending{std::move(kept), ++writes_->nextNumber};
    }
    schedule(*file);
}

void EditDraftStore::remove(const QString& editId)
{
    const auto file = fileOf(editId);
    if (!file)
        return;
    {
        runtime::MutexLock lock(writes_->mutex);
        writes_->pending[*file] = Writes::Pending{std::nullopt, ++writes_->nextNumber};
    }
    schedule(*file);
}

void EditDraftStore::resume()
{
    wiped_ = false;
}

void EditDraftStore::wipe()
{
    wiped_ = true;
    {
        runtime::MutexLock lock(writes_->mutex);
        writes_->pending.clear();
        ++writes_->wipesQueued;
    }
    // After any write already under way, before any later save.
    writer_->enqueue([writes = writes_, directory = directory_] {
        if (!directory.isEmpty())
            QDir(directory).removeRecursively();
        runtime::MutexLock lock(writes->mutex);
        --writes->wipesQueued;
    });
}

} // namespace YDAutoEdits
