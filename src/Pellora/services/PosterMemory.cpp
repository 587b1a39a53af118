#include "Pellora/services/PosterMemory.h"

#include <iterator>

namespace Pellora {

namespace {

// Its pixels are this memory's alone: letting it go gives them back.
bool heldHereAlone(const QImage& image) { return image.isDetached(); }

} // namespace

std::optional<QImage> PosterMemory::find(const QString& clipId)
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

void PosterMemory::insert(const QString& clipId, const QImage& image)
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

void PosterMemory::clear()
{
    order_.clear();
    index_.clear();
}

qsizetype PosterMemory::aloneBytes() const
{
    qsizetype bytes = 0;
    for (const auto& [id, image] : order_)
        if (heldHereAlone(image))
            bytes += image.sizeInBytes();
    return bytes;
}

void PosterMemory::trim()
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

} // namespace Pellora
