/*
 * Turns a link's destination into either an editor, another screen of the home, or an alert. A
 * request passes from open() through the single slot waiting_ to the coroutine in openWaiting(),
 * which asks find() for a verdict and hands it to show(). The flag opening_ keeps one such
 * coroutine alive at a time, and the counter asked_ tells it whether its answer is still the
 * newest one wanted.
 */
#include "Pellora/shell/AppLinkOpener.h"

#include "PelloraCore/values/FailureTexts.h"
#include "PelloraUI/presentation/PelloraCardPresentation.h"
#include "RUZadedaDUR/APIFailure.h"
#include "YDPresentationUI/YDAlert.h"

namespace Pellora {

AppLinkOpener::AppLinkOpener(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

// Only the listed ids are lowercased, so editId must come in lowercase: a listed "AB1" matches
// "ab1" but not "AB1". A miss costs a read of the service and does not by itself block the edit.
bool AppLinkOpener::isListed(const QString& editId) const
{
    const YDAutoEdits::EditsState state = dependencies_.edits ? dependencies_.edits() : YDAutoEdits::EditsState{};
    for (const auto* list : {&state.processing, &state.projects})
        for (const auto& edit : *list)
            if (edit.id.toLower() == editId)
                return true;
    return false;
}

// Takes the destination by value so the coroutine owns it across the read. After the await it
// touches no member, because the opener may be gone by then.
runtime::Task<AppLinkOpener::Found> AppLinkOpener::find(PelloraPushDestination destination)
{
    if (destination.kind != PelloraPushDestination::Kind::edit || isListed(destination.id))
        co_return Found{};
    try {
        co_await dependencies_.readEdit(destination.id);
    } catch (const RUZadedaDUR::APIFailure& failure) {
        // Status and code count only for a server failure. A 404 with another code falls through
        // to the last return and opens.
        if (failure.kind() != RUZadedaDUR::APIFailure::Kind::server)
            co_return Found{};
        // The service refuses this account an edit it holds.
        if (failure.status() == 403)
            co_return Found{.kind = Found::Kind::onAnotherAccount, .why = {}};
        // No such edit here: whose it might be, the answer does not say.
        if (failure.status() == 404 && failure.code() == QStringLiteral("not_found"))
            co_return Found{.kind = Found::Kind::nowhere, .why = PelloraCore::message(failure)};
    } catch (...) {
    }
    co_return Found{};
}

void AppLinkOpener::open(const PelloraPushDestination& destination, QPointer<ui::ViewController> home)
{
    // With A being read at count 1, B sets the count to 2 and waits; C then replaces B at 3. A's
    // answer is dropped, and C is read next.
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
        // Emptying the slot in the same turn as the count is taken means that anything found in it
        // after the read is a newer request.
        const Request request = *std::exchange(self->waiting_, std::nullopt);
        const std::uint64_t asked = self->asked_;
        // Without this reset the suspended coroutine would keep the opener alive for the whole
        // read.
        self.reset();
        Found found;
        if (auto opener = weak.lock()) {
            auto reading = opener->find(request.destination);
            opener.reset();
            found = co_await std::move(reading);
        }
        self = weak.lock();
        if (!self)
            co_return;
        if (asked == self->asked_)
            self->show(request, found);
        // opening_ stays true between two requests, so an open() arriving meanwhile only fills the
        // slot and starts no second coroutine.
        if (self->waiting_)
            self->openWaiting();
        else
            self->opening_ = false;
    });
}

void AppLinkOpener::show(const Request& request, const Found& found)
{
    if (!request.home)
        return;
    if (found.kind != Found::Kind::opens) {
        // One on screen is enough: another link of the kind would say the same.
        if (alert_ && !alert_->isBeingDismissed())
            return;
        // Presents from the topmost controller that is staying, since one being dismissed would
        // take the alert with it.
        ui::ViewController* top = request.home.data();
        while (top->presentedViewController() && !top->presentedViewController()->isBeingDismissed())
            top = top->presentedViewController();
        alert_ = found.kind == Found::Kind::onAnotherAccount ? otherAccountAlert(dependencies_.theme)
                                                             : notFoundAlert(dependencies_.theme, found.why);
        top->present(alert_, true);
        return;
    }
    // Checked only for opening: the alerts above need just a controller, not a signed-in home.
    auto* signedIn = dynamic_cast<SignedInHome*>(request.home.data());
    if (!signedIn)
        return;
    if (request.destination.kind == PelloraPushDestination::Kind::edit)
        signedIn->presentEditor(request.destination.id);
    else
        signedIn->open(request.destination);
}

namespace {

// An alert with one "OK" that only closes it.
ui::ViewController* noticeAlert(const YDDesignSystem::ComponentTheme& theme, const QString& title, const QString& message,
                                const QString& okIdentifier, const QString& identifier)
{
    YDPresentationUI::YDAlert alert;
    alert.title = title;
    alert.message = message;
    alert.actions.push_back({.title = QObject::tr("OK"),
                             .role = YDPresentationUI::YDAlert::Role::primary,
                             .accessibilityIdentifier = okIdentifier,
                             .handler = YDPresentationUI::YDAlert::Action::Run{[] {}}});
    alert.accessibilityIdentifier = identifier;
    return PelloraUI::PelloraDialogStyle(theme).controller(alert);
}

} // namespace

ui::ViewController* AppLinkOpener::otherAccountAlert(const YDDesignSystem::ComponentTheme& theme)
{
    return noticeAlert(theme, QObject::tr("This edit is on another account"),
                       QObject::tr("Sign in with the Apple ID that made it to open it here."),
                       QStringLiteral("applink.otherAccount.ok"), QStringLiteral("applink.otherAccount.edit"));
}

ui::ViewController* AppLinkOpener::notFoundAlert(const YDDesignSystem::ComponentTheme& theme, const QString& why)
{
    return noticeAlert(theme, QObject::tr("Couldn’t open this edit"), why, QStringLiteral("applink.notFound.ok"),
                       QStringLiteral("applink.notFound.edit"));
}

} // namespace Pellora
