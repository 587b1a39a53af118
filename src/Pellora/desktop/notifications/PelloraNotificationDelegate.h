#pragma once
// PelloraNotificationDelegate: the application's notification-centre delegate. It says
// how a notification shows while the application is in front (not at all for the
// "edit ready" of a re-cut whose editor is open) and turns a tapped notification into
// a destination that it hands to whoever can open it now, holds until someone can, or
// drops. The root screen sets the receiver as it changes.
//
//   delegate->setReceiver(PelloraNotificationDelegate::Receiver::opening(open));
//
// Main thread only.

#include "Pellora/desktop/OpenRecuts.h"
#include "Pellora/basics/PelloraPushDestination.h"
#include "YDNotifications/UserNotificationCenter.h"

#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

class PelloraNotificationDelegate final : public YDNotifications::UserNotificationCenterDelegate {
public:
    struct Receiver {
        enum class Kind { opening, holding, dropping };
        Kind kind = Kind::holding;
        // With `opening`: takes a destination, true when it took it.
        std::function<bool(const PelloraPushDestination&)> opener;

        static Receiver opening(std::function<bool(const PelloraPushDestination&)> opener)
        {
            return {Kind::opening, std::move(opener)};
        }
        static Receiver holding() { return {Kind::holding, {}}; }
        static Receiver dropping() { return {Kind::dropping, {}}; }
    };

    explicit PelloraNotificationDelegate(std::shared_ptr<OpenRecuts> openRecuts);

    unsigned willPresent(const QString& identifier) override;
    void didReceive(const QVariantMap& userInfo) override;

    // Replaces the receiver and applies it to a held destination.
    void setReceiver(Receiver receiver);
    // Keeps `destination` as the tapped one (replacing a held one) and applies the receiver.
    void deliver(PelloraPushDestination destination);
    // The opener the signed-in window installs: every destination goes to `open` at once.
    static bool openTapped(const PelloraPushDestination& destination,
                           const std::function<void(const PelloraPushDestination&)>& open);

    const Receiver& receiver() const { return receiver_; }
    const std::optional<PelloraPushDestination>& tapped() const { return tapped_; }

private:
    void apply();

    Receiver receiver_ = Receiver::holding();
    std::optional<PelloraPushDestination> tapped_;
    const std::shared_ptr<OpenRecuts> openRecuts_;
};

} // namespace Pellora
