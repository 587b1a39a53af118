#pragma once
// PelloraNotificationAsk: at a moment when a notification is plainly useful (an auto edit
// just started, the earnings page shown the first time) it suggests the app's own sheet
// explaining why before the system is asked. The sheet shows only while the permission
// says the app may still ask and the presenter can show it; `closed` runs once when a
// shown sheet has gone, and never when nothing was shown. "Not now" and closing the sheet
// count as declines; "Notify me" asks the system, without waiting. Made without a
// permission it never shows anything. Callers do not wait for the sheet.
//
//   runtime::spawnOnMain([ask, screen] { return ask->ask(PelloraNotificationAsk::Moment::editStarted, screen, {}); });
//
// Main thread only.

#include "Pellora/desktop/notifications/PelloraNotificationPermission.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/runtime/Task.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

class PelloraNotificationAskSheet;

class PelloraNotificationAsk {
public:
    enum class Moment { editStarted, earnings };

    // Shows nothing ever.
    PelloraNotificationAsk() = default;
    PelloraNotificationAsk(std::shared_ptr<PelloraNotificationPermission> permission, YDDesignSystem::ComponentTheme theme);
    virtual ~PelloraNotificationAsk() = default;

    // Suggests the sheet for `moment` over `presenter` (held weakly). With `stillWanted`,
    // the sheet shows only while it answers true once the permission has been read (the
    // edit it was asked for is still being cut).
    virtual runtime::Task<void> ask(Moment moment, QPointer<ui::ViewController> presenter, std::function<void()> closed,
                                    std::function<bool()> stillWanted = {});

    // The sheet for a moment, not presented; `closed` runs once it has gone.
    PelloraNotificationAskSheet* sheet(Moment moment, std::function<void()> closed) const;

    static QString title(Moment moment);
    static QString detail(Moment moment);

    const std::shared_ptr<PelloraNotificationPermission> permission;
    const std::optional<YDDesignSystem::ComponentTheme> theme;
};

} // namespace Pellora
