/*
 * Sends the affiliate requests and turns the answers into typed results or an APIFailure. A call
 * copies the shared client, builds its body, awaits serviceCall and looks for the Ok alternative;
 * for the operations that return a value, every other answer goes to answerFailure. Answer texts
 * are measured before a value is handed out. readSummary feeds both summary and
 * unpaidEarningsCents, so the two read the same request differently.
 */
#include "PelloraCore/account/AffiliateClient.h"

#include "PelloraCore/answers/AnswerTexts.h"
#include "PelloraCore/answers/ServiceAnswers.h"

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;
namespace Operations = PelloraAPIContract::Operations;

std::optional<Affiliate> Affiliate::make(Schemas::AffiliateSummary summary)
{
    if (!summary.code)
        return std::nullopt;
    // Copied, not moved out, so that the stored summary still names its code. It is taken in a
    // statement of its own because the next line moves the summary, and the order in which
    // arguments are evaluated is not fixed.
    QString code = *summary.code;
    return Affiliate(std::move(code), std::move(summary));
}

LiveAffiliateClient::LiveAffiliateClient(std::shared_ptr<PelloraAPIContract::AffiliateAPI> client, QTimeZone timeZone,
                                         std::function<QDateTime()> now, std::optional<QUrl> loopbackOrigin)
    : client(std::move(client)), timeZone(std::move(timeZone)), loopbackOrigin(std::move(loopbackOrigin)),
      now_(std::move(now))
{
}

// offsetFromUtc counts seconds: UTC+5:30 gives 19800 / 60 = 330, UTC-3:30 gives -12600 / 60 =
// -210, and an odd offset of -1172 seconds gives -19, not -20.
std::int64_t LiveAffiliateClient::utcOffsetMinutes(const QTimeZone& timeZone, const QDateTime& at)
{
    // Integer division truncates toward zero, as the service expects.
    return static_cast<std::int64_t>(timeZone.offsetFromUtc(at)) / 60;
}

runtime::Task<Schemas::AffiliateSummary> LiveAffiliateClient::readSummary()
{
    // The local copy keeps the client alive through the wait. After the await no member is read.
    auto api = client;
    // The clock is read for each request, so a daylight saving change shows in the next one; the
    // zone stays the one given at construction.
    const Schemas::AffiliateSummaryRequest body{.utcOffsetMinutes = utcOffsetMinutes(timeZone, now_())};
    const auto output = co_await serviceCall([api, body] { return api->getAffiliateSummary({body}); });
    if (const auto* ok = std::get_if<Operations::GetAffiliateSummary::Output::Ok>(&output.value()))
        co_return withinTextLimits(ok->body.json(), Operations::GetAffiliateSummary::id, AnswerTexts::affiliate());
    throw answerFailure(output);
}

runtime::Task<std::optional<Affiliate>> LiveAffiliateClient::summary()
{
    // An account without a code ends as an empty optional, while a failed read leaves as an
    // exception, so callers can tell the two apart.
    co_return Affiliate::make(co_await readSummary());
}

runtime::Task<std::int64_t> LiveAffiliateClient::unpaidEarningsCents()
{
    // Works on the plain summary because Affiliate::make would drop the totals of an account
    // without a code. 1250 ready and 400 holding give 1650.
    const auto summary = co_await readSummary();
    co_return summary.totals.readyCents + summary.totals.holdingCents;
}

runtime::Task<Affiliate> LiveAffiliateClient::createCode(QString code)
{
    auto api = client;
    const Schemas::AffiliateCodeRequest body{.code = std::move(code),
                                             .utcOffsetMinutes = utcOffsetMinutes(timeZone, now_())};
    const auto output = co_await serviceCall([api, body] { return api->createAffiliateCode({body}); });
    if (const auto* ok = std::get_if<Operations::CreateAffiliateCode::Output::Ok>(&output.value())) {
        // An Affiliate cannot exist without a code, so a successful answer that lacks one is
        // treated as unreadable.
        if (auto affiliate = Affiliate::make(
                withinTextLimits(ok->body.json(), Operations::CreateAffiliateCode::id, AnswerTexts::affiliate())))
            co_return std::move(*affiliate);
        throw APIFailure::unreadable();
    }
    throw answerFailure(output);
}

runtime::Task<Schemas::AffiliateEarningsPage> LiveAffiliateClient::earnings(
    EarningsState state, std::optional<Schemas::AffiliateEarningsCursor> cursor)
{
    auto api = client;
    const Schemas::AffiliateEarningsRequest body{.state = state, .cursor = std::move(cursor)};
    const auto output = co_await serviceCall([api, body] { return api->listAffiliateEarnings({body}); });
    // One overlong text costs the whole page; no shortened page is returned.
    if (const auto* ok = std::get_if<Operations::ListAffiliateEarnings::Output::Ok>(&output.value()))
        co_return withinTextLimits(ok->body.json(), Operations::ListAffiliateEarnings::id, AnswerTexts::affiliate());
    throw answerFailure(output);
}

runtime::Task<Schemas::AffiliatePayoutsPage> LiveAffiliateClient::payouts(
    std::optional<Schemas::AffiliatePayoutsCursor> cursor)
{
    auto api = client;
    const Schemas::AffiliatePayoutsRequest body{.cursor = std::move(cursor)};
    const auto output = co_await serviceCall([api, body] { return api->listAffiliatePayouts({body}); });
    if (const auto* ok = std::get_if<Operations::ListAffiliatePayouts::Output::Ok>(&output.value()))
        co_return withinTextLimits(ok->body.json(), Operations::ListAffiliatePayouts::id, AnswerTexts::affiliate());
    throw answerFailure(output);
}

runtime::Task<QUrl> LiveAffiliateClient::bankLink()
{
    // loopbackOrigin is read after the await, so this object must still exist when the answer
    // arrives.
    auto api = client;
    const auto output = co_await serviceCall([api] { return api->linkAffiliateBank({Schemas::Empty{}}); });
    if (const auto* ok = std::get_if<Operations::LinkAffiliateBank::Output::Ok>(&output.value())) {
        checkAnswerTexts(ok->body.json(), Operations::LinkAffiliateBank::id, AnswerTexts::affiliate());
        // StrictMode turns a malformed address into an invalid URL where the default mode would
        // try to repair it; the isValid test below relies on this.
        const QUrl url(ok->body.json().url, QUrl::StrictMode);
        // Exactly "https": the page is opened in a browser, so nothing else may pass, but
        // for the loopback stand-in's own origin when the service is that stand-in.
        const bool standInPage = loopbackOrigin && url.scheme() == QLatin1String("http") &&
                                 url.host() == loopbackOrigin->host() && url.port() == loopbackOrigin->port() &&
                                 (url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost"));
        if (!url.isValid() || (url.scheme() != QLatin1String("https") && !standInPage))
            throw APIFailure::unreadable();
        co_return url;
    }
    throw answerFailure(output);
}

runtime::Task<void> LiveAffiliateClient::useScript(QString id, ScriptAction action)
{
    auto api = client;
    // The answer is dropped unread, so a refusal by the service passes as quietly as a failed
    // call.
    const Schemas::AffiliateScriptUseRequest body{.scriptId = std::move(id), .action = action};
    try {
        (void)co_await serviceCall([api, body] { return api->recordAffiliateScriptUse({body}); });
    } catch (const APIFailure&) {
        // A lost count is not worth bothering the creator with.
    }
}

} // namespace PelloraCore
