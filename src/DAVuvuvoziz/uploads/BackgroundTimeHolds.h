#pragma once
// Background time held under keys of the caller's choosing: one platform request per
// key, given back when the key is released or when the platform says time ran out.
//
//   holds->hold(clipId, "Upload " + clipId, [] {});
//   ...
//   holds->release(clipId);
//
// Main thread only. BackgroundTime is the desktop's platform side: a desktop process
// is never suspended, so time is always granted and never runs out (tests fake expiry
// through their own BackgroundTimeProtocol).

#include <cstdint>
#include <functional>
#include <memory>

#include <QHash>
#include <QString>

namespace DAVuvuvoziz {

using BackgroundTaskIdentifier = std::int64_t;
// The identifier the platform gives when it grants no time.
inline constexpr BackgroundTaskIdentifier invalidBackgroundTask = 0;

class BackgroundTimeProtocol {
public:
    virtual ~BackgroundTimeProtocol() = default;
    // Asks for time under `name`; the platform calls `expiry` when the time is about to
    // run out. Gives invalidBackgroundTask when no time is granted.
    virtual BackgroundTaskIdentifier begin(const QString& name, std::function<void()> expiry) = 0;
    // Gives the time back; ignores invalidBackgroundTask.
    virtual void end(BackgroundTaskIdentifier identifier) = 0;
};

class BackgroundTime final : public BackgroundTimeProtocol {
public:
    BackgroundTaskIdentifier begin(const QString& name, std::function<void()> expiry) override;
    void end(BackgroundTaskIdentifier identifier) override;

private:
    BackgroundTaskIdentifier next_ = invalidBackgroundTask;
};

class BackgroundTimeHolds : public std::enable_shared_from_this<BackgroundTimeHolds> {
    struct Private {};

public:
    static std::shared_ptr<BackgroundTimeHolds> make(std::shared_ptr<BackgroundTimeProtocol> backgroundTime);
    BackgroundTimeHolds(Private, std::shared_ptr<BackgroundTimeProtocol> backgroundTime);

    // Begins a request unless the key is held already (the earlier hold stands).
    void hold(const QString& key, const QString& name, std::function<void()> expiry);
    // Ends the key's request; a key not held calls nothing.
    void release(const QString& key);

    bool isHeld(const QString& key) const { return held_.contains(key); }

private:
    std::shared_ptr<BackgroundTimeProtocol> backgroundTime_;
    QHash<QString, BackgroundTaskIdentifier> held_;
};

} // namespace DAVuvuvoziz
