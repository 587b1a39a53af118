#pragma once
// Haptics: named patterns of short taps and longer hums (PelloraHaptic), played through
// one shared player (PelloraHaptics::shared()). Controls and view models name a pattern;
// only the player turns beats into engine events. The engine and the hardware come from
// the haptics seam (platform/haptics): desktops have no haptic hardware, so the default
// reports no support and nothing plays; tests install a recording one. A warmer (an event filter) prepares the player as soon
// as a press begins anywhere in the view it watches; PelloraHover follows the pointer
// over a view. Main thread only.
//
//     PelloraHaptics::shared().play(PelloraHaptic::success);
//     new PelloraHapticsWarmer(rootView, [] { PelloraHaptics::shared().prepare(); });

#include "platform/haptics/PatternEngine.h"
#include "platform/runtime/Clock.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QWidget;

namespace PelloraUI {

enum class PelloraHaptic {
    choose, unchoose, pick, tick, detent, press, advance, retreat, progress, celebrate, success, error, warning,
    slideOver, slideAway, snap, cut, limit, recordStart, recordStop, countdownTick,
};

// A pattern's beats are the haptics seam's taps and hums.
using PelloraHapticTap = haptics::Tap;
using PelloraHapticHum = haptics::Hum;
using PelloraHapticBeat = haptics::Beat;


const std::vector<PelloraHaptic>& allHaptics();
const std::vector<PelloraHapticBeat>& beats(PelloraHaptic haptic);
// The latest end of the beats (a tap lasts 0.05 s); 0 for none.
double duration(PelloraHaptic haptic);
// The beats that play: under Reduce Motion `choose`, `advance` and `progress` keep only
// the beats at 0.
std::vector<PelloraHapticBeat> playedBeats(PelloraHaptic haptic, bool reduceMotion);

// The engine and hardware are the haptics seam's; the player only chooses what plays.
using HapticEngine = haptics::HapticEngine;
using HapticHardware = haptics::HapticHardware;
using UnsupportedHapticHardware = haptics::UnsupportedHapticHardware;

class PelloraHaptics {
public:
    PelloraHaptics(std::shared_ptr<HapticHardware> hardware, std::shared_ptr<runtime::Clock> clock);

    static PelloraHaptics& shared();
    // Replaces the shared player's hardware and clock (tests, an application with haptics).
    static void installShared(std::shared_ptr<HapticHardware> hardware, std::shared_ptr<runtime::Clock> clock);

    void play(PelloraHaptic haptic);
    // Makes the engine if the hardware has haptics, and starts it.
    void prepare();

    bool hasEngine() const { return engine_ != nullptr; }
    struct Last {
        PelloraHaptic haptic;
        double startedAt;
    };
    std::optional<Last> last() const { return last_; }

private:
    HapticEngine* engineIfSupported();

    std::shared_ptr<HapticHardware> hardware_;
    std::shared_ptr<runtime::Clock> clock_;
    std::unique_ptr<HapticEngine> engine_;
    bool playing_ = false;
    std::optional<Last> last_;
};

// Runs `warm` when a press begins in `view` or any child, then lets the press go on.
class PelloraHapticsWarmer : public QObject {
public:
    PelloraHapticsWarmer(QWidget* view, std::function<void()> warm);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> warm_;
};

// Follows the pointer over a view; onChange gets each new hovered value.
class PelloraHover : public QObject {
public:
    explicit PelloraHover(std::function<void(bool)> onChange);
    ~PelloraHover() override;
    void attach(QWidget* view);
    bool isHovered() const { return hovered_; }
    // Enter (true) and leave (false) of the attached view.
    void hovered(bool inside);
    // Hovered only while the pointer lies on the visible view; run for every lit hover
    // once a popup has closed.
    void recheck();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool hovered_ = false;
    std::function<void(bool)> onChange_;
    QPointer<QObject> view_; // the attached view
};

} // namespace PelloraUI
