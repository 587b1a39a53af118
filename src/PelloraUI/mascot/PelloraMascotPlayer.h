#pragma once
// PelloraMascotPlayer: the timing state of one mascot. It knows what is shown (a settled
// mood and play, the still pose of a mood, or a 0.4 s blend from whatever was shown to a
// new state), the claps still running and whether the last frame was still, and gives
// the pose of any frame. Times are frame-clock seconds; the moods' clock is the frame
// time plus a per-view offset, so mascots made together do not move in step. A value
// type; the view owns one. Any thread, one at a time.
//
//     PelloraMascotPlayer player(PelloraMascotMood::thinking, PelloraMascotPlay::loop, now, offset);
//     player.change(PelloraMascotMood::celebrate, PelloraMascotPlay::once, now);
//     drawing.apply(player.pose(/*still*/ false, now));

#include "PelloraUI/mascot/PelloraMascotMoods.h"

#include <memory>
#include <vector>

namespace PelloraUI {

enum class PelloraMascotPlay {
    // The mood's rest pose (its own idle loop).
    rest,
    // The mood's action one time from when it was asked for, then rest.
    once,
    // The mood's action for ever.
    loop,
};

class PelloraMascotPlayer {
public:
    struct State {
        PelloraMascotMood mood = PelloraMascotMood::idle;
        PelloraMascotPlay play = PelloraMascotPlay::rest;
        double started = 0;
        bool operator==(const State&) const = default;
    };

    // What is shown: a settled state, a mood's still pose, or a blend from another
    // shown value to a state.
    struct Shown {
        enum class Kind { state, still, blend };
        Kind kind = Kind::state;
        // The settled state, or the blend's destination.
        State state;
        // The still pose's mood.
        PelloraMascotMood mood = PelloraMascotMood::idle;
        std::shared_ptr<const Shown> from;
        double started = 0;

        static Shown settled(State state) { return {Kind::state, state, state.mood, nullptr, 0}; }
        static Shown still(PelloraMascotMood mood) { return {Kind::still, State{mood, PelloraMascotPlay::rest, 0}, mood, nullptr, 0}; }
        static Shown blend(Shown from, State to, double started)
        {
            return {Kind::blend, to, to.mood, std::make_shared<const Shown>(std::move(from)), started};
        }
        // The state it is heading for.
        State target() const;
    };

    static constexpr double transitionLength = 0.4;
    static constexpr double clapLength = 0.6;
    static constexpr double clockOffsetRange = 60;

    PelloraMascotPlayer(PelloraMascotMood mood, PelloraMascotPlay play, double now, double clockOffset);

    const Shown& shown() const { return shown_; }
    const std::vector<double>& claps() const { return claps_; }
    double clockOffset() const { return clockOffset_; }

    // Asks for a new mood and play: blends from what is shown unless nothing changes.
    void change(PelloraMascotMood mood, PelloraMascotPlay play, double now);
    // Shows the state at once and drops the claps.
    void jump(PelloraMascotMood mood, PelloraMascotPlay play, double now);
    // Starts a clap of the clapper stick at `now`.
    void clap(double now) { claps_.push_back(now); }
    // The pose of the frame at `now`; settles finished transitions and claps. A still
    // frame (Reduce Motion, Low Power Mode) is the target mood's rest pose at clock 0.
    PelloraMascotPose pose(bool still, double now);

    // `shown` with everything finished at `now` resolved.
    static Shown settle(const Shown& shown, double now);
    // The clapper's extra angle at x = time since the clap / clap length.
    static double clapCurve(double x);

private:
    PelloraMascotPose poseOf(const Shown& shown, double now) const;

    Shown shown_;
    std::vector<double> claps_;
    bool wasStill_ = false;
    double clockOffset_;
};

} // namespace PelloraUI
