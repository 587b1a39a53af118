#include "Pellora/services/PosterStore.h"

#include "Pellora/facts/launch/LaunchFacts.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/ThreadSafety.h"

#include <QHostAddress>

#include <iterator>

namespace Pellora {

// One load of one clip, shared by every ask that joins it.
struct PosterStore::Load {
    runtime::TaskHandle<void> task;
    std::optional<QImage> image;
    // A kept poster's decode: local work only, so a local read may wait for it.
    bool kept = false;
};

namespace {

// Its pixels are this memory's alone: letting it go gives them back.
bool heldHereAlone(const QImage& image) { return image.isDetached(); }

// Reads and decodes a poster file on the thread pool.
runtime::Task<std::optional<QImage>> decodeFile(std::optional<QString> path, std::shared_ptr<runtime::Executor> readers)
{
    if (!path)
        co_return std::nullopt;
    co_await runtime::resumeOn(std::move(readers));
    std::optional<QImage> image;
    if (const auto bytes = OwnedPictureFolder::readFile(*path))
        image = RUZadedaDUR::SignedImageLoader::prepare(*bytes);
    co_await runtime::resumeOnMain();
    co_return image;
}

} // namespace

std::optional<QImage> PosterStore::Memory::find(const QString& clipId)
{
    const auto found = index_.constFind(clipId);
    if (found == index_.constEnd()) {
        trim();
        return std::nullopt;
    }
    order_.splice(order_.begin(), order_, *found);
    trim();
    return order_.front().second;
}

void PosterStore::Memory::insert(const QString& clipId, const QImage& image)
{
    if (const auto found = index_.constFind(clipId); found != index_.constEnd()) {
        order_.erase(*found);
        index_.erase(found);
    }
    if (image.isNull()) {
        trim();
        return;
    }
    order_.emplace_front(clipId, image);
    index_.insert(clipId, order_.begin());
    trim();
}

void PosterStore::Memory::clear()
{
    order_.clear();
    index_.clear();
}

void PosterStore::Memory::trim()
{
    if (order_.empty())
        return;
    // The newest stays and counts, whoever holds it: it is about to be shown (the caller's
    // copy of it says nothing), and one larger than the whole budget is kept until then.
    qsizetype kept = order_.front().second.sizeInBytes();
    for (auto it = std::next(order_.begin()); it != order_.end();) {
        if (!heldHereAlone(it->second)) {
            ++it;
            continue;
        }
        kept += it->second.sizeInBytes();
        if (kept <= budget_) {
            ++it;
            continue;
        }
        // Past the budget every older one goes, as the least recently used.
        kept = budget_ + 1;
        index_.remove(it->first);
        it = order_.erase(it);
    }
}

std::shared_ptr<PosterStore> PosterStore::create(Dependencies dependencies)
{
    return std::make_shared<PosterStore>(Private{}, std::move(dependencies));
}

PosterStore::PosterStore(Private, Dependencies dependencies)
    : dependencies_(std::move(dependencies)), folder_(dependencies_.directory), memory_(dependencies_.memoryBytes),
      links_({.window = gatheringWindow,
              .clock = dependencies_.clock,
              .fetch = [links = dependencies_.links](std::vector<QString> clipIds) { return links->links(std::move(clipIds)); }})
{
}

std::optional<QImage> PosterStore::cachedPoster(const QString& clipId) const
{
    return memory_.find(clipId);
}

void PosterStore::remember(const QString& clipId, const QImage& image)
{
    memory_.insert(clipId, image);
}

runtime::Task<std::optional<QImage>> PosterStore::poster(PelloraAPIContract::Components::Schemas::Clip clip)
{
    return read(clip.id, clip.hasPoster);
}

runtime::Task<std::optional<QImage>> PosterStore::poster(QString clipId) { return read(std::move(clipId), true); }

runtime::Task<std::optional<QImage>> PosterStore::localPoster(QString clipId)
{
    if (auto image = cachedPoster(clipId))
        co_return image;
    auto self = shared_from_this();
    // A poster just kept is still being decoded off the main thread: wait for that decode
    // rather than decode its file a second time. A download is never waited for.
    if (auto running = loading_.value(clipId); running && running->kept) {
        co_await running->task.value();
        if (running->image)
            co_return running->image;
    }
    const auto generation = folder_.generation();
    auto image = co_await decodeFile(fileOf(clipId), dependencies_.readers);
    if (image && folder_.isCurrent(generation))
        remember(clipId, *image);
    co_return image;
}

runtime::Task<std::optional<QImage>> PosterStore::read(QString clipId, bool network)
{
    runtime::assertMainThread("PosterStore::read");
    if (auto image = cachedPoster(clipId))
        co_return image;
    if (auto running = loading_.value(clipId)) {
        co_await running->task.value();
        co_return running->image;
    }
    auto state = std::make_shared<Load>();
    std::weak_ptr<PosterStore> weak = weak_from_this();
    state->task = runtime::spawnOnMain([weak, state, clipId, network]() -> runtime::Task<void> {
        if (auto self = weak.lock())
            co_await self->load(state, clipId, network);
    });
    loading_.insert(clipId, state);
    co_await state->task.value();
    if (loading_.value(clipId) == state)
        loading_.remove(clipId);
    co_return state->image;
}

runtime::Task<void> PosterStore::load(std::shared_ptr<Load> state, QString clipId, bool network)
{
    const auto generation = folder_.generation();
    // A poster kept since this load began is newer than what the load finds.
    const auto current = [&] { return folder_.isCurrent(generation) && loading_.value(clipId) == state; };
    if (auto image = co_await decodeFile(fileOf(clipId), dependencies_.readers)) {
        if (current()) {
            remember(clipId, *image);
            state->image = image;
        }
        co_return;
    }
    if (!network)
        co_return;
    const auto url = co_await links_.ask(clipId);
    if (!url || !isAllowedLink(*url))
        co_return;
    RUZadedaDUR::SignedImage picture;
    try {
        picture = co_await dependencies_.loader->picture(*url);
    } catch (...) {
        co_return; // nothing is remembered: the next ask tries again
    }
    co_await runtime::resumeOnMain();
    // Begun for the account before a wipe: it belongs to nobody now.
    if (!current())
        co_return;
    folder_.write(picture.data, clipId, QStringLiteral(".jpg"));
    remember(clipId, picture.image);
    state->image = picture.image;
}

bool PosterStore::isAllowedLink(const QUrl& url) const
{
    if (url.scheme() == QLatin1String("https") && !url.host().isEmpty())
        return true;
    return dependencies_.allowsLoopbackLinks && LaunchFacts::isLoopbackOrigin(QUrl(url.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)));
}

void PosterStore::keep(const QByteArray& jpeg, const QString& clipId)
{
    runtime::assertMainThread("PosterStore::keep");
    if (!folder_.write(jpeg, clipId, QStringLiteral(".jpg")) && !OwnedPictureFolder::isFileName(clipId))
        return;
    // Decoded where files are read: a large picture holds the main thread for tens of ms.
    // Until it lands the poster before is not shown, and an ask for it joins this load.
    remember(clipId, QImage());
    auto state = std::make_shared<Load>();
    state->kept = true;
    loading_.insert(clipId, state);
    std::weak_ptr<PosterStore> weak = weak_from_this();
    state->task = runtime::spawnOnMain([weak, state, clipId, jpeg, readers = dependencies_.readers,
                                        generation = folder_.generation()]() -> runtime::Task<void> {
        co_await runtime::resumeOn(readers);
        std::optional<QImage> image = RUZadedaDUR::SignedImageLoader::prepare(jpeg);
        co_await runtime::resumeOnMain();
        auto self = weak.lock();
        // Another keep of the clip since, or a wipe: this one lands nowhere.
        if (!self || self->loading_.value(clipId) != state)
            co_return;
        self->loading_.remove(clipId);
        if (image && self->folder_.isCurrent(generation)) {
            self->remember(clipId, *image);
            state->image = std::move(image);
        }
    });
}

void PosterStore::wipe()
{
    runtime::assertMainThread("PosterStore::wipe");
    memory_.clear();
    folder_.wipe();
}

} // namespace Pellora
