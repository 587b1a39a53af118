#include "PelloraUI/mascot/PelloraMascotPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace PelloraUI {

PelloraMascotPlayer::State PelloraMascotPlayer::Shown::target() const
{
    if (kind == Kind::still)
        return State{mood, PelloraMascotPlay::rest, 0};
    return state;
}

PelloraMascotPlayer::PelloraMascotPlayer(PelloraMascotMood mood, PelloraMascotPlay play, double now, double clockOffset)
    : shown_(Shown::settled(State{mood, play, now})), clockOffset_(clockOffset)
{
}

void PelloraMascotPlayer::change(PelloraMascotMood mood, PelloraMascotPlay play, double now)
{
    const State target = shown_.target();
    if (target.mood == mood) {
        if (shown_.kind == Shown::Kind::still && play == PelloraMascotPlay::rest)
            return;
        if (shown_.kind != Shown::Kind::still && play != PelloraMascotPlay::once && play == target.play)
            return;
    }
    shown_ = Shown::blend(shown_, State{mood, play, now}, now);
}

void PelloraMascotPlayer::jump(PelloraMascotMood mood, PelloraMascotPlay play, double now)
{
    shown_ = Shown::settled(State{mood, play, now});
    claps_.clear();
}

PelloraMascotPlayer::Shown PelloraMascotPlayer::settle(const Shown& shown, double now)
{
    auto settleState = [now](State state) {
        if (state.play == PelloraMascotPlay::once && now - state.started >= PelloraMascotMoods::duration(state.mood))
            state.play = PelloraMascotPlay::rest;
        return state;
    };
    switch (shown.kind) {
    case Shown::Kind::state:
        return Shown::settled(settleState(shown.state));
    case Shown::Kind::blend: {
        const State to = settleState(shown.state);
        if (now - shown.started < transitionLength)
            return Shown::blend(settle(*shown.from, now), to, shown.started);
        return Shown::settled(to);
    }
    case Shown::Kind::still:
        break;
    }
    return shown;
}

double PelloraMascotPlayer::clapCurve(double x)
{
    static constexpr std::array<std::pair<double, double>, 5> keys{
        {{0, 0}, {0.25, 12}, {0.45, -4}, {0.6, 6}, {1, 0}}};
    if (x <= 0 || x >= 1)
        return 0;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (x <= keys[i].first) {
            const auto [x0, y0] = keys[i - 1];
            const auto [x1, y1] = keys[i];
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
        }
    return 0;
}

PelloraMascotPose PelloraMascotPlayer::poseOf(const Shown& shown, double now) const
{
    const double clock = now + clockOffset_;
    switch (shown.kind) {
    case Shown::Kind::still:
        return PelloraMascotMoods::rest(shown.mood, 0);
    case Shown::Kind::state: {
        const State& state = shown.state;
        if (state.play == PelloraMascotPlay::rest)
            return PelloraMascotMoods::rest(state.mood, clock);
        const double duration = PelloraMascotMoods::duration(state.mood);
        const double elapsed = std::max(now - state.started, 0.0);
        const double e = state.play == PelloraMascotPlay::once ? std::min(elapsed, duration) : std::fmod(elapsed, duration);
        return PelloraMascotMoods::action(state.mood, e, clock);
    }
    case Shown::Kind::blend: {
        const PelloraMascotPose from = poseOf(*shown.from, now);
        const PelloraMascotPose to = poseOf(Shown::settled(shown.state), now);
        const double p = std::clamp((now - shown.started) / transitionLength, 0.0, 1.0);
        const double eased = p < 0.5 ? 4 * p * p * p : 1 - std::pow(2 - 2 * p, 3) / 2;
        return from.interpolated(to, eased);
    }
    }
    return {};
}

PelloraMascotPose PelloraMascotPlayer::pose(bool still, double now)
{
    shown_ = settle(shown_, now);
    const State target = shown_.target();
    if (still) {
        claps_.clear();
        wasStill_ = true;
        return PelloraMascotMoods::rest(target.mood, 0);
    }
    if (wasStill_) {
        // Motion fades back in from the still pose.
        wasStill_ = false;
        shown_ = Shown::blend(Shown::still(target.mood), target, now);
    }
    PelloraMascotPose pose = poseOf(shown_, now);
    std::erase_if(claps_, [now](double clap) { return now - clap >= clapLength; });
    for (double clap : claps_)
        if (now >= clap)
            pose.clapper += clapCurve((now - clap) / clapLength);
    return pose;
}

} // namespace PelloraUI
