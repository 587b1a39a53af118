#include "YDVideoEditorCore/cutout/CutoutConditions.h"

#include "platform/machine/ApplicationState.h"
#include "platform/runtime/Executor.h"

#include <filesystem>
#include <limits>
#include <system_error>

namespace YDVideoEditorCore {

SystemCutoutConditions::SystemCutoutConditions(QString thermalRoot) : thermalRoot_(std::move(thermalRoot)) {}

std::optional<std::int64_t> SystemCutoutConditions::freeCapacity(const QUrl& url) const
{
    if (!url.isLocalFile())
        return std::nullopt;
    // The folder may not exist yet: ask about the nearest folder that does.
    std::filesystem::path path(url.toLocalFile().toStdString());
    std::error_code error;
    while (!path.empty() && !std::filesystem::exists(path, error)) {
        const auto parent = path.parent_path();
        if (parent == path)
            break;
        path = parent;
    }
    const std::filesystem::space_info space = std::filesystem::space(path, error);
    if (error || space.available == static_cast<std::uintmax_t>(-1))
        return std::nullopt;
    if (space.available > static_cast<std::uintmax_t>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(space.available);
}

machine::ThermalState SystemCutoutConditions::thermalState() const { return machine::readThermalState(thermalRoot_); }

runtime::Task<bool> SystemCutoutConditions::isInBackground() const
{
    // The application's state belongs to the main thread; the caller goes on on its own
    // executor once this returns.
    co_await runtime::resumeOnMain();
    co_return machine::applicationState() == machine::ApplicationState::background;
}

} // namespace YDVideoEditorCore
