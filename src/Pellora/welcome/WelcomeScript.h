#pragma once
// The script of the welcome intro: its clock (WelcomePlayer: the loop, the beat and the
// seconds into it, five beats a loop) and the pure function that turns a moment into a
// WelcomeFrame, the one value every view of the intro draws: which screen fills the
// phone, which sheets are up, where the fingertip points and whether it presses, the AI
// cut's progress and struck filler words, the posted video's counters, the payouts and
// the posts stacked so far. Also the sample camera roll's identifiers and each loop's
// takes. Values; any thread.
//
//   WelcomePlayer player;
//   player.advance(step, PelloraMotion::isReduced());
//   const WelcomeFrame frame = WelcomeScript::frame(player.loop, player.beat, player.elapsed);

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace Pellora {

// The five beats of one loop.
enum class WelcomeBeat { start, autoEdit, cut, exportPack, paid };
std::optional<WelcomeBeat> welcomeBeat(int raw);

// How a loop's footage comes in: picked from the camera roll (even loops) or filmed.
enum class WelcomeEntry { pick, record };

// What the fingertip points at.
struct WelcomeTarget {
    enum class Kind { footage, record, video, next, autoEdit, exportPack };
    Kind kind = Kind::footage;
    int video = 0; // video only: the camera-roll index

    static WelcomeTarget of(Kind kind) { return {kind, 0}; }
    static WelcomeTarget rollVideo(int index) { return {Kind::video, index}; }
    bool operator==(const WelcomeTarget&) const = default;
};

// The intro's still pictures, by their image names.
enum class WelcomeStill { hook, talk, sip, point, pour, stir, counter, hand };
QString imageName(WelcomeStill still);

namespace WelcomeSample {
struct RollVideo {
    QString identifier;
    WelcomeStill still;
    int seconds;
};
struct Take {
    QString clipId;
    WelcomeStill still;
    int seconds;
};
// "welcome-roll-%02x": video 10 is "welcome-roll-0a".
QString rollIdentifier(int index);
// The fifteen camera-roll videos in order.
const std::vector<RollVideo>& roll();
// The takes a loop brings in: the three picked videos, or the one filmed take.
std::vector<Take> takes(WelcomeEntry entry);
} // namespace WelcomeSample

struct WelcomeFrame {
    enum class Screen { camera, cut, feed };

    int loop = 0;
    WelcomeBeat beat = WelcomeBeat::start;
    WelcomeEntry entry = WelcomeEntry::pick;
    Screen screen = Screen::camera;
    bool pickerUp = false;
    int picks = 0;
    bool takesUp = false;
    bool exportUp = false;
    std::optional<WelcomeTarget> fingertip;
    bool pressing = false;
    // Each rise within a loop claps the mascot; each rise of bursts fires the star burst.
    int claps = 0;
    int bursts = 0;
    double cut = 0;
    int strikes = 0;
    bool tidied = false;
    double seconds = 47;
    double climbed = 0;
    int payouts = 0;
    int stacked = 0;

    bool operator==(const WelcomeFrame&) const = default;
};

namespace WelcomeScript {
struct Tap {
    WelcomeTarget target;
    double at = 0;    // seconds into the beat when the fingertip arrives
    double press = 0; // ... and when it presses
    bool operator==(const Tap&) const = default;
};

// The taps of a beat, and the time from which the fingertip is no longer shown.
std::vector<Tap> taps(WelcomeBeat beat, WelcomeEntry entry);
double fingertipUntil(WelcomeBeat beat, WelcomeEntry entry);
// A beat's length: the uniform timing (Reduce Motion) gives every beat 3 s.
double length(WelcomeBeat beat, WelcomeEntry entry, bool uniform);
// The ease-out cubic of the script, its input clamped to 0...1.
double ease(double progress);
// The frame of a moment; total for any elapsed value (a beat past its length goes on).
WelcomeFrame frame(int loop, WelcomeBeat beat, double elapsed);
} // namespace WelcomeScript

struct WelcomePlayer {
    int loop = 0;
    WelcomeBeat beat = WelcomeBeat::start;
    double elapsed = 0;

    // Moves on by `step` seconds (a negative step counts as none), across beats and
    // loops; returns the new elapsed. The loop counter never wraps: its overflow stops
    // the program.
    double advance(double step, bool uniform);

    bool operator==(const WelcomePlayer&) const = default;
};

} // namespace Pellora
