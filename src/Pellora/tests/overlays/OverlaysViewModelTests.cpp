// The overlay library's model over a scripted client on a manual clock: statuses and
// texts by age and upload, one notice per failure, the search and its cuts, the poll,
// and what each tap asks of the router in both purposes.

#include "Pellora/overlays/OverlaysViewModel.h"
#include "Pellora/testing/FakeOverlaysClient.h"
#include "Pellora/tests/overlays/OverlaysFakes.h"
#include "PelloraCore/values/FailureTexts.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using RUZadedaDUR::APIFailure;
using Item = OverlaysViewModel::Item;
using Status = Item::Status;
using Search = OverlaysViewModel::Search;
using Kind = OverlayChoice::Kind;

namespace {

// Fixed at noon so that ages stay within one day: the default overlay, 120 minutes old, dates from
// 10:00 UTC and still reads "Mar 4". Moving it close to midnight would change the expected day in
// many tests.
const QDateTime now(QDate(2026, 3, 4), QTime(12, 0), QTimeZone::utc());

// Gives the creation date as text, the form in which an Overlay carries it. Since now is in UTC
// the ISO text ends in Z, so minutesAgo(59) is 2026-03-04T11:01:00Z and keeps its zone when read
// back.
QString minutesAgo(int minutes)
{
    return now.addSecs(-60 * minutes).toString(Qt::ISODate);
}

// The defaults make a settled overlay: described, ready and two hours old, past the hour in which
// a missing description counts as on its way. Passing std::nullopt as the description means there
// is none yet, which differs from an empty one.
Overlay overlay(QString id, QString name, std::optional<QString> description = QStringLiteral("A logo"),
                Overlay::StatePayload state = Overlay::StatePayload::ready, QString createdAt = minutesAgo(120))
{
    Overlay made;
    made.id = std::move(id);
    made.name = std::move(name);
    made.description = std::move(description);
    made.state = state;
    made.createdAt = std::move(createdAt);
    return made;
}

// The loaded phase matters beyond the list itself, because search results that the library does
// not list are dropped in this phase and kept while it is loading. The sending map is keyed by
// overlay id and holds uploads running or failed here.
OverlaysState loaded(std::vector<Overlay> overlays, std::map<QString, OverlaysState::Sending> sending = {})
{
    OverlaysState state;
    state.overlays = std::move(overlays);
    state.sending = std::move(sending);
    state.phase = OverlaysState::Phase::loaded();
    return state;
}

// Pins locale and zone so that the expected "Added Mar 4" does not depend on the machine running
// the tests.
format::Calendar english()
{
    return {QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()};
}

// Reduces choices to their kinds, keeping their order, so a test can compare a whole menu and
// ignore the action each choice carries.
std::vector<Kind> kinds(const std::vector<OverlayChoice>& choices)
{
    std::vector<Kind> out;
    for (const auto& choice : choices)
        out.push_back(choice.kind);
    return out;
}

class OverlaysModelTest : public ::testing::Test {
protected:
    // Tasks still queued run while the fakes they call exist.
    void TearDown() override { runtime::test::drainEvents(6); }

    // Builds and starts a model on the fixture's shared client, router and clock. A state sent to
    // the client before this call is already in the model when it returns, which is why tests read
    // choices right afterwards without draining. The fixture holds a single notice token, so a
    // second call replaces the subscription to the first model's notices.
    std::shared_ptr<OverlaysViewModel> make(OverlaysViewModel::Purpose purpose = OverlaysViewModel::Purpose::library)
    {
        auto model = std::make_shared<OverlaysViewModel>(OverlaysViewModel::Dependencies{
            .purpose = purpose,
            .suggestion = purpose == OverlaysViewModel::Purpose::picking ? std::optional<QString>(QStringLiteral("the logo"))
                                                                          : std::nullopt,
            .overlays = client,
            .router = router,
            .calendar = english(),
            .now = [] { return now; },
            .clock = clock,
            .play = [this](PelloraUI::PelloraHaptic haptic) { haptics.push_back(haptic); },
        });
        model->start();
        noticeToken = model->notices().sink([this](const OverlaysViewModel::Notice& notice) { notices.push_back(notice); });
        return model;
    }

    // Sends a state and lets the model's main-queue subscription take it.
    void send(OverlaysState state)
    {
        // Delivery goes through the main queue, so an expectation placed right after a bare
        // client->send() on a running model would still see the previous state.
        client->send(std::move(state));
        runtime::test::drainEvents(6);
    }

    std::shared_ptr<Pellora::testing::FakeOverlaysClient> client = std::make_shared<Pellora::testing::FakeOverlaysClient>();
    std::shared_ptr<RecordingOverlaysRouter> router = std::make_shared<RecordingOverlaysRouter>();
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::vector<OverlaysViewModel::Notice> notices;
    std::vector<PelloraUI::PelloraHaptic> haptics;
    // Declared last and therefore destroyed first, while the notices vector that its handler
    // writes to still exists.
    runtime::AnyCancellable noticeToken;
};

// Checks makeItem alone, without a model or event loop. An upload known here decides the status
// first; without one, a payload still marked uploading is stranded, and a ready payload depends on
// its description and age.
TEST(OverlaysItemTest, StatusAndDetailFollowTheUploadTheStateAndTheAge)
{
    using Sending = OverlaysState::Sending;
    struct Case {
        const char* name;
        Overlay overlay;
        // Empty when this client has no upload for the overlay, neither running nor failed.
        std::optional<Sending> upload;
        Status status;
        QString detail;
        QString added;
    };
    const auto uploading = Overlay::StatePayload::uploading;
    const auto ready = Overlay::StatePayload::ready;
    // The failure text "disk" does not appear in the detail: failed and stranded both read
    // "Couldn’t upload". The 59 and 61 minute rows stand on either side of the hour after which a
    // missing description is no longer awaited. A date that can't be read gives no age, so that
    // overlay counts as ready and has no added text.
    const std::vector<Case> cases{
        {"running upload", overlay("a", "A", std::nullopt, uploading), Sending::sending(), Status::sending, "Uploading…", "Added Mar 4"},
        {"failed upload", overlay("a", "A", std::nullopt, uploading), Sending::failed("disk"), Status::failed, "Couldn’t upload", "Added Mar 4"},
        {"uploading on the service, nothing here", overlay("a", "A", std::nullopt, uploading), std::nullopt, Status::stranded, "Couldn’t upload", "Added Mar 4"},
        {"described", overlay("a", "A", QStringLiteral("A red logo")), std::nullopt, Status::ready, "A red logo", "Added Mar 4"},
        {"described as empty", overlay("a", "A", QString()), std::nullopt, Status::ready, "", "Added Mar 4"},
        {"59 minutes without a description", overlay("a", "A", std::nullopt, ready, minutesAgo(59)), std::nullopt, Status::describing, "Describing…", "Added Mar 4"},
        {"61 minutes without a description", overlay("a", "A", std::nullopt, ready, minutesAgo(61)), std::nullopt, Status::ready, "", "Added Mar 4"},
        {"unreadable date", overlay("a", "A", std::nullopt, ready, QStringLiteral("yesterday")), std::nullopt, Status::ready, "", ""},
    };
    for (const Case& c : cases) {
        const Item item = OverlaysViewModel::makeItem(c.overlay, c.upload, now, english());
        EXPECT_EQ(item.status, c.status) << c.name;
        EXPECT_EQ(item.detail, c.detail) << c.name;
        EXPECT_EQ(item.added, c.added) << c.name;
    }
}

TEST(OverlaysItemTest, TheAddedDayIsTheCalendarsZoneAndLocale)
{
    // Half an hour before midnight UTC, so a zone ahead of UTC already has the next day.
    const Overlay late = overlay("a", "A", QStringLiteral("d"), Overlay::StatePayload::ready, "2026-03-04T23:30:00Z");
    EXPECT_EQ(OverlaysViewModel::makeItem(late, std::nullopt, now, english()).added, QStringLiteral("Added Mar 4"));
    // Berlin is one hour ahead of UTC in early March, so 23:30 on the 4th becomes 00:30 on the
    // 5th.
    const format::Calendar berlin{QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone("Europe/Berlin")};
    EXPECT_EQ(OverlaysViewModel::makeItem(late, std::nullopt, now, berlin).added, QStringLiteral("Added Mar 5"));
    // The locale changes the month name and the order of day and month, while the word "Added"
    // stays as it is.
    const format::Calendar german{QLocale(QLocale::German, QLocale::Germany), QTimeZone::utc()};
    EXPECT_EQ(OverlaysViewModel::makeItem(late, std::nullopt, now, german).added, QStringLiteral("Added 4. März"));
}

// One library holds an overlay in each of the five statuses, and one table of expectations serves
// both purposes. Both models share the client and the router, so what they ask for is told apart
// by counting before and after each tap.
TEST_F(OverlaysModelTest, ChoicesAndTapsFollowTheStatusInEachPurpose)
{
    using Sending = OverlaysState::Sending;
    // The last three overlays carry the same uploading payload. What separates them is the sending
    // map: an entry that is sending, an entry that failed, and no entry at all, which makes
    // "stranded".
    client->send(loaded(
        {overlay("ready", "Logo"), overlay("describing", "New", std::nullopt, Overlay::StatePayload::ready, minutesAgo(5)),
         overlay("sending", "Up", std::nullopt, Overlay::StatePayload::uploading),
         overlay("failed", "Broken", std::nullopt, Overlay::StatePayload::uploading),
         overlay("stranded", "Stuck", std::nullopt, Overlay::StatePayload::uploading)},
        {{"sending", Sending::sending()}, {"failed", Sending::failed("no space")}}));
    const auto library = make();
    struct Case {
        const char* id;
        std::vector<Kind> choices;
        bool renames;     // library tap opens the rename prompt
        bool offers;      // library tap opens the action sheet
        bool picks;       // picking tap answers
    };
    const std::vector<Case> cases{
        {"ready", {Kind::rename, Kind::delete_}, true, false, true},
        {"describing", {Kind::rename, Kind::delete_}, true, false, true},
        {"sending", {}, false, false, false},
        {"failed", {Kind::retry, Kind::delete_}, false, true, false},
        {"stranded", {Kind::delete_}, false, true, false},
    };
    for (const Case& c : cases) {
        const QString id = QString::fromLatin1(c.id);
        EXPECT_EQ(kinds(library->choices(id)), c.choices) << c.id;
        // The router's records pile up over the loop, so the sizes are taken before the tap and
        // the difference shows what this one tap asked for.
        const auto prompts = router->renamePrompts.size();
        const auto sheets = router->choiceTitles.size();
        library->choose(id);
        EXPECT_EQ(router->renamePrompts.size() - prompts, c.renames ? 1u : 0u) << c.id;
        EXPECT_EQ(router->choiceTitles.size() - sheets, c.offers ? 1u : 0u) << c.id;
        if (c.offers)
            EXPECT_EQ(kinds(router->shownChoices), c.choices) << c.id;
    }
    // An id that is not in the library yields an empty menu, not a failure.
    EXPECT_TRUE(library->choices(QStringLiteral("gone")).empty());

    const auto picking = make(OverlaysViewModel::Purpose::picking);
    for (const Case& c : cases) {
        const QString id = QString::fromLatin1(c.id);
        EXPECT_TRUE(picking->choices(id).empty()) << "picking offers no choices";
        // A tap on an overlay that can't be picked must leave the answers untouched; an empty
        // answer would count here too, and it is what Cancel sends.
        const auto answered = router->responses.size();
        picking->choose(id);
        EXPECT_EQ(router->responses.size() - answered, c.picks ? 1u : 0u) << c.id;
    }
    // An overlay still being described can be picked already; the other three statuses give no
    // answer.
    EXPECT_EQ(router->responses, (std::vector<std::optional<QString>>{QStringLiteral("ready"), QStringLiteral("describing")}));
    // Both models write to the same list, so two entries also prove that the library taps above
    // played nothing.
    EXPECT_EQ(haptics, (std::vector<PelloraUI::PelloraHaptic>{PelloraUI::PelloraHaptic::pick, PelloraUI::PelloraHaptic::pick}));
}

TEST_F(OverlaysModelTest, RenameDeleteAndRetryReachTheClientAndFailuresBecomeNotices)
{
    client->send(loaded({overlay("logo", "Logo"),
                         overlay("failed", "Broken", std::nullopt, Overlay::StatePayload::uploading)},
                        {{"failed", OverlaysState::Sending::failed("no space")}}));
    const auto model = make();
    model->choose(QStringLiteral("logo"));
    ASSERT_EQ(router->renamePrompts, std::vector<QString>{QStringLiteral("Logo")});
    // Submitting the name the overlay already has must not reach the client. The prompt's handler
    // stays with the router, so the same prompt can be submitted again below with a new name.
    router->submit(QStringLiteral("Logo"));
    // The edit reaches the client asynchronously. Without draining first, the check for no rename
    // would pass even if one were on its way.
    runtime::test::drainEvents(6);
    EXPECT_TRUE(client->renamed.empty()) << "the same name changes nothing";
    router->submit(QStringLiteral("Brand"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return client->renamed.size() == 1; }));
    EXPECT_EQ(client->renamed[0], (std::pair<QString, QString>{"logo", "Brand"}));
    EXPECT_TRUE(notices.empty());

    // From here the client fails edits, so the delete below is recorded as asked for and also ends
    // in a notice.
    client->editFailure = APIFailure::offline();
    // The menu of a ready overlay is rename, then delete, so index 1 is delete. Performing it
    // opens the confirmation prompt, and confirm() then starts the deletion.
    model->choices(QStringLiteral("logo"))[1].perform();
    ASSERT_EQ(router->deletePrompts, std::vector<QString>{QStringLiteral("Logo")});
    router->confirm();
    ASSERT_TRUE(runtime::test::runUntil([&] { return notices.size() == 1; }));
    EXPECT_EQ(client->deleted, std::vector<QString>{QStringLiteral("logo")});
    EXPECT_EQ(notices[0].kind, OverlaysViewModel::Notice::Kind::failed);
    // An edit's notice carries the shared text for that failure, whereas an upload's notice
    // carries the text stored with the upload.
    EXPECT_EQ(notices[0].text, PelloraCore::message(APIFailure::offline()));

    // For a failed upload retry comes first, at index 0. It asks for no confirmation and has
    // reached the client by the time perform() returns.
    model->choices(QStringLiteral("failed"))[0].perform();
    EXPECT_EQ(client->retried, std::vector<QString>{QStringLiteral("failed")});
}

// The model has to remember which failures it has told, since every client state repeats the whole
// sending map. The states below go through the three cases that matter: there from the start,
// repeated, and failed again after a recovery.
TEST_F(OverlaysModelTest, EachUploadFailureIsToldOnce)
{
    using Sending = OverlaysState::Sending;
    const auto failing = [](std::map<QString, Sending> sending) {
        return loaded({overlay("old", "Old"), overlay("new", "New")}, std::move(sending));
    };
    // Sent before the model exists, so this failure belongs to the state the model starts from.
    client->send(failing({{"old", Sending::failed("already")}}));
    const auto model = make();
    send(failing({{"old", Sending::failed("already")}}));
    EXPECT_TRUE(notices.empty()) << "a failure there when the screen opened is not told";

    // Only "new" is news here. The second, identical send must not tell it again, so the two sends
    // together give one notice.
    send(failing({{"old", Sending::failed("already")}, {"new", Sending::failed("too big")}}));
    send(failing({{"old", Sending::failed("already")}, {"new", Sending::failed("too big")}}));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, QStringLiteral("too big"));

    // Leaving the failed state makes the model forget that the failure was told; otherwise the
    // next failure of the same overlay would pass in silence.
    send(failing({{"new", Sending::sending()}}));
    send(failing({{"new", Sending::failed("again")}}));
    ASSERT_EQ(notices.size(), 2u) << "a recovered upload that fails again is told again";
    EXPECT_EQ(notices[1].text, QStringLiteral("again"));
}

TEST_F(OverlaysModelTest, SearchSendsTheTrimmedQueryCutTo200AndBlankQueriesClearIt)
{
    client->send(loaded({overlay("logo", "Logo")}));
    client->answer = [](QString, OverlaySearchMode) -> runtime::Task<std::vector<Overlay>> {
        co_return std::vector<Overlay>{overlay("logo", "Logo")};
    };
    const auto model = make();
    // A line break counts as blank just as spaces do, so the submit that follows sends nothing to
    // the client.
    model->queryChanged(QStringLiteral("   \n"));
    model->submitSearch();
    EXPECT_TRUE(client->searches.empty()) << "spaces only is no query";

    // Trimming has to come before the cut. Two spaces, 250 letters and a space trim to 250
    // letters, which are cut to 200. Cutting first would keep the two spaces and 198 letters, and
    // trimming would then leave just 198.
    const QString typed = QStringLiteral("  ") + QString(250, QLatin1Char('e')) + QStringLiteral(" ");
    model->queryChanged(typed);
    EXPECT_EQ(model->state().search, Search::none()) << "typing does not search";
    model->submitSearch();
    // The searching state is set within submitSearch() itself, before the event loop runs, so the
    // screen can show it at once.
    EXPECT_EQ(model->state().search.kind, Search::Kind::searching);
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().search.kind == Search::Kind::found; }));
    ASSERT_EQ(client->searches.size(), 1u);
    EXPECT_EQ(client->searches[0].first, QString(200, QLatin1Char('e')));
    // searched holds the text that was sent, query the text as typed. They are kept apart so that
    // the cut doesn't rewrite the field under the user.
    EXPECT_EQ(model->state().searched, QString(200, QLatin1Char('e')));
    EXPECT_EQ(model->state().query, typed) << "the field's text stays as typed";
    ASSERT_EQ(model->state().search.items.size(), 1u);

    // Blanking the field clears the results and the searched text at once, with no submit needed.
    model->queryChanged(QStringLiteral(" "));
    EXPECT_EQ(model->state().search, Search::none());
    EXPECT_EQ(model->state().searched, std::nullopt);
}

TEST_F(OverlaysModelTest, OnlyTheLatestSearchIsShown)
{
    client->send(loaded({overlay("a", "A"), overlay("b", "B")}));
    // The manual clock holds the slow search for its five seconds, so the fast one, though started
    // later, answers first. The differing ids, "a" and "b", show whose answer is on screen.
    client->answer = [this](QString query, OverlaySearchMode) -> runtime::Task<std::vector<Overlay>> {
        if (query == QStringLiteral("slow"))
            co_await runtime::sleepFor(std::chrono::seconds(5), clock);
        co_return std::vector<Overlay>{overlay(query == QStringLiteral("slow") ? "a" : "b", "X")};
    };
    const auto model = make();
    model->queryChanged(QStringLiteral("slow"));
    model->submitSearch();
    model->queryChanged(QStringLiteral("fast"));
    model->submitSearch();
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().search.kind == Search::Kind::found; }));
    // Six seconds is past the five the slow search waits for, so an answer from it would now be
    // due. Draining gives that answer the chance to replace the results, which it must not do.
    clock->advance(std::chrono::seconds(6));
    runtime::test::drainEvents(6);
    ASSERT_EQ(model->state().search.items.size(), 1u);
    EXPECT_EQ(model->state().search.items[0].overlay.id, QStringLiteral("b"));
}

TEST_F(OverlaysModelTest, FailuresOfferRetryUnlessTheyAreLimits)
{
    client->send(loaded({}));
    const auto model = make();
    // The flag says whether a retry is offered. Being offline or a plain 500 may pass by itself,
    // so trying again makes sense; a reached daily limit or paused spending would refuse the same
    // search again.
    const std::vector<std::pair<APIFailure, bool>> cases{
        {APIFailure::offline(), true},
        {APIFailure::server(429, APIFailure::Code::dailyLimit), false},
        {APIFailure::server(402, APIFailure::Code::spendingPaused), false},
        {APIFailure::server(500), true},
    };
    model->queryChanged(QStringLiteral("logo"));
    // The same query is submitted for each case. As submitSearch() switches to searching at once,
    // the wait below can't be satisfied by the failure left over from the previous round.
    for (const auto& [thrown, canRetry] : cases) {
        const APIFailure failure = thrown;
        client->answer = [failure](QString, OverlaySearchMode) -> runtime::Task<std::vector<Overlay>> {
            throw failure;
            // Not reached, but it makes the lambda a coroutine, so the failure is thrown inside
            // the task and not out of the plain call that creates it.
            co_return std::vector<Overlay>{};
        };
        model->submitSearch();
        ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().search.kind == Search::Kind::failed; }));
        EXPECT_EQ(model->state().search, Search::failed(PelloraCore::message(failure), canRetry)) << failure.what();
    }
}

TEST_F(OverlaysModelTest, AModeChangeSearchesAgainOnlyWhenASearchIsShown)
{
    client->send(loaded({}));
    const auto model = make();
    model->queryChanged(QStringLiteral("logo"));
    // True selects the search by words, false the search by meaning.
    model->setMode(true);
    EXPECT_EQ(model->state().mode, OverlaySearchMode::words);
    EXPECT_TRUE(client->searches.empty()) << "no search shown: only the mode changes";

    client->answer = [](QString, OverlaySearchMode) -> runtime::Task<std::vector<Overlay>> {
        throw APIFailure::offline();
        co_return std::vector<Overlay>{};
    };
    model->submitSearch();
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().search.kind == Search::Kind::failed; }));
    // Words is already the mode, so no search may follow even though a failed one is on screen.
    // The drain lets a mistaken search show up before the count is checked.
    model->setMode(true);
    runtime::test::drainEvents(6);
    EXPECT_EQ(client->searches.size(), 1u) << "the same mode again does nothing";
    // A failed search counts as one being shown, so the change of mode sends the query again
    // without a new submit.
    model->setMode(false);
    ASSERT_TRUE(runtime::test::runUntil([&] { return client->searches.size() == 2; }));
    EXPECT_EQ(client->searches[1].second, OverlaySearchMode::meaning) << "after a failure it searches in the new mode";
}

// Results are tied to the library: a listed overlay is shown as the library has it, and an
// unlisted one is dropped. That second step must wait for the loaded phase, since an overlay
// absent from a list still being read may yet turn up.
TEST_F(OverlaysModelTest, ResultsFollowTheLibraryAndAreDroppedOnlyOnceItIsLoaded)
{
    OverlaysState reading = loaded({overlay("kept", "Kept")});
    // Overrides the phase that loaded() sets, leaving a list that may still be incomplete.
    reading.phase = OverlaysState::Phase::loading();
    client->send(reading);
    client->answer = [](QString, OverlaySearchMode) -> runtime::Task<std::vector<Overlay>> {
        co_return std::vector<Overlay>{overlay("kept", "Kept"), overlay("gone", "Gone")};
    };
    const auto model = make();
    model->queryChanged(QStringLiteral("logo"));
    model->submitSearch();
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().search.kind == Search::Kind::found; }));
    EXPECT_EQ(model->state().search.items.size(), 2u) << "while loading, unlisted results stay";

    // No new search is made: the two results already found are matched against the new list, which
    // drops "gone" and renames "kept".
    send(loaded({overlay("kept", "Renamed")}));
    ASSERT_EQ(model->state().search.items.size(), 1u) << "the loaded library no longer lists it";
    EXPECT_EQ(model->state().search.items[0].overlay.name, QStringLiteral("Renamed")) << "results show the listed copy";
    EXPECT_EQ(model->item(QStringLiteral("kept"))->overlay.name, QStringLiteral("Renamed"));
}

TEST_F(OverlaysModelTest, ThePollRefreshesEveryTenSecondsOnlyWhileAnOverlayIsDescribed)
{
    client->send(loaded({overlay("logo", "Logo")}));
    const auto model = make();
    // Appearing refreshes once straight away, whatever the statuses, and starts the ten-second
    // poll.
    model->appear();
    ASSERT_TRUE(runtime::test::runUntil([&] { return client->refreshes == 1; })) << "appearing refreshes once";
    clock->advance(std::chrono::seconds(10));
    runtime::test::drainEvents(6);
    EXPECT_EQ(client->refreshes, 1) << "nothing is being described";

    // One minute old and without a description, so from now on the poll has something to wait for.
    send(loaded({overlay("logo", "Logo", std::nullopt, Overlay::StatePayload::ready, minutesAgo(1))}));
    // The poll last came round at 10 seconds. Nine more bring the clock to 19 and must not
    // refresh; the next second reaches 20 and does.
    clock->advance(std::chrono::seconds(9));
    runtime::test::drainEvents(6);
    EXPECT_EQ(client->refreshes, 1);
    clock->advance(std::chrono::seconds(1));
    ASSERT_TRUE(runtime::test::runUntil([&] { return client->refreshes == 2; }));

    model->stopPolling();
    // The overlay is still being described and 30 seconds would cover three rounds, so the
    // unchanged count is due to the stop and not to an idle poll.
    clock->advance(std::chrono::seconds(30));
    runtime::test::drainEvents(6);
    EXPECT_EQ(client->refreshes, 2) << "a stopped poll stays stopped";
}

TEST_F(OverlaysModelTest, AddingAndCreatingAnswerByPurpose)
{
    client->send(loaded({}));
    const auto library = make();
    library->addFromPhotos();
    // The library takes up to ten photos at a time, while picking, further down, takes one because
    // it answers with a single overlay.
    ASSERT_EQ(router->limits, std::vector<int>{10});
    // Stands for the photo picker handing over one prepared overlay; it is called once per photo,
    // and each call starts its own upload.
    router->each(PelloraCore::PreparedOverlay{.name = QStringLiteral("One")});
    router->each(PelloraCore::PreparedOverlay{.name = QStringLiteral("Two")});
    ASSERT_EQ(client->uploads.size(), 2u);
    EXPECT_EQ(client->uploads[1].name, QStringLiteral("Two"));
    EXPECT_TRUE(router->responses.empty()) << "the library answers nobody";
    library->create();
    // The pair tells the create sheet whether it was opened for picking and which text to suggest.
    // The library passes false and no suggestion.
    EXPECT_EQ(router->created.back(), (std::pair<bool, std::optional<QString>>{false, std::nullopt}));
    // The same report of a newly made overlay ends differently by purpose: the library shows a
    // saved notice, while picking, below, answers with the id.
    router->onAdded(QStringLiteral("0f7c"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, OverlaysViewModel::Notice::Kind::saved);

    const auto picking = make(OverlaysViewModel::Purpose::picking);
    picking->create();
    EXPECT_EQ(router->created.back(), (std::pair<bool, std::optional<QString>>{true, QStringLiteral("the logo")}));
    router->onAdded(QStringLiteral("0f7c"));
    picking->addFromPhotos();
    EXPECT_EQ(router->limits.back(), 1);
    // With nobody signed in the upload yields no overlay to answer with, so this photo must leave
    // the responses as they were.
    client->signedIn = false;
    router->each(PelloraCore::PreparedOverlay{.name = QStringLiteral("Signed out")});
    client->signedIn = true;
    router->each(PelloraCore::PreparedOverlay{.name = QStringLiteral("Three")});
    picking->cancel();
    // "Three" is the fourth overlay handed over in this test, after "One", "Two" and the
    // signed-out one, which matches new-4. Cancel answers with an empty value, so whoever asked is
    // told that nothing was picked.
    EXPECT_EQ(router->responses,
              (std::vector<std::optional<QString>>{QStringLiteral("0f7c"), QStringLiteral("new-4"), std::nullopt}))
        << "a sheet-made overlay, then the uploaded one (none while signed out), then Cancel";
}

} // namespace

// MARK: What the model keeps between client states

namespace {

// The visible part of an Item in a comparable form, so one expectation covers the order and
// content of a whole list.
struct Tile {
    QString id;
    QString name;
    Status status;
    QString detail;
    QString added;
    bool operator==(const Tile&) const = default;
};

std::vector<Tile> tiles(const std::vector<Item>& items)
{
    std::vector<Tile> out;
    for (const Item& item : items)
        out.push_back({item.overlay.id, item.overlay.name, item.status, item.detail, item.added});
    return out;
}

// Lets GoogleTest print a tile readably when a comparison fails. It is found through the
// argument's namespace, so it has to stay in the same namespace as Tile. The status prints as its
// number.
std::ostream& operator<<(std::ostream& out, const Tile& tile)
{
    return out << tile.id.toStdString() << " " << tile.name.toStdString() << " " << int(tile.status) << " \""
               << tile.detail.toStdString() << "\" \"" << tile.added.toStdString() << "\"";
}

// A model whose clock the test moves.
class OverlaysKeptTest : public OverlaysModelTest {
protected:
    // Differs from make() in reading the time from a member on every call, so a test can age
    // overlays under a running model. It sets no purpose or suggestion, plays no haptics and does
    // not collect notices.
    std::shared_ptr<OverlaysViewModel> makeAt()
    {
        auto model = std::make_shared<OverlaysViewModel>(OverlaysViewModel::Dependencies{
            .overlays = client,
            .router = router,
            .calendar = english(),
            .now = [this] { return at; },
            .clock = clock,
        });
        model->start();
        return model;
    }
    // The time that ages are measured against. It is separate from the manual clock that drives
    // the poll and timed waits, so advancing one does not move the other; tests about both must
    // set both.
    QDateTime at = now;
};

} // namespace

// The steps run on one model in order, so each also checks that nothing stale is left from the
// step before. Renames, new descriptions, moves and removals must all come through although the
// date texts are not read anew.
TEST_F(OverlaysKeptTest, EveryClientStateShowsWhatChangedThoughDatesAreKeptBetweenStates)
{
    const auto ready = Overlay::StatePayload::ready;
    const Overlay logo = overlay("a", "Logo");
    const Overlay mug = overlay("b", "Mug", std::nullopt, ready, minutesAgo(30));
    const Overlay tin = overlay("c", "Tin", QStringLiteral("A tin"), ready, QStringLiteral("2026-03-01T09:00:00Z"));
    Overlay renamed = logo;
    renamed.name = QStringLiteral("Logo 2");
    Overlay described = mug;
    described.description = QStringLiteral("A mug");
    // Same id with another date text. A date remembered by id alone would go on showing Mar 1
    // here, where Feb 27 is expected.
    Overlay redated = tin;
    redated.createdAt = QStringLiteral("2026-02-27T09:00:00Z");
    // An overlay that had a good date and now has an unreadable one must lose its added text, not
    // keep the earlier one.
    Overlay undated = tin;
    undated.createdAt = QStringLiteral("yesterday");

    const Tile logoTile{"a", "Logo", Status::ready, "A logo", "Added Mar 4"};
    const Tile renamedTile{"a", "Logo 2", Status::ready, "A logo", "Added Mar 4"};
    const Tile mugTile{"b", "Mug", Status::describing, "Describing…", "Added Mar 4"};
    const Tile describedTile{"b", "Mug", Status::ready, "A mug", "Added Mar 4"};
    const Tile tinTile{"c", "Tin", Status::ready, "A tin", "Added Mar 1"};
    struct Step {
        const char* name;
        std::vector<Overlay> library;
        std::map<QString, OverlaysState::Sending> sending;
        std::vector<Tile> shown;
    };
    // "uploading again" changes just the sending map, so an unchanged overlay still needs a new
    // status. "back to the first" brings back earlier overlays after others were listed, and
    // "emptied" checks that no tile lingers.
    const std::vector<Step> steps{
        {"first", {logo, mug}, {}, {logoTile, mugTile}},
        {"added", {tin, logo, mug}, {}, {tinTile, logoTile, mugTile}},
        {"renamed", {tin, renamed, mug}, {}, {tinTile, renamedTile, mugTile}},
        {"described", {tin, renamed, described}, {}, {tinTile, renamedTile, describedTile}},
        {"reordered", {described, renamed, tin}, {}, {describedTile, renamedTile, tinTile}},
        {"uploading again", {described, renamed, tin}, {{"a", OverlaysState::Sending::sending()}},
         {describedTile, {"a", "Logo 2", Status::sending, "Uploading…", "Added Mar 4"}, tinTile}},
        {"removed", {described, tin}, {}, {describedTile, tinTile}},
        {"dated anew", {described, redated}, {}, {describedTile, {"c", "Tin", Status::ready, "A tin", "Added Feb 27"}}},
        {"date unreadable", {described, undated}, {}, {describedTile, {"c", "Tin", Status::ready, "A tin", ""}}},
        {"back to the first", {logo, mug}, {}, {logoTile, mugTile}},
        {"emptied", {}, {}, {}},
    };
    const auto model = makeAt();
    for (const auto& step : steps) {
        send(loaded(step.library, step.sending));
        EXPECT_EQ(tiles(model->state().items), step.shown) << step.name;
    }
}

TEST_F(OverlaysKeptTest, AKeptDateStillTurnsDescribingIntoReadyAfterAnHour)
{
    // The same state is sent twice, so time is all that differs between the two results.
    const OverlaysState library = loaded({overlay("b", "Mug", std::nullopt, Overlay::StatePayload::ready, minutesAgo(59))});
    const auto model = makeAt();
    send(library);
    EXPECT_EQ(model->state().items.at(0).status, Status::describing);
    // 59 minutes plus 2 makes 61. The parsed date may be kept, but the status has to be worked out
    // again from the current time, or it would stay at describing.
    at = now.addSecs(2 * 60);
    send(library);
    EXPECT_EQ(tiles(model->state().items), (std::vector<Tile>{{"b", "Mug", Status::ready, "", "Added Mar 4"}}))
        << "61 minutes old with the date read an apply earlier";
}

TEST_F(OverlaysKeptTest, AnOpenPagesDescribingTurnsReadyAtTheHourThoughTheClientSendsNothingNew)
{
    // The description never comes: the client's refreshes change nothing and send nothing.
    client->send(loaded({overlay("b", "Mug", std::nullopt, Overlay::StatePayload::ready, minutesAgo(59))}));
    const auto model = makeAt();
    model->appear();
    ASSERT_TRUE(runtime::test::runUntil([&] { return client->refreshes == 1; }));
    // Set before the clock is advanced, so that the poll started by the advance already sees the
    // new time. The overlay is then 59 minutes and 50 seconds old.
    at = now.addSecs(50);
    clock->advance(std::chrono::seconds(10));
    ASSERT_TRUE(runtime::test::runUntil([&] { return client->refreshes == 2; }));
    runtime::test::drainEvents(6);
    EXPECT_EQ(model->state().items.at(0).status, Status::describing) << "59:50 old";

    // Now exactly 60 minutes old, which is already ready: describing holds for ages below the
    // hour. This round of the poll still refreshes, and the status changes although the client
    // sends no state.
    at = now.addSecs(60);
    clock->advance(std::chrono::seconds(10));
    ASSERT_TRUE(runtime::test::runUntil([&] { return client->refreshes == 3; }));
    runtime::test::drainEvents(6);
    EXPECT_EQ(tiles(model->state().items), (std::vector<Tile>{{"b", "Mug", Status::ready, "", "Added Mar 4"}}))
        << "an hour old at the poll";

    // The overlay became ready in the round before, so this one finds nothing to wait for and the
    // count stays at 3.
    at = now.addSecs(70);
    clock->advance(std::chrono::seconds(10));
    runtime::test::drainEvents(6);
    EXPECT_EQ(client->refreshes, 3) << "with nothing described any more the poll asks nothing";
    model->stopPolling();
}

TEST_F(OverlaysKeptTest, ALibraryWhoseOverlaysComeAndGoKeepsItsDatesRight)
{
    // Each round lists 40 other overlays, one a day, so the kept texts outgrow the library
    // and are forgotten along the way.
    const auto model = makeAt();
    for (int round = 0; round < 6; ++round) {
        std::vector<Overlay> library;
        for (int i = 0; i < 40; ++i) {
            // Rounds don't overlap: round 0 covers days 0 to 39 from January 1, round 1 starts at
            // day 40, February 10, and the last day is number 239, August 28. Every round
            // therefore brings 40 date texts not seen before.
            const QDate day = QDate(2026, 1, 1).addDays(round * 40 + i);
            library.push_back(overlay(QStringLiteral("o-%1-%2").arg(round).arg(i), QStringLiteral("O"), QStringLiteral("d"),
                                      Overlay::StatePayload::ready, QDateTime(day, QTime(10, 0), QTimeZone::utc()).toString(Qt::ISODate)));
        }
        send(loaded(library));
        const auto items = model->state().items;
        ASSERT_EQ(items.size(), 40u);
        for (int i = 0; i < 40; ++i) {
            const QDate day = QDate(2026, 1, 1).addDays(round * 40 + i);
            // The expected text is built from the day itself, so a date mixed up with another
            // overlay's would show.
            EXPECT_EQ(items[std::size_t(i)].added, QStringLiteral("Added ") + QLocale(QLocale::English, QLocale::UnitedStates).toString(day, QStringLiteral("MMM d")))
                << round << " " << i;
        }
    }
}

// The dates are kept by their text: asking again for a known text adds no entry, and an unreadable
// text is kept too, with no date and an empty label.
TEST(OverlayAddedDatesTest, EachTextIsReadOnceAndTheKeptTextsStayBounded)
{
    OverlayAddedDates dates(QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    const auto late = dates.of(QStringLiteral("2026-03-04T23:30:00Z"));
    ASSERT_TRUE(late.created);
    EXPECT_EQ(*late.created, QDateTime(QDate(2026, 3, 4), QTime(23, 30), QTimeZone::utc()));
    EXPECT_EQ(late.added, QStringLiteral("Added Mar 5")) << "the day in the calendar's zone";
    EXPECT_EQ(dates.of(QStringLiteral("2026-03-04T23:30:00Z")).added, late.added);
    // Month 13 and day 40 don't exist, so the text has the right shape but no date comes out of
    // it.
    const auto unreadable = dates.of(QStringLiteral("2026-13-40T00:00:00Z"));
    EXPECT_FALSE(unreadable.created);
    EXPECT_TRUE(unreadable.added.isEmpty());
    // Three calls but two texts, the unreadable one included.
    EXPECT_EQ(dates.size(), 2);

    dates.keepAtMost(2);
    EXPECT_EQ(dates.size(), 2) << "within the bound nothing is forgotten";
    // Going over the bound forgets everything instead of trimming down to it: two entries against
    // a bound of 1 leave 0, not 1. This costs a new reading later but loses nothing, as the text
    // itself is enough to get the date back.
    dates.keepAtMost(1);
    EXPECT_EQ(dates.size(), 0);
    EXPECT_EQ(dates.of(QStringLiteral("2026-03-04T23:30:00Z")).added, QStringLiteral("Added Mar 5")) << "read again";
}

TEST_F(OverlaysKeptTest, ResultsKeepTheServicesOrderAndShowTheListedCopies)
{
    // The library lists a, b, c while the search answers c, a, so the order on screen shows which
    // of the two it follows.
    send(loaded({overlay("a", "A"), overlay("b", "B"), overlay("c", "C")}));
    client->answer = [](QString, OverlaySearchMode) -> runtime::Task<std::vector<Overlay>> {
        co_return std::vector<Overlay>{overlay("c", "C"), overlay("a", "A")};
    };
    const auto model = makeAt();
    model->queryChanged(QStringLiteral("logo"));
    model->submitSearch();
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().search.kind == Search::Kind::found; }));
    Overlay renamed = overlay("a", "A 2");
    renamed.description = QStringLiteral("Now described");
    // The library's order changes as well, to b, a, c. The results must stay c, a and take over
    // just the new names and the new description.
    send(loaded({overlay("b", "B"), renamed, overlay("c", "C 2")}));
    EXPECT_EQ(tiles(model->state().search.items),
              (std::vector<Tile>{{"c", "C 2", Status::ready, "A logo", "Added Mar 4"},
                                 {"a", "A 2", Status::ready, "Now described", "Added Mar 4"}}));
}
