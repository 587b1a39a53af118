#pragma once
// A per-frame callback on the main thread, for views that animate with the display.
//
// Frames are paced by a clock timer at the preferred rate of the range; the callback
// gets the current date when the tick is handled. Like a display link, a running
// ticker keeps itself alive until stop() is called: owners stop it before letting go.

#include "foundation/YDPlatformInterface/YDPlatformInterface.h"
#include "platform/runtime/Clock.h"

#include <functional>
#include <memory>

#include <QDateTime>

namespace YDDevicePlatform {

// Frames per second.
struct FrameRateRange {
    float minimum = 0;
    float maximum = 0;
    float preferred = 0; // 0: the maximum, or 60 when that is 0 too

    friend bool operator==(const FrameRateRange&, const FrameRateRange&) = default;
};

class DisplayLinkFrameTicker final : public YDPlatformInterface::FrameTickerProtocol,
                                     public std::enable_shared_from_this<DisplayLinkFrameTicker> {
public:
    static std::shared_ptr<DisplayLinkFrameTicker>
    create(FrameRateRange preferredFrameRateRange, std::shared_ptr<runtime::Clock> clock = runtime::suspendingClock(),
           std::function<QDateTime()> currentDate = [] { return QDateTime::currentDateTimeUtc(); });

    // Stops a running link first, then starts a new one with `onTick`.
    void start(std::function<void(const QDateTime&)> onTick) override;
    void stop() override;

    const FrameRateRange preferredFrameRateRange;

    class DisplayLink;
    struct Private {};
    DisplayLinkFrameTicker(Private, FrameRateRange range, std::shared_ptr<runtime::Clock> clock,
                           std::function<QDateTime()> currentDate);

private:
    friend class DisplayLink;
    void handleTick();

    const std::shared_ptr<runtime::Clock> clock;
    const std::function<QDateTime()> currentDate;
    std::shared_ptr<DisplayLink> displayLink;
    std::function<void(const QDateTime&)> onTick;
};

} // namespace YDDevicePlatform
