// TimelineView's media: waveforms for clips and audio chips, and the filmstrips of clip
// blocks and cut pieces, with their recycled tiles and the thumbnail cache.

#include "YDVideoEditor/timeline/TimelineViewInternal.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/timeline/ClipBlockView.h"
#include "YDVideoEditor/timeline/FrameTileView.h"
#include "YDVideoEditor/timeline/TimelineChipView.h"
#include "edit-model/YDVideoEditModel/edits/VideoLayerEdits.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace YDVideoEditor {

// A source stays in waveformRequests while it loads and after it succeeds, so it is loaded once.
// Each failure path takes it out again, which lets a later call retry.
void TimelineView::requestWaveform(const QUuid& source)
{
    if (waveformRequests.contains(source))
        return;
    waveformRequests.insert(source);
    const ui::OwnerWatch alive = life_.watch();
    auto provider = media.lock();
    if (!provider) {
        waveformRequests.remove(source);
        return;
    }
    std::weak_ptr<TimelineMediaSource> weakMedia = provider;
    runtime::spawn(runtime::mainExecutor(), [this, alive, weakMedia, source]() -> runtime::Task<void> {
        auto provider = weakMedia.lock();
        // The view may be gone by the time the task runs or resumes, so alive is tested before
        // members are touched, here and again after the await.
        if (!alive)
            co_return;
        if (!provider) {
            waveformRequests.remove(source);
            co_return;
        }
        auto waveform = co_await provider->waveform(source);
        if (!alive)
            co_return;
        if (!waveform) {
            waveformRequests.remove(source);
            co_return;
        }
        waveforms.insert(source, std::move(*waveform));
        ++waveformsGiven;
        scheduleRelayout();
    });
}

// Keeps the loudest peak of each bucket, so short sounds still show. Ten peaks cut to four give
// buckets of 2.5, covering indices 0-1, 2-4, 5-6 and 7-9.
std::vector<float> TimelineView::reducedPeaks(std::span<const float> peaks, int count)
{
    if (count <= 0)
        return {};
    const auto total = peaks.size();
    if (std::size_t(count) >= total)
        return {peaks.begin(), peaks.end()};
    std::vector<float> result;
    result.reserve(std::size_t(count));
    const double bucket = double(total) / count;
    for (int i = 0; i < count; ++i) {
        const auto lo = std::size_t(bucket * i);
        // Each bucket takes at least one peak and never reads past the end.
        const auto hi = std::min(std::max(std::size_t(bucket * (i + 1)), lo + 1), total);
        float value = 0;
        for (auto j = lo; j < hi; ++j)
            value = std::max(value, peaks[j]);
        result.push_back(value);
    }
    return result;
}

void TimelineView::refreshAudioChipWaveform(TimelineChipView& chip)
{
    if (!project || !chip.itemID())
        return;
    for (const auto& item : project->audio) {
        if (item.id != *chip.itemID())
            continue;
        const auto found = waveforms.constFind(item.source);
        if (found == waveforms.cend()) {
            // The chip keeps what it has for now; its bars come from a later call, once the
            // waveform is stored.
            requestWaveform(item.source);
            return;
        }
        const auto slice = found->slice(item.inPoint, item.outPoint);
        // The slice points into the source's peak array, so the pointer difference is its first
        // index. An empty slice has no position to measure and uses 0.
        const int first = slice.empty() ? 0 : int(slice.data() - found->peaks.data());
        chip.setWaveform(slice, first);
        return;
    }
}

// MARK: Filmstrips

QString TimelineView::thumbnailKey(const QUuid& source, double time, bool grey)
{
    // Times within the same half second share one picture: 3.0 and 3.4 both give bucket 6, while
    // 3.5 gives 7.
    const auto bucket = static_cast<long long>(std::floor(2 * time));
    QString key = source.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('-') + QString::number(bucket);
    if (grey)
        key += QStringLiteral("-grey");
    return key;
}

double TimelineView::cutPieceSourceTime(const YDVideoEditModel::CutFootage& footage, double offset)
{
    // Turns an offset on the timeline into source time by walking the pieces. At speed 2, an
    // offset of 3 s is 6 s of source; with pieces 10-14 and 20-25 the first uses up 4, leaving 20
    // + 2 = 22. Offsets past the end give the last piece's upper bound.
    double remaining = offset * footage.speed;
    for (const auto& piece : footage.pieces) {
        const double length = piece.upperBound - piece.lowerBound;
        if (remaining <= length)
            return piece.lowerBound + remaining;
        remaining -= length;
    }
    return footage.pieces.empty() ? 0 : footage.pieces.back().upperBound;
}

// A pooled tile needs no cleaning here, since recycleTile cleared its task, key and picture.
std::unique_ptr<FrameTileView> TimelineView::dequeueTile()
{
    if (!tilePool.empty()) {
        auto tile = std::move(tilePool.back());
        tilePool.pop_back();
        return tile;
    }
    auto tile = std::make_unique<FrameTileView>();
    tile->setBackgroundColor(theme_.colors().raisedHigh);
    return tile;
}

void TimelineView::recycleTile(FilmstripHost& host, int index)
{
    const auto found = host.tiles.find(index);
    if (found == host.tiles.end())
        return;
    FrameTileView* tile = found->second;
    // The index leaves the map first, and the key is cleared before pooling, so an answer that
    // arrives late finds no matching key and can't paint the idle tile.
    host.tiles.erase(found);
    if (tile->task)
        tile->task->cancel();
    tile->task.reset();
    tile->key.reset();
    tile->setPicture(QImage());
    // Ownership passes from the node tree to the pool; the map held only a plain pointer.
    auto owned = tile->removeFromParent();
    if (owned)
        tilePool.emplace_back(static_cast<FrameTileView*>(owned.release()));
}

void TimelineView::recycleTiles(FilmstripHost& host)
{
    // recycleTile erases from this map, so the loop takes the first entry afresh each time instead
    // of holding an iterator.
    while (!host.tiles.empty())
        recycleTile(host, host.tiles.begin()->first);
}

void TimelineView::recycleAllTiles()
{
    for (auto* block : blocks)
        recycleTiles(*block);
    for (auto* piece : cutPieceViews)
        recycleTiles(*piece);
}

double TimelineView::tileWidth(const QUuid& source) const
{
    const auto provider = media.lock();
    if (!provider)
        return defaultTileWidth;
    const auto size = provider->sourceSize(source);
    // Written as a negated comparison so that a NaN height also falls back to the default width.
    if (!size || !(size->height() > 0))
        return defaultTileWidth;
    const double aspect = size->width() / size->height();
    // A 1920 by 1080 source gets tiles about 99.6 wide. Aspects under 0.3 all use 16.8, the width
    // at 0.3, which limits how many tiles a very tall source needs.
    return aspect >= 0.3 ? std::max(56 * aspect, 16.0) : 16.8;
}

// Keeps tiles only for the part of the strip near the visible area. With a stretch of 800 to 1600,
// a node from 500 to 2500 and tiles 100 wide, indices 3 to 11 stay. An item wholly outside the
// stretch ends with no tiles.
void TimelineView::fillFilmstrip(FilmstripHost& host, const QUuid& source, bool grey, double width,
                                 const std::function<double(double)>& sourceTime)
{
    ui::Node* node = host.hostNode();
    const double stretchStart = scrollView_->contentOffset().x() - filmstripMargin;
    const double stretchEnd = scrollView_->contentOffset().x() + scrollView_->frame().width() + filmstripMargin;
    const double x0 = node->frame().left();
    const int first = int(std::floor((stretchStart - x0) / width));
    const int count = int(std::ceil(node->frame().width() / width));
    const int last = std::min(count - 1, int(std::floor((stretchEnd - x0) / width)));
    const int from = std::max(first, 0);
    // Collected first, because recycling erases from the map being walked.
    std::vector<int> unwanted;
    for (const auto& [index, tile] : host.tiles)
        if (index < from || index > last)
            unwanted.push_back(index);
    // Recycling before the fill lets the freed tiles serve the new indices.
    for (int index : unwanted)
        recycleTile(host, index);
    const double tileHeight = node->frame().height();
    for (int i = from; i <= last; ++i) {
        FrameTileView* tile = nullptr;
        if (const auto found = host.tiles.find(i); found != host.tiles.end()) {
            tile = found->second;
        } else {
            tile = static_cast<FrameTileView*>(host.filmstrip()->addChild(dequeueTile()));
            host.tiles[i] = tile;
        }
        // Kept tiles are placed again too, as a zoom can change the width or height they need.
        tile->setFrame(QRectF(width * i, 0, width, tileHeight));
        // The picture is taken at the tile's middle: tile 2, 100 wide at 50 points a second, shows
        // offset 5 s. The division relies on refreshFilmstrips having rejected a scale of zero.
        const double offset = (i + 0.5) * width / pointsPerSecond;
        requestThumbnail(*tile, source, grey, sourceTime(offset));
    }
}

void TimelineView::refreshFilmstrips(bool clipsToo)
{
    if (!(pointsPerSecond > 0))
        return;
    for (const auto& placement : clipsToo ? timeline.placements : std::span<const YDVideoEditModel::ClipPlacement>{}) {
        ClipBlockView* block = blocks.value(placement.clip.id);
        if (!block)
            continue;
        const auto clip = placement.clip;
        fillFilmstrip(*block, clip.source, false, tileWidth(clip.source), [clip](double offset) {
            // The last tile can reach past the clip's end, so its middle may too; the clamp keeps
            // it at the out point.
            return std::min(clip.inPoint + offset * clip.speed, clip.outPoint);
        });
    }
    for (const auto& footage : clipsToo ? cutFootage : std::span<const YDVideoEditModel::CutFootage>{}) {
        FilmstripHost* piece = cutPieceViews.value(footage.id());
        if (!piece)
            continue;
        const auto shown = footage;
        fillFilmstrip(*piece, footage.line.source, true, tileWidth(footage.line.source),
                      [shown](double offset) { return cutPieceSourceTime(shown, offset); });
    }
    if (!project)
        return;
    for (auto* chip : chips) {
        if (chip->kind().value != ChipCase::video || !chip->itemID())
            continue;
        const auto layer = YDVideoEditModel::videoLayer(*project, *chip->itemID());
        if (!layer)
            continue;
        const auto video = *layer;
        fillFilmstrip(*chip, video.source, false, chipTileWidth, [video](double offset) {
            return std::min(video.inPoint + offset * video.speed, video.outPoint);
        });
    }
}

void TimelineView::requestThumbnail(FrameTileView& tile, const QUuid& source, bool grey, double time)
{
    const QString key = thumbnailKey(source, time, grey);
    // A matching key means the tile already shows this picture or is waiting for it.
    if (tile.key == key)
        return;
    if (tile.task)
        tile.task->cancel();
    tile.task.reset();
    if (const auto cached = thumbnailCache.constFind(key); cached != thumbnailCache.cend()) {
        tile.key = key;
        tile.setPicture(*cached);
        return;
    }
    tile.setPicture(QImage());
    // During a pinch only cached pictures are shown. Clearing the key lets a pass after the pinch
    // request the missing ones.
    if (pinchStart) {
        tile.key.reset();
        return;
    }
    // Set before the task starts, so a repeated pass doesn't request the picture twice and the
    // answer can check that the tile still wants it.
    tile.key = key;
    const ui::OwnerWatch alive = life_.watch();
    const ui::OwnerWatch tileAlive = tile.liveness();
    FrameTileView* target = &tile;
    tile.task = runtime::spawn(runtime::mainExecutor(), [this, alive, tileAlive, target, key, source, time,
                                                           grey]() -> runtime::Task<void> {
        std::optional<QImage> picture;
        if (alive) {
            if (auto provider = media.lock())
                picture = co_await provider->thumbnail(source, time);
        }
        if (picture && grey) {
            QImage shaded = picture->convertToFormat(QImage::Format_Grayscale8);
            // A failed conversion counts as no picture, so the coloured one is never shown or
            // cached under a grey key.
            picture = shaded.isNull() ? std::nullopt : std::optional<QImage>(shaded);
        }
        if (!picture) {
            // Forgetting the key lets a later pass ask again. A superseded request (the
            // tile asked again, often with the same key, or went back to the pool) leaves
            // the key to the one that replaced it, whose picture would be dropped.
            if (!runtime::isCancelled() && tileAlive && target->key == key)
                target->key.reset();
            co_return;
        }
        // Cached even if the tile has moved on, so the finished load can serve a later request.
        if (alive)
            cacheThumbnail(*picture, key);
        if (tileAlive && target->key == key)
            target->setPicture(*picture);
    });
}

void TimelineView::cacheThumbnail(const QImage& picture, const QString& key)
{
    // thumbnailOrder lists each cached key once, by first insertion. Storing a key again replaces
    // its picture but doesn't make it newer, and the oldest keys are dropped first.
    if (!thumbnailCache.contains(key))
        thumbnailOrder.push_back(key);
    thumbnailCache.insert(key, picture);
    if (thumbnailOrder.size() > std::size_t(thumbnailCapacity)) {
        const auto excess = thumbnailOrder.size() - std::size_t(thumbnailCapacity);
        for (std::size_t i = 0; i < excess; ++i)
            thumbnailCache.remove(thumbnailOrder[i]);
        thumbnailOrder.erase(thumbnailOrder.begin(), thumbnailOrder.begin() + std::ptrdiff_t(excess));
    }
}

} // namespace YDVideoEditor
