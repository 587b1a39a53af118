/*
 * Fills and reads the maps of loaded media for one editor. Sources come first: loadSources puts
 * them in sources_, and proxies, thumbnails and waveforms are made just for ids found there. A
 * landed proxy is entered twice under the file of the source's video track, in standIns_ for the
 * player and in proxyAssets_ for thumbnails. Overlay pictures and names take a separate path
 * through the image provider. Because other calls can change the maps during each wait, the
 * coroutines copy what they need beforehand and look entries up again afterwards.
 */
#include "YDVideoEditor/store/EditorMediaLibrary.h"

#include "YDVideoEditorCore/composition/CompositionSlots.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "platform/runtime/Logger.h"
#include "platform/runtime/ThreadSafety.h"

#include <algorithm>
#include <utility>

namespace YDVideoEditor {

using YDVideoEditorCore::LoadedSource;

namespace {

const runtime::Logger& libraryLog()
{
    static const runtime::Logger log("YDVideoEditor", "media");
    return log;
}

} // namespace

EditorMediaLibrary::EditorMediaLibrary(std::shared_ptr<YDVideoEditorCore::EditorMediaProviding> media,
                                       std::shared_ptr<YDVideoEditorCore::EditorImageProviding> images,
                                       std::shared_ptr<YDVideoEditorCore::ThumbnailProvider> thumbnails,
                                       std::shared_ptr<YDVideoEditorCore::WaveformSampler> waveforms,
                                       std::shared_ptr<YDVideoEditorCore::PreviewProxies> proxies)
    : media_(std::move(media)), images_(std::move(images)), thumbnails_(std::move(thumbnails)),
      waveforms_(std::move(waveforms)), proxies_(std::move(proxies))
{
}

std::shared_ptr<EditorMediaLibrary>
EditorMediaLibrary::make(std::shared_ptr<YDVideoEditorCore::EditorMediaProviding> media,
                         std::shared_ptr<YDVideoEditorCore::EditorImageProviding> images,
                         std::shared_ptr<YDVideoEditorCore::PreviewProxies> proxies)
{
    return std::make_shared<EditorMediaLibrary>(std::move(media), std::move(images),
                                                YDVideoEditorCore::ThumbnailProvider::create(0.5, 160, 600),
                                                YDVideoEditorCore::WaveformSampler::create(50), std::move(proxies));
}

runtime::Task<void> EditorMediaLibrary::loadPreviewProxies(std::function<void()> landed)
{
    runtime::assertMainThread("EditorMediaLibrary::loadPreviewProxies");
    // Holds the library until the coroutine ends, since the caller may let go of it during a wait.
    const auto self = shared_from_this();
    if (!proxies_)
        co_return;
    // The search starts over after each proxy, so sources loaded during the wait are found too,
    // and no iterator is carried across it.
    for (;;) {
        const auto next = std::find_if(sources_.begin(), sources_.end(), [&](const auto& entry) {
            return !askedForProxies_.contains(entry.first) && entry.second.asset && entry.second.videoTrack;
        });
        if (next == sources_.end())
            co_return;
        const QUuid id = next->first;
        const auto asset = next->second.asset;
        const QUrl file = next->second.videoTrack->url;
        // Marked before the wait, so an overlapping call skips this source and takes the next one.
        // The mark also stays after a failure, which keeps the loop from trying the same source
        // forever.
        askedForProxies_.insert(id);
        std::optional<media::AssetTrackPtr> proxy;
        try {
            proxy = co_await proxies_->proxy(id, asset);
        } catch (const runtime::CancellationError&) {
            // Asked again by a later load.
            askedForProxies_.erase(id);
            throw;
        } catch (const std::exception& error) {
            libraryLog().error("The preview proxy of {} could not be made: {}", runtime::pub(id.toString()),
                               runtime::pub(std::string(error.what())));
        }
        if (!proxy)
            continue;
        // The published map is never altered, because the player may still hold it. A copy with
        // one more entry takes its place: with two proxies landed, the third makes a new map of
        // three and the old one keeps its two.
        auto standIns = std::make_shared<media::PictureStandIns>(standIns_ ? *standIns_ : media::PictureStandIns{});
        (*standIns)[file] = *proxy;
        standIns_ = std::move(standIns);
        proxyAssets_.insert_or_assign(file, media::Asset::make((*proxy)->url));
        // Called after both maps are updated, so the listener finds the new proxy in place.
        if (landed)
            landed();
    }
}

runtime::Task<void> EditorMediaLibrary::loadSources(std::vector<QUuid> ids, Progress progress)
{
    runtime::assertMainThread("EditorMediaLibrary::loadSources");
    const auto self = shared_from_this();
    if (ids.empty()) {
        if (progress)
            progress(1.0);
        co_return;
    }
    // Without a media provider the first id asked for is reported as missing.
    if (!media_)
        throw YDVideoEditorCore::CompositionError::missingSource(ids.front());
    auto assets = co_await media_->loadAssets(ids, progress ? std::move(progress) : Progress([](double) {}));
    // All ids are checked before anything is stored. Going through ids rather than the answer
    // makes the first missing id in the caller's order the one reported.
    for (const QUuid& id : ids) {
        const auto found = assets.find(id);
        if (found == assets.end() || !found->second)
            throw YDVideoEditorCore::CompositionError::missingSource(id);
    }
    // A loading error leaves from here, before sources_ is touched, so earlier entries stay as
    // they were.
    auto loaded = co_await LoadedSource::loadAll(std::move(assets));
    for (auto& [id, source] : loaded)
        sources_.insert_or_assign(id, std::move(source));
}

std::optional<double> EditorMediaLibrary::loadedDuration(const QUuid& source) const
{
    const auto found = sources_.find(source);
    if (found == sources_.end())
        return std::nullopt;
    return found->second.duration;
}

std::vector<QUuid> EditorMediaLibrary::missingSourceIDs(const YDVideoEditModel::EditProject& project) const
{
    std::vector<QUuid> missing;
    for (const QUuid& id : YDVideoEditModel::sourceIDs(project)) {
        if (!sources_.contains(id))
            missing.push_back(id);
    }
    return missing;
}

runtime::Task<std::optional<QImage>> EditorMediaLibrary::thumbnail(QUuid source, double time)
{
    const auto self = shared_from_this();
    if (!sources_.contains(source) || !thumbnails_)
        co_return std::nullopt;
    if (thumbnailsHeld_) {
        // The request parks itself until releaseThumbnails resumes it. A cancelled one is resumed
        // like the others and ends at the check below.
        co_await runtime::withContinuation<void>(
            [this](runtime::Continuation<void> waiting) { heldThumbnails_.push_back(std::move(waiting)); });
        if (runtime::isCancelled())
            co_return std::nullopt;
    }
    // Looked up after the wait: a reload may have replaced the source meanwhile.
    const auto found = sources_.find(source);
    if (found == sources_.end())
        co_return std::nullopt;
    const auto asset = found->second.asset;
    if (!found->second.videoTrack)
        co_return co_await thumbnails_->thumbnail(source, asset, time);
    const QUrl file = found->second.videoTrack->url;
    const auto proxy = proxyAssets_.find(file);
    if (proxy == proxyAssets_.end())
        co_return co_await thumbnails_->thumbnail(source, asset, time);
    // A copy of the pointer, since the map entry can be replaced or erased during the wait. It
    // also tells later whether the entry is still the proxy that was asked.
    const auto proxyAsset = proxy->second;
    auto picture = co_await thumbnails_->thumbnail(source, proxyAsset, time);
    // A cancelled request ends here, so a picture missing because of the cancellation neither
    // decodes the take nor counts against the proxy.
    if (picture || runtime::isCancelled())
        co_return picture;
    // A proxy gone from its cache folder meanwhile leaves the take itself.
    picture = co_await thumbnails_->thumbnail(source, asset, time);
    // The take gives the picture its proxy did not: the proxy is forgotten, so later
    // pictures go straight to the take rather than asking the proxy and swapping the
    // worker's decoder back and forth. Only the proxy asked, not a newer one landed since.
    if (picture)
        if (const auto still = proxyAssets_.find(file); still != proxyAssets_.end() && still->second == proxyAsset)
            proxyAssets_.erase(still);
    co_return picture;
}

void EditorMediaLibrary::holdThumbnails()
{
    runtime::assertMainThread("EditorMediaLibrary::holdThumbnails");
    thumbnailsHeld_ = true;
}

void EditorMediaLibrary::releaseThumbnails()
{
    runtime::assertMainThread("EditorMediaLibrary::releaseThumbnails");
    // The flag falls before anyone is resumed, so requests made from now on go straight through.
    // The list is emptied in the same step as the loop takes it, so a request that parks anew
    // during the loop lands in a fresh list.
    thumbnailsHeld_ = false;
    for (const auto& waiting : std::exchange(heldThumbnails_, {}))
        waiting.resume();
}

runtime::Task<std::optional<YDVideoEditorCore::Waveform>> EditorMediaLibrary::waveform(QUuid source)
{
    const auto self = shared_from_this();
    const auto found = sources_.find(source);
    if (found == sources_.end() || !waveforms_)
        co_return std::nullopt;
    const auto asset = found->second.asset;
    // Cancellation is passed on to the caller; other failures become none.
    try {
        co_return co_await waveforms_->cachedWaveform(source, asset);
    } catch (const runtime::CancellationError&) {
        throw;
    } catch (...) {
        co_return std::nullopt;
    }
}

runtime::Task<std::optional<QImage>> EditorMediaLibrary::overlayImage(QUuid overlay)
{
    const auto self = shared_from_this();
    if (const auto found = overlayImages_.find(overlay); found != overlayImages_.end())
        co_return found->second;
    if (!images_)
        co_return std::nullopt;
    std::optional<QImage> picture;
    try {
        picture = co_await images_->image(overlay);
    } catch (const runtime::CancellationError&) {
        throw;
    } catch (...) {
        co_return std::nullopt;
    }
    // Reached with a picture in hand, as each failure has already left above. Clearing the mark
    // matters to readers of failedOverlays().
    failedOverlays_.erase(overlay);
    overlayImages_.insert_or_assign(overlay, *picture);
    co_return picture;
}

runtime::Task<std::vector<QUuid>> EditorMediaLibrary::loadOverlayImages(YDVideoEditModel::EditProject project)
{
    const auto self = shared_from_this();
    std::vector<QUuid> failed;
    if (!images_)
        co_return failed;
    for (const auto& image : project.images) {
        const QUuid key = image.overlay;
        // Tested on each round, so a picture another call stored during the wait is not fetched
        // again. An overlay used by two images is fetched once and, if it fails, returned once.
        if (overlayImages_.contains(key) || failedOverlays_.contains(key))
            continue;
        try {
            QImage picture = co_await images_->image(key);
            overlayImages_.insert_or_assign(key, std::move(picture));
        } catch (const runtime::CancellationError&) {
            // The key has entered neither set, so a later pass tries it again; pictures fetched
            // before it stay stored.
            throw;
        } catch (...) {
            failedOverlays_.insert(key);
            failed.push_back(key);
        }
    }
    co_return failed;
}

bool EditorMediaLibrary::askedForNames(const std::vector<QUuid>& ids) const
{
    // True for an empty list.
    return std::all_of(ids.begin(), ids.end(), [this](const QUuid& id) { return askedForNames_.contains(id); });
}

runtime::Task<void> EditorMediaLibrary::loadOverlayNames(std::vector<QUuid> ids)
{
    const auto self = shared_from_this();
    // A set, so an id given twice is asked once.
    std::set<QUuid> fresh;
    for (const QUuid& id : ids) {
        if (!askedForNames_.contains(id))
            fresh.insert(id);
    }
    // Marked before the first wait and even without an image provider. askedForNames therefore
    // says that names were asked for, not that they have arrived.
    askedForNames_.insert(fresh.begin(), fresh.end());
    if (!images_)
        co_return;
    for (const QUuid& id : fresh) {
        const std::optional<QString> name = co_await images_->name(id);
        if (name)
            overlayNames_.insert_or_assign(id, *name);
        else
            overlayNames_.erase(id);
    }
}

} // namespace YDVideoEditor
