#pragma once
// PelloraEditNotifications: the ping the notification ask promises, on a desktop with no
// push service. The application stands in for the service's push while it runs: when the
// library's edits show an awaited edit ready or failed (one the user started here, or one
// seen being transcribed or cut), and the user said yes to notifications, it posts a
// desktop notification ("“Beach” is
// ready"; "“Beach” couldn’t be cut." with the reason; a name cut to the length the
// application gives names, with an ellipsis), asking the notification delegate
// first, as a push shown in front would (`willPresent` of "edit_ready:<id>" shows nothing
// while that re-cut's editor is open). A click goes to the delegate as a push's tap does
// (`didReceive` with the route "edit"), which opens the edit; only a click on a
// notification this run posted opens anything.
//
//   auto pings = PelloraEditNotifications::start({.edits = store->statePublisher(), ...});
//
// While an awaited edit is being cut and the user said yes, `keepFollowing` hears true (and
// false once not), so that the edits go on being followed with every window minimised:
// the moment a ping is for is the one the user looks elsewhere.
//
// Main thread only. Edits ready or failed when first seen that nobody awaited, and edits no
// longer in the state, post nothing; each awaited edit posts once; notifications do not
// outlive the process.

#include "Pellora/desktop/notifications/PelloraNotificationPermission.h"
#include "YDAutoEdits/EditsState.h"
#include "YDNotifications/DesktopNotifications.h"
#include "YDNotifications/UserNotificationCenter.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Publisher.h"

#include <QSet>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace Pellora {

class PelloraEditNotifications final : public std::enable_shared_from_this<PelloraEditNotifications> {
public:
    struct Dependencies {
        // The current edits at once, then every change.
        runtime::Publisher<YDAutoEdits::EditsState> edits;
        std::shared_ptr<PelloraNotificationPermission> permission;
        std::shared_ptr<YDNotifications::DesktopNotifications> desktop;
        // Held weakly: the composition root owns it.
        std::weak_ptr<YDNotifications::UserNotificationCenterDelegate> delegate;
        // Whether the application is in front now.
        std::function<bool()> isInFront;
        // Told whenever it changes whether an awaited edit is being cut with the user's yes.
        std::function<void(bool)> keepFollowing;
    };

    static std::shared_ptr<PelloraEditNotifications> start(Dependencies dependencies);

    // Edits the user just started: pinged about once ready or failed, even when the
    // library never shows them being cut (a quick cut is ready by its first sync).
    void await(const std::vector<QString>& editIds);

    // The request identifiers: "edit_ready:<id>" and "edit_failed:<id>".
    static QString readyIdentifier(const QString& editId);
    static QString failedIdentifier(const QString& editId);

    struct Private {};
    PelloraEditNotifications(Private, Dependencies dependencies);

private:
    void see(const YDAutoEdits::EditsState& state);
    // Some edit of `working_` is being cut in the latest state.
    bool awaitsACut() const;
    // Reads the user's answer again when an awaited cut may need following.
    void reconsiderFollowing();
    void tellFollowing(bool follow);
    void post(YDAutoEdits::Edit edit);
    void clicked(const YDNotifications::InvokedNotificationAction& action);
    // A click's way: to the delegate, as a push's tap.
    void open(const QString& editId);

    Dependencies dependencies_;
    // Edits started here or seen being transcribed or cut, by id in lower case.
    QSet<QString> working_;
    // Edits pinged about and not seen being cut again since: told of once more, they wait
    // for nothing.
    QSet<QString> pinged_;
    YDAutoEdits::EditsState latest_;
    // Shown notifications (the service's id) and the edit each leads to.
    std::map<quint32, QString> shown_;
    // Clicks that came before the server's answer to their Notify was read (a few), kept
    // only while some answer is awaited (`notifying_` of them).
    std::set<quint32> earlyClicks_;
    int notifying_ = 0;
    // What `keepFollowing` heard last.
    std::optional<bool> following_;
    bool awaitedACut_ = false;
    runtime::AnyCancellable editsSubscription_;
    runtime::AnyCancellable decisionsSubscription_;
    runtime::AnyCancellable invokedSubscription_;
    runtime::AnyCancellable closedSubscription_;
};

} // namespace Pellora
