#pragma once
// What the synced edit documents need of the editor host: the drafts of unsaved work
// kept on this computer, one per edit (the host's own store), and the short notices an
// open editor shows.
//
// Plain values and an interface called on the main thread.

#include "YDAutoEdits/EditorNotice.h"
#include "YDAutoEdits/models/EditDrafts.h"
#include "edit-model/YDVideoEditModel/EditProject.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace Pellora {

using YDAutoEdits::EditorNoticeTone;

// The drafts are the editor host's.
using YDAutoEdits::EditDraft;
using YDAutoEdits::EditDraftStoring;

// A short notice an open editor shows.
using YDAutoEdits::EditorNotice;

} // namespace Pellora
