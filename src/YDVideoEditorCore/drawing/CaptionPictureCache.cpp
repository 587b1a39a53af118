#include "YDVideoEditorCore/drawing/CaptionPictureCache.h"

namespace YDVideoEditorCore {

namespace {

std::size_t bytesOf(const std::optional<QImage>& image)
{
    return image ? std::size_t(image->sizeInBytes()) : 0;
}

std::size_t bytesOf(const RasterizedCaption& raster)
{
    std::size_t bytes = 0;
    for (const CaptionWordImage& word : raster.words)
        bytes += bytesOf(word.image) + bytesOf(word.highlight);
    return bytes;
}

} // namespace

CaptionPictureCache::CaptionPictureCache(std::size_t budgetBytes)
    : budget_(budgetBytes)
{
}

template <typename Map, typename Key>
std::optional<typename Map::mapped_type::Value> CaptionPictureCache::find(Map& map, const Key& key)
{
    const auto found = map.find(key);
    if (found == map.end())
        return std::nullopt;
    found->second.used = ++clock_;
    return found->second.value;
}

template <typename Map, typename Key, typename Value>
void CaptionPictureCache::insert(Map& map, const Key& key, const Value& value, std::size_t size)
{
    if (size > budget_ || map.count(key) != 0)
        return;
    map.emplace(key, Kept<Value>{value, size, ++clock_});
    bytes_ += size;
    trim();
}

std::optional<RasterizedCaption> CaptionPictureCache::raster(const CaptionRasterKey& key)
{
    runtime::MutexLock lock(mutex_);
    return find(rasters_, key);
}

void CaptionPictureCache::keep(const CaptionRasterKey& key, const RasterizedCaption& raster)
{
    const std::size_t size = bytesOf(raster);
    runtime::MutexLock lock(mutex_);
    insert(rasters_, key, raster, size);
}

std::optional<QImage> CaptionPictureCache::shape(const CaptionShapeKey& key)
{
    runtime::MutexLock lock(mutex_);
    return find(shapes_, key);
}

void CaptionPictureCache::keep(const CaptionShapeKey& key, const QImage& shape)
{
    const std::size_t size = std::size_t(shape.sizeInBytes());
    runtime::MutexLock lock(mutex_);
    insert(shapes_, key, shape, size);
}

std::size_t CaptionPictureCache::bytes() const
{
    runtime::MutexLock lock(mutex_);
    return bytes_;
}

void CaptionPictureCache::trim()
{
    // The least recently used of either kind goes first; the maps hold a few hundred
    // pictures at most, so a walk per picture given up is cheap.
    while (bytes_ > budget_) {
        auto raster = rasters_.end();
        for (auto it = rasters_.begin(); it != rasters_.end(); ++it)
            if (raster == rasters_.end() || it->second.used < raster->second.used)
                raster = it;
        auto shape = shapes_.end();
        for (auto it = shapes_.begin(); it != shapes_.end(); ++it)
            if (shape == shapes_.end() || it->second.used < shape->second.used)
                shape = it;
        if (raster != rasters_.end() && (shape == shapes_.end() || raster->second.used < shape->second.used)) {
            bytes_ -= raster->second.bytes;
            rasters_.erase(raster);
        } else if (shape != shapes_.end()) {
            bytes_ -= shape->second.bytes;
            shapes_.erase(shape);
        } else {
            break;
        }
    }
}

} // namespace YDVideoEditorCore
