#include "Pellora/shell/AppLinkOpener.h"

#include "PelloraUI/presentation/PelloraCardPresentation.h"
#include "RUZadedaDUR/APIFailure.h"
#include "YDPresentationUI/YDAlert.h"

namespace Pellora {

AppLinkOpener::AppLinkOpener(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

bool AppLinkOpener::isListed(const QString& editId) const
{
    const YDAutoEdits::EditsState state = dependencies_.edits ? dependencies_.edits() : YDAutoEdits::EditsState{};
    for (const auto* list : {&state.processing, &state.projects})
        for (const auto& edit : *list)
            if (edit.id.toLower() == editId)
                return true;
    return false;
}

runtime::Task<bool> AppLinkOpener::isOnOtherAccount(PelloraPushDestination destination)
{
    if (destination.kind != PelloraPushDestination::Kind::edit || isListed(destination.id))
        co_return false;
    try {
        co_await dependencies_.readEdit(destination.id);
    } catch (const RUZadedaDUR::APIFailure& failure) {
        co_return failure.kind() == RUZadedaDUR::APIFailure::Kind::server && failure.status() == 404
            && failure.code() == QStringLiteral("not_found");
    } catch (...) {
    }
    co_return false;
}

void AppLinkOpener::open(const PelloraPushDestination& destination, QPointer<ui::ViewController> home)
{
    std::weak_ptr<AppLinkOpener> weak = weak_from_this();
    runtime::spawnOnMain([weak, destination, home]() -> runtime::Task<void> {
        auto self = weak.lock();
        if (!self)
            co_return;
        const bool elsewhere = co_await self->isOnOtherAccount(destination);
        self = weak.lock();
        if (!self || !home)
            co_return;
        if (elsewhere) {
            ui::ViewController* top = home.data();
            while (top->presentedViewController() && !top->presentedViewController()->isBeingDismissed())
                top = top->presentedViewController();
            top->present(otherAccountAlert(self->dependencies_.theme), true);
            co_return;
        }
        auto* signedIn = dynamic_cast<SignedInHome*>(home.data());
        if (!signedIn)
            co_return;
        if (destination.kind == PelloraPushDestination::Kind::edit)
            signedIn->presentEditor(destination.id);
        else
            signedIn->open(destination);
    });
}

ui::ViewController* AppLinkOpener::otherAccountAlert(const YDDesignSystem::ComponentTheme& theme)
{
    YDPresentationUI::YDAlert alert;
    alert.title = QObject::tr("This edit is on another account");
    alert.message = QObject::tr("Sign in with the Apple ID that made it to open it here.");
    alert.actions.push_back({.title = QObject::tr("OK"),
                             .role = YDPresentationUI::YDAlert::Role::primary,
                             .accessibilityIdentifier = QStringLiteral("applink.otherAccount.ok"),
                             .handler = YDPresentationUI::YDAlert::Action::Run{[] {}}});
    alert.accessibilityIdentifier = QStringLiteral("applink.otherAccount.edit");
    return PelloraUI::PelloraDialogStyle(theme).controller(alert);
}

} // namespace Pellora
