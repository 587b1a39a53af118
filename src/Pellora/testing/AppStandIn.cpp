#include "Pellora/testing/AppStandIn.h"

#include "Pellora/StandInAppleSignIn.h"

#include <nlohmann/json.hpp>

namespace Pellora::testing {

namespace {

const std::vector<std::string> kLibraryDomains{"project", "video_folder", "tag",          "clip_tag", "clip",
                                               "edit",    "edit_copy",    "edit_project", "overlay",  "account_settings"};

nlohmann::json accountJSON(const AppStandIn::Options& options)
{
    return {
        {"id", options.accountId.toString(QUuid::WithoutBraces).toStdString()},
        {"createdAt", "2025-01-02T03:04:05Z"},
        {"admin", false},
        {"firstName", options.firstName.toStdString()},
        {"onboarded", options.onboarded},
        {"visualSearchOnUpload", false},
        {"plan", "pro"},
    };
}

} // namespace

AppStandIn::AppStandIn(Options options)
    : options(std::move(options))
    , library(service, PelloraAPIContract::Testing::EditsAndSyncStandIn::Options{.domains = kLibraryDomains})
    , footage(service, {.partSize = this->options.uploadPartSize})
{
    const std::string account = accountJSON(this->options).dump();
    const std::string ticket = StandInAppleSignIn::ticket().toStdString();
    service.answerWith("signInWithAppleTicket", [account, ticket](const http::testing::RecordedRequest& request) {
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object() || body.value("ticket", std::string()) != ticket)
            return http::testing::CannedAnswer{.status = 401,
                                               .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope("unauthorized")};
        const std::string token = "stand-in-" + std::to_string(std::hash<std::string>{}(body.value("nonce", std::string())));
        return http::testing::CannedAnswer{
            .body = R"({"session":{"token":")" + token + R"(","expiresAt":"2099-01-01T00:00:00Z"},"account":)" + account + "}"};
    });
    service.answer("getAccount", {.body = account});
    service.answer("signOut", {.status = 204, .contentType = ""});
}

} // namespace Pellora::testing
