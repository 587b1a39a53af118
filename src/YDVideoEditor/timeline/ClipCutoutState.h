#pragma once
// Where the background removal of one clip stands, as the timeline shows it. Plain
// value, any thread.

#include <optional>
#include <QString>

namespace YDVideoEditor {

struct ClipCutoutState {
    enum class Phase { none, working, paused, failed, waiting, done };

    Phase phase = Phase::none;
    double fraction = 0;                    // working and paused: 0 ... 1
    std::optional<double> secondsLeft;      // working only, when known
    QString failure;                        // failed only: what went wrong

    static ClipCutoutState working(double fraction, std::optional<double> secondsLeft = std::nullopt)
    {
        return {Phase::working, fraction, secondsLeft, {}};
    }
    static ClipCutoutState paused(double fraction) { return {Phase::paused, fraction, std::nullopt, {}}; }
    static ClipCutoutState failed(QString failure) { return {Phase::failed, 0, std::nullopt, std::move(failure)}; }
    static ClipCutoutState waiting() { return {Phase::waiting, 0, std::nullopt, {}}; }
    static ClipCutoutState done() { return {Phase::done, 0, std::nullopt, {}}; }

    // Removal runs or is queued for this clip: it cannot be trimmed or acted on.
    bool isBusy() const { return phase == Phase::working || phase == Phase::paused || phase == Phase::waiting; }

    bool operator==(const ClipCutoutState&) const = default;
};

} // namespace YDVideoEditor
