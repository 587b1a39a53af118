#include "RUZadedaDUR/APIFailure.h"

#include "RUZadedaDUR/APIDates.h"
#include "platform/apiclient/UniversalClient.h"
#include "platform/json/Json.h"
#include "platform/net/URLError.h"

#include <array>
#include <cmath>

#include <QTimeZone>

namespace RUZadedaDUR {

namespace {

struct CodeText {
    APIFailure::Code code;
    const char* raw;
};

constexpr std::array<CodeText, 17> codeTexts{{
    {APIFailure::Code::clipNotReady, "clip_not_ready"},
    {APIFailure::Code::dailyLimit, "daily_limit"},
    {APIFailure::Code::editChanged, "edit_changed"},
    {APIFailure::Code::frameworkChanged, "framework_changed"},
    {APIFailure::Code::invalidRequest, "invalid_request"},
    {APIFailure::Code::linkInvalid, "link_invalid"},
    {APIFailure::Code::modelsUnavailable, "models_unavailable"},
    {APIFailure::Code::notFound, "not_found"},
    {APIFailure::Code::productChanged, "product_changed"},
    {APIFailure::Code::productIncomplete, "product_incomplete"},
    {APIFailure::Code::promptBlocked, "prompt_blocked"},
    {APIFailure::Code::rateLimited, "rate_limited"},
    {APIFailure::Code::scriptChanged, "script_changed"},
    {APIFailure::Code::scriptsNotConfigured, "scripts_not_configured"},
    {APIFailure::Code::spendingPaused, "spending_paused"},
    {APIFailure::Code::storageUnavailable, "storage_unavailable"},
    {APIFailure::Code::uploadGone, "upload_gone"},
}};

bool isLimited(APIFailure::Code code)
{
    return code == APIFailure::Code::dailyLimit || code == APIFailure::Code::spendingPaused;
}

bool isRenewal(APIFailure::Code code)
{
    return code == APIFailure::Code::linkInvalid || code == APIFailure::Code::uploadGone;
}

bool isRefusedService(APIFailure::Code code)
{
    return code == APIFailure::Code::modelsUnavailable || code == APIFailure::Code::scriptsNotConfigured;
}

// The URL codes of a network that is not there: no connection, lost, timed out, no host,
// no DNS, roaming off, data not allowed.
// The request never reached the network: nothing the service could have acted on.
bool isNotSentURLCode(long code)
{
    switch (code) {
    case -1009: // not connected to the internet
    case -1003: // cannot find the host
    case -1004: // cannot connect to the host
    case -1006: // the name lookup failed
    case -1018: // roaming off
    case -1020: // data not allowed
        return true;
    default:
        return false;
    }
}

bool isOfflineURLCode(long code)
{
    switch (code) {
    case -1009:
    case -1005:
    case -1001:
    case -1003:
    case -1004:
    case -1006:
    case -1018:
    case -1020:
        return true;
    default:
        return false;
    }
}

// The URL codes of an answer that came and could not be taken: larger than the request
// accepts, or its content coding broken.
bool isUnreadableURLCode(long code)
{
    return code == -1103 /* data length exceeds the maximum */ || code == -1016 /* cannot decode content data */;
}

// Whether reading an answer that came failed: its body did not decode, a list or text of
// it was past what the client takes (refused as unreadable), its content type or a header
// was not what the operation gives, or it was longer than the operation accepts.
bool isReadingFailure(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const APIFailure& failure) {
        return failure.isUnreadable();
    } catch (const json::DecodingError&) {
        return true;
    } catch (const apiclient::UnexpectedContentTypeError&) {
        return true;
    } catch (const apiclient::HeaderFieldError&) {
        return true;
    } catch (const apiclient::TooManyBytesError&) {
        return true;
    } catch (...) {
    }
    return false;
}

const char* kindName(APIFailure::Kind kind)
{
    switch (kind) {
    case APIFailure::Kind::server:
        return "server";
    case APIFailure::Kind::offline:
        return "offline";
    case APIFailure::Kind::invalidResponse:
        return "invalidResponse";
    case APIFailure::Kind::signedOut:
        return "signedOut";
    }
    return "unknown";
}

} // namespace

APIFailure::APIFailure(Kind kind)
    : kind_(kind)
    , what_(std::string("APIFailure.") + kindName(kind))
{
}

APIFailure APIFailure::notSent()
{
    APIFailure failure(Kind::offline);
    failure.neverSent_ = true;
    return failure;
}

APIFailure APIFailure::unreadable()
{
    APIFailure failure(Kind::invalidResponse);
    failure.unreadable_ = true;
    failure.what_ += " (an answer that could not be read)";
    return failure;
}

const std::vector<APIFailure::Code>& APIFailure::allCodes()
{
    static const std::vector<Code> codes = [] {
        std::vector<Code> all;
        for (const auto& entry : codeTexts)
            all.push_back(entry.code);
        return all;
    }();
    return codes;
}

QString APIFailure::rawValue(Code code)
{
    for (const auto& entry : codeTexts)
        if (entry.code == code)
            return QString::fromLatin1(entry.raw);
    return {};
}

std::optional<APIFailure::Code> APIFailure::codeFromRaw(const QString& raw)
{
    for (const auto& entry : codeTexts)
        if (raw == QLatin1String(entry.raw))
            return entry.code;
    return std::nullopt;
}

APIFailure APIFailure::server(std::int64_t status, std::optional<QString> code, std::optional<QDateTime> resetsAt)
{
    APIFailure failure(Kind::server);
    failure.status_ = status;
    failure.code_ = std::move(code);
    failure.resetsAt_ = std::move(resetsAt);
    failure.what_ = "APIFailure.server(status: " + std::to_string(status) +
                    (failure.code_ ? ", code: " + failure.code_->toStdString() : std::string()) + ")";
    return failure;
}

APIFailure APIFailure::server(std::int64_t status, Code knownCode, std::optional<QDateTime> resetsAt)
{
    return server(status, rawValue(knownCode), std::move(resetsAt));
}

APIFailure APIFailure::from(const std::exception_ptr& error)
{
    if (!error)
        return invalidResponse();
    try {
        std::rethrow_exception(error);
    } catch (const APIFailure& failure) {
        return failure;
    } catch (const apiclient::ClientError& clientError) {
        if (clientError.response() && clientError.response()->status >= 300)
            return server(clientError.response()->status);
        if (clientError.response() && isReadingFailure(clientError.underlyingError()))
            return unreadable();
        return from(clientError.underlyingError());
    } catch (const net::DomainError& domainError) {
        if (domainError.domain() == net::URLError::domainName && isNotSentURLCode(domainError.code()))
            return notSent();
        if (domainError.domain() == net::URLError::domainName && isOfflineURLCode(domainError.code()))
            return offline();
        if (domainError.domain() == net::URLError::domainName && isUnreadableURLCode(domainError.code()))
            return unreadable();
        return invalidResponse();
    } catch (...) {
        return invalidResponse();
    }
}

APIFailure APIFailure::fromAnswer(std::int64_t status, const std::optional<QByteArray>& body)
{
    if (!body)
        return server(status);
    // A plain reading of the envelope: only "error", "code" and "resetsAt" matter.
    try {
        const auto envelope = json::parse(*body);
        const auto error = json::require<json::Json>(envelope, "error");
        const auto code = json::require<QString>(error, "code");
        std::optional<QDateTime> resetsAt;
        if (const auto text = json::optional<QString>(error, "resetsAt"))
            resetsAt = APIDates::parse(*text);
        return server(status, code, resetsAt);
    } catch (const std::exception&) {
        return server(status);
    }
}

std::optional<APIFailure::Code> APIFailure::knownCode() const
{
    if (kind_ != Kind::server || !code_)
        return std::nullopt;
    return codeFromRaw(*code_);
}

APIFailure::Verdict APIFailure::verdict() const
{
    switch (kind_) {
    case Kind::offline:
    case Kind::invalidResponse:
        return Verdict::retrySoon;
    case Kind::signedOut:
        return Verdict::waitForAccess;
    case Kind::server:
        break;
    }
    const auto code = knownCode();
    if (code && isLimited(*code))
        return Verdict::refused;
    if (code && isRenewal(*code))
        return Verdict::renewLink;
    if (status_ == 401)
        return Verdict::waitForAccess;
    if (status_ == 404 || status_ == 410)
        return Verdict::gone;
    if (code && isRefusedService(*code))
        return Verdict::refused;
    if (status_ >= 500)
        return Verdict::retrySoon;
    if (status_ == 408 || status_ == 429)
        return Verdict::retrySoon;
    // A redirect is never followed (the token would go with it), and it says nothing of
    // the call itself: something in between answered for the service, as a failing
    // proxy or gateway does, so it is waited out like one.
    if (status_ >= 300 && status_ <= 399)
        return Verdict::retrySoon;
    return Verdict::refused;
}

bool APIFailure::isRetryable() const
{
    if (kind_ == Kind::offline)
        return true;
    return kind_ == Kind::server && verdict() == Verdict::retrySoon;
}

bool APIFailure::isWorthSendingAgain() const
{
    switch (kind_) {
    case Kind::offline:
    case Kind::invalidResponse:
        return true;
    case Kind::signedOut:
        return false;
    case Kind::server:
        return verdict() == Verdict::retrySoon && knownCode() != Code::rateLimited;
    }
    return false;
}

bool APIFailure::isDailyLimit() const
{
    const auto code = knownCode();
    return code && isLimited(*code);
}

std::optional<QDateTime> APIFailure::limitLifts(const QDateTime& now) const
{
    if (!isDailyLimit())
        return std::nullopt;
    if (resetsAt_)
        return resetsAt_;
    // (floor(t / 86400) + 1) * 86400 seconds after the epoch.
    const double seconds = static_cast<double>(now.toMSecsSinceEpoch()) / 1000.0;
    const auto midnight = static_cast<qint64>((std::floor(seconds / 86400.0) + 1.0) * 86400.0);
    return QDateTime::fromSecsSinceEpoch(midnight, Qt::UTC);
}

bool APIFailure::operator==(const APIFailure& other) const
{
    return kind_ == other.kind_ && status_ == other.status_ && code_ == other.code_ && resetsAt_ == other.resetsAt_;
}

} // namespace RUZadedaDUR
