#pragma once
// The clips of one ClipScope with the phase of their reading, and the part of the clips
// store this module relies on: its table of pages by scope, that table's publisher, the
// read of one scope and of its next page, the read of clips by id, keeping an imported
// clip, and taking back an upload. The synced clips store implements ClipsStoreProtocol;
// `loadedClips` is the wait screens use until the store has read all clips once.
//
// A scope of one video lists every clip it holds. A scope across videos (every clip, or
// a tag's) may be listed a page at a time, as a photo library is: its first pages, how
// many clips follow them (`more`), and for the scope of every clip each video's first
// clip and whether a clip stands outside every video, as the whole list would give them.
//
//   if (const auto message = co_await loadedClips(*store)) showFailure(*message);
//
// Main thread only.

#include "PelloraCore/library/ClipScope.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Task.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include <QHash>
#include <QString>

namespace PelloraCore {

struct ClipPages {
    struct Phase {
        enum class Kind { loading, loaded, failed };
        Kind kind = Kind::loading;
        QString message; // for failed: the text to show

        static Phase loading() { return {Kind::loading, {}}; }
        static Phase loaded() { return {Kind::loaded, {}}; }
        static Phase failed(QString message) { return {Kind::failed, std::move(message)}; }
        bool operator==(const Phase&) const = default;
    };

    using Clip = PelloraAPIContract::Components::Schemas::Clip;

    // In the store's order: every clip of the scope, or its first pages when `more` > 0.
    std::vector<Clip> clips;
    Phase phase;
    // How many of the scope's clips follow `clips` (ClipsStoreProtocol::readMore reads them).
    std::int64_t more = 0;
    // Of the scope of every clip: each video's first clip by video id (past the pages read
    // too, or taken by the store from a whole list), and with `more` > 0 whether some clip
    // belongs to no video.
    QHash<QString, Clip> covers = {};
    bool outsideVideos = false;

    bool operator==(const ClipPages&) const = default;

    // How many clips the scope holds.
    std::int64_t count() const { return static_cast<std::int64_t>(clips.size()) + more; }
    // Each video's first clip in the store's order (`covers`, or taken from a whole list
    // when the store gave none).
    QHash<QString, Clip> firstClipOfEachVideo() const;
    // Whether some clip of the scope has no video.
    bool hasClipsOutsideVideos() const;
};

using ClipPagesTable = std::unordered_map<ClipScope, ClipPages, ClipScope::Hash>;

class ClipsStoreProtocol {
public:
    virtual ~ClipsStoreProtocol() = default;

    virtual ClipPagesTable pages() const = 0;
    // The current table to a new subscriber, then every change.
    virtual runtime::Publisher<ClipPagesTable> pagesPublisher() const = 0;
    // The same tables as shared read-only copies, each the one the store holds: a large
    // library's table is not copied for each screen that follows it.
    virtual runtime::Publisher<std::shared_ptr<const ClipPagesTable>> sharedPagesPublisher() const = 0;
    // Keeps the scope's pages from now on and publishes it `loading` until the library
    // was read; returns once the read was asked for.
    virtual runtime::Task<void> read(ClipScope scope) = 0;
    // A function that keeps a clip in the library of the account signed in when it was
    // made (so it shows before the next sync brings it); failures are only logged.
    virtual std::function<void(const PelloraAPIContract::Components::Schemas::Clip&)> clipKeeper() = 0;
    // Deletes the clip through the library (a failure is logged), then forgets its kept
    // original.
    virtual runtime::Task<void> takeBackUpload(QString clipId) = 0;
    // Asks for the next page of a scope listed a page at a time (its `more` above 0); it
    // comes through the publisher. This default reads nothing.
    virtual void readMore(const ClipScope& scope);
    // Reads the clips with these ids (any letter case), so that `clip` finds them from
    // then on as they change: for the clips a screen names without having taken them from
    // a page (an edit's, a search's hits). Returns once they were read; this default
    // reads nothing.
    virtual runtime::Task<void> lookUp(std::vector<QString> clipIds);
    // The clip with that id as the store knows it, ids compared without regard to letter
    // case; this default looks through the published pages.
    virtual std::optional<PelloraAPIContract::Components::Schemas::Clip> clip(const QString& clipId) const;

    // The screens' clip edits. The edits are library writes that sync carries to the service
    // later; they throw APIFailure and a failed edit writes nothing.
    virtual runtime::Task<void> renameClip(QString clipId, QString name) = 0;
    // No video takes the clips out of any.
    virtual runtime::Task<void> moveClips(std::vector<QString> clipIds, std::optional<QString> projectId) = 0;
    virtual runtime::Task<void> deleteClips(std::vector<QString> clipIds) = 0;
    // Adds and takes off tags of every listed clip in one write.
    virtual runtime::Task<void> setTags(std::vector<QString> clipIds, std::set<QString> addTagIds,
                                        std::set<QString> removeTagIds) = 0;
};

// Waits until the all-clips scope has left `loading` (asking the store to read it when it
// has no entry yet); gives the failure's message only when it failed with no clips.
runtime::Task<std::optional<QString>> loadedClips(ClipsStoreProtocol& store);

} // namespace PelloraCore
