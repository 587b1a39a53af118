#pragma once
// The auto edits as the application holds them: an edit with its state, failure,
// options, summary, progress and reference parts, and the request for a new one.
//
// The records themselves are declared with the service's edit operations
// (PelloraCore/edits/EditsAPIProtocol.h), which a lower layer implements; this header names
// them here and adds what the auto-edit features derive from them: the processing and
// retry flags, the parsed dates, the two standard option sets and the JSON form in
// which new edits are kept on disk.
//
// Plain values; any thread may copy them.
//
//   YDAutoEdits::NewEdit edit{.id = id, .name = name, .clipIds = clips,
//                             .options = YDAutoEdits::defaultEditOptions()};
//   json::Json stored = YDAutoEdits::newEditJson(edit);

#include "PelloraCore/edits/EditsAPIProtocol.h"
#include "platform/json/Json.h"

#include <QDateTime>

#include <optional>
#include <vector>

namespace YDAutoEdits {

using PelloraCore::Edit;
using PelloraCore::EditDocument;
using PelloraCore::EditFailure;
using PelloraCore::EditJudge;
using PelloraCore::EditOptions;
using PelloraCore::EditProgress;
using PelloraCore::EditState;
using PelloraCore::EditSummary;
using PelloraCore::NewEdit;
using PelloraCore::ReferenceOverlay;
using PelloraCore::ReferencePart;

// The service is still working on the edit (transcribing or cutting).
bool isProcessing(const Edit& edit);
// A failed edit that may be cut again: any failure but missing clips, or none given.
bool canRetry(const Edit& edit);
// A finished automatic edit that a copy may open with another take of its hook: one that
// has another take, or whose count of them the service has not given.
bool canMakeNewHook(const Edit& edit);
// `createdAt` / `updatedAt` read as service dates; none when unreadable.
std::optional<QDateTime> createdDate(const Edit& edit);
std::optional<QDateTime> updatedDate(const Edit& edit);

// Where a new auto edit's options start: automatic, sound over the cuts, fillers out,
// spoken overlays on, punch-in present and off, no overlay seconds.
const EditOptions& defaultEditOptions();
// Captions and nothing else.
const EditOptions& captionsOnlyEditOptions();

// [pacing, overlays], in this order.
const std::vector<ReferencePart>& allReferenceParts();
// "pacing" then "overlays" when the names hold them exactly, each once.
using PelloraCore::referencePartsFromWireNames;

// The JSON form of the options and of a new edit (the key of `groupId` is "videoId").
// Absent optional fields are left out and read back as absent when missing or null;
// unknown keys are ignored. Reading throws json::DecodingError for a missing required
// key, a value of the wrong kind or an unknown part name.
json::Json editOptionsJson(const EditOptions& options);
EditOptions editOptionsFromJson(const json::Json& value);
json::Json newEditJson(const NewEdit& edit);
NewEdit newEditFromJson(const json::Json& value);

} // namespace YDAutoEdits
