// The history's list as the screen draws it: the note line of each tab, payout rows, ids
// shown once, the state under the rows; and the screen itself offscreen: the first
// render, asking for more near the end, tabs starting at the top, the cells' identifiers
// and pictures of the three tabs, light and dark, at two text sizes.
#include "Pellora/earnings/EarningsHistoryShown.h"
#include "Pellora/earnings/EarningsHistoryViewController.h"
#include "Pellora/earnings/model/EarningsWording.h"
#include "Pellora/tests/earnings/EarningsWaitingFakes.h"
#include "Pellora/tests/earnings/EarningsScreenFixture.h"

#include "PelloraUI/lists/PelloraListCell.h"

#include <gtest/gtest.h>

using namespace Pellora;
using PelloraCore::testing::FakeAffiliateClient;
using Model = EarningsHistoryViewModel;
using Tab = Model::Tab;
using Phase = Model::Phase;
using PelloraUI::PelloraStateView;
namespace Schemas = PelloraAPIContract::Components::Schemas;

namespace {

// A fixed noon in UTC with US English, so that dates and amounts read the same whatever the
// machine's clock, zone or language.
const EarningsRow::Clock testClock{.now = QDateTime(QDate(2026, 12, 27), QTime(12, 0), QTimeZone::utc()),
                               .timeZone = QTimeZone::utc(),
                               .locale = QLocale(QLocale::English, QLocale::UnitedStates)};

// Each payout is created on 1 December. Without paidOutAt it is still on its way; with it the row
// is titled by that later day instead.
Schemas::AffiliatePayout payout(const QString& id, std::int64_t cents, std::optional<QString> paidOutAt)
{
    Schemas::AffiliatePayout made;
    made.id = id;
    made.amountCents = cents;
    made.createdAt = QStringLiteral("2026-12-01T09:00:00Z");
    made.paidOutAt = std::move(paidOutAt);
    return made;
}

Schemas::AffiliateBank historyBank(std::optional<QString> name, std::optional<QString> last4,
                            Schemas::AffiliateBank::StatePayload state = Schemas::AffiliateBank::StatePayload::ready)
{
    Schemas::AffiliateBank made;
    made.state = state;
    made.bankName = std::move(name);
    made.last4 = std::move(last4);
    return made;
}

// The base that the cases below change one field at a time. Amounts are in cents, so the totals
// read $40, $60 and $125.50. Ready, at 6000, is over the minimum of 5000, and there is no bank to
// name, so a case has to set one before a destination can appear in its note.
Schemas::AffiliateSummary historySummary()
{
    auto made = Pellora::testing::summaryWithCode(QStringLiteral("MAYA"));
    made.totals.holdingCents = 4000;
    made.totals.readyCents = 6000;
    made.totals.paidCents = 12550;
    made.minimumPayoutAmountCents = 5000;
    made.holdingDays = 14;
    return made;
}

TEST(HistoryNote, EachTabNamesItsTotal)
{
    auto oneDay = historySummary();
    oneDay.holdingDays = 1;
    // 400 cents against a minimum of 5000: the note gives the sum still to be reached and leaves
    // the bank out, although one is set and ready.
    auto belowMinimum = historySummary();
    belowMinimum.totals.readyCents = 400;
    belowMinimum.bank = historyBank("Chase", "1234");
    auto withBank = historySummary();
    withBank.bank = historyBank("Chase", "1234");
    withBank.nextPayoutDate = QStringLiteral("2027-01-08");
    // Neither a bank name nor a payout day: the note falls back to the last four digits alone and
    // to "with the next payout".
    auto bankNoDay = historySummary();
    bankNoDay.bank = historyBank(std::nullopt, "1234");
    // Has a name and digits like the bank above, but while it is being verified the ready note
    // does not promise that money goes there.
    auto bankVerifying = historySummary();
    bankVerifying.bank = historyBank("Chase", "1234", Schemas::AffiliateBank::StatePayload::verifying);

    // Each row changes what its note depends on: one day or several, below or above the minimum,
    // the bank's state, and whether a payout day is known. Whole dollars are written without
    // cents, so 4000 gives "$40" while 12550 gives "$125.50".
    const struct {
        Tab tab;
        Schemas::AffiliateSummary summary;
        QString note;
    } cases[] = {
        {Tab::holding, historySummary(), "$40 holding. Each payment waits 14 days in case the subscriber asks for a refund."},
        {Tab::holding, oneDay, "$40 holding. Each payment waits 1 day in case the subscriber asks for a refund."},
        {Tab::ready, belowMinimum, "$4 ready. It pays out once it reaches $50."},
        {Tab::ready, historySummary(), "$60 ready."},
        {Tab::ready, withBank, "$60 ready. Goes to Chase ••1234 on Friday, Jan 8."},
        {Tab::ready, bankNoDay, "$60 ready. Goes to ••1234 with the next payout."},
        {Tab::ready, bankVerifying, "$60 ready."},
        {Tab::paid, historySummary(), "$125.50 paid so far."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EarningsHistoryShown::noteText(c.tab, c.summary, testClock), c.note) << c.note.toStdString();
}

TEST(HistoryRows, PayoutRowsSayWhenAndWhere)
{
    // Not paid out yet, so the row carries the sending label and is titled by the day it was
    // created, 1 December. The bank label passed in becomes the subtitle.
    const auto sending = EarningsHistoryShown::payoutRow(payout("p1", 1250, std::nullopt), QStringLiteral("••1234"), testClock);
    ASSERT_TRUE(sending.status);
    EXPECT_EQ(sending.status->text, EarningsWording::sendingLabel());
    EXPECT_EQ(sending.status->tone, PelloraUI::PelloraStatusTone::accent);
    EXPECT_EQ(sending.title, "Tue, Dec 1");
    EXPECT_EQ(sending.subtitle, QStringLiteral("••1234"));
    EXPECT_EQ(sending.trailing.text, "$12.50");

    // Created on 1 December and paid out on the 3rd. The paid-out day wins, the status goes away,
    // and without a bank label there is no subtitle.
    const auto paid = EarningsHistoryShown::payoutRow(payout("p2", 1200, "2026-12-03T09:00:00Z"), std::nullopt, testClock);
    EXPECT_FALSE(paid.status);
    EXPECT_EQ(paid.title, "Thu, Dec 3") << "titled by the paid-out day";
    EXPECT_FALSE(paid.subtitle);
    EXPECT_EQ(paid.trailing.text, "$12");

    // A date that cannot be read leaves the title empty; the raw text "someday" must not reach the
    // screen.
    auto unreadable = payout("p3", 100, std::nullopt);
    unreadable.createdAt = QStringLiteral("someday");
    EXPECT_EQ(EarningsHistoryShown::payoutRow(unreadable, std::nullopt, testClock).title, QString());

    // Unlike the ready note, which names a bank only when it is ready, the label for payout rows
    // is given in the needsDetails state too. With no bank at all there is no label.
    auto onlyLast4 = historySummary();
    onlyLast4.bank = historyBank(std::nullopt, "1234", Schemas::AffiliateBank::StatePayload::needsDetails);
    EXPECT_EQ(EarningsHistoryShown::bankLabel(onlyLast4), QStringLiteral("••1234"));
    EXPECT_FALSE(EarningsHistoryShown::bankLabel(historySummary()));
}

TEST(HistoryRows, TheStateFollowsThePhaseAndAnIdShowsOnce)
{
    using Kind = PelloraStateView::State::Kind;
    // The id "a" comes twice with different amounts, so the check at the end can tell which of the
    // two was kept.
    const std::vector<Model::Item> some{Pellora::testing::holdingCommission("a"), Pellora::testing::holdingCommission("b", 700), Pellora::testing::holdingCommission("a", 900)};
    // The state is what stands under the rows. Loading shows it only while there are no rows, a
    // failure shows it with or without them, and a loaded page shows it only when empty. An empty
    // state column means that none is drawn; an empty symbol column means that the symbol is not
    // checked.
    const struct {
        Tab tab;
        std::optional<Model::Page> page;
        std::optional<Kind> state;
        std::optional<PelloraUI::PelloraSymbol> symbol;
    } cases[] = {
        {Tab::holding, std::nullopt, Kind::loading, std::nullopt},
        {Tab::holding, Model::Page{{}, std::nullopt, Phase::loading()}, Kind::loading, std::nullopt},
        {Tab::holding, Model::Page{some, std::nullopt, Phase::loading()}, std::nullopt, std::nullopt},
        {Tab::holding, Model::Page{{}, std::nullopt, Phase::loaded()}, Kind::noResults, PelloraUI::PelloraSymbol::earnings},
        {Tab::ready, Model::Page{{}, std::nullopt, Phase::loaded()}, Kind::noResults, PelloraUI::PelloraSymbol::earnings},
        {Tab::paid, Model::Page{{}, std::nullopt, Phase::loaded()}, Kind::noResults, PelloraUI::PelloraSymbol::transfers},
        {Tab::holding, Model::Page{some, std::nullopt, Phase::loaded()}, std::nullopt, std::nullopt},
        {Tab::holding, Model::Page{some, std::nullopt, Phase::failed("Offline")}, Kind::failed, std::nullopt},
        {Tab::holding, Model::Page{{}, std::nullopt, Phase::failed("Offline")}, Kind::failed, std::nullopt},
    };
    for (const auto& c : cases) {
        std::map<Tab, Model::Page> pages;
        // With no page given the map stays empty, as for a tab that was never opened, and that has
        // to read as loading.
        if (c.page)
            pages[c.tab] = *c.page;
        // Starts from zero in each case, so the 1 expected below comes from this case's own
        // action.
        int retried = 0;
        const auto shown = EarningsHistoryShown::make(c.tab, pages, historySummary(), testClock, [&] { ++retried; });
        EXPECT_TRUE(shown.note);
        // Must be an ASSERT: the lines below read through shown.state, which has to hold a value
        // by then.
        ASSERT_EQ(shown.state.has_value(), c.state.has_value());
        if (!c.state)
            continue;
        EXPECT_EQ(shown.state->kind, *c.state);
        if (c.symbol)
            EXPECT_EQ(shown.state->symbol, *c.symbol);
        if (*c.state == Kind::failed) {
            EXPECT_EQ(shown.state->title, EarningsWording::loadFailedTitle());
            EXPECT_EQ(shown.state->message, "Offline");
            ASSERT_TRUE(shown.state->action);
            EXPECT_EQ(shown.state->action->title, EarningsWording::tryAgainAction());
            // Runs the action as a tap on the button would, to show that it leads to the retry
            // callback given to make().
            shown.state->action->perform();
            EXPECT_EQ(retried, 1);
        }
    }
    // Three items, two ids: "b" keeps its place and the second "a" adds no row.
    std::map<Tab, Model::Page> pages{{Tab::holding, Model::Page{some, std::nullopt, Phase::loaded()}}};
    const auto shown = EarningsHistoryShown::make(Tab::holding, pages, historySummary(), testClock, [] {});
    EXPECT_EQ(shown.rowIds, (std::vector<QString>{"a", "b"}));
    EXPECT_EQ(shown.rows.value("a").trailing.text, EarningsRow::earning(std::get<Schemas::AffiliateEarningRow>(some[0]), testClock).trailing.text)
        << "the first row of an id wins";
}

// What a render shows with the rows kept from earlier renders is what a fresh one shows:
// a changed item, another time zone or locale, or another bank label words its row anew.
TEST(HistoryRows, KeptRowsMatchAFreshRender)
{
    using Commission = Schemas::AffiliateCommissionRow;
    // Makes a commission whose state and time of earning can be set, while the id alone ties it to
    // a kept row. The holding end, like the first earning's time, is at 23:30 UTC, which in Tokyo,
    // nine hours ahead, is 08:30 on the next day. A row worded for one zone is therefore wrong in
    // the other.
    const auto earning = [](const QString& id, Commission::StatePayload state, const char* earnedAt) {
        auto made = Pellora::testing::holdingCommission(id);
        auto& row = std::get<Commission>(made.value);
        row.state = state;
        row.earnedAt = QString::fromLatin1(earnedAt);
        row.holdingUntil = QStringLiteral("2027-01-03T23:30:00Z");
        return Model::Item(made);
    };
    const Model::Item a = earning("a", Commission::StatePayload::holding, "2026-12-20T23:30:00Z");
    const Model::Item b = earning("b", Commission::StatePayload::holding, "2026-12-21T10:00:00Z");
    // Same id and same time as the item above, only the state differs. Kept rows looked up by id
    // alone would miss this change.
    const Model::Item aReady = earning("a", Commission::StatePayload::ready, "2026-12-20T23:30:00Z");
    const Model::Item p1 = payout("p1", 1250, std::nullopt);
    const auto pagesOf = [](Tab tab, std::vector<Model::Item> items) {
        return std::map<Tab, Model::Page>{{tab, Model::Page{std::move(items), std::nullopt, Phase::loaded()}}};
    };
    EarningsRow::Clock tokyo = testClock;
    tokyo.timeZone = QTimeZone("Asia/Tokyo");
    EarningsRow::Clock german = testClock;
    german.locale = QLocale(QLocale::German, QLocale::Germany);
    auto banked = historySummary();
    banked.bank = historyBank(QStringLiteral("Chase"), QStringLiteral("1234"));

    // Each step renders on the same kept rows, in this order.
    const struct {
        const char* what;
        Tab tab;
        std::vector<Model::Item> items;
        EarningsRow::Clock clock;
        Schemas::AffiliateSummary summary;
        qsizetype kept;
    } steps[] = {
        {"first render", Tab::holding, {a, b}, testClock, historySummary(), 2},
        {"a page more", Tab::holding, {a, b, earning("c", Commission::StatePayload::holding, "2026-12-22T10:00:00Z")},
         testClock, historySummary(), 3},
        {"a changed item", Tab::holding, {aReady, b}, testClock, historySummary(), 2},
        {"an id repeated later", Tab::holding, {aReady, b, a}, testClock, historySummary(), 2},
        {"another zone", Tab::holding, {aReady, b}, tokyo, historySummary(), 2},
        {"another locale", Tab::holding, {aReady, b}, german, historySummary(), 2},
        {"payouts", Tab::paid, {p1}, testClock, historySummary(), 1},
        {"a bank label", Tab::paid, {p1}, testClock, banked, 1},
        {"back to the kept tab", Tab::holding, {aReady, b}, german, historySummary(), 2},
    };
    // Lives across the steps, which is the point of the test: declared inside the loop it would be
    // empty every time and the two renders could not differ.
    EarningsHistoryRows kept;
    for (const auto& step : steps) {
        const auto pages = pagesOf(step.tab, step.items);
        // The same input twice, once without kept rows and once with them. The fresh render is the
        // measure, so the test needs no expected texts of its own.
        const auto fresh = EarningsHistoryShown::make(step.tab, pages, step.summary, step.clock, [] {});
        const auto reused = EarningsHistoryShown::make(step.tab, pages, step.summary, step.clock, [] {}, &kept);
        // Equal ids in equal order are needed first, as the loop below walks the fresh ids and
        // would not notice an extra row in the reused render.
        ASSERT_EQ(reused.rowIds, fresh.rowIds) << step.what;
        for (const auto& id : fresh.rowIds) {
            const auto& want = fresh.rows[id];
            const auto& got = reused.rows[id];
            EXPECT_EQ(got.title, want.title) << step.what << " " << id.toStdString();
            EXPECT_EQ(got.subtitle, want.subtitle) << step.what << " " << id.toStdString();
            EXPECT_EQ(got.status, want.status) << step.what << " " << id.toStdString();
            EXPECT_EQ(got.trailing.text, want.trailing.text) << step.what << " " << id.toStdString();
            EXPECT_EQ(got.trailing.kind, want.trailing.kind) << step.what << " " << id.toStdString();
        }
        // Rows are kept per tab, so only the tab of this step is counted: rendering paid must not
        // clear what holding has kept, nor add to it.
        EXPECT_EQ(kept.size(step.tab), step.kept) << step.what << ": ids no longer loaded are forgotten";
    }
    // The zone really moved the day, so a row kept from UTC would have shown the wrong one.
    EXPECT_NE(EarningsHistoryShown::make(Tab::holding, pagesOf(Tab::holding, {a}), historySummary(), tokyo, [] {}).rows["a"].title,
              EarningsHistoryShown::make(Tab::holding, pagesOf(Tab::holding, {a}), historySummary(), testClock, [] {}).rows["a"].title);
}

class HistoryScreenTest : public Pellora::testing::EarningsScreenFixture {
protected:
    // The base's open() comes first, because the theme used for the controller belongs to the
    // window it sets up. The clock is passed as a function that returns the fixed time, so the
    // texts and pictures do not change from day to day.
    void openHistory(YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light,
                     ui::ContentSizeCategory size = ui::ContentSizeCategory::large, QSize windowSize = QSize(520, 820))
    {
        open(look, size, windowSize);
        auto affiliate = *PelloraCore::Affiliate::make(historySummary());
        model = Model::create(affiliate, client, Tab::holding);
        history = new EarningsHistoryViewController(model, *theme, [] { return testClock; });
        show(history);
    }
    // The held calls end and the screen settles before the base takes its own things down, so no
    // result arrives at a screen that is half gone.
    void TearDown() override
    {
        client->release();
        settle();
        EarningsScreenFixture::TearDown();
    }
    // Differs from the model test's helper in its ending: it settles the screen rather than
    // waiting for a phase, so when it returns the new rows can be read from the collection. It
    // answers the oldest waiting call, whichever tab made it.
    void answerEarnings(std::vector<QString> ids, std::optional<QString> next)
    {
        ASSERT_TRUE(runtime::test::runUntil([&] { return !client->earningPages.waiting.empty(); }));
        Schemas::AffiliateEarningsPage page;
        for (const auto& id : ids)
            page.earnings.push_back(Pellora::testing::holdingCommission(id));
        if (next) {
            Schemas::AffiliateEarningsCursor cursor;
            cursor.at = QStringLiteral("2026-12-20T10:00:00Z");
            cursor.id = *next;
            page.next = cursor;
        }
        auto call = client->earningPages.waiting.front();
        client->earningPages.waiting.pop_front();
        call.succeed(page);
        settle();
    }
    // Answers with a page that has no cursor, so the paid list is complete and nearing its end
    // asks for nothing more.
    void answerPayouts(std::vector<Schemas::AffiliatePayout> payouts)
    {
        ASSERT_TRUE(runtime::test::runUntil([&] { return !client->payoutPages.waiting.empty(); }));
        Schemas::AffiliatePayoutsPage page;
        page.payouts = std::move(payouts);
        auto call = client->payoutPages.waiting.front();
        client->payoutPages.waiting.pop_front();
        call.succeed(page);
        settle();
    }
    // Setting the index only moves the selection; sending valueChanged is what a tap adds, and
    // what makes the screen act. The index is the tab's enum value, so the order of the segments
    // has to follow the order of Tab.
    void choose(Tab tab)
    {
        history->tabs()->setSelectedIndex(int(tab));
        history->tabs()->sendActions(ui::ControlEvent::valueChanged);
        settle();
    }

    std::shared_ptr<FakeAffiliateClient> client = std::make_shared<FakeAffiliateClient>();
    std::shared_ptr<Model> model;
    // Points to the controller of the latest openHistory(). Once the window has been reset it must
    // not be used until the next call sets it again.
    EarningsHistoryViewController* history = nullptr;
};

// Numbers from zero: ids(20) runs from e0 to e19, so the cursor after those rows is e19.
std::vector<QString> ids(int count)
{
    std::vector<QString> made;
    for (int i = 0; i < count; ++i)
        made.push_back(QStringLiteral("e%1").arg(i));
    return made;
}

TEST_F(HistoryScreenTest, OpensOnHoldingWithItsNoteAndTheLoadingState)
{
    openHistory();
    EXPECT_EQ(history->tabs()->selectedIndex(), 0);
    EXPECT_EQ(history->tabs()->accessibilityLabel(), EarningsWording::allEarningsTitle());
    EXPECT_EQ(history->tabs()->objectName(), "earnings.history.states");
    const auto& snapshot = history->collection()->snapshot();
    // The note and the state are items in the list itself, not views around it, so both are in the
    // snapshot before any row is.
    EXPECT_TRUE(snapshot.contains(EarningsHistoryViewController::noteItem));
    EXPECT_TRUE(snapshot.contains(EarningsHistoryViewController::stateItem));
    EXPECT_EQ(history->shown().state->kind, PelloraStateView::State::Kind::loading);
    EXPECT_TRUE(history->shown().rowIds.empty());
    EXPECT_EQ(client->earningPages.count(), 1u);
    client->earningPages.expectLeftWaiting();
}

TEST_F(HistoryScreenTest, OneOfTheLastFiveRowsAsksForMore)
{
    // Short enough that the last rows are not in view yet.
    openHistory(YDDesignSystem::AppTheme::light, ui::ContentSizeCategory::large, QSize(520, 420));
    answerEarnings(ids(20), QStringLiteral("e19"));
    ASSERT_EQ(client->earningPages.count(), 1u);
    // Looked up by its identifier, since the index depends on which sections stand above it.
    const int rowsSection = *history->collection()->snapshot().sectionIndex(QStringLiteral("rows"));
    const auto asked = client->earningPages.count();
    // Called by hand for a chosen index, so the test does not depend on how many rows the window
    // happens to draw. Of 20 rows the last five are 15 to 19, counted from zero: 14 must ask for
    // nothing and 15 is the first that does.
    history->willDisplay({rowsSection, 14});
    settle();
    EXPECT_EQ(client->earningPages.count(), asked) << "row 14 of 20 is not among the last five";
    history->willDisplay({rowsSection, 15});
    // The request starts after willDisplay() has returned, so it is waited for. Exactly one more
    // than before: a repeat would go past the number.
    ASSERT_TRUE(runtime::test::runUntil([&] { return client->earningPages.count() == asked + 1; }));
    ASSERT_TRUE(client->earningPages.waiting.front().asked.cursor);
    EXPECT_EQ(client->earningPages.waiting.front().asked.cursor->id, "e19");
    client->earningPages.expectLeftWaiting();

    // The note and the state have cells in the list too; the cast leaves out whatever is not a
    // row. The made ids begin with "e", hence the prefix.
    for (const auto& cell : history->collection()->visibleCells())
        if (dynamic_cast<PelloraUI::PelloraListCell*>(cell))
            EXPECT_TRUE(cell->objectName().startsWith("earnings.history.row.e")) << cell->objectName().toStdString();
}

TEST_F(HistoryScreenTest, AChosenTabStartsAtTheTop)
{
    openHistory(YDDesignSystem::AppTheme::light, ui::ContentSizeCategory::large);
    // Forty rows make the list tall enough to scroll by 400, and the missing cursor keeps the
    // scrolling from asking for more.
    answerEarnings(ids(40), std::nullopt);
    auto* list = history->collection();
    // Not animated, so the offset holds at once and can be compared after the redraw.
    list->setContentOffset(QPointF(0, 400), false);
    history->render(model->state());
    EXPECT_EQ(list->contentOffset().y(), 400) << "redrawing the same tab keeps the place";
    choose(Tab::paid);
    // The top is not at zero: content starts below the adjusted inset, so an offset of minus that
    // inset shows the first item in full.
    EXPECT_EQ(list->contentOffset().y(), -list->adjustedContentInset().top);
    EXPECT_EQ(client->payoutPages.count(), 1u);
    client->payoutPages.expectLeftWaiting();
}

TEST_F(HistoryScreenTest, Pictures)
{
    // Every look goes through the same three scenes: a further page that failed under its rows, an
    // empty tab, and payouts of which one is still being sent.
    for (const auto& look : Pellora::testing::pictureLooks()) {
        openHistory(look.look, look.size);
        answerEarnings({"e1", "e2", "e3"}, QStringLiteral("e3"));
        // Row 2 is the last of three and so among the last five: showing it asks for the page
        // after e3. That call is then failed, which leaves the three rows with the failure under
        // them.
        history->willDisplay({1, 2});
        ASSERT_TRUE(runtime::test::runUntil([&] { return !client->earningPages.waiting.empty(); }));
        client->earningPages.waiting.front().fail(RUZadedaDUR::APIFailure::offline());
        client->earningPages.waiting.pop_front();
        settle();
        shoot(QStringLiteral("history-holding-failed-under-rows-") + look.name);
        choose(Tab::ready);
        answerEarnings({}, std::nullopt);
        shoot(QStringLiteral("history-ready-empty-") + look.name);
        choose(Tab::paid);
        answerPayouts({payout("p1", 4200, std::nullopt), payout("p2", 1250, "2026-12-03T09:00:00Z"),
                       payout("p3", 9000, "2026-11-03T09:00:00Z")});
        shoot(QStringLiteral("history-paid-rows-") + look.name);
        client->release();
        // The screen goes, and deletions put off to the event loop are run, before the next look
        // opens a window in its place.
        window.reset();
        ui::test::drainAndDelete();
    }
}

} // namespace
