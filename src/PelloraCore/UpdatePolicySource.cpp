#include "PelloraCore/UpdatePolicySource.h"

#include "PelloraCore/ServiceFailure.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/json/Json.h"

namespace PelloraCore {

namespace {

using RUZadedaDUR::APIFailure;

// The kept copy is ours, but the defaults file is outside data all the same.
constexpr qsizetype maximumKeptBytes = 64 * 1024;

} // namespace

QByteArray UpdatePolicy::toJSON() const
{
    json::Json object = json::Json::object();
    if (minimumVersion)
        object["minimumVersion"] = *minimumVersion;
    if (latestVersion)
        object["latestVersion"] = *latestVersion;
    object["appStoreURL"] = appStoreURL.toString(QUrl::FullyEncoded);
    return json::dumpBytes(object);
}

std::optional<UpdatePolicy> UpdatePolicy::fromJSON(const QByteArray& bytes)
{
    if (bytes.size() > maximumKeptBytes)
        return std::nullopt;
    json::Json object;
    try {
        object = json::parse(bytes);
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
    if (!object.is_object())
        return std::nullopt;
    UpdatePolicy policy;
    QString url;
    try {
        policy.minimumVersion = json::optional<QString>(object, "minimumVersion");
        policy.latestVersion = json::optional<QString>(object, "latestVersion");
        url = json::require<QString>(object, "appStoreURL");
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
    policy.appStoreURL = QUrl(url, QUrl::StrictMode);
    if (!policy.appStoreURL.isValid() || policy.appStoreURL.isEmpty())
        return std::nullopt;
    return policy;
}

LiveUpdatePolicySource::LiveUpdatePolicySource(std::shared_ptr<PelloraAPIContract::AccountAPI> client)
    : client(std::move(client))
{
}

runtime::Task<std::optional<UpdatePolicy>> LiveUpdatePolicySource::fetchPolicy()
{
    using Output = PelloraAPIContract::Operations::GetBootstrap::Output;
    co_await runtime::resumeOnMain();
    std::optional<Output> output;
    try {
        output = co_await client->getBootstrap();
    } catch (...) {
        throw APIFailure::from(std::current_exception());
    }
    if (output->is<Output::Ok>()) {
        const auto& bootstrap = output->ok().body.value;
        if (!bootstrap.upgrade)
            co_return std::nullopt;
        const QString& link = bootstrap.upgrade->appStoreUrl;
        const QUrl url(link, QUrl::StrictMode);
        if (link.isEmpty() || !url.isValid())
            throw APIFailure::unreadable();
        co_return UpdatePolicy{bootstrap.upgrade->minimumVersion, bootstrap.upgrade->latestVersion, url};
    }
    const auto& answer = output->default_();
    throw serverFailure(answer.statusCode, answer.payload.body.value);
}

} // namespace PelloraCore
