/*
 * Folds what each launch hands over into one waiting record and passes it to the callbacks in
 * Parts on a later event loop turn. hand() reads the urls and merges them, scheduled_ keeps a
 * single timer pending, and handOn() empties the record and makes the calls.
 */
#include "Pellora/shell/HandedLinks.h"

#include "Pellora/earnings/model/EarningsReturnLinks.h"

#include <QCoreApplication>
#include <QTimer>

namespace Pellora {

HandedLinks::HandedLinks(Parts parts) : parts_(std::move(parts)) {}

QString HandedLinks::refusalText() { return QCoreApplication::translate("Pellora", "Tovo AI can't open this link."); }

void HandedLinks::hand(const LaunchOptions& launch, bool bringsToFront)
{
    const ContentLink& reader = parts_.reader;
    // A launch without a destination leaves an earlier one waiting; the referral code below
    // follows the same rule.
    if (auto destination = reader.firstDestination({}, launch.urls))
        waiting_.destination = std::move(destination);
    if (auto code = reader.firstReferralCode({}, launch.urls))
        waiting_.code = std::move(code);
    bool refused = launch.handsNonLinks;
    for (const QUrl& url : launch.urls) {
        if (EarningsReturnLinks::isReturnLink(url)) {
            waiting_.earningsReturn = url;
            continue;
        }
        // A url is refused only when it yields neither a destination nor a referral code; one such
        // url marks the whole batch.
        refused = refused || (!reader.destination(url) && !reader.linkReferralCode(url));
    }
    waiting_.refused = waiting_.refused || refused;
    waiting_.bringsToFront = waiting_.bringsToFront || bringsToFront;
    if (scheduled_)
        return;
    scheduled_ = true;
    // On a later turn: launches that arrive meanwhile fold into these.
    QTimer::singleShot(0, this, [this] { handOn(); });
}

void HandedLinks::handOn()
{
    scheduled_ = false;
    // The record is emptied and scheduled_ cleared before any callback runs, so a hand() made from
    // inside a callback starts a new batch with its own timer.
    const Waiting handed = std::exchange(waiting_, Waiting{});
    if (handed.bringsToFront && parts_.bringToFront)
        parts_.bringToFront();
    if (handed.code && parts_.offerCode)
        parts_.offerCode(*handed.code);
    if (handed.destination && parts_.open)
        parts_.open(*handed.destination);
    if (handed.earningsReturn && parts_.returnToEarnings)
        parts_.returnToEarnings(*handed.earningsReturn);
    if (handed.refused && parts_.refuse)
        parts_.refuse(refusalText());
}

} // namespace Pellora
