/*
 * Chooses how a notification shows in front and keeps at most one tapped destination until a
 * receiver settles it. setReceiver and deliver each store their value and then run apply, so tap
 * and receiver may come in either order.
 */
#include "Pellora/desktop/notifications/PelloraNotificationDelegate.h"

namespace Pellora {

using Presentation = YDNotifications::UserNotificationCenterDelegate::Presentation;

PelloraNotificationDelegate::PelloraNotificationDelegate(std::shared_ptr<OpenRecuts> openRecuts)
    : openRecuts_(std::move(openRecuts))
{
}

unsigned PelloraNotificationDelegate::willPresent(const QString& identifier)
{
    static const QString editReady = QStringLiteral("edit_ready:");
    // The re-cut's own editor already shows it is ready.
    if (identifier.startsWith(editReady) && openRecuts_ &&
        openRecuts_->editIds.contains(identifier.mid(editReady.size()).toLower()))
        return 0;
    return Presentation::banner | Presentation::list | Presentation::sound;
}

void PelloraNotificationDelegate::didReceive(const QVariantMap& userInfo)
{
    if (auto destination = PelloraPushDestination::fromPayload(userInfo))
        deliver(std::move(*destination));
}

void PelloraNotificationDelegate::setReceiver(Receiver receiver)
{
    receiver_ = std::move(receiver);
    apply();
}

void PelloraNotificationDelegate::deliver(PelloraPushDestination destination)
{
    tapped_ = std::move(destination);
    apply();
}

void PelloraNotificationDelegate::apply()
{
    switch (receiver_.kind) {
    case Receiver::Kind::holding:
        return;
    case Receiver::Kind::dropping:
        // The receiver stays, so later taps are dropped too.
        tapped_.reset();
        return;
    case Receiver::Kind::opening:
        break;
    }
    if (!tapped_ || !receiver_.opener)
        return;
    // The opener may replace the receiver; it works on its own copy of the destination.
    const PelloraPushDestination destination = *tapped_;
    // Copied because setReceiver, called from inside the opener, would otherwise destroy the
    // function while it runs.
    const auto opener = receiver_.opener;
    // A refused destination stays for the next apply, and so does a different one delivered during
    // the call.
    if (opener(destination) && tapped_ == destination)
        tapped_.reset();
}

bool PelloraNotificationDelegate::openTapped(const PelloraPushDestination& destination,
                                             const std::function<void(const PelloraPushDestination&)>& open)
{
    open(destination);
    return true;
}

} // namespace Pellora
