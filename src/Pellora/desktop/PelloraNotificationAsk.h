#pragma once
// PelloraNotificationAsk: the moment after an edit starts (or earnings arrive) when the
// app may ask for notification permission over a screen. Callers do not wait for it.
// Until the permission ask exists on this platform, the ask ends at once and shows
// nothing.
//
//   runtime::spawnOnMain([ask, screen] { return ask->ask(PelloraNotificationAsk::Moment::editStarted, screen, {}); });
//
// Main thread only.

#include "platform/runtime/Task.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <functional>

namespace Pellora {

class PelloraNotificationAsk {
public:
    enum class Moment { editStarted, earnings };

    virtual ~PelloraNotificationAsk() = default;
    virtual runtime::Task<void> ask(Moment, QPointer<ui::ViewController>, std::function<void()> closed)
    {
        if (closed)
            closed();
        co_return;
    }
};

} // namespace Pellora
