#include "YDAutoEdits/alerts/NewerEditAlert.h"

#include "YDExports/words/NewerEditWords.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace YDAutoEdits::NewerEditAlert {

using YDPresentationUI::YDAlert;

using YDExports::NewerEditWords::localizedText;

QString savedWithNewerVersion(const QString& productName)
{
    return YDExports::NewerEditWords::savedWithNewerVersion(productName);
}

YDAlert alert(const QString& productName, std::function<void()> update, std::function<void()> done)
{
    YDAlert alert;
    alert.title = YDExports::NewerEditWords::updateTitle();
    alert.message = savedWithNewerVersion(productName);
    alert.accessibilityIdentifier = QStringLiteral("newerEdit");
    if (update) {
        alert.actions.push_back({YDExports::NewerEditWords::updateButton(), YDAlert::Role::primary, QStringLiteral("newerEdit.update"),
                                 YDAlert::Action::Run{[update, done] {
                                     update();
                                     done();
                                 }}});
        alert.actions.push_back(
            {YDExports::NewerEditWords::notNowButton(), YDAlert::Role::cancel, QStringLiteral("newerEdit.notNow"), YDAlert::Action::Run{done}});
    } else {
        alert.actions.push_back(
            {localizedText(QStringLiteral("OK")), YDAlert::Role::cancel, QStringLiteral("newerEdit.ok"), YDAlert::Action::Run{done}});
    }
    return alert;
}

void present(ui::ViewController* screen, const QString& productName, std::function<void()> update,
             const YDPresentationUI::YDDialogs& dialogs)
{
    ui::ViewController* top = screen;
    while (ui::ViewController* presented = top->presentedViewController()) {
        if (presented->isBeingDismissed())
            break;
        top = presented;
    }
    QPointer<ui::ViewController> given(screen);
    auto done = [given] {
        if (given)
            given->dismiss(true);
    };
    ui::ViewController* controller = dialogs.controller(alert(productName, std::move(update), std::move(done)));
    if (ui::TransitionCoordinator* coordinator = top->transitionCoordinator()) {
        QPointer<ui::ViewController> from(top);
        QPointer<ui::ViewController> pending(controller);
        coordinator->animateAlongsideTransition([](double) {}, [from, pending](bool) {
            if (!pending)
                return;
            if (from)
                from->present(pending, true);
            else
                pending->deleteLater();
        });
        return;
    }
    top->present(controller, true);
}

} // namespace YDAutoEdits::NewerEditAlert
