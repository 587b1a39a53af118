/*
 * Signs in through a web page and comes back with a ticket. authorize() makes a nonce and a
 * verifier, puts their hashes into the page's URL, runs the page in a web session and reads the
 * ticket from the URL that session returns. runSession() starts the page again after each wait
 * while it is refused, and readTicket() accepts an end URL on the server's own https host, port
 * and path. The ticket leaves with the unhashed verifier and nonce of the same call, so the three
 * must stay together.
 */
#include "PelloraCore/setup/AppleWebSignIn.h"

#include "PelloraCore/session/AuthLog.h"
#include "platform/crypto/Crypto.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Logger.h"
#include "platform/runtime/Sleep.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace PelloraCore {

namespace {

using namespace std::chrono_literals;

const QString clientID = QStringLiteral("com.yarrowdune.vovuzu.web");
const QString returnPath = QStringLiteral("/v1/auth/apple/mac/return");
const QString endPath = QStringLiteral("/v1/auth/apple/mac/done");

bool matchesWhole(const QRegularExpression& pattern, const QString& text)
{
    // This covers the whole text because both patterns are built with anchoredPattern();
    // hasMatch() by itself accepts a match anywhere in the text.
    return pattern.match(text).hasMatch();
}

const QRegularExpression& ticketPattern()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{43}")));
    return pattern;
}

const QRegularExpression& errorCodePattern()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-z_]{1,32}")));
    return pattern;
}

// One query item: a name, and a value only where the item had "=".
struct QueryItem {
    QString name;
    std::optional<QString> value;
};

// The items of a query in order, percent-decoded; "+" stays "+". None without a query.
std::optional<std::vector<QueryItem>> queryItems(const QUrl& url)
{
    if (!url.hasQuery())
        return std::nullopt;
    std::vector<QueryItem> items;
    // The query is split while still encoded and each part is decoded afterwards, so an encoded
    // separator stays inside its value: ticket=a%26b is one item with the value a&b.
    const QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    if (query.isEmpty())
        return items;
    for (const QByteArray& part : query.split('&')) {
        // The first '=' divides the item: a=b=c has the value b=c, a= has an empty value, and a
        // plain a has none.
        const qsizetype equals = part.indexOf('=');
        if (equals < 0)
            items.push_back({QUrl::fromPercentEncoding(part), std::nullopt});
        else
            items.push_back({QUrl::fromPercentEncoding(part.left(equals)), QUrl::fromPercentEncoding(part.mid(equals + 1))});
    }
    return items;
}

QString durationText(std::chrono::nanoseconds wait)
{
    // The 'g' format drops trailing zeros: 1500 ms reads "1.5 seconds" and 2 s reads "2 seconds".
    return QString::number(std::chrono::duration<double>(wait).count(), 'g', 6) + QStringLiteral(" seconds");
}

// Sets a flag for as long as it lives.
struct RunningFlag {
    bool& flag;
    explicit RunningFlag(bool& f) : flag(f) { flag = true; }
    ~RunningFlag() { flag = false; }
};

} // namespace

const QString AppleWebSignIn::appleAuthorizationHost = QStringLiteral("appleid.apple.com");
// The page's sign-in form (Apple ID, password, second factor) is a frame of Apple's
// authentication service.
const QStringList AppleWebSignIn::appleFrameHosts{QStringLiteral("idmsa.apple.com")};

const std::vector<std::chrono::nanoseconds>& AppleWebSignIn::associationWaits()
{
    // Six waits, 12 seconds in all; with them a page that keeps being refused is started seven
    // times.
    static const std::vector<std::chrono::nanoseconds> waits{1s, 1s, 2s, 2s, 3s, 3s};
    return waits;
}

std::shared_ptr<AppleWebSignIn> AppleWebSignIn::create(QUrl server, WindowProvider window,
                                                       std::shared_ptr<WebAuthenticationSessioning> session,
                                                       std::vector<std::chrono::nanoseconds> waits,
                                                       std::shared_ptr<runtime::Clock> clock)
{
    return std::shared_ptr<AppleWebSignIn>(
        new AppleWebSignIn(std::move(server), std::move(window), std::move(session), std::move(waits), std::move(clock)));
}

AppleWebSignIn::AppleWebSignIn(QUrl server, WindowProvider window, std::shared_ptr<WebAuthenticationSessioning> session,
                               std::vector<std::chrono::nanoseconds> waits, std::shared_ptr<runtime::Clock> clock)
    : server(std::move(server))
    , window(std::move(window))
    , session(std::move(session))
    , waits(std::move(waits))
    , clock_(std::move(clock))
{
}

QString AppleWebSignIn::codeVerifier()
{
    return QString::fromLatin1(crypto::base64URL(crypto::secureRandomBytes(32)));
}

QString AppleWebSignIn::codeChallenge(const QString& verifier)
{
    // Hashes the verifier's base64url text, not the 32 random bytes behind it, so a comparison
    // must hash that same text.
    return QString::fromLatin1(crypto::base64URL(crypto::sha256(verifier.toUtf8())));
}

std::optional<QString> AppleWebSignIn::serverHost() const
{
    if (server.scheme() != QStringLiteral("https"))
        return std::nullopt;
    // FullyEncoded gives an international host name in its ASCII form, the same form readTicket()
    // uses when it compares hosts.
    QString host = server.host(QUrl::FullyEncoded);
    if (host.isEmpty())
        return std::nullopt;
    return host;
}

std::optional<QUrl> AppleWebSignIn::authorizationURL(const AppleNonce& nonce, const QString& verifier) const
{
    const auto host = serverHost();
    if (!host)
        return std::nullopt;
    const QUrl redirect(QStringLiteral("https://") + *host + returnPath, QUrl::StrictMode);
    if (!redirect.isValid())
        return std::nullopt;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), clientID);
    query.addQueryItem(QStringLiteral("redirect_uri"), redirect.toString(QUrl::FullyEncoded));
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code id_token"));
    query.addQueryItem(QStringLiteral("response_mode"), QStringLiteral("form_post"));
    query.addQueryItem(QStringLiteral("scope"), QStringLiteral("name email"));
    query.addQueryItem(QStringLiteral("nonce"), nonce.hashed());
    // The challenge travels as the state value, so the page's URL shows the hash while the
    // verifier itself stays here until the proof is built.
    query.addQueryItem(QStringLiteral("state"), codeChallenge(verifier));
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(appleAuthorizationHost);
    url.setPath(QStringLiteral("/auth/authorize"));
    url.setQuery(query);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// Checks where the URL points before looking at its query, so a ticket on another host, port or
// path is not read. Whatever fails a check comes back as missing, which authorize() turns into a
// failure.
AppleWebSignIn::TicketReading AppleWebSignIn::readTicket(const QUrl& endURL, const QUrl& server)
{
    const TicketReading missing{TicketReading::Kind::missing, {}};
    const QString serverHost = server.host(QUrl::FullyEncoded);
    if (server.scheme() != QStringLiteral("https") || serverHost.isEmpty())
        return missing;
    const QString host = endURL.host(QUrl::FullyEncoded);
    if (endURL.scheme() != QStringLiteral("https") || host.isEmpty() || host.toLower() != serverHost.toLower())
        return missing;
    // The server's own port (https's default when it names none), and no user part: a URL
    // with another port or a user is another endpoint (or a host in disguise).
    if (endURL.port(443) != server.port(443) || !endURL.userInfo().isEmpty() || endURL.authority().contains(u'@'))
        return missing;
    if (!endURL.isValid() || endURL.path() != endPath)
        return missing;
    const auto items = queryItems(endURL);
    if (!items || items->empty())
        return missing;

    // The first ticket item with a value decides, unless a bare one comes before it:
    // ticket=x&error=cancelled is missing because x is malformed, even if a good ticket followed.
    // A bare ticket without '=' ends this loop and leaves the decision to the error item, so
    // ticket&error=cancelled is cancelled.
    for (const auto& item : *items) {
        if (item.name != QStringLiteral("ticket"))
            continue;
        if (item.value) {
            if (matchesWhole(ticketPattern(), *item.value))
                return {TicketReading::Kind::ticket, *item.value};
            return missing;
        }
        break;
    }
    for (const auto& item : *items) {
        if (item.name != QStringLiteral("error"))
            continue;
        if (!item.value || !matchesWhole(errorCodePattern(), *item.value))
            return missing;
        if (*item.value == QStringLiteral("cancelled"))
            return {TicketReading::Kind::cancelled, {}};
        // Another well-formed code, such as server_error, is still a missing ticket, but the
        // reading carries the code so that authorize() can log it.
        return {TicketReading::Kind::missing, *item.value};
    }
    return missing;
}

runtime::Task<WebAuthenticationOutcome> AppleWebSignIn::runSession(QUrl url, WebAuthenticationCallback callback,
                                                                   QWindow* anchor)
{
    auto outcome = co_await session->start(url, callback, anchor);
    std::size_t index = 0;
    // A refusal is the one outcome that is tried again. With waits of 1 s and 2 s there are at
    // most three starts, and the last refusal is returned as it is.
    while (outcome.kind == WebAuthenticationOutcome::Kind::refused) {
        if (index == waits.size())
            break;
        authLog().notice("macOS refused Apple's page at once; trying again in {}", runtime::pub(durationText(waits[index])));
        try {
            co_await runtime::sleepUntil(clock_->now() + waits[index], clock_);
        } catch (const runtime::CancellationError&) {
            // A cancelled wait is answered as a refusal instead of being thrown, so authorize()
            // ends with the same unfinished failure as when the waits run out.
            co_return WebAuthenticationOutcome::refused();
        }
        ++index;
        outcome = co_await session->start(url, callback, anchor);
    }
    co_return outcome;
}

runtime::Task<std::optional<AppleCredential>> AppleWebSignIn::authorize()
{
    Q_ASSERT(runtime::isMainThread());
    // Keeps this object alive while the coroutine is suspended; its session, waits and flag are
    // used again after it resumes.
    auto self = shared_from_this();
    QWindow* anchor = window();
    if (!anchor) {
        authLog().error("No window to show Apple's page over");
        throw AppleSignInFailure::failed();
    }
    // Nothing suspends between this test and the point where the flag is set, so two calls on the
    // main thread cannot both get past it.
    if (isRunning_)
        co_return std::nullopt;
    const AppleNonce nonce = AppleNonce::random();
    const QString verifier = codeVerifier();
    const auto host = serverHost();
    const auto url = authorizationURL(nonce, verifier);
    if (!host || !url) {
        authLog().error("Apple's web sign-in needs an https server");
        throw AppleSignInFailure::failed();
    }

    WebAuthenticationOutcome outcome;
    {
        // The inner block clears the flag as soon as the page is done, before the answer is
        // judged, and the destructor clears it also when runSession() throws. The outcome is
        // declared outside so that it survives the block.
        RunningFlag running(isRunning_);
        outcome = co_await runSession(*url, WebAuthenticationCallback{*host, endPath, server.port(443)}, anchor);
    }

    switch (outcome.kind) {
    case WebAuthenticationOutcome::Kind::refused:
        authLog().notice("macOS refused Apple's page, and the sign-in stopped trying");
        throw AppleSignInFailure::unfinished();
    case WebAuthenticationOutcome::Kind::unanswered:
        authLog().notice("Apple's page ended without an answer");
        throw AppleSignInFailure::unfinished();
    case WebAuthenticationOutcome::Kind::failed:
        authLog().error("Apple's page couldn't open, or ended with an error");
        throw AppleSignInFailure::failed();
    case WebAuthenticationOutcome::Kind::callback:
        break;
    }
    const auto reading = readTicket(outcome.url, server);
    switch (reading.kind) {
    case TicketReading::Kind::ticket:
        // The given name is none because the end URL is read for a ticket or an error code and
        // nothing else. The verifier and nonce go along unhashed, to be matched with the hashes
        // sent in the page's URL.
        co_return AppleCredential{AppleProof::webTicket({reading.value, verifier, nonce}), std::nullopt};
    case TicketReading::Kind::cancelled:
        authLog().notice("Apple's page was cancelled");
        throw AppleSignInFailure::unfinished();
    case TicketReading::Kind::missing:
        break;
    }
    // Only a well-formed error code ever reaches the log.
    authLog().error("Apple's web sign-in came back without a ticket: {}",
                    runtime::pub(reading.value.isEmpty() ? QStringLiteral("no reason") : reading.value));
    throw AppleSignInFailure::failed();
}

} // namespace PelloraCore
