#pragma once
// The conditions of the machine that the cutout maker adapts to: free space on the
// cutout folder's volume (asked before a job makes masks), heat (before every frame;
// critical pauses the run) and whether the application is in the background (after a
// piece failed; the piece is then run again once the application is back).
//
//   auto conditions = std::make_shared<SystemCutoutConditions>();
//   if (conditions->thermalState() == machine::ThermalState::critical) ...
//
// freeCapacity and thermalState are plain calls any thread may make; isInBackground
// reads the application's state on the main thread.

#include "platform/machine/ThermalState.h"
#include "platform/runtime/Task.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace YDVideoEditorCore {

class CutoutConditions {
public:
    virtual ~CutoutConditions() = default;
    // Bytes still available on the volume that holds `url`; none when it cannot be told.
    virtual std::optional<std::int64_t> freeCapacity(const QUrl& url) const = 0;
    virtual machine::ThermalState thermalState() const = 0;
    virtual runtime::Task<bool> isInBackground() const = 0;
};

// The answers of this machine: std::filesystem::space, the kernel's thermal zones and
// the application state (machine::applicationState; inactive counts as foreground).
class SystemCutoutConditions : public CutoutConditions {
public:
    // `thermalRoot`: the thermal class folder (tests pass one of their own).
    explicit SystemCutoutConditions(QString thermalRoot = QStringLiteral("/sys/class/thermal"));

    std::optional<std::int64_t> freeCapacity(const QUrl& url) const override;
    machine::ThermalState thermalState() const override;
    runtime::Task<bool> isInBackground() const override;

private:
    QString thermalRoot_;
};

} // namespace YDVideoEditorCore
