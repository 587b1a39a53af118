#pragma once
// Caption pictures kept for whoever draws caption lines next, on any thread: rasters by
// their key and rounded-box shapes by theirs. Past a budget of picture bytes the least
// recently used go, so a long edit keeps only the pictures of the lines drawn lately. A
// layer builder given one (`OverlayLayerBuilder::pictures`) looks in it before it draws
// and leaves what it drew in it; the preview's builders share one across rebuilds, so an
// edit redraws only the lines it changed.
//
// Thread-safe: every member locks; pictures are copied in and out (QImage shares its
// pixels), never drawn under the lock.
//
//     auto pictures = std::make_shared<CaptionPictureCache>();
//     if (auto kept = pictures->raster(key)) ...; else pictures->keep(key, drawn);

#include "YDVideoEditorCore/drawing/CaptionRasterTypes.h"

#include "platform/runtime/ThreadSafety.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace YDVideoEditorCore {

class CaptionPictureCache {
public:
    static constexpr std::size_t defaultBudgetBytes = std::size_t(48) << 20;

    explicit CaptionPictureCache(std::size_t budgetBytes = defaultBudgetBytes);

    std::optional<RasterizedCaption> raster(const CaptionRasterKey& key);
    void keep(const CaptionRasterKey& key, const RasterizedCaption& raster);
    std::optional<QImage> shape(const CaptionShapeKey& key);
    void keep(const CaptionShapeKey& key, const QImage& shape);

    // The bytes of the pictures kept, never more than the budget once a keep returns
    // (a single picture over the budget is not kept).
    std::size_t bytes() const;

private:
    template <typename V>
    struct Kept {
        using Value = V;
        Value value;
        std::size_t bytes = 0;
        std::uint64_t used = 0;
    };

    template <typename Map, typename Key>
    std::optional<typename Map::mapped_type::Value> find(Map& map, const Key& key) TOVO_REQUIRES(mutex_);
    template <typename Map, typename Key, typename Value>
    void insert(Map& map, const Key& key, const Value& value, std::size_t size) TOVO_REQUIRES(mutex_);
    void trim() TOVO_REQUIRES(mutex_);

    const std::size_t budget_;
    mutable runtime::Mutex mutex_;
    std::unordered_map<CaptionRasterKey, Kept<RasterizedCaption>, CaptionRasterKeyHash> rasters_
        TOVO_GUARDED_BY(mutex_);
    std::unordered_map<CaptionShapeKey, Kept<QImage>, CaptionShapeKeyHash> shapes_ TOVO_GUARDED_BY(mutex_);
    std::size_t bytes_ TOVO_GUARDED_BY(mutex_) = 0;
    std::uint64_t clock_ TOVO_GUARDED_BY(mutex_) = 0;
};

} // namespace YDVideoEditorCore
