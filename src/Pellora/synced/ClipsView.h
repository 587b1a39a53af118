#pragma once
// What the synced clips store holds of the account's library: the page of each scope
// asked for (every clip of a video; of a scope across videos its first clips, as many as
// asked for, and how many follow them), each video's first clip and whether a clip stands
// outside every video (of the scope of every clip, once it has more than its pages), the
// clips looked up by id, and the deleted videos and live tags the clips were read
// against. Never the whole of a large library: what it holds is bounded by what the
// screens show.
//
// A view is read whole, at one state of the library (`read`), or brought up to date from
// the rows a write changed (`updated`): the changed clip rows are read again and put in
// place when each was held already and none moves into, out of or within a page (a
// rename, a new poster or words state), so a rename in a library of a million clips reads
// one row. Anything else (a clip made, deleted, moved, retagged or re-dated, a row not
// held, more rows than are named, a video deleted, a tag gone) reads the view whole,
// which keeps its counts right. A view read whole again shares what did not change with
// the one it follows (`shareUnchanged`).
//
//   const auto view = std::make_shared<const ClipsView>(ClipsView::read(wanted, db));
//   if (auto next = ClipsView::updated(*view, wanted, changes, db)) use(*next);
//
// Plain values; the reads run on the caller's connection, inside its transaction (a
// reader's thread). A view, once made, is only read, so one may be shared with the
// reader that makes the next.

#include "PelloraCore/library/ClipScope.h"
#include "platform/sql/CommittedChanges.h"
#include "platform/sql/Connection.h"
#include "service-contract/PelloraAPIContract/FootageSchemas.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Pellora {

struct ClipsView {
    using Clip = PelloraAPIContract::Components::Schemas::Clip;
    using ClipScope = PelloraCore::ClipScope;

    struct Page {
        std::vector<Clip> clips; // in the library's order, newest first
        std::int64_t more = 0;   // the scope's clips after these
        bool operator==(const Page&) const = default;
    };

    // What to read: each scope with how many of its first clips (none: all of them), and
    // the ids of the clips looked up (lower case).
    struct Wanted {
        std::unordered_map<ClipScope, std::optional<std::int64_t>, ClipScope::Hash> scopes;
        std::vector<QString> lookUps;
    };

    std::unordered_map<ClipScope, Page, ClipScope::Hash> pages;
    QHash<QString, Clip> covers; // each video's first clip of the scope of every clip, by video id
    bool outsideVideos = false;  // while the scope of every clip has more
    std::vector<Clip> lookedUp;  // live ones, in no particular order
    QSet<QString> deletedProjects;
    QSet<QString> liveTags;

    bool operator==(const ClipsView&) const = default;

    static ClipsView read(const Wanted& wanted, sql::Connection& db);
    // The view after `changes` (what commits changed of PelloraLibraryStore::clipTables),
    // or none when they changed nothing it holds.
    static std::optional<ClipsView> updated(const ClipsView& view, const Wanted& wanted,
                                            const sql::CommittedChanges& changes, sql::Connection& db);
    // The same view with these clips (just read by id) among those looked up, and only
    // the looked-up clips `wanted` still names.
    ClipsView withLookedUp(const std::vector<Clip>& clips, const Wanted& wanted) const;
    // Puts `earlier`'s copy in place of each clip and cover equal to it, so that a view
    // read again holds the one copy of what did not change that the earlier view and the
    // pages made from it still hold (a library of 10,000 videos: 10,000 covers more at
    // each clip made). Changes no value.
    void shareUnchanged(const ClipsView& earlier);
};

} // namespace Pellora
