#pragma once
// PelloraCutting: one AI cut of a video as the cut progress card draws it: while the
// service works on it, after it failed, and for a moment after it finished. Screens
// build a new value whenever they learn something; the card smooths the sparse values
// into a moving bar. The steps' states are data: the card never derives them. A value;
// any thread.
//
//     PelloraCutting cut(edit.id, edit.name, stageText, 0.42, steps);
//     cut.creep = PelloraCutting::Creep{0.97, startedAt};
//     double toward = cut.targetFraction(std::chrono::system_clock::now(), cut.progress);

#include "PelloraUI/tokens/PelloraSymbol.h"

#include <QString>
#include <chrono>
#include <optional>
#include <vector>

namespace PelloraUI {

struct PelloraCutting {
    using WallTime = std::chrono::system_clock::time_point;

    struct Phase {
        enum class Kind { failed, working, ready };
        Kind kind = Kind::working;
        // Only meaningful for `failed`: whether the card may offer to cut again.
        bool canRetry = false;

        static Phase failed(bool canRetry) { return Phase{Kind::failed, canRetry}; }
        static Phase working() { return Phase{Kind::working, false}; }
        static Phase ready() { return Phase{Kind::ready, false}; }
        bool isFailed() const { return kind == Kind::failed; }
        bool isWorking() const { return kind == Kind::working; }
        bool isReady() const { return kind == Kind::ready; }
        bool operator==(const Phase& other) const
        {
            return kind == other.kind && (kind != Kind::failed || canRetry == other.canRetry);
        }
    };

    enum class StepState { done, now, next };

    struct Step {
        QString title;
        PelloraSymbol symbol;
        StepState state;
        Step(QString title, PelloraSymbol symbol, StepState state)
            : title(std::move(title)), symbol(symbol), state(state)
        {
        }
        bool operator==(const Step&) const = default;
    };

    // A slow, time-based advance of the bar beyond `progress`, toward `to`.
    struct Creep {
        double to;
        WallTime since;
        Creep(double to, WallTime since) : to(to), since(since) {}
        bool operator==(const Creep&) const = default;
    };

    // The creep closes its gap with this time constant, in seconds.
    static constexpr double creepTimeConstant = 20;

    PelloraCutting(QString id, QString title, QString detail, double progress, std::vector<Step> steps)
        : id(std::move(id)), title(std::move(title)), detail(std::move(detail)), progress(progress),
          steps(std::move(steps))
    {
    }

    QString id;
    QString title;
    QString detail;
    double progress;
    std::vector<Step> steps;
    Phase phase = Phase::working();
    std::optional<Creep> creep;
    bool isDimmed = false;

    // The fraction the bar should move toward at `now`; a failed cut gives `fallback`.
    double targetFraction(WallTime now, double fallback) const;
    // What assistive technologies read as the card's value while it draws `drawnFraction`.
    QString accessibilityValue(double drawnFraction) const;

    bool operator==(const PelloraCutting&) const = default;
};

} // namespace PelloraUI
