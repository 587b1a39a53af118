/*
 * Decides whether the ask may show now, then builds its sheet and presents it. The checks run in
 * order: the permission, which suspends, then the caller's own condition, then the presenter. The
 * last two come after the wait because either may change during it.
 */
#include "Pellora/desktop/notifications/PelloraNotificationAsk.h"

#include "Pellora/basics/RouterActions.h"
#include "Pellora/desktop/notifications/PelloraNotificationAskSheet.h"
#include "PelloraUI/sheets/PelloraSheet.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

// The sheet's buttons use this same translation context, so the ask's words are looked up
// together.
QString askWords(const char* words) { return QCoreApplication::translate("PelloraNotificationAsk", words); }

} // namespace

PelloraNotificationAsk::PelloraNotificationAsk(std::shared_ptr<PelloraNotificationPermission> permission,
                                               YDDesignSystem::ComponentTheme theme)
    : permission(std::move(permission)), theme(std::move(theme))
{
}

QString PelloraNotificationAsk::title(Moment moment)
{
    return moment == Moment::editStarted ? askWords("Want a ping when it’s ready?")
                                         : askWords("Hear a cha-ching when you earn?");
}

QString PelloraNotificationAsk::detail(Moment moment)
{
    return moment == Moment::editStarted
               ? askWords("Your edit takes a few minutes. We’ll play a chime the moment it’s done, even if you leave the app.")
               : askWords("We’ll play a cha-ching each time someone pays for Tovo AI with your code.");
}

PelloraNotificationAskSheet* PelloraNotificationAsk::sheet(Moment moment, std::function<void()> closed) const
{
    if (!theme)
        return nullptr;
    return new PelloraNotificationAskSheet(permission, *theme, title(moment), detail(moment), std::move(closed));
}

runtime::Task<void> PelloraNotificationAsk::ask(Moment moment, QPointer<ui::ViewController> presenter,
                                                std::function<void()> closed, std::function<bool()> stillWanted)
{
    // The null tests come first, so an ask made by the default constructor returns before it
    // dereferences anything.
    if (!permission || !theme || !(co_await permission->shouldAsk()))
        co_return;
    // An empty `stillWanted` sets no condition.
    if (stillWanted && !stillWanted())
        co_return;
    // Looked at again after the wait: the screen may have gone or be busy by now.
    if (!presenter || !presenter->isViewLoaded() || !presenter->viewIfLoaded()->window() ||
        !presenter->viewIfLoaded()->isVisible() || presenter->presentedViewController())
        co_return;
    // `closed` is moved only here, so an earlier return destroys it without running it.
    PelloraNotificationAskSheet* shown = sheet(moment, std::move(closed));
    // Must precede configureFitted: fittedContent() is null until loadView has run.
    shown->view();
    PelloraUI::PelloraSheet::configureFitted(shown, shown->fittedContent(), presenter);
    if (auto* controller = shown->sheetPresentationController()) {
        // As delegate the sheet hears of a dismissal by the user, which it counts as a decline.
        controller->setDelegate(shown);
        controller->setDismissesOnEscape(true);
    }
    presenter->present(shown, true);
}

} // namespace Pellora
