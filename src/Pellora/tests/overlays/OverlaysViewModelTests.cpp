// The overlay library's model over a scripted client on a manual clock: statuses and
// texts by age and upload, one notice per failure, the search and its cuts, the poll,
// and what each tap asks of the router in both purposes.

#include "Pellora/overlays/OverlaysViewModel.h"
#include "Pellora/tests/overlays/OverlaysFakes.h"
#include "PelloraCore/FailureTexts.h"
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

const QDateTime now(QDate(2026, 3, 4), QTime(12, 0), QTimeZone::utc());

QString minutesAgo(int minutes)
{
    return now.addSecs(-60 * minutes).toString(Qt::ISODate);
}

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

OverlaysState loaded(std::vector<Overlay> overlays, std::map<QString, OverlaysState::Sending> sending = {})
{
    OverlaysState state;
    state.overlays = std::move(overlays);
    state.sending = std::move(sending);
    state.phase = OverlaysState::Phase::loaded();
    return state;
}

OverlaysViewModel::Calendar english()
{
    return {QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()};
}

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
        client->send(std::move(state));
        runtime::test::drainEvents(6);
    }

    std::shared_ptr<ScriptedOverlays> client = std::make_shared<ScriptedOverlays>();
    std::shared_ptr<RecordingOverlaysRouter> router = std::make_shared<RecordingOverlaysRouter>();
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::vector<OverlaysViewModel::Notice> notices;
    std::vector<PelloraUI::PelloraHaptic> haptics;
    runtime::AnyCancellable noticeToken;
};

TEST(OverlaysItemTest, StatusAndDetailFollowTheUploadTheStateAndTheAge)
{
    using Sending = OverlaysState::Sending;
    struct Case {
        const char* name;
        Overlay overlay;
        std::optional<Sending> upload;
        Status status;
        QString detail;
        QString added;
    };
    const auto uploading = Overlay::StatePayload::uploading;
    const auto ready = Overlay::StatePayload::ready;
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
    const Overlay late = overlay("a", "A", QStringLiteral("d"), Overlay::StatePayload::ready, "2026-03-04T23:30:00Z");
    EXPECT_EQ(OverlaysViewModel::makeItem(late, std::nullopt, now, english()).added, QStringLiteral("Added Mar 4"));
    const OverlaysViewModel::Calendar berlin{QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone("Europe/Berlin")};
    EXPECT_EQ(OverlaysViewModel::makeItem(late, std::nullopt, now, berlin).added, QStringLiteral("Added Mar 5"));
    const OverlaysViewModel::Calendar german{QLocale(QLocale::German, QLocale::Germany), QTimeZone::utc()};
    EXPECT_EQ(OverlaysViewModel::makeItem(late, std::nullopt, now, german).added, QStringLiteral("Added 4. März"));
}

TEST_F(OverlaysModelTest, ChoicesAndTapsFollowTheStatusInEachPurpose)
{
    using Sending = OverlaysState::Sending;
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
        const auto prompts = router->renamePrompts.size();
        const auto sheets = router->choiceTitles.size();
        library->choose(id);
        EXPECT_EQ(router->renamePrompts.size() - prompts, c.renames ? 1u : 0u) << c.id;
        EXPECT_EQ(router->choiceTitles.size() - sheets, c.offers ? 1u : 0u) << c.id;
        if (c.offers)
            EXPECT_EQ(kinds(router->shownChoices), c.choices) << c.id;
    }
    EXPECT_TRUE(library->choices(QStringLiteral("gone")).empty());

    const auto picking = make(OverlaysViewModel::Purpose::picking);
    for (const Case& c : cases) {
        const QString id = QString::fromLatin1(c.id);
        EXPECT_TRUE(picking->choices(id).empty()) << "picking offers no choices";
        const auto answered = router->responses.size();
        picking->choose(id);
        EXPECT_EQ(router->responses.size() - answered, c.picks ? 1u : 0u) << c.id;
    }
    EXPECT_EQ(router->responses, (std::vector<std::optional<QString>>{QStringLiteral("ready"), QStringLiteral("describing")}));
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
    router->submit(QStringLiteral("Logo"));
    runtime::test::drainEvents(6);
    EXPECT_TRUE(client->renamed.empty()) << "the same name changes nothing";
    router->submit(QStringLiteral("Brand"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return client->renamed.size() == 1; }));
    EXPECT_EQ(client->renamed[0], (std::pair<QString, QString>{"logo", "Brand"}));
    EXPECT_TRUE(notices.empty());

    client->editFailure = APIFailure::offline();
    model->choices(QStringLiteral("logo"))[1].perform();
    ASSERT_EQ(router->deletePrompts, std::vector<QString>{QStringLiteral("Logo")});
    router->confirm();
    ASSERT_TRUE(runtime::test::runUntil([&] { return notices.size() == 1; }));
    EXPECT_EQ(client->deleted, std::vector<QString>{QStringLiteral("logo")});
    EXPECT_EQ(notices[0].kind, OverlaysViewModel::Notice::Kind::failed);
    EXPECT_EQ(notices[0].text, PelloraCore::message(APIFailure::offline()));

    model->choices(QStringLiteral("failed"))[0].perform();
    EXPECT_EQ(client->retried, std::vector<QString>{QStringLiteral("failed")});
}

TEST_F(OverlaysModelTest, EachUploadFailureIsToldOnce)
{
    using Sending = OverlaysState::Sending;
    const auto failing = [](std::map<QString, Sending> sending) {
        return loaded({overlay("old", "Old"), overlay("new", "New")}, std::move(sending));
    };
    client->send(failing({{"old", Sending::failed("already")}}));
    const auto model = make();
    send(failing({{"old", Sending::failed("already")}}));
    EXPECT_TRUE(notices.empty()) << "a failure there when the screen opened is not told";

    send(failing({{"old", Sending::failed("already")}, {"new", Sending::failed("too big")}}));
    send(failing({{"old", Sending::failed("already")}, {"new", Sending::failed("too big")}}));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, QStringLiteral("too big"));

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
    model->queryChanged(QStringLiteral("   \n"));
    model->submitSearch();
    EXPECT_TRUE(client->searches.empty()) << "spaces only is no query";

    const QString typed = QStringLiteral("  ") + QString(250, QLatin1Char('e')) + QStringLiteral(" ");
    model->queryChanged(typed);
    EXPECT_EQ(model->state().search, Search::none()) << "typing does not search";
    model->submitSearch();
    EXPECT_EQ(model->state().search.kind, Search::Kind::searching);
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().search.kind == Search::Kind::found; }));
    ASSERT_EQ(client->searches.size(), 1u);
    EXPECT_EQ(client->searches[0].first, QString(200, QLatin1Char('e')));
    EXPECT_EQ(model->state().searched, QString(200, QLatin1Char('e')));
    EXPECT_EQ(model->state().query, typed) << "the field's text stays as typed";
    ASSERT_EQ(model->state().search.items.size(), 1u);

    model->queryChanged(QStringLiteral(" "));
    EXPECT_EQ(model->state().search, Search::none());
    EXPECT_EQ(model->state().searched, std::nullopt);
}

TEST_F(OverlaysModelTest, OnlyTheLatestSearchIsShown)
{
    client->send(loaded({overlay("a", "A"), overlay("b", "B")}));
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
    clock->advance(std::chrono::seconds(6));
    runtime::test::drainEvents(6);
    ASSERT_EQ(model->state().search.items.size(), 1u);
    EXPECT_EQ(model->state().search.items[0].overlay.id, QStringLiteral("b"));
}

TEST_F(OverlaysModelTest, FailuresOfferRetryUnlessTheyAreLimits)
{
    client->send(loaded({}));
    const auto model = make();
    const std::vector<std::pair<APIFailure, bool>> cases{
        {APIFailure::offline(), true},
        {APIFailure::server(429, APIFailure::Code::dailyLimit), false},
        {APIFailure::server(402, APIFailure::Code::spendingPaused), false},
        {APIFailure::server(500), true},
    };
    model->queryChanged(QStringLiteral("logo"));
    for (const auto& [thrown, canRetry] : cases) {
        const APIFailure failure = thrown;
        client->answer = [failure](QString, OverlaySearchMode) -> runtime::Task<std::vector<Overlay>> {
            throw failure;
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
    model->setMode(true);
    EXPECT_EQ(model->state().mode, OverlaySearchMode::words);
    EXPECT_TRUE(client->searches.empty()) << "no search shown: only the mode changes";

    client->answer = [](QString, OverlaySearchMode) -> runtime::Task<std::vector<Overlay>> {
        throw APIFailure::offline();
        co_return std::vector<Overlay>{};
    };
    model->submitSearch();
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().search.kind == Search::Kind::failed; }));
    model->setMode(true);
    runtime::test::drainEvents(6);
    EXPECT_EQ(client->searches.size(), 1u) << "the same mode again does nothing";
    model->setMode(false);
    ASSERT_TRUE(runtime::test::runUntil([&] { return client->searches.size() == 2; }));
    EXPECT_EQ(client->searches[1].second, OverlaySearchMode::meaning) << "after a failure it searches in the new mode";
}

TEST_F(OverlaysModelTest, ResultsFollowTheLibraryAndAreDroppedOnlyOnceItIsLoaded)
{
    OverlaysState reading = loaded({overlay("kept", "Kept")});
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

    send(loaded({overlay("kept", "Renamed")}));
    ASSERT_EQ(model->state().search.items.size(), 1u) << "the loaded library no longer lists it";
    EXPECT_EQ(model->state().search.items[0].overlay.name, QStringLiteral("Renamed")) << "results show the listed copy";
    EXPECT_EQ(model->item(QStringLiteral("kept"))->overlay.name, QStringLiteral("Renamed"));
}

TEST_F(OverlaysModelTest, ThePollRefreshesEveryTenSecondsOnlyWhileAnOverlayIsDescribed)
{
    client->send(loaded({overlay("logo", "Logo")}));
    const auto model = make();
    model->appear();
    ASSERT_TRUE(runtime::test::runUntil([&] { return client->refreshes == 1; })) << "appearing refreshes once";
    clock->advance(std::chrono::seconds(10));
    runtime::test::drainEvents(6);
    EXPECT_EQ(client->refreshes, 1) << "nothing is being described";

    send(loaded({overlay("logo", "Logo", std::nullopt, Overlay::StatePayload::ready, minutesAgo(1))}));
    clock->advance(std::chrono::seconds(9));
    runtime::test::drainEvents(6);
    EXPECT_EQ(client->refreshes, 1);
    clock->advance(std::chrono::seconds(1));
    ASSERT_TRUE(runtime::test::runUntil([&] { return client->refreshes == 2; }));

    model->stopPolling();
    clock->advance(std::chrono::seconds(30));
    runtime::test::drainEvents(6);
    EXPECT_EQ(client->refreshes, 2) << "a stopped poll stays stopped";
}

TEST_F(OverlaysModelTest, AddingAndCreatingAnswerByPurpose)
{
    client->send(loaded({}));
    const auto library = make();
    library->addFromPhotos();
    ASSERT_EQ(router->limits, std::vector<int>{10});
    router->each(PelloraCore::PreparedOverlay{.name = QStringLiteral("One")});
    router->each(PelloraCore::PreparedOverlay{.name = QStringLiteral("Two")});
    ASSERT_EQ(client->uploads.size(), 2u);
    EXPECT_EQ(client->uploads[1].name, QStringLiteral("Two"));
    EXPECT_TRUE(router->responses.empty()) << "the library answers nobody";
    library->create();
    EXPECT_EQ(router->created.back(), (std::pair<bool, std::optional<QString>>{false, std::nullopt}));
    router->onAdded(QStringLiteral("0f7c"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, OverlaysViewModel::Notice::Kind::saved);

    const auto picking = make(OverlaysViewModel::Purpose::picking);
    picking->create();
    EXPECT_EQ(router->created.back(), (std::pair<bool, std::optional<QString>>{true, QStringLiteral("the logo")}));
    router->onAdded(QStringLiteral("0f7c"));
    picking->addFromPhotos();
    EXPECT_EQ(router->limits.back(), 1);
    client->signedIn = false;
    router->each(PelloraCore::PreparedOverlay{.name = QStringLiteral("Signed out")});
    client->signedIn = true;
    router->each(PelloraCore::PreparedOverlay{.name = QStringLiteral("Three")});
    picking->cancel();
    EXPECT_EQ(router->responses,
              (std::vector<std::optional<QString>>{QStringLiteral("0f7c"), QStringLiteral("new-4"), std::nullopt}))
        << "a sheet-made overlay, then the uploaded one (none while signed out), then Cancel";
}

} // namespace
