/*
 * Wraps an injected updater so that callers can use it in every build, even one with no updater or
 * no feed. A guard lets start() do its work once; it tries the updater first and the floor second.
 * startUpdater() sets isRunning_ only after the updater's own start has returned without throwing.
 * The check and settings calls pass through only while that flag is set, and otherwise do nothing
 * or answer false.
 */
#include "Pellora/desktop/windows/SoftwareUpdates.h"

#include "Pellora/desktop/windows/MacUpdateFloor.h"
#include "Pellora/facts/launch/LaunchFacts.h"
#include "platform/runtime/Logger.h"

namespace Pellora {

SoftwareUpdates::SoftwareUpdates(std::shared_ptr<UpdaterControlling> updater, std::optional<QString> feedURL)
    : updater_(std::move(updater)), feedURL_(std::move(feedURL))
{
}

std::optional<QString> SoftwareUpdates::buildFeedURL()
{
    const auto value = buildSetting(QStringLiteral("SUFeedURL"));
    // A setting of another type counts as no feed: toString() would turn a number into text that
    // passes for an address.
    if (!value || value->typeId() != QMetaType::QString)
        return std::nullopt;
    return value->toString();
}

void SoftwareUpdates::start()
{
    if (isStarted_)
        return;
    // Set before the attempt, so a failed start is not tried again and a repeated call cannot
    // start the floor twice.
    isStarted_ = true;
    startUpdater();
    // The floor comes up with or without an updater: without one it offers the download page.
    if (floor)
        floor->start();
}

void SoftwareUpdates::startUpdater()
{
    if (!updater_) {
        LaunchFacts::updatesLog().error("Updates are off: the plug-in that carries the update framework did not load");
        return;
    }
    if (!feedURL_ || feedURL_->isEmpty()) {
        LaunchFacts::updatesLog().info("Updates are off: this build has no update feed");
        return;
    }
    try {
        updater_->startUpdater();
    } catch (const UpdaterStartFailure& failure) {
        LaunchFacts::updatesLog().error("Updates are off: the update framework did not start: {}",
                           runtime::pub(QString::fromStdString(failure.what())));
        return;
    }
    isRunning_ = true;
    LaunchFacts::updatesLog().info("The update framework started with the feed {}", runtime::pub(*feedURL_));
}

void SoftwareUpdates::checkForUpdates()
{
    if (isRunning_ && updater_)
        updater_->checkForUpdates();
}

bool SoftwareUpdates::canCheckForUpdates() const { return isRunning_ && updater_ && updater_->canCheckForUpdates(); }

bool SoftwareUpdates::automaticallyChecksForUpdates() const
{
    return isRunning_ && updater_ && updater_->automaticallyChecksForUpdates();
}

void SoftwareUpdates::setAutomaticallyChecksForUpdates(bool checks)
{
    if (isRunning_ && updater_)
        updater_->setAutomaticallyChecksForUpdates(checks);
}

} // namespace Pellora
