#pragma once
// What a read of an edit's timeline yields: the edit, the project document to open (from
// the edit's open save or its kept document), whether it is current, its reference
// overlays and the versions a later save names, and the read's stamp, which the caller
// hands back when it keeps a document fetched from the service.

#include "service-contract/PelloraAPIContract/EditSchemas.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace AppSync {

// What the library knew of the edit when it was read.
struct PelloraTimelineStamp {
    std::int64_t baseDocumentVersion = 0; // the edit row's document version, 0 without one
    std::int64_t cutNumber = 0;           // the edit row's cut
    std::int64_t reportedVersion = 0;     // the service's reported document version, 0 without one

    friend bool operator==(const PelloraTimelineStamp&, const PelloraTimelineStamp&) = default;
};

struct PelloraEditorTimeline {
    PelloraAPIContract::Components::Schemas::Edit edit;
    std::optional<QByteArray> project;
    bool isCurrent = false;
    std::optional<std::vector<PelloraAPIContract::Components::Schemas::ReferenceOverlayOutcome>> referenceOverlays;
    std::int64_t baseDocumentVersion = 0;
    std::int64_t cutNumber = 0;
    PelloraTimelineStamp readStamp;
    // Set when `project` is current and is this Mac's own save as the service took it: the
    // version that save was built on. Work kept on that version builds on
    // `baseDocumentVersion`, the version the save became. With `ownSavesSince`, the run of
    // this Mac's own saves began there: work kept on any version from it up to
    // `acceptedSaveBase` builds on `baseDocumentVersion` as well. A save still waiting on a
    // version this Mac's earlier save became sets both, `acceptedSaveBase` its own base.
    std::optional<std::int64_t> acceptedSaveBase;
    std::optional<std::int64_t> ownSavesSince;
    // `project`'s digest (PelloraEditorStore::documentDigest), made where it was read: what
    // a caller keeps to name this document to a later save, in place of its bytes.
    std::optional<QByteArray> projectDigest;

    friend bool operator==(const PelloraEditorTimeline&, const PelloraEditorTimeline&) = default;
};

// The answer of a save request, with the edit as the library knew it then.
struct PelloraTimelineSave {
    enum class Case {
        kept, // recorded; waits for sync
        busy  // the edit is not ready; nothing was recorded
    };
    Case kind = Case::kept;
    PelloraAPIContract::Components::Schemas::Edit edit;
    std::int64_t baseDocumentVersion = 0; // what a kept save was recorded on; the given base when busy
    QByteArray projectDigest;             // a kept save's document's digest; empty when busy

    friend bool operator==(const PelloraTimelineSave&, const PelloraTimelineSave&) = default;
};

// A save the service answered whose answer waits to be dismissed.
struct PelloraAnsweredSave {
    QByteArray project;
    std::int64_t baseDocumentVersion = 0;
    bool replacedNewer = false;
    std::optional<QString> refusal; // the service's reason, or "unsendable"

    friend bool operator==(const PelloraAnsweredSave&, const PelloraAnsweredSave&) = default;
};

// A document the library wants fetched: an edit's project or a clip's words.
struct PelloraWantedDocument {
    enum class Kind { timeline, words };
    Kind kind = Kind::timeline;
    QString key;
    std::optional<std::int64_t> version; // the service's reported version, if any

    friend bool operator==(const PelloraWantedDocument&, const PelloraWantedDocument&) = default;
};

std::size_t qHash(const PelloraWantedDocument& document, std::size_t seed = 0);

} // namespace AppSync
