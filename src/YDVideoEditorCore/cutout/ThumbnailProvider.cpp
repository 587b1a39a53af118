#include "YDVideoEditorCore/cutout/ThumbnailProvider.h"

#include <cmath>

namespace YDVideoEditorCore {

std::size_t ThumbnailProvider::KeyHash::operator()(const Key& key) const
{
    return qHash(key.source) ^ (std::hash<std::int64_t>{}(key.bucket) + 0x9e3779b97f4a7c15ULL);
}

std::shared_ptr<ThumbnailProvider> ThumbnailProvider::create(double bucketSeconds, double maximumPixelSize,
                                                             int capacity)
{
    return std::make_shared<ThumbnailProvider>(Private{}, bucketSeconds, maximumPixelSize, capacity);
}

ThumbnailProvider::ThumbnailProvider(Private, double bucketSeconds, double maximumPixelSize, int capacity)
    : bucketSeconds_(bucketSeconds),
      maximumPixelSize_(maximumPixelSize),
      capacity_(capacity),
      worker_(runtime::SerialExecutor::create("YDVideoEditorCore.ThumbnailProvider"))
{
}

runtime::Task<std::optional<QImage>> ThumbnailProvider::thumbnail(QUuid source, std::shared_ptr<media::Asset> asset,
                                                                  double time)
{
    auto self = shared_from_this();
    co_await runtime::resumeOn(worker_);
    const double index = std::floor(time / bucketSeconds_);
    // A time that is not a number, or a bucket beyond 64 bits, is refused.
    if (stopped_ || !std::isfinite(index) || index >= 9.2233720368547758e18)
        co_return std::nullopt;
    const Key key{source, std::max<std::int64_t>(static_cast<std::int64_t>(index), 0)};

    if (const auto cached = cache_.find(key); cached != cache_.end())
        co_return cached->second;
    // Each asker, the first and those joining it, tells the worker when it is cancelled.
    const auto leaving = [self, worker = worker_](std::shared_ptr<Pending> pending) {
        return [self, worker, pending = std::move(pending)] {
            worker->enqueue([self, pending] { self->leave(pending); });
        };
    };
    if (const auto running = pending_.find(key); running != pending_.end() && !running->second->dropped) {
        const std::shared_ptr<Pending> pending = running->second;
        ++pending->askers;
        const runtime::CancellationHandler cancelled(leaving(pending));
        co_return co_await runtime::withContinuation<std::optional<QImage>>(
            [pending](Waiting waiting) { pending->joined.push_back(std::move(waiting)); });
    }

    // A dropped one still on its way answers only those it had.
    const auto pending = std::make_shared<Pending>();
    pending_[key] = pending;
    pending->images = generator(source, std::move(asset));
    const media::MediaTime middle =
        media::MediaTime::fromSeconds(bucketSeconds_ * (static_cast<double>(key.bucket) + 0.5), 600);
    const runtime::CancellationHandler cancelled(leaving(pending));
    std::optional<QImage> image = co_await runtime::withContinuation<std::optional<QImage>>(
        [pending, middle](runtime::Continuation<std::optional<QImage>> continuation) {
            pending->request = pending->images->generateImage(
                middle, [continuation](QImage picture, media::MediaTime, std::exception_ptr error) {
                    continuation.resume(error || picture.isNull() ? std::nullopt : std::optional(std::move(picture)));
                });
        });
    if (image)
        store(*image, key);
    if (const auto running = pending_.find(key); running != pending_.end() && running->second == pending)
        pending_.erase(running);
    pending->images.reset();
    for (const Waiting& waiting : std::exchange(pending->joined, {}))
        waiting.resume(image);
    co_return image;
}

void ThumbnailProvider::leave(const std::shared_ptr<Pending>& pending)
{
    // Answered already (the picture came before the cancel reached here), or still asked for.
    if (!pending->images || --pending->askers > 0 || pending->dropped)
        return;
    pending->dropped = true;
    pending->images->cancel(pending->request);
}

void ThumbnailProvider::stop()
{
    worker_->enqueue([self = shared_from_this()] {
        self->stopped_ = true;
        for (const auto& made : self->made_)
            if (const auto images = made.lock())
                images->cancelWaiting();
        self->made_.clear();
        self->generators_.clear();
        self->cache_.clear();
        self->order_.clear();
    });
}

std::shared_ptr<media::ImageGenerator> ThumbnailProvider::generator(const QUuid& source,
                                                                     std::shared_ptr<media::Asset> asset)
{
    // A request still decoding on a replaced generator keeps it until it answers.
    if (const auto found = generators_.constFind(source); found != generators_.constEnd() && found->asset == asset)
        return found->images;
    auto made = media::ImageGenerator::make(asset);
    made->setAppliesPreferredTrackTransform(true);
    made->setMaximumSize(QSizeF(maximumPixelSize_, maximumPixelSize_));
    // The picture shown at the bucket's middle, never a key frame near it: a flash or a
    // cut is a key frame, and would stand for the bucket around it. Buckets asked in
    // order decode on without seeking.
    made->setRequestedTimeTolerance(media::MediaTime::zero(), media::MediaTime::zero());
    // Beside a playing preview the filmstrip waits: a 4K take's pictures decoded for it
    // at the preview's priority would take half the cores the preview needs.
    made->setDecodesInBackground(true);
    generators_.insert(source, Generator{.asset = std::move(asset), .images = made});
    std::erase_if(made_, [](const auto& weak) { return weak.expired(); });
    made_.push_back(made);
    return made;
}

void ThumbnailProvider::store(QImage image, const Key& key)
{
    cache_[key] = std::move(image);
    order_.push_back(key);
    if (static_cast<std::int64_t>(order_.size()) > capacity_) {
        const std::size_t excess = order_.size() - static_cast<std::size_t>(std::max(capacity_, 0));
        for (std::size_t i = 0; i < excess; ++i)
            cache_.erase(order_[i]);
        order_.erase(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(excess));
    }
}

} // namespace YDVideoEditorCore
