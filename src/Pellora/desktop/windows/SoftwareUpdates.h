#pragma once
// SoftwareUpdates: the application's side of the update framework that only the plug-in
// links. Started once per process by the root screen, which also starts the update-required
// floor; the updater runs only when the plug-in loaded,
// the build names an update feed and the plug-in's updater started. Without any of
// those the application runs without updates and says why once in the log.
//
//   auto updates = std::make_shared<Pellora::SoftwareUpdates>(harbormate, feedURL);
//   updates->start();                       // only the first call does anything
//   if (updates->canCheckForUpdates()) updates->checkForUpdates();
//
// Main thread only.

#include "Pellora/desktop/windows/Harbormate.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

class MacUpdateFloor;

// The composition root's view of the updater: start it, and check when a user asks.
class AppUpdating {
public:
    virtual ~AppUpdating() = default;
    virtual void start() = 0;
    virtual void checkForUpdates() = 0;
    // Whether the updater started; screens get an update action only while it runs.
    virtual bool isRunning() const = 0;
};

// What the menu command and the settings read of the updater.
class MacUpdating {
public:
    virtual ~MacUpdating() = default;
    virtual bool isRunning() const = 0;
    virtual bool canCheckForUpdates() const = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool checks) = 0;
    virtual void checkForUpdates() = 0;
};

class SoftwareUpdates final : public AppUpdating, public MacUpdating {
public:
    // `updater` is the plug-in's, null when no plug-in loaded; `feedURL` the build's feed.
    SoftwareUpdates(std::shared_ptr<UpdaterControlling> updater, std::optional<QString> feedURL);

    void start() override;
    void checkForUpdates() override;
    bool isRunning() const override { return isRunning_; }
    bool canCheckForUpdates() const override;
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool checks) override;

    // The update feed this build names: the build setting "SUFeedURL", none when unset.
    static std::optional<QString> buildFeedURL();

    // Opens a web page in the desktop's browser; the update floor's download button uses it.
    std::function<void(QUrl)> openURL;
    // The update-required floor, started by the first start() whatever the updater does.
    std::shared_ptr<MacUpdateFloor> floor;

private:
    void startUpdater();

    const std::shared_ptr<UpdaterControlling> updater_;
    const std::optional<QString> feedURL_;
    bool isStarted_ = false;
    bool isRunning_ = false;
};

} // namespace Pellora
