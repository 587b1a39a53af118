// The stand-in's own web site, served on its loopback origin: the referral page a
// creator's link and QR code lead to, the legal pages and the support page, a few lines
// of HTML each. The application names this origin as its web domain under the stand-in.
#include "Pellora/testing/AppStandIn.h"

#include <QRegularExpression>

#include <string>

namespace Pellora::testing {

namespace {

std::string standInWebPage(const std::string& title, const std::string& body)
{
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body style=\"font-family:sans-serif;max-width:32em;margin:3em auto;padding:0 1em\"><h1>" + title +
           "</h1>" + body + "</body></html>";
}

http::testing::CannedAnswer standInHTML(std::string body)
{
    return {.body = std::move(body), .contentType = "text/html; charset=utf-8"};
}

} // namespace

QString AppStandIn::webDomain() const
{
    return QStringLiteral("127.0.0.1:%1").arg(service.origin().port());
}

void AppStandIn::serveWebPages()
{
    auto& server = service.server();
    server.answerWith("GET", "/r/*", [](const http::testing::RecordedRequest& request) {
        // Only a code in its normal form is a page; it goes into the page as it came.
        const std::string code = request.path.substr(3);
        static const QRegularExpression normal(QStringLiteral("^[A-Z0-9]{1,20}$"));
        if (!normal.match(QString::fromStdString(code)).hasMatch())
            return http::testing::CannedAnswer{.status = 404, .body = "no such code", .contentType = "text/plain"};
        return standInHTML(standInWebPage(
            "You’re invited to Tovo AI",
            "<p>Sign up with the code <strong id=\"code\">" + code +
                "</strong> and your first month comes with a bonus.</p><p>Get Tovo AI on your computer to start.</p>"));
    });
    const std::pair<const char*, std::string> pages[] = {
        {"/privacy/", standInWebPage("Privacy Policy", "<p>The stand-in service keeps everything on this computer.</p>")},
        {"/terms/", standInWebPage("Terms of Use", "<p>The stand-in service is for trying Tovo AI on this computer.</p>")},
        {"/support/", standInWebPage("Tovo AI Support", "<p>Write to us from Contact Support in the app.</p>")},
    };
    for (const auto& [path, page] : pages)
        server.answer("GET", path, standInHTML(page));
}

} // namespace Pellora::testing
