/*
 * Checks which text a failed service call gets and how failures and catalogue codes convert into
 * each other. Where a text holds a time, the case passes a fixed moment, locale and zone, so the
 * result does not depend on the machine's clock or settings. The network case changes state shared
 * by the whole process and lets its network go at the end, so the offline text expected by the
 * first case holds in either order.
 */
#include "PelloraCore/testing/FakeSystemNetwork.h"
#include "PelloraCore/values/FailureTexts.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraCore;

const QLocale english(QLocale::English, QLocale::UnitedStates);
const format::Calendar utc{.locale = english, .timeZone = QTimeZone::utc()};

// Locale data puts narrow or no-break spaces before "PM"; compare with plain spaces.
QString plain(QString text)
{
    text.replace(QChar(0x202F), u' ');
    text.replace(QChar(0x00A0), u' ');
    return text;
}

QDateTime at(int day, int hour, int minute)
{
    // The month is fixed, so cases differ only in day, hour and minute: at(5, 17, 0) is 5 March
    // 2024, 17:00 UTC.
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute), QTimeZone::utc());
}

TEST(FailureTexts, FixedTextsAndTheCodeTable)
{
    const auto now = at(5, 9, 0);
    struct Case {
        APIFailure failure;
        QString text;
    };
    // The offline row needs no followed network that is online. The last three rows end in the
    // default text: a code that leads to no text of its own is not shown to the user, and
    // "Not_Found" differs from a working code only in case.
    const Case cases[] = {
        {APIFailure::offline(), QStringLiteral("You’re offline. Check your connection and try again.")},
        {APIFailure::invalidResponse(), QStringLiteral("Something went wrong. Try again in a moment.")},
        // The same answer would come again: no "try again".
        {APIFailure::unreadable(), QStringLiteral("The server’s answer couldn’t be read.")},
        {APIFailure::signedOut(), QStringLiteral("Your session ended. Sign in again.")},
        {APIFailure::server(500), QStringLiteral("Something went wrong. Try again in a moment.")},
        {APIFailure::server(429, QString("rate_limited")), QStringLiteral("Slow the fuck down. Give it a minute.")},
        {APIFailure::server(404, QString("not_found")), QStringLiteral("That isn’t here any more.")},
        {APIFailure::server(409, QString("edit_busy")), QStringLiteral("It’s still being cut. Try again once it’s done.")},
        {APIFailure::server(503, QString("models_unavailable")),
         QStringLiteral("Search by meaning isn’t answering right now. Try again, or try Exact words.")},
        {APIFailure::server(403, QString("impersonation_forbidden")),
         QStringLiteral("That can’t be done while signed in as someone else.")},
        {APIFailure::server(409, QString("version_conflict")), QStringLiteral("Something went wrong. Try again in a moment.")},
        {APIFailure::server(409, QString("never_heard_of_it")), QStringLiteral("Something went wrong. Try again in a moment.")},
        {APIFailure::server(404, QString("Not_Found")), QStringLiteral("Something went wrong. Try again in a moment.")},
    };
    for (const auto& c : cases) {
        // Names the failing row, since the rows share one expectation line.
        SCOPED_TRACE(c.failure.what());
        EXPECT_EQ(message(c.failure, now, utc), c.text);
    }
    // Runs the overload that takes the current time and calendar itself; this failure's text holds
    // no time, so the result is stable.
    EXPECT_FALSE(message(APIFailure::server(500)).isEmpty());
}

// A call that could not reach the service says the user is offline only while the network
// is down or not known: with it up, it is the server that cannot be reached (a service
// that is down, a stand-in that has ended).
TEST(FailureTexts, AServiceOutOfReachWhileTheNetworkIsUpSaysTheServerCannotBeReached)
{
    using State = YDPlatformInterface::NetworkReachabilityState;
    const QString offline = QStringLiteral("You’re offline. Check your connection and try again.");
    const QString unreachable = QStringLiteral("Can’t reach the server right now. Try again in a moment.");
    // This pointer has to stay alive through the loop: followNetwork keeps only a weak reference.
    auto network = std::make_shared<PelloraCore::testing::FakeSystemNetwork>();
    followNetwork(network);
    const struct {
        State state;
        QString text;
    } cases[] = {{State::online, unreachable}, {State::offline, offline}, {State::unknown, offline}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.state));
        network->subject.send(c.state);
        EXPECT_EQ(message(APIFailure::offline()), c.text);
        // An answer that was invalid did arrive, so the network's state must not change its text.
        EXPECT_EQ(message(APIFailure::invalidResponse()), QStringLiteral("Something went wrong. Try again in a moment."));
    }
    // Online is sent last on purpose: if the network were still followed after the reset, the text
    // would be the unreachable one, so the offline text shows that it was dropped.
    network->subject.send(State::online);
    network.reset();
    EXPECT_EQ(message(APIFailure::offline()), offline) << "a network gone is followed no more";
}

TEST(FailureTexts, LimitsSayWhenTheyLift)
{
    const auto now = at(5, 9, 0);
    const auto daily = APIFailure::server(429, QString("daily_limit"), at(5, 17, 0));
    EXPECT_EQ(plain(message(daily, now, utc)), "Fucking stop. You’ve hit today’s limit. It resets at 5:00 PM.");

    // Without a reset time: the next UTC midnight, which is tomorrow in UTC...
    const auto noReset = APIFailure::server(429, QString("daily_limit"));
    // The limit lifts on 6 March at 00:00 UTC, and now is 5 March, so one calendar day ahead gives
    // "tomorrow".
    EXPECT_EQ(plain(message(noReset, now, utc)),
              "Fucking stop. You’ve hit today’s limit. It resets tomorrow at 12:00 AM.");
    // ...and still today seven hours west of it.
    const format::Calendar west{.locale = english, .timeZone = QTimeZone(-7 * 3600)};
    // The same instant is 5 March 17:00 in this zone, where now is 5 March 02:00: the same day, so
    // only the time is given.
    EXPECT_EQ(plain(message(noReset, now, west)),
              "Fucking stop. You’ve hit today’s limit. It resets at 5:00 PM.");

    const auto paused = APIFailure::server(403, QString("spending_paused"), at(8, 9, 30));
    // Three days ahead is past "tomorrow", so the date is written out.
    EXPECT_EQ(plain(message(paused, now, utc)), "This is paused for now. It resumes on Mar 8 at 9:30 AM.");
    // A reset time alone does not make a failure a usage limit; the code has to be one too.
    EXPECT_FALSE(limitMessage(APIFailure::server(429, QString("rate_limited"), at(5, 17, 0)), now, utc));
}

TEST(FailureTexts, ResetPhrases)
{
    const auto now = at(5, 9, 0);
    EXPECT_EQ(plain(resetPhrase(at(5, 23, 59), now, utc)), "at 11:59 PM");
    // One minute after the case above, and only 15 hours from now: the calendar day decides, not a
    // span of 24 hours.
    EXPECT_EQ(plain(resetPhrase(at(6, 0, 0), now, utc)), "tomorrow at 12:00 AM");
    EXPECT_EQ(plain(resetPhrase(at(7, 9, 30), now, utc)), "on Mar 7 at 9:30 AM");
    // Earlier than now, on another day: the long form.
    EXPECT_EQ(plain(resetPhrase(at(3, 8, 0), now, utc)), "on Mar 3 at 8:00 AM");
    // The locale decides the forms.
    const format::Calendar german{.locale = QLocale(QLocale::German, QLocale::Germany), .timeZone = QTimeZone::utc()};
    // Only the date and the time follow the locale; the joining words "on" and "at" stay English.
    EXPECT_EQ(plain(resetPhrase(at(7, 21, 30), now, german)), "on 7. März at 21:30");
}

TEST(FailureTexts, CatalogueConversions)
{
    EXPECT_EQ(apiCode(APIFailure::server(404, QString("project_not_found"))), APIErrorCode::projectNotFound);
    EXPECT_FALSE(apiCode(APIFailure::offline()));
    EXPECT_FALSE(apiCode(APIFailure::server(404)));
    EXPECT_FALSE(apiCode(APIFailure::server(404, QString("nope"))));
    // Goes from enumerator to code text and back, so both directions must agree on the spelling.
    const auto failure = serverFailure(404, APIErrorCode::projectNotFound);
    EXPECT_EQ(failure.code(), QString("project_not_found"));
    EXPECT_EQ(failure.status(), 404);
    EXPECT_EQ(apiCode(failure), APIErrorCode::projectNotFound);
}

} // namespace
