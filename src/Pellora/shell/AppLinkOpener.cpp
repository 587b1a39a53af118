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
    waiting_ = Request{destination, std::move(home)};
    ++asked_;
    if (!opening_)
        openWaiting();
}

void AppLinkOpener::openWaiting()
{
    opening_ = true;
    std::weak_ptr<AppLinkOpener> weak = weak_from_this();
    // The body starts on a later turn and takes whatever waits then.
    runtime::spawnOnMain([weak]() -> runtime::Task<void> {
        auto self = weak.lock();
        if (!self)
            co_return;
        if (!self->waiting_) {
            self->opening_ = false;
            co_return;
        }
        const Request request = *std::exchange(self->waiting_, std::nullopt);
        const std::uint64_t asked = self->asked_;
        self.reset();
        bool elsewhere = false;
        if (auto opener = weak.lock()) {
            auto reading = opener->isOnOtherAccount(request.destination);
            opener.reset();
            elsewhere = co_await std::move(reading);
        }
        self = weak.lock();
        if (!self)
            co_return;
        if (asked == self->asked_)
            self->show(request, elsewhere);
        if (self->waiting_)
            self->openWaiting();
        else
            self->opening_ = false;
    });
}

void AppLinkOpener::show(const Request& request, bool elsewhere)
{
    if (!request.home)
        return;
    if (elsewhere) {
        // The alert says the same each time: one on screen is enough.
        if (alert_ && !alert_->isBeingDismissed())
            return;
        ui::ViewController* top = request.home.data();
        while (top->presentedViewController() && !top->presentedViewController()->isBeingDismissed())
            top = top->presentedViewController();
        alert_ = otherAccountAlert(dependencies_.theme);
        top->present(alert_, true);
        return;
    }
    auto* signedIn = dynamic_cast<SignedInHome*>(request.home.data());
    if (!signedIn)
        return;
    if (request.destination.kind == PelloraPushDestination::Kind::edit)
        signedIn->presentEditor(request.destination.id);
    else
        signedIn->open(request.destination);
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
