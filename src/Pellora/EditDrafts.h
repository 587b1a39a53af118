#pragma once
// What the synced edit documents need of the editor host: the drafts of unsaved work
// kept on this computer, one per edit, and the short notices an open editor shows. The
// editor host will own these; until it lands they live here.
//
// Plain values and an interface called on the main thread.

#include "YDAutoEdits/EditsRouting.h"
#include "edit-model/YDVideoEditModel/EditProject.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace Pellora {

using YDAutoEdits::EditorNoticeTone;

// Work on an edit kept on this computer.
struct EditDraft {
    QString editId;
    std::int64_t baseVersion = 0;
    QDateTime changedAt;
    YDVideoEditModel::EditProject project;
};

// The drafts kept on this computer, one per edit; neither call fails.
class EditDraftStoring {
public:
    virtual ~EditDraftStoring() = default;
    virtual std::optional<EditDraft> draft(const QString& editId) = 0;
    virtual void write(const EditDraft& draft) = 0;
};

// A short notice an open editor shows.
struct EditorNotice {
    QString words;
    EditorNoticeTone tone = EditorNoticeTone::info;
    bool offersUpdate = false;

    bool operator==(const EditorNotice&) const = default;
};

} // namespace Pellora
