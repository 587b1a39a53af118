#include "Pellora/synced/ClipsView.h"

#include "app-sync/PelloraLibraryStore.h"

#include <algorithm>

namespace Pellora {

using Store = AppSync::PelloraLibraryStore;
using Clip = ClipsView::Clip;

namespace {

// As the database names its tables.
const QString& clipTable()
{
    static const QString name = QStringLiteral("clip");
    return name;
}

// The clip stays in every scope it was in, at its place in the order: its video, its tags
// and its time are the same.
bool keepsItsPlaces(const Clip& held, const Clip& now)
{
    return held.projectId == now.projectId && held.tagIds == now.tagIds && held.createdAt == now.createdAt;
}

// A copy of the clip held in a page or among the covers (what a whole read made or a
// change put in place), not among the clips looked up.
const Clip* heldCopy(const ClipsView& view, const QString& id)
{
    for (const auto& [scope, page] : view.pages)
        for (const Clip& clip : page.clips)
            if (clip.id == id)
                return &clip;
    for (const Clip& cover : view.covers)
        if (cover.id == id)
            return &cover;
    return nullptr;
}

void replaceCopies(ClipsView& view, const Clip& now)
{
    for (auto& [scope, page] : view.pages)
        for (Clip& clip : page.clips)
            if (clip.id == now.id)
                clip = now;
    if (now.projectId)
        if (const auto cover = view.covers.find(*now.projectId); cover != view.covers.end() && cover->id == now.id)
            *cover = now;
    for (Clip& clip : view.lookedUp)
        if (clip.id == now.id)
            clip = now;
}

} // namespace

ClipsView ClipsView::read(const Wanted& wanted, sql::Connection& db)
{
    ClipsView view;
    view.deletedProjects = Store::deletedProjectIds(db);
    view.liveTags = Store::liveTagIds(db);
    for (const auto& [scope, extent] : wanted.scopes) {
        Page page;
        page.clips = Store::clipsInScope(scope.projectId, scope.tagId, db, extent);
        // Counted only when the page is full: a shorter one holds the whole scope.
        if (extent && static_cast<std::int64_t>(page.clips.size()) >= *extent)
            page.more = std::max<std::int64_t>(
                Store::clipCount(scope.projectId, scope.tagId, db) - static_cast<std::int64_t>(page.clips.size()), 0);
        view.pages.emplace(scope, std::move(page));
    }
    if (const auto all = view.pages.find(ClipScope::all()); all != view.pages.end() && all->second.more > 0) {
        for (Clip& cover : Store::firstClipOfEachVideo(db))
            view.covers.insert(*cover.projectId, std::move(cover));
        view.outsideVideos = Store::hasClipsOutsideVideos(db);
    } else if (all != view.pages.end()) {
        // Taken here, on the reading thread, from the whole list: the screens that show a
        // video's cover would otherwise go through every clip on the main thread each time
        // the library changes.
        for (const Clip& clip : all->second.clips)
            if (clip.projectId && !view.covers.contains(*clip.projectId))
                view.covers.insert(*clip.projectId, clip);
    }
    view.lookedUp = Store::clipsWithIds(wanted.lookUps, db);
    return view;
}

std::optional<ClipsView> ClipsView::updated(const ClipsView& view, const Wanted& wanted,
                                            const sql::CommittedChanges& changes, sql::Connection& db)
{
    const auto readAgain = [&] {
        ClipsView again = read(wanted, db);
        again.shareUnchanged(view);
        return again;
    };
    // The videos and tags a clip is shown with: a video deleted or a tag gone changes the
    // clips of every scope, a video or tag renamed none.
    if (changes.changed(QStringLiteral("project")) && Store::deletedProjectIds(db) != view.deletedProjects)
        return readAgain();
    if (changes.changed(QStringLiteral("tag")) && Store::liveTagIds(db) != view.liveTags)
        return readAgain();
    if (changes.changed(QStringLiteral("cliptag")))
        return readAgain();
    if (!changes.changed(clipTable()))
        return std::nullopt;
    const auto* rows = changes.rows(clipTable());
    if (!rows)
        return readAgain();
    std::vector<std::int64_t> rowids;
    rowids.reserve(std::size_t(rows->size()));
    for (auto row = rows->cbegin(); row != rows->cend(); ++row) {
        if (row.value() != sql::RowChangeKind::updated)
            return readAgain();
        rowids.push_back(row.key());
    }
    const auto now = Store::clipRows(rowids, db);
    if (now.size() != rowids.size())
        return readAgain();
    for (const auto& row : now) {
        const Clip* held = heldCopy(view, row.clip.id);
        if (row.isDeleted || !held || !keepsItsPlaces(*held, row.clip))
            return readAgain();
    }
    ClipsView next = view;
    for (const auto& row : now)
        replaceCopies(next, row.clip);
    if (next == view)
        return std::nullopt;
    return next;
}

ClipsView ClipsView::withLookedUp(const std::vector<Clip>& clips, const Wanted& wanted) const
{
    ClipsView next = *this;
    const QSet<QString> named(wanted.lookUps.begin(), wanted.lookUps.end());
    std::erase_if(next.lookedUp, [&](const Clip& clip) {
        return !named.contains(clip.id) || std::any_of(clips.begin(), clips.end(), [&](const Clip& fresh) {
                   return fresh.id == clip.id;
               });
    });
    for (const Clip& clip : clips)
        if (named.contains(clip.id))
            next.lookedUp.push_back(clip);
    return next;
}

void ClipsView::shareUnchanged(const ClipsView& earlier)
{
    QHash<QString, const Clip*> earlierById;
    for (const auto& [scope, page] : earlier.pages)
        for (const Clip& clip : page.clips)
            earlierById.insert(clip.id, &clip);
    for (const Clip& clip : earlier.lookedUp)
        earlierById.insert(clip.id, &clip);
    const auto share = [&](Clip& clip) {
        if (const auto found = earlierById.constFind(clip.id); found != earlierById.cend() && **found == clip)
            clip = **found;
    };
    for (auto& [scope, page] : pages)
        for (Clip& clip : page.clips)
            share(clip);
    for (Clip& clip : lookedUp)
        share(clip);
    // The covers' keys (video ids) are shared too: the hash is made again with them.
    QHash<QString, Clip> covered;
    covered.reserve(covers.size());
    for (auto cover = covers.cbegin(); cover != covers.cend(); ++cover) {
        const auto old = earlier.covers.constFind(cover.key());
        if (old == earlier.covers.cend())
            covered.insert(cover.key(), *cover);
        else
            covered.insert(old.key(), *old == *cover ? *old : *cover);
    }
    covers = std::move(covered);
}

} // namespace Pellora
