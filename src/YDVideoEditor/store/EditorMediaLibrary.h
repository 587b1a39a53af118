#pragma once
// The editor's store of loaded media for one open editor: the sources an edit names,
// loaded through the host's media provider (asset, duration, tracks, sizes), the
// overlay pictures and overlay names the host's image provider hands out, and the
// thumbnails and waveforms of loaded sources through two shared workers, and the
// preview's proxies of loaded sources too costly to decode (the host's PreviewProxies,
// when it gives one), which the preview's player draws in their place. Nothing is ever
// evicted here; the thumbnail worker keeps its own bounded cache.
//
//     auto library = EditorMediaLibrary::make(config.media, config.images);
//     co_await library->loadSources(library->missingSourceIDs(project), [](double f) { ... });
//     std::optional<QImage> still = co_await library->thumbnail(clip.source, 12.3);
//
// Threads: main thread only. The asynchronous members resume on the main thread, where
// they update the maps; overlapping calls may both reach a provider, and the later
// answer replaces the earlier entry. A running member keeps the library alive. The
// progress callback of `loadSources` is handed to the provider untouched, so it may
// come on any thread.
// Failures: `loadSources` rethrows the provider's error, throws
// CompositionError::missingSource for the first id (in the given order) the provider
// had no asset for, and the loading errors of LoadedSource; nothing is stored then.
// Thumbnails, waveforms and single pictures answer none instead of failing; a proxy
// that cannot be made is logged and its source is drawn itself.

#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditorCore/cutout/ThumbnailProvider.h"
#include "YDVideoEditorCore/cutout/Waveform.h"
#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"
#include "YDVideoEditorCore/host/EditorImageProviding.h"
#include "YDVideoEditorCore/render/EditorMediaProviding.h"
#include "YDVideoEditorCore/render/PreviewProxies.h"
#include "YDVideoEditorCore/composition/LoadedSource.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "platform/media/PictureStandIns.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Task.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QImage>
#include <QString>
#include <QUuid>

namespace YDVideoEditor {

class EditorMediaLibrary : public EditorLoadedDurations, public std::enable_shared_from_this<EditorMediaLibrary> {
public:
    using Progress = YDVideoEditorCore::EditorMediaProviding::Progress;

    EditorMediaLibrary(std::shared_ptr<YDVideoEditorCore::EditorMediaProviding> media,
                       std::shared_ptr<YDVideoEditorCore::EditorImageProviding> images,
                       std::shared_ptr<YDVideoEditorCore::ThumbnailProvider> thumbnails,
                       std::shared_ptr<YDVideoEditorCore::WaveformSampler> waveforms,
                       std::shared_ptr<YDVideoEditorCore::PreviewProxies> proxies = nullptr);
    // With the editor's workers: 600 thumbnails of at most 160 pixels in 0.5 s buckets,
    // waveforms of 50 peaks a second. No proxies: the preview draws every source itself.
    static std::shared_ptr<EditorMediaLibrary> make(std::shared_ptr<YDVideoEditorCore::EditorMediaProviding> media,
                                                    std::shared_ptr<YDVideoEditorCore::EditorImageProviding> images,
                                                    std::shared_ptr<YDVideoEditorCore::PreviewProxies> proxies = nullptr);

    const YDVideoEditorCore::LoadedSources& sources() const { return sources_; }
    const YDVideoEditorCore::OverlayImages& overlayImages() const { return overlayImages_; }
    const std::set<QUuid>& failedOverlays() const { return failedOverlays_; }
    const std::map<QUuid, QString>& overlayNames() const { return overlayNames_; }
    // Whether loadOverlayNames has been asked for every one of `ids` already.
    bool askedForNames(const std::vector<QUuid>& ids) const;
    const std::shared_ptr<YDVideoEditorCore::ThumbnailProvider>& thumbnails() const { return thumbnails_; }
    const std::shared_ptr<YDVideoEditorCore::WaveformSampler>& waveforms() const { return waveforms_; }
    // The loaded source's length, for the context's learning of durations.
    std::optional<double> loadedDuration(const QUuid& source) const override;

    // Loads `ids` and stores every loaded source, replacing earlier entries. An empty
    // list asks nothing and reports 1 once to a given progress callback.
    runtime::Task<void> loadSources(std::vector<QUuid> ids, Progress progress = {});
    // The project's source ids (clips, audio items, video layers, in that order) that
    // are not loaded yet.
    std::vector<QUuid> missingSourceIDs(const YDVideoEditModel::EditProject& project) const;

    // Asks the proxies for each loaded source not asked before, one after another, and
    // calls `landed` on the main thread after each one that lands, pictureStandIns()
    // holding it then. Ends at once without proxies; cancelling stops the one being made.
    runtime::Task<void> loadPreviewProxies(std::function<void()> landed);
    // The loaded sources' proxies so far, keyed by the source's file: what the preview's
    // player draws from. Null before the first lands.
    const std::shared_ptr<const media::PictureStandIns>& pictureStandIns() const { return standIns_; }

    // The worker's picture of a loaded source at a source time; none for a source that
    // is not loaded (the worker is not asked). Once the source's proxy has landed, the
    // pictures not made yet decode from it (the same pictures, at a fraction of the
    // cost), so the filmstrip does not decode a 4K take beside the playing preview; a
    // proxy that gives no picture (gone from its folder) leaves the source's own, and
    // once the source gives a picture its proxy did not, the proxy is not asked again.
    runtime::Task<std::optional<QImage>> thumbnail(QUuid source, double time);
    // None for a source that is not loaded, or when the worker fails.
    runtime::Task<std::optional<YDVideoEditorCore::Waveform>> waveform(QUuid source);

    // While held, thumbnail requests of loaded sources wait without reaching the worker,
    // so that nothing decodes beside the preview's first frame; releasing lets them go on
    // in the order they were made, and one whose task was cancelled meanwhile answers
    // none without decoding. Whoever holds must release (the editor's closing included):
    // a waiting request keeps the library alive.
    void holdThumbnails();
    void releaseThumbnails();
    bool thumbnailsHeld() const { return thumbnailsHeld_; }

    // The stored picture, or the provider's (stored, and clearing an earlier bulk
    // failure); none when the provider fails, which is not remembered.
    runtime::Task<std::optional<QImage>> overlayImage(QUuid overlay);
    // Fetches, one after another, the pictures of the project's image overlays that are
    // neither stored nor failed before; returns the overlay ids that failed in this pass.
    runtime::Task<std::vector<QUuid>> loadOverlayImages(YDVideoEditModel::EditProject project);
    // Asks the name of each id never asked before; none removes a stored name.
    runtime::Task<void> loadOverlayNames(std::vector<QUuid> ids);

private:
    std::shared_ptr<YDVideoEditorCore::EditorMediaProviding> media_;
    std::shared_ptr<YDVideoEditorCore::EditorImageProviding> images_;
    std::shared_ptr<YDVideoEditorCore::ThumbnailProvider> thumbnails_;
    std::shared_ptr<YDVideoEditorCore::WaveformSampler> waveforms_;
    std::shared_ptr<YDVideoEditorCore::PreviewProxies> proxies_;
    YDVideoEditorCore::LoadedSources sources_;
    std::set<QUuid> askedForProxies_;
    std::shared_ptr<const media::PictureStandIns> standIns_;
    // The proxies' files as assets for the thumbnails, keyed as standIns_.
    std::map<QUrl, std::shared_ptr<media::Asset>> proxyAssets_;
    YDVideoEditorCore::OverlayImages overlayImages_;
    std::set<QUuid> failedOverlays_;
    std::map<QUuid, QString> overlayNames_;
    std::set<QUuid> askedForNames_;
    bool thumbnailsHeld_ = false;
    std::vector<runtime::Continuation<void>> heldThumbnails_;
};

} // namespace YDVideoEditor
