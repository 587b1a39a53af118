/*
 * Tests two layers of local notifications: first the scheduler, which turns a group's list into
 * numbered requests, over a fake center; then the desktop's center, which holds requests until
 * they fall due, over a fake desktop. In the first part the center's maps and lists are the
 * evidence, and tests also edit them by hand to stand for notifications already shown. In the
 * second part one manual clock drives both the waits and the current date, so time passes only
 * when a test advances it.
 */
#include "YDNotifications/local/LocalNotificationScheduler.h"
#include "YDNotifications/local/SystemLocalNotificationCenter.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <deque>

using namespace YDNotifications;
using namespace std::chrono_literals;

namespace {

// A distinct type, so a test can see that the center's own error reaches the caller of the
// operation that failed.
class AddFailed : public std::runtime_error {
public:
    AddFailed() : std::runtime_error("add failed") {}
};

// A center that yields at every call, so interleaved operations would show, and fails
// the adds the test asks it to.
class FakeCenter final : public LocalNotificationCenter {
public:
    // Sorted by identifier, not by time of adding, so expected lists must be in text order; "a.10"
    // would come before "a.2".
    std::map<QString, NotificationRequest> pending;
    QStringList delivered;
    // One entry is used up per add, from the front, and an empty queue means success: {false,
    // true} lets the first add through, fails the second and lets later ones pass.
    std::deque<bool> addFails;

    runtime::Task<void> add(NotificationRequest request) override
    {
        co_await runtime::yield();
        const bool fails = !addFails.empty() && addFails.front();
        // The entry is taken off before the throw. Left in place, the same `true` would fail the
        // following adds as well.
        if (!addFails.empty())
            addFails.pop_front();
        if (fails)
            throw AddFailed();
        // Adding an identifier that is already pending replaces its request, so the map holds one
        // request per identifier.
        pending.insert_or_assign(request.identifier, request);
    }
    runtime::Task<QStringList> pendingRequestIdentifiers() override
    {
        co_await runtime::yield();
        QStringList ids;
        for (const auto& entry : pending)
            ids << entry.first;
        co_return ids;
    }
    runtime::Task<QStringList> deliveredNotificationIdentifiers() override
    {
        co_await runtime::yield();
        co_return delivered;
    }
    void removePendingRequests(const QStringList& ids) override
    {
        // Erasing an identifier that is not in the map does nothing, so unknown ones may be
        // passed.
        for (const auto& id : ids)
            pending.erase(id);
    }
    void removeDeliveredNotifications(const QStringList& ids) override
    {
        for (const auto& id : ids)
            delivered.removeAll(id);
    }

    // Reads the map directly, without the yield of pendingRequestIdentifiers, so a check does not
    // run the event loop and change what it looks at.
    QStringList pendingIds() const
    {
        QStringList ids;
        for (const auto& entry : pending)
            ids << entry.first;
        return ids;
    }
};

// A fixed offset of 7200 seconds, two hours ahead of UTC, with no daylight saving. The reminders'
// dates and the scheduler's calendar share it, so 10:15 stays 10:15 in the components.
const QTimeZone kZone(2 * 3600);

// The default time carries 900 ms on purpose: the components must say second 30, so the fraction
// is cut off and not rounded up to 31.
LocalNotification reminder(const QString& title, QDateTime when = QDateTime(QDate(2030, 5, 6), QTime(10, 15, 30, 900), kZone))
{
    return {title, title + " body", when, {{"lesson", {{"id", title}}}}};
}

struct Fixture {
    std::shared_ptr<FakeCenter> center = std::make_shared<FakeCenter>();
    std::shared_ptr<LocalNotificationScheduler> scheduler = LocalNotificationScheduler::create(center, Calendar(kZone));

    void replace(const QString& group, std::vector<LocalNotification> list)
    {
        // runTask returns when the operation has finished, so capturing the parameters by
        // reference is enough, and the caller can check the center at once.
        runtime::test::runTask([&]() { return scheduler->replace({group}, list); });
    }
};

} // namespace

TEST(LocalNotificationScheduler, ReplacingAGroupSchedulesItsListInOrder)
{
    Fixture f;
    f.replace("a", {reminder("one"), reminder("two"), reminder("three")});
    EXPECT_EQ(f.center->pendingIds(), (QStringList{"a.0", "a.1", "a.2"}));
    const auto& first = f.center->pending.at("a.0");
    EXPECT_EQ(first.content.title, "one");
    EXPECT_EQ(first.content.body, "one body");
    EXPECT_EQ(first.content.threadIdentifier, "a");
    EXPECT_TRUE(first.content.playsDefaultSound);
    EXPECT_EQ(first.content.userInfo, (QVariantMap{{"lesson", QVariantMap{{"id", "one"}}}}));
    EXPECT_EQ(first.trigger.dateMatching, (DateComponents{2030, 5, 6, 10, 15, 30})) << "to the second, in the calendar";
    EXPECT_FALSE(first.trigger.repeats);

    // Plays the showing of "a.2" by moving it from pending to delivered. The next replace has one
    // item, so "a.1" must leave the pending requests and "a.2" the delivered ones, while "b.0"
    // belongs to another group.
    f.center->delivered = {"a.2", "b.0"};
    f.center->pending.erase("a.2");
    f.replace("a", {reminder("only")});
    EXPECT_EQ(f.center->pendingIds(), QStringList{"a.0"});
    EXPECT_EQ(f.center->pending.at("a.0").content.title, "only");
    EXPECT_EQ(f.center->delivered, QStringList{"b.0"}) << "delivered ones of the group go too";

    // An empty list still clears the group's old requests and adds none.
    f.replace("a", {});
    EXPECT_TRUE(f.center->pending.empty());
}

TEST(LocalNotificationScheduler, AGroupOwnsTheIdentifiersBeginningWithItsIdAndAFullStop)
{
    Fixture f;
    // This request is "a.b.0", which begins with "a.", so replacing group "a" removes it. "ab.0"
    // has no full stop after the "a" and stays.
    f.replace("a.b", {reminder("nested")});
    f.replace("ab", {reminder("other")});
    f.replace("a", {reminder("mine")});
    EXPECT_EQ(f.center->pendingIds(), (QStringList{"a.0", "ab.0"}));

    runtime::test::runTask([&]() { return f.scheduler->cancel({"a"}); });
    EXPECT_EQ(f.center->pendingIds(), QStringList{"ab.0"});
    EXPECT_EQ(LocalNotificationGroup{"lesson"}.requestIdentifier(10), "lesson.10");
}

TEST(LocalNotificationScheduler, OperationsRunInCallOrderWithoutInterleaving)
{
    Fixture f;
    // Both operations are started before either is waited for. Had the cancel run first, it would
    // have found nothing to remove, and "a.0" and "a.1" would be left at the end.
    auto replaced = runtime::spawnOnMain([&]() { return f.scheduler->replace({"a"}, {reminder("x"), reminder("y")}); });
    auto cancelled = runtime::spawnOnMain([&]() { return f.scheduler->cancel({"a"}); });
    runtime::test::runUntilDone(cancelled);
    runtime::test::runUntilDone(replaced);
    EXPECT_TRUE(f.center->pending.empty()) << "the cancel ran after the replace";
}

TEST(LocalNotificationScheduler, AFailedAddKeepsTheEarlierOnesAndDoesNotStopTheNextOperation)
{
    Fixture f;
    // "a.0" is added and "a.1" throws. The queue is then empty, so an attempt at "a.2" would
    // succeed and show up among the pending requests; its absence proves that the replace stopped
    // at the error.
    f.center->addFails = {false, true};
    auto failing = runtime::spawnOnMain([&]() {
        return f.scheduler->replace({"a"}, {reminder("one"), reminder("two"), reminder("three")});
    });
    auto next = runtime::spawnOnMain([&]() { return f.scheduler->replace({"b"}, {reminder("b")}); });
    EXPECT_THROW(runtime::test::runUntilDone(failing), AddFailed);
    EXPECT_NO_THROW(runtime::test::runUntilDone(next)) << "the caller gets only its own error";
    EXPECT_EQ(f.center->pendingIds(), (QStringList{"a.0", "b.0"}));
}

// MARK: The desktop's center

namespace {

// Stands in for the notification server: it records titles and closed ids, and a test sends on
// `closed` to play a dismissal. Its own close() does not send there.
class FakeDesktop final : public DesktopNotifications {
public:
    std::vector<QString> shown;
    std::vector<quint32> closedByUs;
    runtime::PassthroughSubject<quint32> closed;

    runtime::Task<bool> isAvailable() override { co_return true; }
    runtime::Task<std::optional<quint32>> notify(DesktopNotification notification) override
    {
        shown.push_back(notification.title);
        // The title is pushed first, so ids count from 1: the first notification shown is 1, the
        // second 2.
        co_return static_cast<quint32>(shown.size());
    }
    void close(quint32 id) override { closedByUs.push_back(id); }
    runtime::Publisher<quint32> closedNotifications() const override { return closed.publisher(); }
    runtime::Publisher<InvokedNotificationAction> invokedActions() const override { return invoked.publisher(); }
    runtime::PassthroughSubject<InvokedNotificationAction> invoked;
};

NotificationRequest requestAt(const QString& identifier, const QDateTime& when)
{
    // The identifier doubles as the title, so the titles in `shown` tell which request was shown.
    // The components are taken in UTC, the same zone as the center's calendar.
    return {identifier, {identifier, "", true, "g", {}}, {Calendar(QTimeZone::utc()).components(when), false}};
}

// The center's current date is `start` plus the manual clock's reading, so dates and waits cannot
// drift apart: after 60 s it is 12:01:00. Members are initialized in the order they stand, so the
// desktop and the clock must come before the center that takes them.
struct CenterFixture {
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    const QDateTime start = QDateTime(QDate(2030, 1, 1), QTime(12, 0), Qt::UTC);
    std::shared_ptr<SystemLocalNotificationCenter> center = SystemLocalNotificationCenter::create(
        desktop, Calendar(QTimeZone::utc()), clock,
        [this] { return start.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(clock->now()).count()); });

    // `after` counts from `start`, not from the clock's present reading, and may be negative for a
    // date already past.
    void add(const QString& identifier, std::chrono::seconds after)
    {
        runtime::test::runTask([&]() { return center->add(requestAt(identifier, start.addSecs(after.count()))); });
    }
    QStringList pending() { return runtime::test::runTask([&]() { return center->pendingRequestIdentifiers(); }); }
    QStringList delivered() { return runtime::test::runTask([&]() { return center->deliveredNotificationIdentifiers(); }); }
    void advance(std::chrono::seconds by)
    {
        clock->advance(by);
        // Advancing the clock only makes waits due; the code they wake runs when the events are
        // drained.
        runtime::test::drainEvents(5);
    }
};

} // namespace

TEST(SystemLocalNotificationCenter, ShowsRequestsWhenTheyFallDueAndForgetsDismissedOnes)
{
    CenterFixture f;
    f.add("g.0", 60s);
    f.add("g.1", 120s);
    f.add("past", -5s);
    EXPECT_EQ(f.pending(), (QStringList{"g.0", "g.1"})) << "a date that has passed is never shown";

    f.advance(59s);
    EXPECT_TRUE(f.desktop->shown.empty());
    f.advance(1s);
    EXPECT_EQ(f.desktop->shown, std::vector<QString>{"g.0"});
    EXPECT_EQ(f.pending(), QStringList{"g.1"});
    EXPECT_EQ(f.delivered(), QStringList{"g.0"});

    // Id 1 is the desktop's id for "g.0", the first one shown; the center has to map it back to
    // the request's identifier.
    f.desktop->closed.send(1);
    runtime::test::drainEvents();
    EXPECT_TRUE(f.delivered().isEmpty()) << "dismissed by the user";
}

TEST(SystemLocalNotificationCenter, RemovedOrReplacedRequestsAreNotShown)
{
    CenterFixture f;
    f.add("g.0", 60s);
    f.add("g.1", 60s);
    // Adding "g.0" again moves it from 60 s to 90 s. The old wait must not show it at 60 s, which
    // is why nothing may be shown at the first check.
    f.add("g.0", 90s);
    f.center->removePendingRequests({"g.1", "unknown"});
    f.advance(60s);
    EXPECT_TRUE(f.desktop->shown.empty());
    f.advance(30s);
    EXPECT_EQ(f.desktop->shown, std::vector<QString>{"g.0"}) << "once, at the replacement's time";

    // "g.9" was not delivered, so it has no desktop id to close; "g.0" is closed by its id 1.
    f.center->removeDeliveredNotifications({"g.0", "g.9"});
    EXPECT_EQ(f.desktop->closedByUs, std::vector<quint32>{1});
    EXPECT_TRUE(f.delivered().isEmpty());
    // No wait may be left behind by the replaced or the removed request.
    EXPECT_EQ(f.clock->pendingCount(), 0u);
}
