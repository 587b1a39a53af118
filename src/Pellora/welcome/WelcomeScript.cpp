/*
 * Turns a loop number, a beat and the seconds into it into one complete WelcomeFrame, from fixed
 * timetables alone. WelcomePlayer::advance keeps the clock and asks length() when a beat ends;
 * frame() builds the picture afresh from taps(), fingertipUntil() and ease(). Nothing carries over
 * between calls, so a later beat has to restate the values an earlier one ended on. Clock and
 * picture both take the entry from entryOf(loop), so they agree on which timings apply.
 */
#include "Pellora/welcome/WelcomeScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Pellora {

using TargetKind = WelcomeTarget::Kind;

namespace {

bool isPick(WelcomeEntry entry) { return entry == WelcomeEntry::pick; }

WelcomeEntry entryOf(int loop) { return loop % 2 == 0 ? WelcomeEntry::pick : WelcomeEntry::record; }

// A loop counter that would wrap stops the program instead.
int checkedNext(int value)
{
    int next = 0;
    if (__builtin_add_overflow(value, 1, &next))
        std::abort();
    return next;
}

int countAtOrBefore(std::initializer_list<double> times, double t)
{
    return int(std::count_if(times.begin(), times.end(), [t](double time) { return time <= t; }));
}

} // namespace

std::optional<WelcomeBeat> welcomeBeat(int raw)
{
    if (raw < 0 || raw > 4)
        return std::nullopt;
    return WelcomeBeat(raw);
}

QString imageName(WelcomeStill still)
{
    // Indexed by the enumerator's value, so the names must stay in WelcomeStill's order, and a new
    // still needs its name here or the lookup reads past the end.
    static const std::array<const char*, 8> names{"welcome-hook", "welcome-talk",  "welcome-sip",     "welcome-point",
                                                  "welcome-pour", "welcome-stir", "welcome-counter", "welcome-hand"};
    return QString::fromLatin1(names[std::size_t(still)]);
}

QString WelcomeSample::rollIdentifier(int index)
{
    return QStringLiteral("welcome-roll-%1").arg(index, 2, 16, QLatin1Char('0'));
}

const std::vector<WelcomeSample::RollVideo>& WelcomeSample::roll()
{
    using S = WelcomeStill;
    static const std::vector<RollVideo> videos = [] {
        const std::array<std::pair<S, int>, 15> table{{{S::pour, 9},
                                                       {S::hook, 21},
                                                       {S::counter, 6},
                                                       {S::talk, 14},
                                                       {S::stir, 7},
                                                       {S::point, 12},
                                                       {S::hand, 5},
                                                       {S::sip, 11},
                                                       {S::counter, 8},
                                                       {S::hook, 18},
                                                       {S::pour, 13},
                                                       {S::talk, 24},
                                                       {S::stir, 6},
                                                       {S::sip, 16},
                                                       {S::hand, 9}}};
        std::vector<RollVideo> made;
        // The identifier comes from the position, so moving a row changes what the indices 1, 3
        // and 5 pick.
        for (std::size_t i = 0; i < table.size(); ++i)
            made.push_back({rollIdentifier(int(i)), table[i].first, table[i].second});
        return made;
    }();
    return videos;
}

std::vector<WelcomeSample::Take> WelcomeSample::takes(WelcomeEntry entry)
{
    if (!isPick(entry))
        return {{QStringLiteral("welcome-take"), WelcomeStill::hook, 47}};
    std::vector<Take> picked;
    // The same videos, in the same order, as the start beat's taps. Their 21, 14 and 12 seconds
    // add up to 47, the length of the single filmed take and the figure the cut beat counts down
    // from.
    for (int index : {1, 3, 5}) {
        const auto& video = roll()[std::size_t(index)];
        picked.push_back({video.identifier, video.still, video.seconds});
    }
    return picked;
}

std::vector<WelcomeScript::Tap> WelcomeScript::taps(WelcomeBeat beat, WelcomeEntry entry)
{
    // Each list runs in order of arrival, because frame() takes the last tap that has arrived as
    // the current one.
    switch (beat) {
    case WelcomeBeat::start:
        if (isPick(entry))
            return {{WelcomeTarget::of(TargetKind::footage), 0.2, 0.5},
                    {WelcomeTarget::rollVideo(1), 0.85, 1.05},
                    {WelcomeTarget::rollVideo(3), 1.25, 1.45},
                    {WelcomeTarget::rollVideo(5), 1.65, 1.85},
                    {WelcomeTarget::of(TargetKind::next), 2.05, 2.3}};
        return {{WelcomeTarget::of(TargetKind::record), 0.3, 0.7}};
    case WelcomeBeat::autoEdit:
        return {{WelcomeTarget::of(TargetKind::autoEdit), 0.35, 0.7}};
    case WelcomeBeat::exportPack:
        return {{WelcomeTarget::of(TargetKind::exportPack), 0.35, 0.75}};
    case WelcomeBeat::cut:
    case WelcomeBeat::paid:
        break;
    }
    return {};
}

double WelcomeScript::fingertipUntil(WelcomeBeat beat, WelcomeEntry entry)
{
    switch (beat) {
    case WelcomeBeat::start:
        // Has to outlast the last press and its 0.16 s hold: picking presses last at 2.3 and lets
        // go at 2.46, just before the fingertip leaves at 2.5.
        return isPick(entry) ? 2.5 : 1.3;
    case WelcomeBeat::autoEdit:
        return 1.15;
    case WelcomeBeat::exportPack:
        return 1.1;
    case WelcomeBeat::cut:
    case WelcomeBeat::paid:
        break;
    }
    return 0;
}

double WelcomeScript::length(WelcomeBeat beat, WelcomeEntry entry, bool uniform)
{
    // advance() subtracts these lengths until the remainder fits, so they must not be negative or
    // all zero.
    if (uniform)
        return 3.0;
    switch (beat) {
    case WelcomeBeat::start:
        return isPick(entry) ? 2.6 : 2.0;
    case WelcomeBeat::autoEdit:
        return 1.6;
    case WelcomeBeat::cut:
        return 2.8;
    case WelcomeBeat::exportPack:
        return 2.4;
    case WelcomeBeat::paid:
        break;
    }
    return 2.8;
}

double WelcomeScript::ease(double progress)
{
    // The clamp lets frame() pass times before a movement starts or after it ends, which give
    // exactly 0 or 1. Halfway, ease(0.5) is 1 - 0.125 = 0.875.
    const double q = std::clamp(progress, 0.0, 1.0);
    return 1 - std::pow(1 - q, 3);
}

WelcomeFrame WelcomeScript::frame(int loop, WelcomeBeat beat, double elapsed)
{
    const double t = elapsed;
    WelcomeFrame frame;
    frame.loop = loop;
    frame.beat = beat;
    frame.entry = entryOf(loop);
    frame.stacked = loop;
    const auto beatTaps = taps(beat, frame.entry);
    if (t < fingertipUntil(beat, frame.entry)) {
        const Tap* arrived = nullptr;
        for (const Tap& tap : beatTaps)
            if (tap.at <= t)
                arrived = &tap;
        if (arrived) {
            frame.fingertip = arrived->target;
            // At t = 1.1 of a picking start beat the tap on video 1 has arrived (0.85) and pressed
            // (1.05), so it counts as pressing until 1.21.
            frame.pressing = arrived->press <= t && t < arrived->press + 0.16;
        }
    }
    const auto pressed = [&](TargetKind kind) {
        return std::ranges::any_of(beatTaps, [&](const Tap& tap) { return tap.target.kind == kind && tap.press <= t; });
    };
    switch (beat) {
    case WelcomeBeat::start:
        frame.pickerUp = isPick(frame.entry) && pressed(TargetKind::footage);
        frame.picks = int(std::ranges::count_if(beatTaps, [&](const Tap& tap) {
            return tap.target.kind == TargetKind::video && tap.press <= t;
        }));
        break;
    case WelcomeBeat::autoEdit:
        frame.takesUp = true;
        frame.claps = frame.bursts = t >= 0.7 ? 1 : 0;
        break;
    case WelcomeBeat::cut:
        frame.screen = WelcomeFrame::Screen::cut;
        frame.cut = ease(t / 1.8);
        frame.strikes = countAtOrBefore({0.3, 0.55, 0.8}, t);
        frame.tidied = t >= 1.25;
        // Holds 47 until 1.25, then falls to 28 by 1.75; at 1.5 it is 47 - 19 × 0.875 = 30.375.
        frame.seconds = 47 - 19 * ease((t - 1.25) * 2);
        frame.claps = frame.bursts = 1;
        break;
    case WelcomeBeat::exportPack:
        frame.exportUp = t < 1.3;
        frame.screen = t < 1.3 ? WelcomeFrame::Screen::cut : WelcomeFrame::Screen::feed;
        // The cut beat's end values, restated so that the cut page does not fall back to its
        // beginning.
        frame.cut = 1;
        frame.strikes = 3;
        frame.tidied = true;
        frame.seconds = 28;
        frame.climbed = ease((t - 1.3) * 0.25);
        frame.claps = frame.bursts = 1;
        break;
    case WelcomeBeat::paid: {
        frame.screen = WelcomeFrame::Screen::feed;
        frame.cut = 1;
        frame.strikes = 3;
        frame.tidied = true;
        frame.seconds = 28;
        // The export beat's 2.4 s leave 1.1 s of climbing done.
        frame.climbed = ease((t + 1.1) * 0.25);
        const int arrived = countAtOrBefore({0.15, 0.7}, t);
        frame.payouts = t < 2.2 ? arrived : 0;
        frame.claps = arrived > 0 ? 2 : 1;
        frame.bursts = 1;
        // Counts the post early, so that the next loop starts without a jump: loop 3 ends on 4 and
        // loop 4 begins on 4.
        frame.stacked = t >= 2.35 ? checkedNext(loop) : loop;
        break;
    }
    }
    return frame;
}

double WelcomePlayer::advance(double step, bool uniform)
{
    double t = elapsed + std::max(step, 0.0);
    // One large step may cross several beats: 5 s from the start of loop 0 uses up 2.6 and 1.6 and
    // lands 0.8 s into the cut beat. The length is asked for again on each turn, as a new loop
    // changes the entry.
    for (;;) {
        const double beatLength = WelcomeScript::length(beat, entryOf(loop), uniform);
        if (t < beatLength)
            break;
        t -= beatLength;
        if (beat == WelcomeBeat::paid) {
            loop = checkedNext(loop);
            beat = WelcomeBeat::start;
        } else {
            // Relies on the enumerators standing in playing order, with paid last.
            beat = WelcomeBeat(int(beat) + 1);
        }
    }
    elapsed = t;
    return elapsed;
}

} // namespace Pellora
