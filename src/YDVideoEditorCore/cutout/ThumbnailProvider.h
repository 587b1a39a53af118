#pragma once
// Small still frames of the editor's sources for the timeline's filmstrips. Requests
// snap to time buckets (0.5 s in the editor): every request inside one bucket of one
// source is served by one picture, the one shown at the bucket's middle (not a key
// frame near it, which a flash would be), generated once, shared by concurrent
// requests and kept in a bounded cache that evicts in the order pictures were stored.
//
//   auto thumbnails = ThumbnailProvider::create(0.5, 160, 600);
//   std::optional<QImage> picture = co_await thumbnails->thumbnail(sourceID, asset, 12.3);
//
// Threads: a serial worker; its maps are touched only on its own serial executor, which
// takes other requests while one waits for a picture. Decoding runs on each source's
// image generator (media::ImageGenerator), off the worker, at the lowest priority, so a
// playing preview goes first and the pictures come from what it leaves. Never throws: a
// frame that cannot be made gives no picture (nothing is cached, and the next request
// tries again); a time that is not a finite number gives no picture.

#include "platform/media/Asset.h"
#include "platform/media/ImageGenerator.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Task.h"

#include <QHash>
#include <QImage>
#include <QUuid>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace YDVideoEditorCore {

class ThumbnailProvider : public std::enable_shared_from_this<ThumbnailProvider> {
    struct Private {};

public:
    static std::shared_ptr<ThumbnailProvider> create(double bucketSeconds, double maximumPixelSize, int capacity);
    ThumbnailProvider(Private, double bucketSeconds, double maximumPixelSize, int capacity);

    // The picture of the bucket that `time` (source seconds) falls in; none when no
    // frame could be made. Pictures not cached yet decode from `asset`: another asset of
    // the same source (its preview proxy, once one lands: the same pictures, cheaper to
    // decode) takes over from the one asked before, and pictures already cached stay.
    // A picture every asker of which was cancelled (tiles scrolled away) is not decoded
    // when its decoding has not begun; one asked for again after that is asked anew.
    runtime::Task<std::optional<QImage>> thumbnail(QUuid source, std::shared_ptr<media::Asset> asset, double time);

    // For a closing editor: requests waiting for a picture answer none without being
    // decoded, and later requests answer none at once, so the low-priority pool goes on
    // to the next editor's pictures. Cached pictures are dropped. Any thread; takes
    // effect on the worker, after the requests made before it.
    void stop();

    double bucketSeconds() const { return bucketSeconds_; }
    double maximumPixelSize() const { return maximumPixelSize_; }
    int capacity() const { return capacity_; }

private:
    struct Key {
        QUuid source;
        std::int64_t bucket = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    using Waiting = runtime::Continuation<std::optional<QImage>>;
    // One picture on its way and those waiting for it.
    struct Pending {
        std::vector<Waiting> joined;
        int askers = 1; // not cancelled
        bool dropped = false; // every asker cancelled: its request was cancelled too
        std::shared_ptr<media::ImageGenerator> images;
        std::uint64_t request = 0;
    };

    struct Generator {
        std::shared_ptr<media::Asset> asset;
        std::shared_ptr<media::ImageGenerator> images;
    };

    std::shared_ptr<media::ImageGenerator> generator(const QUuid& source, std::shared_ptr<media::Asset> asset);
    void store(QImage image, const Key& key);
    // An asker of `pending` was cancelled.
    void leave(const std::shared_ptr<Pending>& pending);

    double bucketSeconds_;
    double maximumPixelSize_;
    int capacity_;
    std::shared_ptr<runtime::SerialExecutor> worker_;
    QHash<QUuid, Generator> generators_;
    // Every generator made, a replaced one included while a request still holds it.
    std::vector<std::weak_ptr<media::ImageGenerator>> made_;
    std::unordered_map<Key, QImage, KeyHash> cache_;
    std::deque<Key> order_;
    std::unordered_map<Key, std::shared_ptr<Pending>, KeyHash> pending_;
    bool stopped_ = false;
};

} // namespace YDVideoEditorCore
