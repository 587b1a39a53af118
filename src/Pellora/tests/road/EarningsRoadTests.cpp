// The earnings section in the real `pellora`, driven over its test driver against the
// stand-in hosted here, as a creator walks it: sign in, Earnings, "Add my bank" on the
// prompt; the bank page opens in the application's private web window over the earnings
// window (nothing goes to the desktop's browser, the driven build's recording opener);
// the page's Finish, pressed where the page shows it, leads to
// "vovuzu-earnings://stripe/return", which the window catches; the summary is read again
// and the verifying notice shows. A return link that a second `pellora` hands over
// through the single instance, with no page open, reads the summary again.

#include "Pellora/tests/road/RoadWalk.h"
#include "platform/json/Json.h"
#include "platform/secrets/testing/PrivateKeyring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

using json::Json;
using namespace std::chrono_literals;

namespace {

using Pellora::testing::RoadFailed;
using Pellora::testing::RoadWalk;

// A creator with a code of their own, past the onboarding.
class Walk : public RoadWalk {
public:
    explicit Walk(const QString& artifacts) : RoadWalk(artifacts, {.onboarded = true, .affiliateCode = "SAM"}) {}

    std::size_t summaries() const { return requests("getAffiliateSummary").size(); }
    // How often the stand-in served `path` (its own pages, outside the contract).
    std::size_t served(const std::string& path) const
    {
        const auto requests = standIn.service.server().requests();
        return std::size_t(std::count_if(requests.begin(), requests.end(),
                                         [&](const auto& request) { return request.path == path; }));
    }
    void waitForServed(const std::string& path)
    {
        until("the stand-in to serve " + path, [&] { return served(path) > 0; });
    }
    void waitForSummaries(std::size_t count)
    {
        until("the summary to be read again", [&] { return summaries() >= count; });
    }
    void pause(std::chrono::milliseconds span)
    {
        const auto end = std::chrono::steady_clock::now() + span;
        until("a pause", [&] { return std::chrono::steady_clock::now() >= end; });
    }
};

class EarningsRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyring.start()) << keyring.why().toStdString();
        artifacts = Pellora::testing::freshRoadArtifacts(QStringLiteral(EARNINGS_ROAD_ARTIFACTS),
                                                         QStringLiteral("earnings-road"));
    }

    secrets::testing::PrivateKeyring keyring;
    QString artifacts;
};

TEST_F(EarningsRoad, TheBankAddedOnStripesPageComesBackThroughThePrivateWindow)
{
    try {
        Walk walk(artifacts);
        walk.waitFor("macWelcome.signIn");
        walk.tap("macWelcome.signIn");
        walk.waitFor("macShell.root");
        walk.tap("sidebar.row.earnings");
        walk.waitFor("earnings.link");
        walk.waitFor("earnings.bankPrompt.addBank");
        walk.shoot("earnings-01-bank-prompt");
        const auto before = walk.summaries();
        // The prompt is a sheet that slides up into the window.
        walk.tapOnceOnScreen("earnings.bankPrompt.addBank");

        walk.waitFor("webAuthentication.window");
        walk.waitForServed("/stand-in/bank");
        walk.shoot("earnings-02-bank-window");
        // The creator presses Finish, which fills the page's middle; pressed again while
        // the page is still being laid out.
        for (int press = 0; press < 100 && walk.served("/stand-in/bank/finish") == 0; ++press) {
            walk.tap("webAuthentication.window");
            walk.pause(200ms);
        }
        ASSERT_GT(walk.served("/stand-in/bank/finish"), 0u) << "Finish was never reached on the page";
        walk.waitFor("webAuthentication.window", "disappears");
        walk.waitForSummaries(before + 1);
        EXPECT_EQ(walk.standIn.affiliateBankState(), "verifying");
        walk.waitFor("earnings.toast");
        const Json toast = walk.must({{"command", "find"}, {"identifier", "earnings.toast"}});
        EXPECT_EQ(toast["view"].value("label", std::string()),
                  "Stripe is checking your details. Payouts start once it’s done.");
        walk.waitFor("earnings.bankPrompt.addBank", "disappears");
        walk.shoot("earnings-03-verifying");
        EXPECT_TRUE(walk.openedLinks().isEmpty()) << "nothing goes to the desktop's browser";

        // A return link handed over by a second launch, with no page open: read again.
        EXPECT_EQ(walk.launchWith(QStringLiteral("vovuzu-earnings://stripe/return")), 0);
        walk.waitForSummaries(before + 2);
    } catch (const RoadFailed& failure) {
        FAIL() << failure.what();
    }
}

} // namespace
