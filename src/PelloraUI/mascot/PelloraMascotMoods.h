#pragma once
// The mascot's eight moods. Each has a rest pose that loops by itself over the clock
// time c (seconds) and an action over the elapsed time e (0 ≤ e ≤ duration) built on the
// rest pose at the same c; every action starts and ends on its rest pose, so a mood
// played once hands over to rest without a jump. Pure functions; any thread.
//
//     const PelloraMascotPose pose = PelloraMascotMoods::action(PelloraMascotMood::hype, 0.4, clock);

#include "PelloraUI/mascot/PelloraMascotDrawing.h"

#include <array>

namespace PelloraUI {

enum class PelloraMascotMood { idle, talking, thinking, celebrate, oops, sleepy, hype, surprised };

namespace PelloraMascotMoods {

inline constexpr std::array<PelloraMascotMood, 8> allCases{
    PelloraMascotMood::idle,  PelloraMascotMood::talking, PelloraMascotMood::thinking, PelloraMascotMood::celebrate,
    PelloraMascotMood::oops,  PelloraMascotMood::sleepy,  PelloraMascotMood::hype,     PelloraMascotMood::surprised};

// Seconds of the mood's action: 2.4, sleepy 4.8, hype 1.6.
double duration(PelloraMascotMood mood);
PelloraMascotPose rest(PelloraMascotMood mood, double clock);
PelloraMascotPose action(PelloraMascotMood mood, double elapsed, double clock);

// The shared curves.
double clamp01(double x);
// Smooth step of clamp01(x).
double smooth(double x);
// A half sine from 0 up to 1 and back over [a, b]; 0 outside.
double bump(double x, double a, double b);
// 0 → 1 → 0 once per period.
double wave(double clock, double period);
// The blink factor: 1 open, dipping to 0 and back within 0.18 s at `at` of each period.
double blink(double clock, double period, double at);
// The height radius of an eye with blink factor k: 2.3 closed, 7 open.
double eyeHeight(double k);

} // namespace PelloraMascotMoods

} // namespace PelloraUI
