#pragma once
// Stretches of editor work that may go on after the user leaves the editor or the
// application goes to the background (the background-removal queue is one). The host
// hands the editor an `EditorBackgroundWork`; the editor opens one run per stretch,
// reports progress on it, learns through it when the system takes the time away, and
// finishes it. All calls come from the main thread, in this order: `begin`,
// `setExpiryHandler`, any number of `report`, one `finish`.
//
//     auto run = work.begin("Removing background", "");
//     run->setExpiryHandler([queue] { queue->pause(); });
//     run->report("2 of 3", 0.5);
//     run->finish(true);

#include <QString>

#include <functional>
#include <memory>

namespace YDVideoEditorCore {

class EditorBackgroundRun {
public:
    virtual ~EditorBackgroundRun() = default;
    // `completed` from 0 to 1.
    virtual void report(const QString& status, double completed) = 0;
    // `expired` runs when the system ends the run's background time before it finished.
    virtual void setExpiryHandler(std::function<void()> expired) = 0;
    virtual void finish(bool succeeded) = 0;
};

class EditorBackgroundWork {
public:
    virtual ~EditorBackgroundWork() = default;
    // A new run; the caller holds it until the work finishes.
    virtual std::shared_ptr<EditorBackgroundRun> begin(const QString& title, const QString& subtitle) = 0;
};

// For hosts that keep such work in the foreground: asks the system for nothing, and its
// runs never expire. (Desktop applications are not suspended in the background.)
class ForegroundEditorWork : public EditorBackgroundWork {
public:
    std::shared_ptr<EditorBackgroundRun> begin(const QString& title, const QString& subtitle) override;
};

} // namespace YDVideoEditorCore
