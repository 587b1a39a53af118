#pragma once
// Unsaved work on an edit, kept on this computer until it is saved or thrown away: one
// JSON file per edit, "<lower-cased edit id>.json", in the drafts folder ("EditDrafts"
// under the support folder). The file holds the edit id as the writer gave it, the
// version the changes are based on, when they were reported (whole seconds, UTC) and
// the project in its own versioned form.
//
//   EditDraftStore drafts(directories.support + "/EditDrafts");
//   drafts.save({.editId = id, .baseVersion = 7, .changedAt = now, .project = project});
//   if (auto draft = drafts.draft(id)) offerRestore(*draft);
//   drafts.remove(id);
//
// Only a canonical UUID names a file, so no id can reach outside the folder. No call
// reports a failure: a draft that cannot be read is no draft, a save that cannot be
// written leaves the earlier draft as it was. Files are 0600 in a 0700 folder and are
// replaced atomically, so a crash mid-write leaves the old draft or the new one whole.
//
// Main thread. Encoding and writing a long edit's draft takes longer than a frame, so
// saves and removals go to one serial writer thread: the last draft of an edit wins,
// and `draft` sees a save or removal that is still waiting before it reads the file.
// Nothing else is kept in memory; the writer finishes its queue when the store goes.

#include "DAVuvuvoziz/stores/OwnedStore.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "platform/json/Json.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <map>
#include <memory>

#include <cstdint>
#include <optional>

namespace runtime {
class ThreadExecutor;
}

namespace YDAutoEdits {

struct EditDraft {
    QString editId; // kept exactly as written, not lower-cased
    std::int64_t baseVersion = 0;
    QDateTime changedAt;
    YDVideoEditModel::EditProject project;

    bool operator==(const EditDraft& other) const
    {
        return editId == other.editId && baseVersion == other.baseVersion && changedAt == other.changedAt &&
               project == other.project;
    }

    // {"editId", "baseVersion", "changedAt", "project"}: all required, any order, other
    // keys ignored. Throws json::DecodingError (a project in a newer format included).
    static EditDraft fromJson(const json::Json& value);
    // Throws json::EncodingError for a date the reader could not read back.
    json::Json toJson() const;

    // The draft in a file's bytes; none when they are no draft.
    static std::optional<EditDraft> decode(const QByteArray& bytes);
};

class EditDraftStoring : public DAVuvuvoziz::OwnedStore {
public:
    virtual std::optional<EditDraft> draft(const QString& editId) = 0;
    virtual void save(const EditDraft& draft) = 0;
    virtual void remove(const QString& editId) = 0;
};

class EditDraftStore final : public EditDraftStoring {
public:
    explicit EditDraftStore(QString directory);
    ~EditDraftStore() override;
    EditDraftStore(const EditDraftStore&) = delete;
    EditDraftStore& operator=(const EditDraftStore&) = delete;

    const QString& directory() const { return directory_; }

    std::optional<EditDraft> draft(const QString& editId) override;
    void save(const EditDraft& draft) override;
    void remove(const QString& editId) override;

    void pause() override {}
    // Takes saves again after a wipe: an account owns the store once more.
    void resume() override;
    // Deletes the folder with every draft. Until the next resume (an account's claim) a
    // save is dropped: an editor that closes after its account was erased keeps nothing
    // of it on disk. The next save after that makes the folder again.
    void wipe() override;

    // The file of an edit id, or none when the id is no canonical UUID.
    std::optional<QString> fileOf(const QString& editId) const;

    // Blocks until every save, removal and wipe given so far is on disk (tests, benches).
    void waitForWrites();

    struct Writes;

private:
    void schedule(const QString& file);

    QString directory_;
    bool wiped_ = false; // main thread, as the store's owner calls it
    std::shared_ptr<Writes> writes_;
    std::unique_ptr<runtime::ThreadExecutor> writer_;
};

} // namespace YDAutoEdits
