#include "PelloraCore/setup/UpdatePolicySource.h"

#include "PelloraCore/answers/ServiceFailure.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/json/Json.h"

namespace PelloraCore {

namespace {

using RUZadedaDUR::APIFailure;

// The kept copy is ours, but the defaults file is outside data all the same.
constexpr qsizetype maximumKeptBytes = 64 * 1024;

// The link as the policy holds it: the one its written form reads back as. QUrl keeps a
// link's text as given where it may ("#" inside a fragment stays "#") but writes it
// encoded ("%23"), and the two compare unequal; holding the written form makes a kept
// copy read back as the same policy and a fresh answer equal the copy kept of it. None
// when the text is not a link, or when even its written form reads as another link.
std::optional<QUrl> heldLink(const QString& text)
{
    const QUrl given(text, QUrl::StrictMode);
    if (text.isEmpty() || !given.isValid())
        return std::nullopt;
    const QUrl written(given.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    if (written.isEmpty() || !written.isValid()
        || QUrl(written.toString(QUrl::FullyEncoded), QUrl::StrictMode) != written)
        return std::nullopt;
    return written;
}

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
    const auto link = heldLink(url);
    if (!link)
        return std::nullopt;
    policy.appStoreURL = *link;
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
        const auto link = heldLink(bootstrap.upgrade->appStoreUrl);
        if (!link)
            throw APIFailure::unreadable();
        co_return UpdatePolicy{bootstrap.upgrade->minimumVersion, bootstrap.upgrade->latestVersion, *link};
    }
    const auto& answer = output->default_();
    throw serverFailure(answer.statusCode, answer.payload.body.value);
}

} // namespace PelloraCore
