#include "PelloraUI/mascot/PelloraMascotMoods.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace PelloraUI::PelloraMascotMoods {

namespace {

constexpr double kPi = std::numbers::pi;
using Outline = PelloraMascotOutline;
using Pose = PelloraMascotPose;

double fraction(double x) { return x - std::floor(x); }

Pose::Eye eye(Outline outline, double shine, QPointF center) { return {std::move(outline), shine, center}; }

Outline closedSmile(double x, double y) { return Outline::stroke(5.5, {x - 8, y}, {x, y - 10}, {x + 8, y}); }

Outline dot(double x, double y) { return Outline::ellipse({x, y}, {1, 1}); }

Pose restPose(PelloraMascotMood mood, double c)
{
    Pose pose;
    switch (mood) {
    case PelloraMascotMood::idle: {
        const double w = wave(c, 2.4);
        pose.lift = -2.5 * w;
        pose.lean = -1.5 * w;
        pose.leftEye = eye(closedSmile(46, 70), 0, {43, 63.5});
        pose.rightEye = eye(Outline::ellipse({80, 66}, {7, eyeHeight(blink(c, 3.6, 2.4))}), 0, {77, 62.5});
        pose.mouth = {Outline::stroke(5.5, {50, 82}, {63, 92}, {76, 82}), dot(63, 84), 0};
        break;
    }
    case PelloraMascotMood::talking: {
        pose.lift = -1.5 * wave(c, 2.4);
        const double ry = eyeHeight(blink(c, 3.2, 2.0));
        pose.leftEye = eye(Outline::ellipse({46, 66.5}, {7, ry}), 0, {43, 63});
        pose.rightEye = eye(Outline::ellipse({80, 65.5}, {7, ry}), 0, {77, 62});
        pose.mouth = {Outline::stroke(5.5, {53, 82}, {63, 90}, {73, 82}), dot(63, 84), 0};
        break;
    }
    case PelloraMascotMood::thinking: {
        pose.lift = -wave(c, 2.4);
        pose.lean = 5 + 1.2 * std::sin(2 * kPi * c / 2.4);
        pose.clapper = -7;
        const double ry = eyeHeight(blink(c, 4, 3));
        pose.leftEye = eye(Outline::ellipse({49, 64}, {7, ry}), 0, {46, 60.5});
        pose.rightEye = eye(Outline::ellipse({83, 63}, {7, ry}), 0, {80, 59.5});
        pose.mouth = {Outline::stroke(5.5, {61, 82}, {68, 80.5}, {75, 82}), dot(68, 84), 0};
        pose.leftBrow = {0, 1, 1};
        pose.rightBrow = {-12, -3, 1};
        const double phi = 2 * kPi * c / 1.6;
        pose.extras.thoughts = {0.75 + 0.25 * std::sin(phi), 0.75 + 0.25 * std::sin(phi - 1),
                                0.75 + 0.25 * std::sin(phi - 2)};
        break;
    }
    case PelloraMascotMood::celebrate: {
        const double w = wave(c, 1.2);
        pose.lift = -3 * w;
        pose.stretchX = 1 - 0.015 * w;
        pose.stretchY = 1 + 0.02 * w;
        pose.clapper = -4 * w;
        pose.leftEye = eye(closedSmile(46, 70), 0, {43, 63.5});
        pose.rightEye = eye(Outline::stroke(5.5, {72, 69}, {80, 59}, {88, 69}), 0, {77, 62.5});
        pose.mouth = {Outline::grin(63, 13, 8), Outline::ellipse({63, 87.36}, {5.46, 2.72}), 1};
        const double phi = 2 * kPi * c / 1.2;
        pose.extras.glints = {0.5 + 0.3 * std::sin(phi + 2), 0.5 + 0.3 * std::sin(phi), 0, 0};
        break;
    }
    case PelloraMascotMood::oops: {
        pose.lift = 2;
        pose.stretchX = 1.02;
        pose.stretchY = 0.97;
        pose.clapper = -9 + 0.8 * std::sin(30 * c);
        const double ry = eyeHeight(blink(c, 3.4, 2.6));
        pose.leftEye = eye(Outline::ellipse({45, 68.5}, {7, ry}), 0, {42, 65});
        pose.rightEye = eye(Outline::ellipse({79, 67.5}, {7, ry}), 0, {76, 64});
        pose.mouth = {Outline::wobble(5, 1.1, 0.35 * c), dot(63, 84), 0};
        pose.leftBrow = {-18, -1, 1};
        pose.rightBrow = {18, -1, 1};
        pose.extras.drop = {40, 1};
        break;
    }
    case PelloraMascotMood::sleepy: {
        const double a = std::sin(2 * kPi * c / 2.4);
        pose.lift = 2.5;
        pose.lean = 7;
        pose.stretchX = 1 - 0.015 * a;
        pose.stretchY = 1 + 0.025 * a;
        pose.clapper = -13 - 3 * a;
        pose.leftEye = eye(Outline::lid({46, 68}, 7.5, 2.2), 0, {43, 64.5});
        pose.rightEye = eye(Outline::lid({80, 67}, 7.5, 2.2), 0, {77, 63.5});
        const double b = 2.4 + 1.6 * std::max(a, 0.0);
        pose.mouth = {Outline::ellipse({63, 85}, {3.5, b}), Outline::ellipse({63, 85 + 0.6 * b}, {2.1, 0.35 * b}), 0};
        pose.extras.snores = {c / 2.4, 1};
        break;
    }
    case PelloraMascotMood::hype: {
        const double v = std::sin(2 * kPi * c / 1.6);
        pose.lift = -1.5 * std::abs(v);
        pose.lean = 2 * v;
        pose.clapper = -10;
        const double r = 9.5 * (1 + 0.1 * std::abs(std::sin(3 * c)));
        pose.leftEye = eye(Outline::star({46, 67}, r), 0, {43, 63.5});
        pose.rightEye = eye(Outline::star({80, 66}, r), 0, {77, 62.5});
        pose.mouth = {Outline::grin(63, 14, 10), Outline::ellipse({63, 89.2}, {5.88, 3.4}), 1};
        auto glint = [](double x) {
            const double p = fraction(x);
            return p <= 0.5 ? 0.9 * std::sin(2 * kPi * p) : 0.0;
        };
        const double q = c / 3.2;
        pose.extras.glints = {glint(q), glint(q + 0.25), glint(q + 0.5), glint(q + 0.75)};
        break;
    }
    case PelloraMascotMood::surprised: {
        const double w = wave(c, 2.4);
        pose.lift = -1.5 * w;
        pose.clapper = -14 + 2 * std::sin(7 * c);
        pose.leftEye = eye(Outline::ellipse({46, 66}, {9.5, 9.5}), 1, {43, 62.5});
        pose.rightEye = eye(Outline::ellipse({80, 65}, {9.5, 9.5}), 1, {77, 61.5});
        const double b = 6.5 + 0.5 * w;
        pose.mouth = {Outline::ellipse({63, 85}, {5, b}), Outline::ellipse({63, 85 + 0.6 * b}, {3, 0.35 * b}), 0};
        pose.leftBrow = {8, -5, 1};
        pose.rightBrow = {-8, -5, 1};
        pose.extras.exclamation = {0.85 + 0.08 * std::sin(4 * c), -1.5 * w, 1};
        break;
    }
    }
    return pose;
}

Pose idleAction(double e, double c)
{
    Pose pose = restPose(PelloraMascotMood::idle, c);
    const double g = 3 * smooth((e - 0.1) / 0.2) - 5.5 * smooth((e - 0.7) / 0.2) + 2.5 * smooth((e - 1.3) / 0.2);
    const double x = 46 + 0.6 * g;
    pose.leftEye = eye(Outline::stroke(5.5, {x - 8, 70}, {x, 60}, {x + 8, 70}), 0, {x - 3, 63.5});
    const double k2 = (e >= 1.05 && e <= 1.23) ? 1 + std::sin(-kPi * (e - 1.05) / 0.18) : 1;
    const double k = std::min(blink(c, 3.6, 2.4), k2);
    pose.rightEye = eye(Outline::ellipse({80 + g, 66}, {7, eyeHeight(k)}), 0, {80 + g - 3, 62.5});
    const double m = 63 + 0.5 * g;
    pose.mouth = {Outline::stroke(5.5, {m - 13, 82}, {m, 92}, {m + 13, 82}), dot(m, 84), 0};
    pose.lift -= 3 * bump(e, 1.62, 2.02);
    pose.clapper = 12 * bump(e, 1.7, 1.92) - 4 * bump(e, 1.92, 2.12);
    return pose;
}

Pose talkingAction(double e, double c)
{
    Pose pose = restPose(PelloraMascotMood::talking, c);
    const double k2 = (e >= 2.22 && e <= 2.38) ? 1 + std::sin(-kPi * (e - 2.22) / 0.16) : 1;
    const double ry = eyeHeight(std::min(blink(c, 3.2, 2.0), k2));
    pose.leftEye = eye(Outline::ellipse({46, 66.5}, {7, ry}), 0, {43, 63});
    pose.rightEye = eye(Outline::ellipse({80, 65.5}, {7, ry}), 0, {77, 62});
    const double t = smooth((e - 0.1) / 0.08) * (1 - smooth((e - 1.02) / 0.08))
                     + smooth((e - 1.35) / 0.08) * (1 - smooth((e - 2.12) / 0.08));
    const double h = std::abs(std::sin(13 * e)) * t * (0.6 + 0.4 * std::sin(3.1 * e));
    pose.lift -= 1.6 * h;
    pose.clapper = -16 * h;
    const double q = smooth((h - 0.04) / 0.26);
    const double v = 1.5 + 4.5 * h;
    pose.mouth.outline = Outline::stroke(5.5, {53, 82}, {63, 90}, {73, 82})
                             .interpolated(Outline::ellipse({63, 85}, {4.5 + 2 * h, v}), q);
    pose.mouth.tongue = dot(63, 84).interpolated(Outline::ellipse({63, 85 + 0.6 * v}, {0.6 * (4.5 + 2 * h), 0.35 * v}), q);
    pose.mouth.tongueShows = 0;
    pose.leftBrow = pose.rightBrow = {0, -1.5 * t, t};
    pose.extras.voice = h;
    return pose;
}

Pose thinkingAction(double e, double c)
{
    const Pose base = restPose(PelloraMascotMood::thinking, c);
    Pose pose = base;
    const double look = smooth((e - 0.1) / 0.2) * (1 - smooth((e - 1) / 0.2));
    const double shift = 3 - 6 * look;
    const double ry = eyeHeight(blink(c, 4, 3));
    pose.leftEye = eye(Outline::ellipse({46 + shift, 64}, {7, ry}), 0, {46 + shift - 3, 60.5});
    pose.rightEye = eye(Outline::ellipse({80 + shift, 63}, {7, ry}), 0, {80 + shift - 3, 59.5});
    const double m = 68 - 4 * look;
    pose.mouth = {Outline::stroke(5.5, {m - 7, 82}, {m, 80.5}, {m + 7, 82}), dot(m, 84), 0};
    pose.clapper = 8
                       * (bump(e, 0.3, 0.46) + bump(e, 0.55, 0.71) + bump(e, 0.8, 0.96) + bump(e, 1.05, 1.21)
                          + bump(e, 1.5, 1.66) + bump(e, 1.75, 1.91))
                   - 7;
    for (std::size_t i = 0; i < pose.extras.thoughts.size(); ++i)
        pose.extras.thoughts[i] = base.extras.thoughts[i]
                                  * std::max(1 - smooth(e / 0.2), smooth((e - (0.5 + 0.4 * double(i))) / 0.2));
    return pose;
}

Pose celebrateAction(double e, double c)
{
    const Pose base = restPose(PelloraMascotMood::celebrate, c);
    Pose pose = base;
    const double q = bump(e, 0, 0.3);
    const double u = (e - 0.3) / 0.6;
    double a = 0, jump = 0;
    if (u > 0 && u < 1) {
        a = 0.08 * std::abs(2 * u - 1);
        jump = -96 * u * (1 - u);
    }
    const double f = (e >= 0.9 && e <= 1.15) ? std::sin(4 * kPi * (e - 0.9)) : 0;
    pose.lift = base.lift * (1 - smooth(e / 0.3) * (1 - smooth(2 * (e - 1.1)))) + jump;
    pose.stretchX = base.stretchX + 0.1 * q - 0.6 * a + 0.1 * f;
    pose.stretchY = base.stretchY + a - 0.12 * q - 0.12 * f;
    if (e < 0.6)
        pose.clapper = base.clapper + smooth((e - 0.3) / 0.2) * (-30 - base.clapper);
    else if (e < 0.66)
        pose.clapper = -30 + 42 * (e - 0.6) / 0.06;
    else
        pose.clapper = smooth((e - 1.2) / 0.4) * base.clapper + 12 * (1 - smooth((e - 0.66) / 0.34))
                       - 3 * bump(e, 1, 1.2);
    const double m = 8 + 2 * bump(e, 0.3, 1.2);
    pose.mouth = {Outline::grin(63, 13, m), Outline::ellipse({63, 80 + 0.92 * m}, {5.46, 0.34 * m}),
                  clamp01((m - 5) * 0.5)};
    const double o = e - 0.62;
    if (o > 0 && o < 1.1)
        pose.extras.confetti = {o, pose.lift, 1 - smooth((o - 0.7) / 0.4)};
    const std::array<double, 4> bursts{1.1 * bump(o, 0.05, 0.4), 1.4 * bump(o, 0, 0.35), 0, 0};
    for (std::size_t i = 0; i < pose.extras.glints.size(); ++i) {
        const double glint = base.extras.glints[i];
        pose.extras.glints[i] = smooth((e - 1.4) / 0.6) * glint + (1 - smooth((e - 0.2) / 0.2)) * glint + bursts[i];
    }
    return pose;
}

Pose oopsAction(double e, double c)
{
    const Pose base = restPose(PelloraMascotMood::oops, c);
    Pose pose = base;
    pose.lean = e < 0.5 ? 5 * (1 - 2 * e) * std::sin(38 * e) : 0;
    pose.lift = (e >= 0 && e <= 0.25) ? 2 - 3 * std::sin(4 * kPi * e) : 2;
    pose.clapper = base.clapper - 6 * bump(e, 0, 0.4);
    pose.mouth = {Outline::wobble(5, 1.1 + 1.1 * bump(e, 0, 0.6), 0.35 * c), dot(63, 84), 0};
    if (e < 2) {
        const double p = clamp01((e - 0.4) / 1.6);
        pose.extras.drop = {40 + 22 * p * p, 1 - smooth(4 * (p - 0.75))};
    } else {
        pose.extras.drop = {40, smooth(clamp01((e - 2) / 0.35))};
    }
    return pose;
}

Pose sleepyAction(double e, double c)
{
    const Pose base = restPose(PelloraMascotMood::sleepy, c);
    Pose pose = base;
    const double d = smooth((e - 0.15) / 0.15) * (1 - smooth((e - 3.2) / 1.2));
    const double asleep = 1 - d;
    const double start = (e >= 0.15 && e <= 0.65) ? std::sin(2 * kPi * (e - 0.15)) : 0;
    const double g = 3 * smooth((e - 0.8) / 0.2) - 6 * smooth((e - 1.5) / 0.2) + 3 * smooth((e - 2.2) / 0.2);
    const double k = 1 - bump(e, 2.8, 2.98);
    auto wake = [&](const Pose::Eye& from, QPointF center, QPointF shine) {
        return eye(from.outline.interpolated(Outline::ellipse(center, {7, eyeHeight(k)}), d), from.shine * (1 - d),
                   from.shineCenter + (shine - from.shineCenter) * d);
    };
    pose.leftEye = wake(base.leftEye, {46 + g, 67}, {46 + g - 3, 63.5});
    pose.rightEye = wake(base.rightEye, {80 + g, 66}, {80 + g - 3, 62.5});
    const double n = 63 + 0.5 * g;
    pose.mouth = {base.mouth.outline.interpolated(Outline::stroke(5.5, {n - 7, 82}, {n, 83}, {n + 7, 82}), d),
                  base.mouth.tongue.interpolated(dot(n, 84), d), base.mouth.tongueShows * (1 - d)};
    pose.lift = 2.5 * asleep - 5 * start;
    pose.lean = 7 * asleep;
    pose.stretchX = base.stretchX - 0.04 * start;
    pose.stretchY = base.stretchY + 0.06 * start;
    pose.clapper = 14 * bump(e, 0.15, 0.4) + asleep * base.clapper;
    pose.leftBrow = pose.rightBrow = {0, -3 * start, start};
    pose.extras.snores.shows = asleep;
    return pose;
}

Pose hypeAction(double e, double c)
{
    const Pose base = restPose(PelloraMascotMood::hype, c);
    Pose pose = base;
    const double settle = clamp01((e - 1.3) / 0.3);
    const double u = bump(e, 0.1, 0.24);
    const double t = bump(e, 0.32, 0.46);
    const double r = 9.5 * (1 + 0.1 * std::abs(std::sin(3 * c)) + 0.2 * std::abs(std::sin(kPi * e / 0.4)));
    pose.leftEye = eye(Outline::star({46, 67}, r), 0, {43, 63.5});
    pose.rightEye = eye(Outline::star({80, 66}, r), 0, {77, 62.5});
    const double v = std::sin(2 * kPi * e / 0.8);
    pose.lift = base.lift - 4 * std::abs(v);
    pose.lean = base.lean + 6 * v;
    pose.stretchX = 1 - 0.02 * std::abs(v);
    pose.stretchY = 1 + 0.03 * std::abs(v);
    pose.clapper = 28 * (t + u) - 10 - 6 * smooth(e / 0.1) * (1 - smooth(settle));
    const double h = smooth(e / 0.15) * (1 - smooth((e - 1.45) / 0.15));
    for (std::size_t i = 0; i < pose.extras.glints.size(); ++i) {
        const double p = fraction(e / 1.6 + 0.25 * double(i));
        const double burst = p <= 0.5 ? 1.3 * std::sin(2 * kPi * p) : 0;
        pose.extras.glints[i] = std::max(base.extras.glints[i], h * burst);
    }
    return pose;
}

Pose surprisedAction(double e, double c)
{
    const Pose base = restPose(PelloraMascotMood::surprised, c);
    Pose pose = base;
    const double f = bump(e, 0, 0.18);
    const double j = bump(e, 0.18, 0.58);
    const double g = bump(e, 0.58, 0.78);
    const double h = base.lift + 2 * f - 14 * j;
    pose.lift = h;
    pose.stretchX = 1 + 0.08 * f - 0.06 * j + 0.08 * g;
    pose.stretchY = 1 - 0.1 * f + 0.1 * j - 0.1 * g;
    const double l = 1 + 0.25 * bump(e, 0.15, 0.75);
    pose.leftEye = eye(Outline::ellipse({46, 66}, {9.5 * l, 9.5 * l}), 1, {46 - 3 * l, 66 - 3.5 * l});
    pose.rightEye = eye(Outline::ellipse({80, 65}, {9.5 * l, 9.5 * l}), 1, {80 - 3 * l, 65 - 3.5 * l});
    pose.clapper = base.clapper - 22 * bump(e, 0.18, 0.68) + 3 * std::sin(18 * e) * bump(e, 0.6, 1.5);
    pose.leftBrow.lift = pose.rightBrow.lift = -5 - 3 * j;
    pose.extras.exclamation.scale = base.extras.exclamation.scale + 0.5 * bump(e, 0.2, 0.6);
    pose.extras.exclamation.lift = h;
    return pose;
}

} // namespace

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

double smooth(double x)
{
    const double y = clamp01(x);
    return y * y * (3 - 2 * y);
}

double bump(double x, double a, double b) { return (x >= a && x <= b) ? std::sin(kPi * (x - a) / (b - a)) : 0; }

double wave(double clock, double period) { return 0.5 - 0.5 * std::cos(2 * kPi * clock / period); }

double blink(double clock, double period, double at)
{
    const double p = clock - period * std::floor(clock / period);
    if (at <= p && p <= at + 0.18)
        return 1 + std::sin(-kPi * (p - at) / 0.18);
    return 1;
}

double eyeHeight(double k) { return k <= 0 ? 2.3 : 2.3 + 4.7 * std::min(k, 1.0); }

double duration(PelloraMascotMood mood)
{
    switch (mood) {
    case PelloraMascotMood::sleepy:
        return 4.8;
    case PelloraMascotMood::hype:
        return 1.6;
    default:
        return 2.4;
    }
}

PelloraMascotPose rest(PelloraMascotMood mood, double clock) { return restPose(mood, clock); }

PelloraMascotPose action(PelloraMascotMood mood, double e, double c)
{
    switch (mood) {
    case PelloraMascotMood::idle:
        return idleAction(e, c);
    case PelloraMascotMood::talking:
        return talkingAction(e, c);
    case PelloraMascotMood::thinking:
        return thinkingAction(e, c);
    case PelloraMascotMood::celebrate:
        return celebrateAction(e, c);
    case PelloraMascotMood::oops:
        return oopsAction(e, c);
    case PelloraMascotMood::sleepy:
        return sleepyAction(e, c);
    case PelloraMascotMood::hype:
        return hypeAction(e, c);
    case PelloraMascotMood::surprised:
        return surprisedAction(e, c);
    }
    return restPose(mood, c);
}

} // namespace PelloraUI::PelloraMascotMoods
