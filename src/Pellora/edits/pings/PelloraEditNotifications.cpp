/*
 * Watches the published edits, posts a desktop notification when an awaited one turns ready or
 * failed, and routes a click on it to the delegate. Each state goes through see(), which moves ids
 * from `working_` to `pinged_` and starts post(); that asks the permission, the delegate and the
 * desktop in turn, then records the notification's id for clicked() to look up. Beside this,
 * reconsiderFollowing() reports whether an awaited cut needs the edits followed. Subscriptions and
 * suspended coroutines hold the object weakly, so it may be destroyed while an answer is pending.
 */
#include "Pellora/edits/pings/PelloraEditNotifications.h"

#include "Pellora/edits/pings/EditRowModel.h"
#include "YDAutoEdits/EditNames.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Logger.h"
#include "platform/runtime/Task.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

using YDAutoEdits::Edit;
using YDAutoEdits::EditState;

const runtime::Logger& editNotificationsLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("push"));
    return log;
}

QString pingWords(const char* text) { return QCoreApplication::translate("PelloraEditNotifications", text); }

// An edit's name as the application makes names (trimmed, at most its length of
// user-perceived characters), with an ellipsis where the service's was longer.
QString shownName(const QString& name)
{
    // Surrounding spaces alone bring no ellipsis, since the comparison is with the trimmed name.
    const QString cleaned = YDAutoEdits::cleanedEditName(name);
    return cleaned == name.trimmed() ? cleaned : cleaned + QStringLiteral("…");
}

} // namespace

QString PelloraEditNotifications::readyIdentifier(const QString& editId)
{
    return QStringLiteral("edit_ready:") + editId;
}

QString PelloraEditNotifications::failedIdentifier(const QString& editId)
{
    return QStringLiteral("edit_failed:") + editId;
}

std::shared_ptr<PelloraEditNotifications> PelloraEditNotifications::start(Dependencies dependencies)
{
    // Subscribed after construction, since weak pointers to the object exist only once a
    // shared_ptr owns it. The sinks capture it weakly because it owns their subscriptions: a
    // strong capture would be a cycle that keeps it alive.
    auto notifications = std::make_shared<PelloraEditNotifications>(Private{}, std::move(dependencies));
    std::weak_ptr<PelloraEditNotifications> weak = notifications;
    if (notifications->dependencies_.desktop) {
        notifications->invokedSubscription_ = notifications->dependencies_.desktop->invokedActions().sink(
            [weak](const YDNotifications::InvokedNotificationAction& action) {
                if (auto self = weak.lock())
                    self->clicked(action);
            });
        notifications->closedSubscription_ =
            notifications->dependencies_.desktop->closedNotifications().sink([weak](quint32 id) {
                if (auto self = weak.lock())
                    self->shown_.erase(id);
            });
    }
    if (notifications->dependencies_.permission)
        notifications->decisionsSubscription_ =
            notifications->dependencies_.permission->decisions().sink([weak](const bool&) {
                if (auto self = weak.lock())
                    self->reconsiderFollowing();
            });
    // Subscribed last: the publisher hands over the current edits at once, and the other handlers
    // are then already in place.
    notifications->editsSubscription_ =
        notifications->dependencies_.edits.sink([weak](const YDAutoEdits::EditsState& state) {
            if (auto self = weak.lock())
                self->see(state);
        });
    return notifications;
}

PelloraEditNotifications::PelloraEditNotifications(Private, Dependencies dependencies)
    : dependencies_(std::move(dependencies))
{
}

void PelloraEditNotifications::await(const std::vector<QString>& editIds)
{
    runtime::assertMainThread("PelloraEditNotifications::await");
    // An id already pinged about is skipped, so awaiting it late does not post a second time;
    // see() lifts that once the edit is seen being cut again.
    for (const QString& id : editIds)
        if (!pinged_.contains(id.toLower()))
            working_.insert(id.toLower());
    // The library may hold them finished already.
    see(latest_);
}

void PelloraEditNotifications::see(const YDAutoEdits::EditsState& state)
{
    runtime::assertMainThread("PelloraEditNotifications::see");
    latest_ = state;
    QSet<QString> present;
    for (const auto* list : {&state.processing, &state.projects}) {
        for (const Edit& edit : *list) {
            const QString id = edit.id.toLower();
            // An id in both lists counts once, and `processing` is walked first, so its entry wins
            // over the one in `projects`.
            if (present.contains(id))
                continue;
            present.insert(id);
            // A cut seen in progress enters `working_`. The first ready or failed state takes it
            // out, and as remove() returns true just that once, later states post nothing. A new
            // cut enters it again and clears `pinged_`, so it can ping anew.
            if (YDAutoEdits::isProcessing(edit)) {
                working_.insert(id);
                pinged_.remove(id);
            } else if ((edit.state == EditState::ready || edit.state == EditState::failed) && working_.remove(id)) {
                pinged_.insert(id);
                post(edit);
            }
        }
    }
    // Acting only on a change spares a permission query for each new state.
    if (awaitsACut() != awaitedACut_)
        reconsiderFollowing();
}

bool PelloraEditNotifications::awaitsACut() const
{
    for (const Edit& edit : latest_.processing)
        if (YDAutoEdits::isProcessing(edit) && working_.contains(edit.id.toLower()))
            return true;
    return false;
}

void PelloraEditNotifications::reconsiderFollowing()
{
    awaitedACut_ = awaitsACut();
    if (!dependencies_.keepFollowing)
        return;
    // Stopping needs no permission query, so it is told at once.
    if (!awaitedACut_ || !dependencies_.permission) {
        tellFollowing(false);
        return;
    }
    std::weak_ptr<PelloraEditNotifications> weak = weak_from_this();
    runtime::spawnOnMain([weak, permission = dependencies_.permission]() -> runtime::Task<void> {
        const auto status = co_await permission->status();
        const bool yes = PelloraNotificationPermission::answer(status) == PelloraNotificationPermission::Answer::on;
        // The cut may have ended while the status was being read; without this second look a late
        // yes would turn following back on.
        if (auto self = weak.lock())
            self->tellFollowing(yes && self->awaitsACut());
    });
}

void PelloraEditNotifications::tellFollowing(bool follow)
{
    // An empty `following_` equals neither true nor false, so the first call gets through even
    // with false.
    if (following_ == follow)
        return;
    // Stored before the callback, so a call back into this object sees the new value.
    following_ = follow;
    dependencies_.keepFollowing(follow);
}

void PelloraEditNotifications::post(Edit edit)
{
    std::weak_ptr<PelloraEditNotifications> weak = weak_from_this();
    // The edit is captured by value, as `latest_` can be replaced while the coroutine waits.
    runtime::spawnOnMain([weak, edit]() -> runtime::Task<void> {
        auto held = weak.lock();
        if (!held || !held->dependencies_.permission || !held->dependencies_.desktop)
            co_return;
        auto permission = held->dependencies_.permission;
        // Only the permission object is kept over the wait, so this one can still be destroyed
        // meanwhile.
        held.reset();
        const auto status = co_await permission->status();
        if (PelloraNotificationPermission::answer(status) != PelloraNotificationPermission::Answer::on)
            co_return;
        auto self = weak.lock();
        if (!self)
            co_return;
        const bool ready = edit.state == EditState::ready;
        const QString id = edit.id.toLower();
        // In front, the delegate says whether it shows, as for a push.
        if (self->dependencies_.isInFront && self->dependencies_.isInFront()) {
            // An answer of 0 suppresses the notification; with the delegate gone it is shown.
            const auto delegate = self->dependencies_.delegate.lock();
            if (delegate && delegate->willPresent(ready ? readyIdentifier(edit.id) : failedIdentifier(edit.id)) == 0)
                co_return;
        }
        const QString name = QStringLiteral("“") + shownName(edit.name) + QStringLiteral("”");
        // failureText gets no soundless check here, so an edit with noFootage reads "no speech
        // found".
        YDNotifications::DesktopNotification notification{
            .title = ready ? name + pingWords(" is ready") : name + pingWords(" couldn’t be cut."),
            .body = ready ? QString() : EditRowModel::failureText(edit),
            .playsDefaultSound = true,
            .clickLabel = pingWords("Open"),
        };
        auto desktop = self->dependencies_.desktop;
        // Counted before the request goes out, so that clicked() keeps a click that arrives ahead
        // of the answer.
        ++self->notifying_;
        self.reset();
        const auto shown = co_await desktop->notify(std::move(notification));
        auto still = weak.lock();
        if (!still)
            co_return;
        --still->notifying_;
        // Must come before the clear below, which would lose the click. If 7 is clicked early,
        // clicked() finds no entry and stores 7; here erase() returns 1, and the edit opens
        // directly without entering `shown_`.
        const bool clickedEarly = shown && still->earlyClicks_.erase(*shown) > 0;
        // Clicks come only for shown notifications: once no answer is awaited, none kept
        // can be for one of ours.
        if (still->notifying_ == 0)
            still->earlyClicks_.clear();
        if (!shown) {
            editNotificationsLog().notice("The desktop showed no notification for edit {}", runtime::pub(id));
            co_return;
        }
        if (clickedEarly)
            still->open(id);
        else
            still->shown_[*shown] = id;
    });
}

void PelloraEditNotifications::clicked(const YDNotifications::InvokedNotificationAction& action)
{
    if (action.key != QStringLiteral("default"))
        return;
    const auto found = shown_.find(action.id);
    if (found == shown_.end()) {
        // Perhaps ours, while its answer is not read yet; or another application's, or
        // one of an earlier run's: those never open anything.
        if (notifying_ == 0)
            return;
        constexpr std::size_t kept = 16;
        // The set is ordered by id, so once 16 are held the lowest makes room for the new one, and
        // clicks meant for other applications cannot pile up.
        if (earlyClicks_.size() >= kept)
            earlyClicks_.erase(earlyClicks_.begin());
        earlyClicks_.insert(action.id);
        return;
    }
    // Copied before the erase, which destroys the string `found` leads to. With the entry gone, a
    // second click on the same notification has no edit to open.
    const QString editId = found->second;
    shown_.erase(found);
    open(editId);
}

void PelloraEditNotifications::open(const QString& editId)
{
    // The id arrives in lower case, as post() stored it. If the delegate is gone, the click is
    // dropped.
    if (auto delegate = dependencies_.delegate.lock())
        delegate->didReceive({{QStringLiteral("vovuzu"),
                               QVariantMap{{QStringLiteral("route"), QStringLiteral("edit")},
                                           {QStringLiteral("editId"), editId}}}});
}

} // namespace Pellora
