// The earnings model over a fake affiliate client: re-reading the summary, one payout
// bank link at a time and how its return is reported, when the bank prompt is wanted,
// the stats, the scripts content, and the city asker. Then the same model over the
// application's stand-in through real HTTP.
#include "Pellora/earnings/model/EarningsViewModel.h"
#include "Pellora/testing/AppStandIn.h"
#include "Pellora/tests/earnings/EarningsFakes.h"
#include "PelloraCore/testing/FakeAffiliateClient.h"

#include "app-sync/testing/LoopbackAPI.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/Sources.h"
#include "platform/runtime/testing/RunTask.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using PelloraCore::testing::FakeAffiliateClient;
using BankNotice = EarningsViewModel::BankNotice;
using NoticeKind = BankNotice::Kind;
using BankState = Schemas::AffiliateBank::StatePayload;
using Return = EarningsBankLinkReturn;

namespace {

// Drives the earnings model from outside and checks what it sends back. A test queues answers in
// the fake client, calls a method on a model built by make(), turns the event loop, then reads the
// collected bank notices, errors, script requests and router routes. The fixture owns the fakes
// and those lists, and models built in the same test share them. Refreshes and bank links finish
// on the event loop, so their results are read only after runUntil or drainEvents. The tests after
// the fixture's own use a live client that talks to AppStandIn over loopback HTTP.
class EarningsModelTest : public ::testing::Test {
protected:
    // A standing answer rather than a queued one, so a test may start several links without
    // setting an address for each. The failure test replaces it and then puts it back.
    EarningsModelTest() { client->bankLinks.otherwise = QUrl(QStringLiteral("https://connect.stripe.test/setup")); }

    std::shared_ptr<FakeAffiliateClient> client = std::make_shared<FakeAffiliateClient>();
    std::shared_ptr<RecordingEarningsRouter> router = std::make_shared<RecordingEarningsRouter>();
    std::shared_ptr<FakeBankLink> link = std::make_shared<FakeBankLink>();
    // One store lies under both the city and the recorded scripts. It has to be declared before
    // them, because members are initialised in declaration order and both take it in their
    // initialisers.
    std::shared_ptr<defaults::InMemoryStore> defaults = std::make_shared<defaults::InMemoryStore>();
    std::shared_ptr<EarningsPromoCity> city = std::make_shared<EarningsPromoCity>(defaults);
    std::shared_ptr<EarningsRecordedScripts> recorded = std::make_shared<EarningsRecordedScripts>(defaults);
    // Starts on, so the bank prompt depends on the bank alone unless a test sends false.
    runtime::CurrentValueSubject<bool> gate{true};
    std::vector<BankNotice> notices;
    std::vector<QString> errors;
    std::vector<EarningsScriptRequest> requests;
    // Declared after the vectors the sinks append to, so it is destroyed first and no callback can
    // reach a vector that is already gone.
    std::vector<runtime::AnyCancellable> subscriptions;

    // Each call adds three more sinks feeding the same vectors. A test that makes several models
    // and compares whole vectors has to clear them between models, as the return table does.
    std::shared_ptr<EarningsViewModel> make(Schemas::AffiliateSummary shape = summary())
    {
        // The model and its script actions get the same client, router and city store. That is how
        // a city kept through useCity is found by the record that follows it.
        auto model = std::make_shared<EarningsViewModel>(
            affiliate(shape),
            EarningsViewModel::Dependencies{
                .affiliateClient = client,
                .router = router,
                .bankGate = {[this] { return gate.value(); }, gate.publisher()},
                .bankLink = link,
                .cityStore = city,
                .actions = {.affiliateClient = client, .router = router, .cityStore = city, .recordedScripts = recorded},
            });
        subscriptions.push_back(model->bankNotices().sink([this](const BankNotice& n) { notices.push_back(n); }));
        subscriptions.push_back(model->notices().sink([this](const QString& n) { errors.push_back(n); }));
        subscriptions.push_back(model->scriptRequests().sink([this](const EarningsScriptRequest& r) { requests.push_back(r); }));
        return model;
    }

    // With no state the summary keeps the bank summary() gives it, which the tables below treat as
    // having no bank yet.
    static Schemas::AffiliateSummary withBank(std::optional<BankState> state)
    {
        auto made = summary();
        if (state)
            made.bank = bank(*state);
        return made;
    }
};

TEST_F(EarningsModelTest, ARefreshReplacesTheAffiliateOnlyWithOneThatHasACode)
{
    auto model = make();
    auto next = summary();
    next.counts.signups = 4;
    // The three answers are taken in order, one by each refresh: a new summary with 4 signups, an
    // answer without an affiliate, and a service failure.
    client->summaries.answers = {affiliate(next), std::nullopt, RUZadedaDUR::APIFailure::offline()};
    model->refresh();
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().summary().counts.signups == 4; }));
    model->refresh();
    // There is no change to wait for here, so the loop is drained instead. Checking at once would
    // pass even if the empty answer later wiped the summary.
    runtime::test::drainEvents();
    EXPECT_EQ(model->state().summary().counts.signups, 4) << "an answer without a code changes nothing";
    model->refresh();
    ASSERT_TRUE(runtime::test::runUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(model->state().summary().counts.signups, 4);
    // Exactly one error after three refreshes also shows that the answer without a code was not
    // reported as a failure.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(EarningsModelTest, AResultAfterTheModelHasGoneIsDropped)
{
    auto model = make();
    model->refresh();
    runtime::test::drainEvents();
    // No answer is queued, so the read stays open. This makes sure the model is dropped in the
    // middle of a read and not before or after it.
    ASSERT_EQ(client->summaries.pending(), 1u);
    std::weak_ptr<EarningsViewModel> weak = model;
    // The fixture still holds the three subscriptions at this point, so the expiry below shows
    // that they do not keep the model alive either.
    model.reset();
    EXPECT_TRUE(weak.expired()) << "the running read does not keep the model";
    // Answering now lets the read finish with no model left to receive it. The drain then gives a
    // late error its chance to show up.
    client->summaries.answer(affiliate());
    runtime::test::drainEvents();
    EXPECT_TRUE(errors.empty());
}

TEST_F(EarningsModelTest, TwoQuickAddMyBankRunOneLink)
{
    // Keeps the page open until finish() is called, which gives the test time to look at the model
    // while a link is running.
    link->holds = true;
    auto model = make();
    // The event loop does not turn between the two calls. One address asked for and one page
    // opened show that the second call started nothing of its own.
    model->linkBank();
    model->linkBank();
    runtime::test::drainEvents();
    EXPECT_EQ(client->bankLinks.count(), 1u);
    ASSERT_EQ(link->opened.size(), 1u);
    EXPECT_TRUE(model->bankPrompt().isLinking);
    model->closeBankPrompt();
    EXPECT_FALSE(model->bankPrompt().isClosed) << "the prompt stays while a link runs";
    // Queued only now because the summary is read again after the page has ended. That answer, not
    // the way the page closed, decides the notice.
    client->summaries.answers = {affiliate(withBank(BankState::verifying))};
    link->finish(Return::closed);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !model->bankPrompt().isLinking; }));
    EXPECT_EQ(notices, (std::vector<BankNotice>{BankNotice::of(NoticeKind::verifying)}));
    EXPECT_EQ(model->state().summary().bank, bank(BankState::verifying));
    EXPECT_EQ(client->summaries.count(), 1u) << "one read after the link";
}

TEST_F(EarningsModelTest, TheReturnIsReportedByWhatTheBankIsNow)
{
    struct Case {
        Return ended;
        std::optional<BankState> after;
        std::vector<BankNotice> notices;
    };
    // The summary read after the return has the last word. A plain close says nothing unless the
    // bank is verifying or ready. An expired link is reported as expired unless the bank turned
    // out ready. A page that failed to open is reported in each case, followed by the bank's state
    // when there is one to tell, so failed with verifying gives two notices in that order.
    const std::vector<Case> cases{
        {Return::closed, std::nullopt, {}},
        {Return::closed, BankState::needsDetails, {}},
        {Return::closed, BankState::verifying, {BankNotice::of(NoticeKind::verifying)}},
        {Return::closed, BankState::ready, {BankNotice::of(NoticeKind::ready)}},
        {Return::expired, std::nullopt, {BankNotice::of(NoticeKind::expired)}},
        {Return::expired, BankState::needsDetails, {BankNotice::of(NoticeKind::expired)}},
        {Return::expired, BankState::ready, {BankNotice::of(NoticeKind::ready)}},
        {Return::failed, std::nullopt, {BankNotice::of(NoticeKind::pageDidntOpen)}},
        {Return::failed, BankState::verifying, {BankNotice::of(NoticeKind::pageDidntOpen), BankNotice::of(NoticeKind::verifying)}},
    };
    for (const auto& c : cases) {
        notices.clear();
        link->answer = c.ended;
        // The answer has to be in place before linkBank, since the fake link ends by itself here
        // and the summary is read right after.
        client->summaries.answers = {affiliate(withBank(c.after))};
        auto model = make();
        model->linkBank();
        // An empty queue shows that the re-read took its answer, and isLinking going false shows
        // that the model is done with it. Only then is the list of notices complete.
        ASSERT_TRUE(runtime::test::runUntil([&] { return client->summaries.answers.empty() && !model->bankPrompt().isLinking; }));
        EXPECT_EQ(notices, c.notices) << int(c.ended) << " " << (c.after ? int(*c.after) : -1);
        // Drops this round's sinks, so the next round listens to its own model alone.
        subscriptions.clear();
    }
}

TEST_F(EarningsModelTest, ServiceFailuresAroundTheLinkAreNotices)
{
    // The failure comes while asking for the address, before there is a page to open. That is why
    // the link must have opened nothing.
    client->bankLinks.otherwise = RUZadedaDUR::APIFailure::offline();
    auto model = make();
    model->linkBank();
    ASSERT_TRUE(runtime::test::runUntil([&] { return !notices.empty(); }));
    EXPECT_EQ(notices[0].kind, NoticeKind::failed);
    EXPECT_FALSE(notices[0].text.isEmpty());
    EXPECT_FALSE(model->bankPrompt().isLinking);
    EXPECT_TRUE(link->opened.empty());

    notices.clear();
    // The same model tries again, so this half also shows that a failed link does not block the
    // next one. Now the page opens and the read after it is what fails.
    client->bankLinks.otherwise = QUrl(QStringLiteral("https://connect.stripe.test/setup"));
    client->summaries.answers = {RUZadedaDUR::APIFailure::offline()};
    model->linkBank();
    ASSERT_TRUE(runtime::test::runUntil([&] { return !model->bankPrompt().isLinking; }));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, NoticeKind::failed);
    EXPECT_EQ(model->state(), affiliate()) << "a failed re-read keeps what is shown";
}

TEST_F(EarningsModelTest, ThePromptIsWantedOnlyWithoutAWorkingBankWhileTheGateIsOn)
{
    struct Case {
        std::optional<BankState> bank;
        bool gateOn;
        bool shows;
    };
    // The prompt needs two things at once: the gate on, and a bank that is absent or still needs
    // details. A verifying bank already hides it, although it is not ready yet.
    const std::vector<Case> cases{
        {std::nullopt, true, true},           {BankState::needsDetails, true, true},
        {BankState::verifying, true, false},  {BankState::ready, true, false},
        {std::nullopt, false, false},         {BankState::needsDetails, false, false},
    };
    for (const auto& c : cases) {
        // Sent before the model is made, so each row checks the gate value a model starts with,
        // not a change during its life.
        gate.send(c.gateOn);
        auto model = make(withBank(c.bank));
        EXPECT_EQ(model->showsBankPrompt(), c.shows) << (c.bank ? int(*c.bank) : -1) << " " << c.gateOn;
    }
    // The last rows left the gate off. Without this the prompt would be hidden anyway, and the
    // check after closing it would prove nothing.
    gate.send(true);
    auto model = make();
    model->closeBankPrompt();
    EXPECT_FALSE(model->showsBankPrompt());
    EXPECT_TRUE(model->bankPrompt().isClosed);
}

TEST_F(EarningsModelTest, StatsUseTheLocalesGroupingAndAWholePercent)
{
    struct Case {
        std::int64_t signups;
        std::int64_t subscribed;
        const char* locale;
        QString figures;
    };
    // The rate is subscribed over signups, rounded to the nearest whole percent: 1 of 3 is 33.3
    // and shows 33%, 2 of 3 is 66.7 and shows 67%. With no signups there is nothing to divide by,
    // so a dash stands in its place. German groups with a point and puts a no-break space before
    // the percent sign.
    const std::vector<Case> cases{
        {0, 0, "en_US", "0|0|–"},
        {3, 1, "en_US", "3|1|33%"},
        {3, 2, "en_US", "3|2|67%"},
        {1200, 1200, "en_US", "1,200|1,200|100%"},
        {1200, 400, "de_DE", "1.200|400|33\u00A0%"},
    };
    for (const auto& c : cases) {
        auto shape = summary();
        shape.counts.signups = c.signups;
        shape.counts.subscribed = c.subscribed;
        QStringList figures;
        const auto stats = make(shape)->stats(QLocale(QString::fromLatin1(c.locale)));
        // The figures are joined in the order the model gives them, so a swapped pair of stats
        // fails here as well as a wrong number.
        for (const auto& stat : stats)
            figures << stat.figure;
        EXPECT_EQ(figures.join(u'|'), c.figures) << c.signups << "/" << c.subscribed << " " << c.locale;
        EXPECT_EQ(stats[0].name, QStringLiteral("Signups"));
        EXPECT_EQ(stats[2].name, QStringLiteral("Subscribe rate"));
    }
}

TEST_F(EarningsModelTest, ScriptsContentLeadsWithTheFirstUsableScript)
{
    auto shape = summary();
    // A bonus of zero leaves {bonus} with nothing to say, which rules out script b. Although b is
    // listed first, a becomes the lead and c the only other.
    shape.referredFirstMonthBonusPercent = 0;
    shape.scripts = {script("b", "Get {bonus} more. Now."), script("a", "Hi from {city}. Use {code}. Go.", "Hook", true),
                     script("c", "Short one. Two.", "Tip")};
    auto model = make(shape);
    const auto content = model->scriptsContent(model->state(), QStringLiteral("Porto"));
    ASSERT_TRUE(content);
    EXPECT_EQ(content->count, 2) << "the bonus script is not usable without a bonus";
    EXPECT_EQ(content->lead.id, QStringLiteral("a"));
    EXPECT_TRUE(content->lead.isPick);
    EXPECT_EQ(content->lead.length, QStringLiteral("Hook · about 20 s"));
    EXPECT_EQ(content->lead.lengthLabel, QStringLiteral("Hook, about 20 seconds"));
    // The lead shows its first two sentences with city and code filled in, and an ellipsis
    // replaces the full stop because "Go." is left over. The other scripts show only their first
    // sentence, so c gives “Short one…”.
    EXPECT_EQ(content->lead.script.text, QStringLiteral("“Hi from Porto. Use SAM…”"));
    ASSERT_EQ(content->others.size(), 1u);
    EXPECT_EQ(content->others[0].length, QStringLiteral("Tip · 20 s"));
    EXPECT_EQ(content->others[0].opening, QStringLiteral("“Short one…”"));

    // With no usable script there is no content at all, rather than content with a count of 0. The
    // affiliate passed in decides this, not the one the model holds.
    shape.scripts = {script("b", "Get {bonus} more.")};
    EXPECT_FALSE(model->scriptsContent(affiliate(shape), std::nullopt));
    shape.scripts.clear();
    EXPECT_FALSE(model->scriptsContent(affiliate(shape), std::nullopt));
}

TEST_F(EarningsModelTest, TheCityAskerPreviewsKeepsAndThenActs)
{
    auto shape = summary();
    // In script a the city stands in the second sentence. The preview shows that sentence and
    // skips "Welcome.", so the creator sees where the city will go.
    shape.scripts = {script("a", "Welcome. Post from {city} with {code}. Bye."), script("p", "No city. Use {code}.")};
    auto model = make(shape);
    const EarningsCityQuestion question{.scriptId = QStringLiteral("a"), .then = EarningsScriptActions::Action::copy};

    // A blank draft previews as "your city", and a typed one is trimmed first. Previewing stores
    // nothing, which the empty city store a few lines down confirms.
    EXPECT_EQ(model->firstLine(QStringLiteral("  "), question)->text, QStringLiteral("“Post from your city with SAM.”"));
    EXPECT_EQ(model->firstLine(QStringLiteral(" Porto "), question)->text, QStringLiteral("“Post from Porto with SAM.”"));
    EXPECT_FALSE(model->firstLine(QStringLiteral("Porto"), {.scriptId = QStringLiteral("gone")}));

    // Spaces and a line break count as no city, so nothing is kept and the waiting copy does not
    // run.
    model->useCity(QStringLiteral("   \n"), question);
    EXPECT_FALSE(city->city());
    EXPECT_TRUE(requests.empty());

    // Without a stored city, recording turns into a question that remembers record as its
    // follow-up. The router must not have been called yet.
    model->record(QStringLiteral("a"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], EarningsScriptRequest::askCity({.scriptId = QStringLiteral("a"),
                                                           .then = EarningsScriptActions::Action::record}));
    EXPECT_TRUE(router->routes.isEmpty());

    // useCity acts on the question handed to it, not on the one asked last. This question says
    // copy, so a copy request follows even though the latest askCity was for record.
    model->useCity(QStringLiteral(" Porto "), question);
    EXPECT_EQ(city->city(), QStringLiteral("Porto"));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1], EarningsScriptRequest::copy(QStringLiteral("Welcome. Post from Porto with SAM. Bye.")));

    // The city is known now, so the same call goes straight to the router and marks the script as
    // recorded.
    model->record(QStringLiteral("a"));
    EXPECT_EQ(router->routes, QStringList{QStringLiteral("record")});
    EXPECT_TRUE(recorded->subject().value().contains(QStringLiteral("a")));
    runtime::test::drainEvents();
    ASSERT_EQ(client->uses.size(), 2u) << "a copy and a record, each reported once";
    EXPECT_EQ(client->uses[0].second, EarningsScriptActions::Action::copy);
    EXPECT_EQ(client->uses[1].second, EarningsScriptActions::Action::record);
}

TEST_F(EarningsModelTest, ScriptActionsCopyWithoutQuotesAndReportEachUse)
{
    auto shape = summary();
    shape.scripts = {script("p", "No city. Use {code} for {bonus}."), script("c", "From {city}.")};
    const auto who = affiliate(shape);
    // Built without a model, to check what perform() returns by itself. A copy or a city question
    // comes back as a request, while a record returns nothing because it goes out through the
    // router.
    EarningsScriptActions actions{.affiliateClient = client, .router = router, .cityStore = city, .recordedScripts = recorded};
    EXPECT_EQ(actions.perform(EarningsScriptActions::Action::copy, QStringLiteral("p"), who),
              EarningsScriptRequest::copy(QStringLiteral("No city. Use SAM for 20%.")));
    EXPECT_EQ(actions.perform(EarningsScriptActions::Action::copy, QStringLiteral("c"), who),
              EarningsScriptRequest::askCity({.scriptId = QStringLiteral("c"), .then = EarningsScriptActions::Action::copy}));
    EXPECT_FALSE(actions.perform(EarningsScriptActions::Action::copy, QStringLiteral("missing"), who));
    // Script p is marked before the record runs, so the stored value must be the same before and
    // after. Recording a script twice adds no second entry.
    recorded->markRecorded(QStringLiteral("p"));
    const auto before = defaults->object(EarningsRecordedScripts::key);
    EXPECT_FALSE(actions.perform(EarningsScriptActions::Action::record, QStringLiteral("p"), who));
    EXPECT_EQ(defaults->object(EarningsRecordedScripts::key), before);
    // Losing the bonus makes p unusable for copy and record alike. The final count of two uses
    // shows that neither refused attempt was reported.
    shape.referredFirstMonthBonusPercent = 0;
    EXPECT_FALSE(actions.perform(EarningsScriptActions::Action::copy, QStringLiteral("p"), affiliate(shape)));
    EXPECT_FALSE(actions.perform(EarningsScriptActions::Action::record, QStringLiteral("p"), affiliate(shape)));
    runtime::test::drainEvents();
    ASSERT_EQ(client->uses.size(), 2u) << "the copy and the record; a city question reports nothing";
    EXPECT_EQ(client->uses[0], std::pair(QStringLiteral("p"), EarningsScriptActions::Action::copy));
    EXPECT_EQ(client->uses[1], std::pair(QStringLiteral("p"), EarningsScriptActions::Action::record));
}

TEST_F(EarningsModelTest, CityQuestionsCompareByScriptAndFollowUp)
{
    using Action = EarningsScriptActions::Action;
    // A question without a follow-up differs from one for the same script with copy, so both
    // fields take part in the comparison.
    const EarningsCityQuestion only{.scriptId = QStringLiteral("a")};
    EXPECT_EQ(only, (EarningsCityQuestion{.scriptId = QStringLiteral("a")}));
    EXPECT_NE(only, (EarningsCityQuestion{.scriptId = QStringLiteral("a"), .then = Action::copy}));
    EXPECT_NE((EarningsCityQuestion{.scriptId = QStringLiteral("a"), .then = Action::copy}),
              (EarningsCityQuestion{.scriptId = QStringLiteral("b"), .then = Action::copy}));
    EXPECT_EQ(EarningsScriptRequest::copy(QStringLiteral("x “y”")), EarningsScriptRequest::copy(QStringLiteral("x “y”")));
    // One trailing space is enough to make two copy requests differ, so the text is compared as it
    // stands.
    EXPECT_NE(EarningsScriptRequest::copy(QStringLiteral("x")), EarningsScriptRequest::copy(QStringLiteral("x ")));
}

// A page of the stand-in, as a browser would read it.
QByteArray fetch(const QUrl& url)
{
    // Declared before the reply so that the reply is destroyed first. The manager is the reply's
    // parent and would otherwise delete it a second time.
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    runtime::test::runUntil([&] { return reply->isFinished(); });
    return reply->readAll();
}

// The model over the application's stand-in, through real HTTP.
TEST(EarningsModelOverTheStandIn, TheSummaryAndABankFinishedOnItsPage)
{
    AppStandIn standIn({.affiliateCode = "SAM", .sampleEarnings = true});
    const std::shared_ptr<PelloraAPIContract::AffiliateAPI> api = AppSync::testing::loopbackAPI(standIn.origin());
    // The origin passed last is what lets the client accept a bank page on loopback. The next test
    // shows that the link is refused without it.
    auto live = std::make_shared<PelloraCore::LiveAffiliateClient>(api, QTimeZone::utc(), &QDateTime::currentDateTimeUtc,
                                                                  standIn.origin());
    const auto first = runtime::test::runTask([live]() -> runtime::Task<std::optional<PelloraCore::Affiliate>> {
        co_return co_await live->summary();
    });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->code(), QStringLiteral("SAM"));
    EXPECT_EQ(first->summary().counts.waitlist, 1200);
    EXPECT_EQ(first->summary().latest.size(), 6u);
    EXPECT_EQ(first->scripts().size(), 5u);
    EXPECT_FALSE(first->summary().bank);

    auto link = std::make_shared<FakeBankLink>();
    auto router = std::make_shared<RecordingEarningsRouter>();
    // Only the bank part of the model is used here, so the city store and script actions are not
    // set. The gate is fixed to on.
    auto model = std::make_shared<EarningsViewModel>(
        *first, EarningsViewModel::Dependencies{.affiliateClient = live, .router = router,
                                                .bankGate = {[] { return true; }, runtime::just(true)}, .bankLink = link});
    EXPECT_TRUE(model->showsBankPrompt());
    std::vector<BankNotice> notices;
    auto subscription = model->bankNotices().sink([&](const BankNotice& n) { notices.push_back(n); });
    // The link has to stay open while the test plays the creator on the page. If it ended by
    // itself, the summary would be read before the bank had changed.
    link->holds = true;
    model->linkBank();
    ASSERT_TRUE(runtime::test::runUntil([&] { return link->held.has_value(); }));
    ASSERT_EQ(link->opened.size(), 1u);
    EXPECT_EQ(link->opened[0].path(), QStringLiteral("/stand-in/bank"));
    // The creator presses Finish on the page.
    EXPECT_FALSE(standIn.affiliateBankState());
    EXPECT_TRUE(fetch(link->opened[0]).contains("/stand-in/bank/finish"));
    EXPECT_TRUE(fetch(standIn.origin().resolved(QUrl(QStringLiteral("/stand-in/bank/finish"))))
                    .contains("vovuzu-earnings://stripe/return"));
    EXPECT_EQ(standIn.affiliateBankState(), "verifying");
    link->finish(Return::closed);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !notices.empty(); }));
    EXPECT_EQ(notices, (std::vector<BankNotice>{BankNotice::of(NoticeKind::verifying)}));
    EXPECT_FALSE(model->showsBankPrompt());
    // One request is the first summary read above, the other is the read after the link.
    EXPECT_EQ(standIn.service.requests("getAffiliateSummary").size(), 2u);
}

TEST(EarningsModelOverTheStandIn, ALoopbackBankPageIsTakenOnlyFromTheStandInItself)
{
    AppStandIn standIn;
    const std::shared_ptr<PelloraAPIContract::AffiliateAPI> api = AppSync::testing::loopbackAPI(standIn.origin());
    for (const bool standInService : {false, true}) {
        PelloraCore::LiveAffiliateClient live(api, QTimeZone::utc(), &QDateTime::currentDateTimeUtc,
                                              standInService ? std::optional(standIn.origin()) : std::nullopt);
        bool refused = false;
        try {
            runtime::test::runTask([&live]() -> runtime::Task<QUrl> { co_return co_await live.bankLink(); });
        } catch (const RUZadedaDUR::APIFailure&) {
            refused = true;
        }
        EXPECT_EQ(refused, !standInService);
    }
}

} // namespace
