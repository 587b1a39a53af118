/*
 * Keeps one platform request per key and gives it back through release or the expiry callback.
 * Both erase the key before calling end, so whichever comes second finds nothing to end.
 */
#include "DAVuvuvoziz/uploads/BackgroundTimeHolds.h"

#include "platform/runtime/ThreadSafety.h"

namespace DAVuvuvoziz {

BackgroundTaskIdentifier BackgroundTime::begin(const QString&, std::function<void()>)
{
    runtime::assertMainThread("BackgroundTime::begin");
    // Counts from 1, so the first identifier already differs from invalidBackgroundTask.
    return ++next_;
}

void BackgroundTime::end(BackgroundTaskIdentifier) { runtime::assertMainThread("BackgroundTime::end"); }

std::shared_ptr<BackgroundTimeHolds> BackgroundTimeHolds::make(std::shared_ptr<BackgroundTimeProtocol> backgroundTime)
{
    return std::make_shared<BackgroundTimeHolds>(Private{}, std::move(backgroundTime));
}

BackgroundTimeHolds::BackgroundTimeHolds(Private, std::shared_ptr<BackgroundTimeProtocol> backgroundTime)
    : backgroundTime_(std::move(backgroundTime))
{
}

void BackgroundTimeHolds::hold(const QString& key, const QString& name, std::function<void()> expiry)
{
    runtime::assertMainThread("BackgroundTimeHolds::hold");
    if (held_.contains(key))
        return;
    std::weak_ptr<BackgroundTimeHolds> weak = weak_from_this();
    const BackgroundTaskIdentifier identifier =
        backgroundTime_->begin(name, [weak, key, expiry = std::move(expiry)] {
            if (expiry)
                expiry();
            const auto self = weak.lock();
            if (!self)
                return;
            const auto found = self->held_.constFind(key);
            if (found == self->held_.cend())
                return;
            const BackgroundTaskIdentifier held = *found;
            self->held_.erase(found);
            self->backgroundTime_->end(held);
        });
    held_.insert(key, identifier);
}

void BackgroundTimeHolds::release(const QString& key)
{
    runtime::assertMainThread("BackgroundTimeHolds::release");
    const auto found = held_.constFind(key);
    if (found == held_.cend())
        return;
    // Copied out first, since erase invalidates the iterator.
    const BackgroundTaskIdentifier identifier = *found;
    held_.erase(found);
    backgroundTime_->end(identifier);
}

} // namespace DAVuvuvoziz
