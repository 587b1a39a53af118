/*
 * Turns calls from the screen into edits of one published state, and hands previews and chosen
 * videos to the router. Library answers reach the screen only through that state: an edit changes
 * a copy of the current value and publishes it, so a method making several edits publishes several
 * states in turn. Picks are stored apart from the listed videos and can come from an album no
 * longer shown. A tap in single selection goes straight to delivery, while multiple selection
 * gathers picks first.
 */
#include "Pellora/autoedit/CameraRollViewModel.h"

#include "platform/runtime/ThreadSafety.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <algorithm>

namespace Pellora {

QString CameraRollState::nextTitle() const
{
    if (picks.empty())
        return QObject::tr("Next");
    // The count follows the default locale, so 1200 picks read "Next (1,200)" in US English.
    return QObject::tr("Next (%1)").arg(QLocale().toString(qint64(picks.size())));
}

CameraRollViewModel::CameraRollViewModel(std::shared_ptr<CameraRollLibrary> library, std::shared_ptr<CameraRollRouting> router)
    : library(std::move(library)), router(std::move(router))
{
}

void CameraRollViewModel::reload()
{
    runtime::assertMainThread("CameraRollViewModel::reload");
    const RollAccess access = library->access();
    change([&](CameraRollState& state) { state.access = access; });
    // Without access the lists and picks are emptied and no library list is requested. The empty
    // album list also makes the next opening in toggleAlbums fetch afresh.
    if (!isAllowed(access)) {
        change([](CameraRollState& state) {
            state.albums.clear();
            state.videos.clear();
            state.picks.clear();
        });
        return;
    }
    // Albums are refreshed only if they were loaded before; toggleAlbums does the first load.
    if (!state().albums.empty()) {
        auto albums = library->albums();
        change([&](CameraRollState& state) {
            // Matched by id alone, since a refreshed album may have a new count or newest video
            // and still be the same album.
            const bool kept = !state.album || std::any_of(albums.begin(), albums.end(), [&](const RollAlbum& album) {
                return album.id == state.album->id;
            });
            state.albums = std::move(albums);
            if (!kept)
                state.album.reset();
        });
    }
    // Read after the album edit, so a vanished album falls back to the default list of all videos.
    const auto album = state().album;
    auto videos = library->videos(album ? album->id : std::nullopt);
    change([&](CameraRollState& state) { state.videos = std::move(videos); });

    std::vector<QString> ids;
    for (const auto& pick : state().picks)
        ids.push_back(pick.id);
    QSet<QString> found;
    // Picks are checked against the library itself, not the listed videos, because a pick from
    // another album is still valid. With picks A, B, C and B gone, A and C stay in that order.
    for (const auto& picked : library->pickedVideos(ids))
        if (picked)
            if (const auto asset = picked->assetIdentifier())
                found.insert(*asset);
    change([&](CameraRollState& state) {
        std::erase_if(state.picks, [&](const RollVideo& pick) { return !found.contains(pick.id); });
    });
}

void CameraRollViewModel::toggleAlbums()
{
    runtime::assertMainThread("CameraRollViewModel::toggleAlbums");
    // Fetches only when opening with no albums held; closing never fetches.
    if (!state().showsAlbums && state().albums.empty()) {
        auto albums = library->albums();
        change([&](CameraRollState& state) { state.albums = std::move(albums); });
    }
    change([](CameraRollState& state) { state.showsAlbums = !state.showsAlbums; });
}

void CameraRollViewModel::toggleMultiple()
{
    runtime::assertMainThread("CameraRollViewModel::toggleMultiple");
    change([](CameraRollState& state) {
        state.selectsMultiple = !state.selectsMultiple;
        if (!state.selectsMultiple)
            state.picks.clear();
    });
}

void CameraRollViewModel::choose(const std::optional<RollAlbum>& album)
{
    runtime::assertMainThread("CameraRollViewModel::choose");
    change([](CameraRollState& state) { state.showsAlbums = false; });
    // Whole albums are compared, so the same id with a changed count fetches again. Picks are
    // untouched by a switch.
    if (album == state().album)
        return;
    auto videos = library->videos(album ? album->id : std::nullopt);
    change([&](CameraRollState& state) {
        state.album = album;
        state.videos = std::move(videos);
    });
}

void CameraRollViewModel::tap(const QString& videoId)
{
    runtime::assertMainThread("CameraRollViewModel::tap");
    // One copy serves the whole method: state() returns by value, so iterators from two calls
    // would belong to different vectors.
    const auto current = state();
    const auto withId = [&](const RollVideo& video) { return video.id == videoId; };
    std::optional<RollVideo> video;
    // Picks are searched first, so a picked video can be unpicked even when the current album
    // doesn't list it.
    if (auto pick = std::find_if(current.picks.begin(), current.picks.end(), withId); pick != current.picks.end())
        video = *pick;
    else if (auto listed = std::find_if(current.videos.begin(), current.videos.end(), withId); listed != current.videos.end())
        video = *listed;
    if (!video)
        return;
    if (auto picked = std::find(current.picks.begin(), current.picks.end(), *video); picked != current.picks.end()) {
        const auto index = picked - current.picks.begin();
        change([&](CameraRollState& state) { state.picks.erase(state.picks.begin() + index); });
    } else if (current.selectsMultiple) {
        change([&](CameraRollState& state) { state.picks.push_back(*video); });
    } else {
        send({*video});
    }
}

void CameraRollViewModel::preview(const QString& videoId)
{
    runtime::assertMainThread("CameraRollViewModel::preview");
    const auto current = state();
    const auto withId = [&](const RollVideo& video) { return video.id == videoId; };
    // Previewing a picked video shows all picks in pick order; an unpicked one is shown alone, and
    // an unknown id does nothing.
    if (std::any_of(current.picks.begin(), current.picks.end(), withId)) {
        show(current.picks);
        return;
    }
    if (auto listed = std::find_if(current.videos.begin(), current.videos.end(), withId); listed != current.videos.end())
        show({*listed});
}

void CameraRollViewModel::previewPicks()
{
    runtime::assertMainThread("CameraRollViewModel::previewPicks");
    if (!state().picks.empty())
        show(state().picks);
}

void CameraRollViewModel::show(const std::vector<RollVideo>& videos)
{
    std::vector<PreviewItem> items;
    for (const auto& video : videos)
        items.push_back(PreviewItem{.clipId = video.id, .title = QObject::tr("Camera Roll"), .subtitle = QString(), .start = 0});
    router->preview(std::move(items));
}

void CameraRollViewModel::send(const std::vector<RollVideo>& videos)
{
    runtime::assertMainThread("CameraRollViewModel::send");
    if (videos.empty() || sent_)
        return;
    // Set before the library and router are called, so a nested or repeated send returns early.
    sent_ = true;
    QHash<QString, double> durations;
    std::vector<QString> ids;
    for (const auto& video : videos) {
        if (!durations.contains(video.id))
            durations.insert(video.id, video.duration);
        ids.push_back(video.id);
    }
    auto picked = library->pickedVideos(ids);
    if (picked.empty())
        return;
    std::vector<std::optional<double>> lengths;
    // Durations are matched by identifier, not position, as the library may return fewer videos
    // than asked. For A (5 s), B (8 s) and C (3 s) with B missing, the lengths are 5 and 3. An
    // unmatched entry gets an empty length, keeping both lists parallel.
    for (const auto& video : picked) {
        const auto asset = video ? video->assetIdentifier() : std::nullopt;
        lengths.push_back(asset && durations.contains(*asset) ? std::optional<double>(durations.value(*asset)) : std::nullopt);
    }
    router->deliver(std::move(picked), std::move(lengths));
}

} // namespace Pellora
