// The preview pipeline's overlay half: the compositor's pre-drawn layers, reused per
// item, and the overlay layer tree over the player, full or (during drags) partial.

#include "YDVideoEditor/playback/PreviewPipeline.h"

#include "YDVideoEditorCore/drawing/CaptionRasterizer.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Sleep.h"

#include <chrono>
#include <map>
#include <utility>

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;
using YDVideoEditModel::LayerItem;
using YDVideoEditorCore::FlatOverlay;
using YDVideoEditorCore::OverlayLayerBuilder;
using namespace std::chrono_literals;

namespace {

// The flag splits the layer items in two: with true those the player's compositor draws, with
// false those left to the layer tree. Each item falls in exactly one half, and both keep the
// project's order.
std::vector<LayerItem> compositedItems(const EditProject& project, bool composited)
{
    std::vector<LayerItem> items;
    for (auto& item : project.layerItems()) {
        if (YDVideoEditorCore::isComposited(item, project) == composited)
            items.push_back(std::move(item));
    }
    return items;
}

// Puts `layer` in place of the layer named `name` anywhere below `root`.
bool replaceNamed(const layers::LayerPtr& root, const QString& name, const layers::LayerPtr& layer)
{
    // Direct sublayers are tried first, then each subtree in depth; the search stops at the first
    // replacement, so one layer at most is swapped. False means that no layer of that name was
    // found.
    if (root->replaceSublayer(name, layer))
        return true;
    for (const auto& sublayer : root->sublayers()) {
        if (replaceNamed(sublayer, name, layer))
            return true;
    }
    return false;
}

} // namespace

// Draws as little as it can: with no earlier layers it draws every item, with an equal source it
// returns the earlier layers whole, and otherwise it goes item by item. If one of three items was
// edited, the other two elements are copied and one is drawn. The result is only returned;
// `applyCompositor` is what stores it.
CompositorLayers PreviewPipeline::makeCompositorLayers(const EditProject& project)
{
    const QSizeF size = renderSize();
    const auto& pictures = parts_.library->overlayImages();
    CompositorLayers layers;
    layers.source.items = compositedItems(project, true);
    layers.source.renderSize = size;
    for (const auto& item : layers.source.items) {
        std::optional<std::int64_t> identity;
        if (const auto* image = item.kind.image()) {
            if (const auto found = pictures.find(image->overlay); found != pictures.end())
                identity = found->second.cacheKey();
        }
        layers.source.pictures.push_back(identity);
    }

    const auto& previous = parts_.playback->compositor;
    if (!previous) {
        layers.elements = OverlayLayerBuilder::flatOverlays(project, pictures, size);
        return layers;
    }
    if (previous->source == layers.source)
        return *previous;

    // Elements were drawn for one render size, so after a size change this map stays empty and
    // every item is drawn anew. Both maps point into `playback->compositor`, which must not be
    // replaced before the loop below ends.
    std::map<QUuid, const FlatOverlay*> oldElements;
    if (previous->source.renderSize == size) {
        for (const auto& element : previous->elements)
            oldElements.emplace(element.id, &element);
    }
    std::map<QUuid, std::pair<const LayerItem*, std::optional<std::int64_t>>> oldItems;
    for (std::size_t index = 0; index < previous->source.items.size(); ++index) {
        const auto picture = index < previous->source.pictures.size() ? previous->source.pictures[index] : std::nullopt;
        oldItems.emplace(previous->source.items[index].id(), std::make_pair(&previous->source.items[index], picture));
    }
    // Walks the new items, so the elements follow the new order even where they are reused. Old
    // ones are found by id, not by index: an item that yields no element is left out, and
    // `elements` can be shorter than `items`.
    for (std::size_t index = 0; index < layers.source.items.size(); ++index) {
        const LayerItem& item = layers.source.items[index];
        const auto oldItem = oldItems.find(item.id());
        const auto oldElement = oldElements.find(item.id());
        // The picture's identity is compared besides the item, because an image may load or change
        // while the item that refers to it stays equal.
        if (oldItem != oldItems.end() && *oldItem->second.first == item
            && oldItem->second.second == layers.source.pictures[index] && oldElement != oldElements.end()) {
            layers.elements.push_back(*oldElement->second);
            continue;
        }
        if (auto made = OverlayLayerBuilder::flatOverlay(item, pictures, size))
            layers.elements.push_back(std::move(*made));
    }
    return layers;
}

void PreviewPipeline::refreshCompositor()
{
    auto& playback = *parts_.playback;
    if (!parts_.seams.editorIsOpen() || isLoadingMedia_ || !playback.built)
        return;
    const EditProject shown = shownProject();
    CompositorLayers layers = makeCompositorLayers(shown);
    if (playback.compositor && playback.compositor->source == layers.source)
        return;
    // A false answer has changed nothing and means that the project no longer fits the built
    // tracks, so only a full build can show it.
    if (!playback.applyCompositor(shown, layers))
        rebuild();
}

void PreviewPipeline::rebuildOverlays()
{
    // A waiting live update would put its partial tree over the full one made here. Dropping the
    // handle as well lets the next `scheduleLiveOverlays` start a new wait.
    if (liveOverlayTask_)
        liveOverlayTask_->cancel();
    liveOverlayTask_.reset();
    const EditProject project = shownProject();
    const QSizeF size = renderSize();
    overlayProject_ = project;
    overlayIsPartial_ = false;
    // These lines belonged to the tree being replaced.
    framedCaptions_.clear();
    // The caption lines are left to a track, which draws only those about to show.
    layers::LayerPtr tree = overlayBuilder_.build(project, parts_.library->overlayImages(), size,
                                                  YDVideoEditorCore::CaptionsIn::track);
    const auto& seams = parts_.seams;
    // Decorated before it is installed, so the preview receives the finished tree.
    if (seams.decorateOverlayTree)
        seams.decorateOverlayTree(tree, project, size);
    overlayRoot_ = tree;
    captionTrack_ = project.captions.enabled ? YDVideoEditorCore::CaptionTrack::make(project, size, captionPictures_)
                                             : nullptr;
    if (seams.installOverlayRoot)
        seams.installOverlayRoot(tree, size, captionTrack_);
    if (seams.overlaysRebuilt)
        seams.overlaysRebuilt(project, false);
    refreshPausedFrame();
}

void PreviewPipeline::refreshOverlaysIfNeeded()
{
    // A partial tree was made for a single moment and is replaced even when the project is
    // unchanged. For a full tree the remembered answer counts only if it was found for exactly
    // this pair of projects; otherwise the two are compared here.
    if (!overlayIsPartial_ && overlayProject_) {
        const EditProject shown = shownProject();
        const auto& found = overlaysMatchFound_;
        const bool match = found && found->shown == *overlayProject_ && found->asked == shown
                               ? found->match
                               : overlaysMatch(*overlayProject_, shown);
        if (match)
            return;
    }
    rebuildOverlays();
}

bool PreviewPipeline::overlaysMatch(const EditProject& a, const EditProject& b)
{
    // Laying out the words of both projects is the costly step, so it runs only when the cheaper
    // comparisons cannot decide.
    if (const auto known = overlaysMatchWithoutWords(a, b))
        return *known;
    return YDVideoEditModel::timelineWords(a) == YDVideoEditModel::timelineWords(b);
}

// Answers in three ways: false when the overlays differ or must be taken as different, true when
// they surely match, and none when only the laid-out words can tell. Composited items are not
// compared, as the tree does not draw them; their changes go through `refreshCompositor`.
std::optional<bool> PreviewPipeline::overlaysMatchWithoutWords(const EditProject& a, const EditProject& b)
{
    // Other words (a retype, a word's style) show other captions: the overlays follow
    // without the words laid out twice to find it. Asked first: each key typed in a
    // caption is such a change, and the items and timelines compared below cost far more.
    if (!a.transcripts.sharesStorageWith(b.transcripts))
        return false;
    if (!(a.captions == b.captions && a.aspect == b.aspect && compositedItems(a, false) == compositedItems(b, false)
          && YDVideoEditModel::timeline(a).duration == YDVideoEditModel::timeline(b).duration))
        return false;
    // The same words under other clips or sound may still fall where they did.
    if (a.clips == b.clips && a.audio == b.audio && a.captionsFollowClips == b.captionsFollowClips)
        return true;
    return std::nullopt;
}

// Limits drags to one partial tree per 30 ms. The first call starts the wait and further calls
// during it return at once, yet lose nothing, since the project is read when the wait ends: calls
// at 0, 10 and 20 ms give one tree at about 30 ms, showing the newest edit.
void PreviewPipeline::scheduleLiveOverlays()
{
    if (liveOverlayTask_)
        return;
    std::weak_ptr<PreviewPipeline> weak = weak_from_this();
    const auto deadline = clock_->now() + std::chrono::duration_cast<runtime::Clock::Duration>(30ms);
    liveOverlayTask_ = runtime::spawnOnMain([weak, clock = clock_, deadline]() -> runtime::Task<void> {
        co_await runtime::sleepUntil(deadline, clock);
        auto self = weak.lock();
        // Must come before the handle is reset: a cancelled run may wake after a newer one was
        // scheduled, and would otherwise clear that one's handle.
        if (!self || runtime::isCancelled() || !self->parts_.seams.editorIsOpen())
            co_return;
        self->liveOverlayTask_.reset();
        const auto& seams = self->parts_.seams;
        const EditProject project = self->shownProject();
        const double time = seams.playheadTime ? seams.playheadTime() : self->parts_.playback->position();
        const QSizeF size = self->renderSize();
        // The lines under the field only place it: their pictures are drawn on a worker,
        // ready for when the field lets them go.
        auto& builder = self->overlayBuilder_;
        // The builder also makes the full trees, so the framed lines are set for this one build
        // and cleared right after it.
        builder.framedLines = seams.captionsUnderField ? seams.captionsUnderField() : std::vector<int>{};
        builder.framedOnly.clear();
        layers::LayerPtr tree = builder.overlayTree(project, self->parts_.library->overlayImages(), time, false, size);
        builder.framedLines.clear();
        if (seams.decorateOverlayTree)
            seams.decorateOverlayTree(tree, project, size);
        self->overlayProject_ = project;
        self->overlayIsPartial_ = true;
        self->overlayRoot_ = tree;
        self->framedCaptions_ = std::exchange(builder.framedOnly, {});
        self->drawFramedPicturesAhead();
        // The partial tree holds its caption lines itself; a track kept beside it would draw them
        // a second time.
        self->captionTrack_.reset();
        if (seams.installOverlayRoot)
            seams.installOverlayRoot(tree, size, nullptr);
        if (seams.forgetLastShown)
            seams.forgetLastShown();
        if (seams.selectionIsCaption && seams.selectionIsCaption()) {
            if (seams.refreshSelection)
                seams.refreshSelection();
        } else {
            if (seams.refreshSelectionBar)
                seams.refreshSelectionBar();
            if (seams.refreshCaptionHint)
                seams.refreshCaptionHint(time);
        }
    });
}

// Swaps one item's layer without building the tree again. The whole of `project` is then recorded
// as shown, so it may differ from the recorded one only in this item; any other difference would
// go unnoticed by `refreshOverlaysIfNeeded`. When nothing is swapped the record stays, and the
// next refresh still finds the change.
void PreviewPipeline::replaceOverlayLayer(const QUuid& id, const EditProject& project)
{
    if (overlayIsPartial_ || !overlayRoot_)
        return;
    layers::LayerPtr layer =
        OverlayLayerBuilder::itemLayer(id, project, parts_.library->overlayImages(), renderSize());
    if (!layer || layer->name.isEmpty())
        return;
    if (!replaceNamed(overlayRoot_, layer->name, layer))
        return;
    if (parts_.seams.overlaysChanged)
        parts_.seams.overlaysChanged();
    overlayProject_ = project;
    refreshPausedFrame();
}

void PreviewPipeline::drawFramedCaptions()
{
    if (framedCaptions_.empty())
        return;
    // Taken out before the checks, so each list is used once at most and a second call finds
    // nothing to do.
    const auto framed = std::exchange(framedCaptions_, {});
    if (!overlayRoot_ || !overlayProject_)
        return;
    const QSizeF size = renderSize();
    const double duration = YDVideoEditModel::timeline(*overlayProject_).duration;
    // Each line that was only placed gets its drawn layer, which takes over the place of the layer
    // with the same name in the current tree.
    for (const auto& line : framed) {
        const auto layer =
            overlayBuilder_.captionLineLayer(line.line, line.index, overlayProject_->captions, size, duration);
        if (layer)
            replaceNamed(overlayRoot_, layer->name, layer);
    }
}

void PreviewPipeline::drawFramedPicturesAhead()
{
    std::vector<YDVideoEditorCore::CaptionRasterKey> keys;
    for (const auto& line : framedCaptions_)
        keys.push_back(line.key);
    if (keys.empty())
        return;
    {
        // One worker at most runs at a time. A running one picks up the new list, which replaces
        // the old, so lines no longer framed and not yet begun are skipped.
        runtime::MutexLock lock(framedPictures_->mutex);
        framedPictures_->wanted = std::move(keys);
        if (framedPictures_->drawing)
            return;
        framedPictures_->drawing = true;
    }
    // Held weakly: once the pipeline is gone, nothing is left to draw for.
    runtime::threadPoolExecutor()->enqueue([weakState = std::weak_ptr(framedPictures_),
                                            weakPictures = std::weak_ptr(captionPictures_)] {
        for (;;) {
            // The strong references last for one round only, so between two pictures the worker
            // notices that the pipeline has gone.
            const auto state = weakState.lock();
            const auto pictures = weakPictures.lock();
            if (!state || !pictures)
                return;
            YDVideoEditorCore::CaptionRasterKey key;
            {
                runtime::MutexLock lock(state->mutex);
                // Finding the list empty and clearing `drawing` happen under one lock. Keys added
                // before it are still drawn by this worker, and keys added after it start a new
                // one; between separate locks they could be left waiting.
                if (state->wanted.empty()) {
                    state->drawing = false;
                    return;
                }
                key = std::move(state->wanted.back());
                state->wanted.pop_back();
            }
            // Looking up and drawing run outside the lock, so the main thread never waits for a
            // picture when it hands over new keys.
            if (pictures->raster(key))
                continue;
            if (const auto drawn =
                    YDVideoEditorCore::CaptionRasterizer::rasterize(key.words, key.drawing, key.maximumWidth, key.padding))
                pictures->keep(key, *drawn);
        }
    });
}

void PreviewPipeline::refreshPausedFrame()
{
    auto& playback = *parts_.playback;
    // An exact seek to the same place makes the player draw the frame again. During a seek
    // `position()` is that seek's target, so the refresh does not pull the playhead back.
    if (!playback.isPlaying() && playback.item)
        playback.seek(playback.position(), true);
}

} // namespace YDVideoEditor
