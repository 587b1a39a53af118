/*
 * Sends this computer's signals to the account service and offers the returned code to `pending_`.
 * `claim` first passes three checks (flag, waiting code, signals), then sets the flag and starts
 * the request on the main loop. The object must be owned by a shared_ptr: the task finds it again
 * through a weak pointer and drops the code when that is empty.
 */
#include "Pellora/launch/InviteTapClaim.h"

#include "PelloraCore/values/FailureTexts.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Logger.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QTimeZone>

#include <cmath>

namespace Pellora {

namespace {
const runtime::Logger& inviteLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("invite-link"));
    return log;
}
} // namespace

InviteTapClaim::InviteTapClaim(std::shared_ptr<PelloraCore::AccountAPIProtocol> account,
                               std::shared_ptr<PendingReferralCode> pending, Signals signals,
                               std::shared_ptr<defaults::Store> defaults)
    : account_(std::move(account)), pending_(std::move(pending)), signals_(std::move(signals)), defaults_(std::move(defaults))
{
}

void InviteTapClaim::claim()
{
    if (defaults_->value<bool>(claimedKey).value_or(false))
        return;
    // Leaves the flag unset, so a later call can still claim; the same holds when the signals are
    // missing.
    if (pending_->subject.value())
        return;
    const auto claim = signals_ ? signals_() : std::nullopt;
    if (!claim) {
        inviteLog().notice("The screen or language isn't known yet, so no invite page tap is claimed");
        return;
    }
    try {
        defaults_->set(claimedKey, true);
    } catch (const defaults::SaveError&) {
        // Held in memory for this run; the flag is what keeps the claim to one.
    }
    // A request in flight doesn't keep this object alive, while the account service is held by the
    // task itself until the answer comes.
    std::weak_ptr<InviteTapClaim> weak = weak_from_this();
    auto account = account_;
    task_ = runtime::spawnOnMain([weak, account, claim = *claim]() -> runtime::Task<void> {
        try {
            // A code from a link may arrive during this wait, which is why `pending_` is checked
            // again before the offer.
            const auto code = co_await account->claimReferralClick(claim);
            auto self = weak.lock();
            if (self && code && !self->pending_->subject.value())
                self->pending_->offer(*code);
        } catch (...) {
            inviteLog().error("The invite page tap claim failed: {}",
                              runtime::pub(PelloraCore::message(RUZadedaDUR::APIFailure::from(std::current_exception()))));
        }
    });
}

std::optional<InviteTapClaim::Claim> InviteTapClaim::currentSignals()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QStringList languages = QLocale::system().uiLanguages();
    if (!screen || languages.isEmpty())
        return std::nullopt;
    Claim claim;
    // Geometry is in device-independent units: a 3840 by 2160 pixel screen at scale 2 gives 1920,
    // 1080 and 2.
    claim.screen.width = std::llround(screen->geometry().width());
    claim.screen.height = std::llround(screen->geometry().height());
    claim.screen.scale = screen->devicePixelRatio();
    claim.timeZone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    claim.language = languages.first();
    return claim;
}

} // namespace Pellora
