/*
 * Turns named haptic moments into timed beats and plays them, one pattern at a time, on an engine
 * made on first use. play() trims a moment's table for reduced motion, stops the earlier pattern
 * and records the start, so that light ticks can be held back behind a notification. Event filters
 * serve the views: PelloraHapticsWarmer calls back on a press, and PelloraHover tracks the
 * pointer, with LitHovers rechecking lit hovers once a popup closes. The filters let the events
 * they see pass on.
 */
#include "PelloraUI/haptics/PelloraHaptics.h"

#include "platform/ui/Traits.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QSet>
#include <QWidget>
#include <algorithm>
#include <array>

namespace PelloraUI {

namespace {

using Tap = PelloraHapticTap;
using Hum = PelloraHapticHum;

// Shared by press and the opening of advance, so a change here alters both.
const std::vector<PelloraHapticBeat>& pressBeats()
{
    static const std::vector<PelloraHapticBeat> beats{Tap{0, 0.58f, 0.4f}};
    return beats;
}

std::vector<PelloraHapticBeat> table(PelloraHaptic haptic)
{
    using H = PelloraHaptic;
    switch (haptic) {
    case H::choose:
        return {Tap{0, 0.7f, 0.72f}, Tap{0.07, 0.26f, 0.5f}};
    case H::unchoose:
        return {Tap{0, 0.4f, 0.25f}};
    case H::pick:
        return {Tap{0, 0.45f, 0.8f}};
    case H::tick:
        return {Tap{0, 0.42f, 0.85f}};
    case H::detent:
        return {Tap{0, 0.65f, 0.5f}};
    case H::press:
        return pressBeats();
    case H::advance: {
        // A copy, so the appended beats do not end up in the shared press pattern.
        auto beats = pressBeats();
        beats.push_back(Tap{0.16, 0.8f, 0.8f});
        beats.push_back(Tap{0.22, 0.26f, 0.45f});
        return beats;
    }
    case H::retreat:
        return {Tap{0, 0.45f, 0.2f}};
    case H::progress:
        return {Tap{0.16, 0.55f, 0.7f}, Tap{0.22, 0.2f, 0.45f}};
    case H::celebrate:
        return {Tap{0, 0.4f, 0.35f},   Tap{0.075, 0.55f, 0.5f},           Tap{0.15, 0.7f, 0.65f},
                Tap{0.25, 1.0f, 0.85f}, Hum{0.25, 0.14, 0.55f, 0.1f, 0, 0.1f}, Tap{0.4, 0.4f, 0.9f},
                Tap{0.49, 0.3f, 0.95f}, Tap{0.59, 0.22f, 1.0f}};
    case H::success:
        return {Tap{0, 0.5f, 0.45f}, Tap{0.09, 0.72f, 0.75f}};
    case H::error:
        return {Tap{0, 0.75f, 0.2f}, Tap{0.11, 0.55f, 0.12f}};
    case H::warning:
        return {Tap{0, 0.95f, 0.08f}, Hum{0, 0.12, 0.45f, 0, 0, 0.1f}};
    case H::slideOver:
        return {Hum{0, 0.25, 0.32f, 0.12f, 0.125f, 0.0833f}, Tap{0.25, 0.78f, 0.55f}, Tap{0.32, 0.28f, 0.3f}};
    case H::slideAway:
        return {Tap{0, 0.35f, 0.7f}, Hum{0.02, 0.21, 0.2f, 0.08f, 0.105f, 0.07f}, Tap{0.25, 0.62f, 0.18f}};
    case H::snap:
        return {Tap{0, 0.55f, 0.75f}};
    case H::cut:
        return {Tap{0, 0.75f, 0.9f}};
    case H::limit:
        return {Tap{0, 0.6f, 0.3f}};
    case H::recordStart:
        return {Tap{0, 0.9f, 0.75f}};
    case H::recordStop:
        return {Tap{0, 0.8f, 0.35f}};
    case H::countdownTick:
        return {Tap{0, 0.4f, 0.45f}};
    }
    // A value without a case gets no beats, and play() then returns before it touches the engine.
    return {};
}

// Relies on countdownTick being the last enumerator and on the values running from 0 without gaps;
// one added after it would index past the tables in beats().
constexpr std::size_t hapticCount = std::size_t(PelloraHaptic::countdownTick) + 1;

double beatAt(const PelloraHapticBeat& beat)
{
    return std::visit([](const auto& b) { return b.at; }, beat);
}

bool isLight(PelloraHaptic haptic)
{
    return haptic == PelloraHaptic::pick || haptic == PelloraHaptic::tick || haptic == PelloraHaptic::snap
        || haptic == PelloraHaptic::countdownTick;
}

bool isNotification(PelloraHaptic haptic)
{
    return haptic == PelloraHaptic::celebrate || haptic == PelloraHaptic::success || haptic == PelloraHaptic::error
        || haptic == PelloraHaptic::warning;
}

// Returns the pointer itself by reference, so that installShared() can replace the player that
// shared() hands out.
std::unique_ptr<PelloraHaptics>& sharedPlayer()
{
    static std::unique_ptr<PelloraHaptics> player = std::make_unique<PelloraHaptics>(
        haptics::systemHapticHardware(), runtime::continuousClock());
    return player;
}

} // namespace

const std::vector<PelloraHaptic>& allHaptics()
{
    static const std::vector<PelloraHaptic> all = [] {
        std::vector<PelloraHaptic> list;
        for (std::size_t i = 0; i < hapticCount; ++i)
            list.push_back(PelloraHaptic(i));
        return list;
    }();
    return all;
}

const std::vector<PelloraHapticBeat>& beats(PelloraHaptic haptic)
{
    static const std::array<std::vector<PelloraHapticBeat>, hapticCount> tables = [] {
        std::array<std::vector<PelloraHapticBeat>, hapticCount> all;
        for (std::size_t i = 0; i < hapticCount; ++i)
            all[i] = table(PelloraHaptic(i));
        return all;
    }();
    return tables[std::size_t(haptic)];
}

// Takes the latest end among the beats, since a hum may outlast a beat listed after it. A tap
// counts as 0.05 seconds long, so success ends at 0.09 + 0.05 = 0.14.
double duration(PelloraHaptic haptic)
{
    double end = 0;
    for (const auto& beat : beats(haptic)) {
        if (const auto* tap = std::get_if<Tap>(&beat))
            end = std::max(end, tap->at + 0.05);
        else
            end = std::max(end, std::get<Hum>(beat).at + std::get<Hum>(beat).duration);
    }
    return end;
}

std::vector<PelloraHapticBeat> playedBeats(PelloraHaptic haptic, bool reduceMotion)
{
    // Copied because beats() hands out the shared table, which must stay whole.
    std::vector<PelloraHapticBeat> played = beats(haptic);
    const bool trimmed = haptic == PelloraHaptic::choose || haptic == PelloraHaptic::advance
        || haptic == PelloraHaptic::progress;
    // Only beats at exactly 0 stay: choose keeps one of two and advance one of three. Both beats
    // of progress start later, so it becomes empty and play() stays silent.
    if (reduceMotion && trimmed)
        std::erase_if(played, [](const PelloraHapticBeat& beat) { return beatAt(beat) != 0; });
    return played;
}

PelloraHaptics::PelloraHaptics(std::shared_ptr<HapticHardware> hardware, std::shared_ptr<runtime::Clock> clock)
    : hardware_(std::move(hardware)), clock_(std::move(clock))
{
}

PelloraHaptics& PelloraHaptics::shared() { return *sharedPlayer(); }

// Destroys the previous player, so a reference taken from shared() earlier must not be used after
// this call.
void PelloraHaptics::installShared(std::shared_ptr<HapticHardware> hardware, std::shared_ptr<runtime::Clock> clock)
{
    sharedPlayer() = std::make_unique<PelloraHaptics>(std::move(hardware), std::move(clock));
}

HapticEngine* PelloraHaptics::engineIfSupported()
{
    // While there is no engine each call tries again; once made, it is kept. The result is null
    // without hardware or haptic support, so callers must check it.
    if (!engine_ && hardware_ && hardware_->supportsHaptics())
        engine_ = hardware_->makeEngine();
    return engine_.get();
}

void PelloraHaptics::play(PelloraHaptic haptic)
{
    // In seconds, like duration(): a success begun at 10.0 holds back a tick until about 10.14. A
    // press in that time goes through and, once played, replaces the success in last_.
    const double now = std::chrono::duration<double>(clock_->now()).count();
    // A light tick right after a notification pattern would blur it: skip it while that
    // pattern still runs.
    if (last_ && isLight(haptic) && isNotification(last_->haptic) && now - last_->startedAt < duration(last_->haptic))
        return;
    const auto played = playedBeats(haptic, ui::isReduceMotionEnabled());
    if (played.empty())
        return;
    HapticEngine* engine = engineIfSupported();
    if (!engine)
        return;
    // playing_ stays true after a pattern has run out by itself, so this may also stop an engine
    // with nothing left to play.
    if (playing_)
        engine->stopPlaying();
    playing_ = false;
    if (!engine->play(played)) {
        // The engine may have shut itself down while idle: start it and try once more.
        if (!engine->start() || !engine->play(played))
            return;
    }
    playing_ = true;
    // Recorded only once the engine has accepted the pattern: one that failed to play must not
    // hold back later ticks.
    last_ = Last{haptic, now};
}

void PelloraHaptics::prepare()
{
    // The result can be ignored, because play() starts the engine itself when its first attempt
    // fails.
    if (HapticEngine* engine = engineIfSupported())
        engine->start();
}

PelloraHapticsWarmer::PelloraHapticsWarmer(QWidget* view, std::function<void()> warm)
    : QObject(view), warm_(std::move(warm))
{
    // Presses go to the child under the pointer: watch the whole tree as it is now and
    // as children arrive.
    view->installEventFilter(this);
    for (QWidget* child : view->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool PelloraHapticsWarmer::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin) {
        if (warm_)
            warm_();
    } else if (event->type() == QEvent::ChildAdded) {
        auto* added = static_cast<QChildEvent*>(event)->child();
        // The new child's own later children are then reported through this same filter. Qt keeps
        // one entry per filter object, so a widget added again is not watched twice.
        if (added->isWidgetType())
            added->installEventFilter(this);
    }
    return false;
}

namespace {

// The hovers lit now, and a watch on the application while there are any. A popup takes
// the pointer while it is open (X11 gives the window under it no leave), so a view
// entered before a menu opened is told nothing when the menu closes with the pointer
// elsewhere: once a popup has gone, each lit hover asks where the pointer is.
class LitHovers final : public QObject {
public:
    static LitHovers& shared()
    {
        // Never deleted, so a hover destroyed late in the program's shutdown can still call
        // remove().
        static LitHovers* lit = new LitHovers;
        return *lit;
    }
    void add(PelloraHover* hover)
    {
        // Tested before the insert, so only the first lit hover installs the filter; remove()
        // tests after taking its hover out, so the last one lifts it.
        if (hovers_.isEmpty() && qApp)
            qApp->installEventFilter(this);
        hovers_.insert(hover);
    }
    void remove(PelloraHover* hover)
    {
        hovers_.remove(hover);
        if (hovers_.isEmpty() && qApp)
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->windowType() == Qt::Popup)
            // Once the hide is through and the window under the pointer has its enter.
            QMetaObject::invokeMethod(this, [this] {
                // recheck() changes hovers_, and its callback may destroy other hovers. The loop
                // therefore walks a copy and asks the live set before it touches each pointer.
                const QSet<PelloraHover*> lit = hovers_;
                for (PelloraHover* hover : lit)
                    if (hovers_.contains(hover))
                        hover->recheck();
            }, Qt::QueuedConnection);
        return false;
    }

private:
    QSet<PelloraHover*> hovers_;
};

} // namespace

PelloraHover::PelloraHover(std::function<void(bool)> onChange) : onChange_(std::move(onChange)) {}

PelloraHover::~PelloraHover()
{
    // A lit hover must leave the set here, or the next popup to close would reach a destroyed
    // object. onChange_ is not told.
    if (hovered_)
        LitHovers::shared().remove(this);
}

void PelloraHover::attach(QWidget* view)
{
    // The view owns the hover from here on and deletes it with itself. WA_Hover is needed for Qt
    // to send the hover events that the filter waits for.
    setParent(view);
    view_ = view;
    view->setAttribute(Qt::WA_Hover);
    view->installEventFilter(this);
}

void PelloraHover::hovered(bool inside)
{
    // Events and recheck() both come through here, and repeats such as a run of HoverMove stop at
    // this test, so onChange_ hears only real changes.
    if (inside == hovered_)
        return;
    hovered_ = inside;
    if (inside)
        LitHovers::shared().add(this);
    else
        LitHovers::shared().remove(this);
    if (onChange_)
        onChange_(inside);
}

void PelloraHover::recheck()
{
    const auto* view = qobject_cast<QWidget*>(view_.data());
    // A view that is gone or hidden counts as left. Otherwise the cursor's screen position is
    // mapped into the view's own coordinates before the test.
    hovered(view && view->isVisible() && view->rect().contains(view->mapFromGlobal(QCursor::pos())));
}

bool PelloraHover::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    // A move counts as an enter too, so a hover that recheck() put out lights again at the next
    // move over the view.
    case QEvent::HoverMove:
        hovered(true);
        break;
    case QEvent::HoverLeave:
        hovered(false);
        break;
    default:
        break;
    }
    return false;
}

} // namespace PelloraUI
