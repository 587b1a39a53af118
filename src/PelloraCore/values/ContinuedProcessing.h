#pragma once
// Work that may go on while the application is not in front, under a task the system
// shows with a title, a subtitle and a progress, and may take back (expire). The export
// jobs own the scheduler the application installs, which grants nothing here; this is
// what the working copies see of it.
//
//   if (scheduler->request("uploads", title, subtitle)) ...   // a launch will follow
//   scheduler->withdraw("uploads");                           // not launched yet
//
// Main thread only: calls, the launch handler and expiration handlers.

#include <functional>
#include <memory>

#include <QString>

namespace PelloraCore {

// One granted task; the same object for its whole life.
class ContinuedTaskHandle {
public:
    virtual ~ContinuedTaskHandle() = default;

    // The identifier it was requested under.
    virtual QString identifier() const = 0;
    virtual void update(const QString& title, const QString& subtitle, double completed) = 0;
    // Called when the system ends the task before it is finished.
    virtual void setExpirationHandler(std::function<void()> handler) = 0;
    // Ends the task; the handle is not used afterwards.
    virtual void finish(bool success) = 0;
};

class ContinuedProcessingProtocol {
public:
    virtual ~ContinuedProcessingProtocol() = default;

    virtual void registerLaunchHandler(std::function<void(std::shared_ptr<ContinuedTaskHandle>)> handler) = 0;
    // True when a launch with this identifier will follow.
    virtual bool request(const QString& identifier, const QString& title, const QString& subtitle) = 0;
    virtual void withdraw(const QString& identifier) = 0;
};

} // namespace PelloraCore
