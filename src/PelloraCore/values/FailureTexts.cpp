/*
 * Turns a failed service call into the one sentence shown to the user. The kind of failure decides
 * first; for a server failure, a usage limit with its reset time comes next, then the table of
 * texts by catalogue code, then a default. The offline text also depends on a process-wide weak
 * reference to the network, set by followNetwork and read under a mutex. The clock and calendar
 * are parameters throughout, and only the short overload of message reads the current ones.
 */
#include "PelloraCore/values/FailureTexts.h"

#include "platform/format/Dates.h"
#include "platform/runtime/ThreadSafety.h"

#include <array>
#include <utility>

namespace PelloraCore {

namespace {

const QString defaultText = QStringLiteral("Something went wrong. Try again in a moment.");
// The service answered, and the same answer would come again: trying again cannot help.
const QString unreadableText = QStringLiteral("The server’s answer couldn’t be read.");
// A plain UTF-16 pointer, so that the code table can hold it beside its literals; message uses it
// too when the network is up.
const char16_t* const serverUnreachableText = u"Can’t reach the server right now. Try again in a moment.";

// The reference is weak so that following a network does not keep it alive. The mutex guards the
// reference, not the network's own state.
struct FollowedNetwork {
    runtime::Mutex mutex;
    std::weak_ptr<const YDPlatformInterface::NetworkReachabilityClientProtocol> network TOVO_GUARDED_BY(mutex);
};

FollowedNetwork& followedNetwork()
{
    // Built on first use, which C++ makes thread-safe, and shared by the whole process.
    static FollowedNetwork followed;
    return followed;
}

bool networkIsUp()
{
    // The strong reference is taken under the lock and used after it is released: the network
    // cannot be destroyed during state(), and state() does not run with the mutex held.
    std::shared_ptr<const YDPlatformInterface::NetworkReachabilityClientProtocol> network;
    {
        FollowedNetwork& followed = followedNetwork();
        runtime::MutexLock lock(followed.mutex);
        network = followed.network.lock();
    }
    // A network that is gone, offline or unknown counts as not up, which leads to the offline
    // text.
    return network && network->state() == YDPlatformInterface::NetworkReachabilityState::online;
}

struct CodeText {
    APIErrorCode code;
    // Not owned: it has to point at text that lives as long as the program, such as a literal.
    const char16_t* text;
};

// The size must match the number of entries, here and in the definition below. Spare places would
// be filled with zeroed entries, which carry a null text and match whichever code has the value
// zero. The two usage limits have no entry, because limitMessage writes their texts.
const std::array<CodeText, 26>& codeTexts()
{
    using C = APIErrorCode;
    static const std::array<CodeText, 26> texts{{
        {C::notFound, u"That isn’t here any more."},
        {C::apiUnavailable, serverUnreachableText},
        {C::databaseUnavailable, serverUnreachableText},
        {C::rateLimited, u"Slow the fuck down. Give it a minute."},
        {C::identityRejected, u"Apple couldn’t confirm it’s you. Try again."},
        {C::authUnavailable, u"Can’t reach Apple right now. Try again in a moment."},
        {C::authNotConfigured, u"Signing in isn’t working right now. Try again later."},
        {C::appleReauthenticationRequired, u"Sign in with Apple again to confirm."},
        {C::appleUnavailable, u"Apple didn’t answer, so nothing was deleted. Try again in a minute."},
        {C::appleNotConfigured, u"Deleting accounts isn’t working right now, so nothing was deleted. Try again later."},
        {C::limitReached, u"That’s as many as one account can keep."},
        {C::projectNotFound, u"That project isn’t here any more."},
        {C::tagNotFound, u"That tag isn’t here any more."},
        {C::clipDeleted, u"That clip was deleted."},
        {C::mediaNotConfigured, u"Uploads aren’t working right now. Try again later."},
        {C::editBusy, u"It’s still being cut. Try again once it’s done."},
        {C::clipNotReady, u"A clip is still uploading. Try again once it’s in."},
        {C::referenceNotFound, u"That video isn’t in your videos any more. Pick another."},
        {C::referenceNotReady, u"Your video is still uploading. Try again once it’s in."},
        {C::referencePartUnavailable, u"That part of your video can’t be copied any more. Turn it off and try again."},
        {C::modelsNotConfigured, u"Search by meaning isn’t working right now. Try Exact words."},
        {C::modelsUnavailable, u"Search by meaning isn’t answering right now. Try again, or try Exact words."},
        {C::affiliateNoCode, u"You don’t have a code to earn with any more."},
        {C::affiliatesNotConfigured, u"Payouts aren’t set up yet. Try again later."},
        {C::stripeUnavailable, u"Stripe isn’t answering right now. Try again in a moment."},
        {C::impersonationForbidden, u"That can’t be done while signed in as someone else."},
    }};
    return texts;
}

std::optional<QString> textFor(APIErrorCode code)
{
    // A linear search; the first entry for a code wins.
    for (const auto& entry : codeTexts())
        if (entry.code == code)
            return QString::fromUtf16(entry.text);
    return std::nullopt;
}

} // namespace

bool isLimited(const APIFailure& failure)
{
    // Looks at the code alone, without asking for a reset time as limitMessage does.
    const auto code = failure.knownCode();
    return code == APIFailure::Code::dailyLimit || code == APIFailure::Code::spendingPaused;
}

QString message(const APIFailure& failure)
{
    return message(failure, QDateTime::currentDateTimeUtc(), format::Calendar::current());
}

QString message(const APIFailure& failure, const QDateTime& now, const format::Calendar& calendar)
{
    // There is no default branch, so a compiler can warn when a new kind is added. Only server
    // failures go on past the switch.
    switch (failure.kind()) {
    case APIFailure::Kind::offline:
        // With the network up, it is the service that could not be reached (it is down,
        // or a stand-in on this machine has ended), not the user's connection.
        if (networkIsUp())
            return QString::fromUtf16(serverUnreachableText);
        return QStringLiteral("You’re offline. Check your connection and try again.");
    case APIFailure::Kind::invalidResponse:
        return failure.isUnreadable() ? unreadableText : defaultText;
    case APIFailure::Kind::signedOut:
        return QStringLiteral("Your session ended. Sign in again.");
    case APIFailure::Kind::server:
        break;
    }
    // Asked before the table, because a limit's text has to be built with its reset time.
    if (auto limit = limitMessage(failure, now, calendar))
        return *limit;
    // Two ways lead on to the default text: the failure has no code in the catalogue, or the code
    // has no entry in the table.
    if (const auto code = apiCode(failure))
        if (auto text = textFor(*code))
            return *text;
    return defaultText;
}

void followNetwork(const std::shared_ptr<const YDPlatformInterface::NetworkReachabilityClientProtocol>& network)
{
    FollowedNetwork& followed = followedNetwork();
    runtime::MutexLock lock(followed.mutex);
    // Replaces the network followed before; a null pointer ends the following.
    followed.network = network;
}

std::optional<QString> limitMessage(const APIFailure& failure, const QDateTime& now, const format::Calendar& calendar)
{
    // Needs now because a limit may come without a reset time: a daily limit then lifts at the
    // next UTC midnight.
    const auto reset = failure.limitLifts(now);
    if (!reset)
        return std::nullopt;
    const QString phrase = resetPhrase(*reset, now, calendar);
    // Any other limit that has a reset time is worded as the daily one. The phrase carries no full
    // stop, so both branches add it.
    if (apiCode(failure) == APIErrorCode::spendingPaused)
        return QStringLiteral("This is paused for now. It resumes ") + phrase + u'.';
    return QStringLiteral("Fucking stop. You’ve hit today’s limit. It resets ") + phrase + u'.';
}

QString resetPhrase(const QDateTime& reset, const QDateTime& now, const format::Calendar& calendar)
{
    const QString time = format::shortTime(reset, calendar);
    const QDate resetDay = calendar.dayOf(reset);
    // Both days must be taken in the calendar's zone. Midnight UTC on 6 March is still 5 March
    // seven hours west, so comparing UTC dates would say "tomorrow" for a reset later today.
    const QDateTime localNow = now.toTimeZone(calendar.timeZone);
    if (resetDay == localNow.date())
        return QStringLiteral("at ") + time;
    // Steps by a calendar day, so 31 March is followed by 1 April and a day of 23 or 25 hours
    // still counts as one.
    if (resetDay == localNow.addDays(1).date())
        return QStringLiteral("tomorrow at ") + time;
    // Takes all remaining days, past ones included.
    return QStringLiteral("on ") + format::monthDay(reset, calendar) + QStringLiteral(" at ") + time;
}

std::optional<APIErrorCode> apiCode(const APIFailure& failure)
{
    if (failure.kind() != APIFailure::Kind::server || !failure.code())
        return std::nullopt;
    // Exact and case-sensitive: the catalogue's words are ASCII.
    const QByteArray raw = failure.code()->toUtf8();
    // The view points into raw, which therefore has to outlive the loop. With the length given,
    // the whole text must match, not just a beginning.
    for (const auto code : SchemaCoding::allCases<APIErrorCode>())
        if (SchemaCoding::rawValue(code) == std::string_view(raw.constData(), static_cast<std::size_t>(raw.size())))
            return code;
    return std::nullopt;
}

APIFailure serverFailure(std::int64_t status, APIErrorCode code, std::optional<QDateTime> resetsAt)
{
    // The reverse of apiCode: it writes the catalogue's spelling, so apiCode finds the same
    // enumerator again.
    return APIFailure::server(status, SchemaCoding::rawText(code), std::move(resetsAt));
}

} // namespace PelloraCore
