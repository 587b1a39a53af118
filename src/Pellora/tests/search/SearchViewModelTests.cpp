// The take search's model and its derived values over a scripted search and a table of
// clips: clock and day texts, collapse and counts, takes from hits, and the search's
// phases, filters, picks and preview pages.

#include "Pellora/search/SearchViewModel.h"
#include "Pellora/tests/ScreenFakes.h"
#include "Pellora/tests/search/SearchFakes.h"
#include "PelloraCore/values/FailureTexts.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Pellora;
using namespace Pellora::testing;
using RUZadedaDUR::APIFailure;
using Phase = SearchViewModel::Phase;
using Mode = SearchViewModel::Mode;
using Schemas = PelloraAPIContract::Components::Schemas::SearchMoment;
using Hit = SearchViewModel::Hit;

namespace {

// Tests the search model on two levels. The SearchTextsTest cases call static functions and fill a
// State by hand, with the small builders below supplying clips, hits and takes. The
// SearchModelTest cases run a real model against a scripted search, a clips store and this router,
// then read the model's state, the queries sent and the routes recorded. The router presents
// nothing: it stores its arguments and callbacks, so a test can act as the screen that would have
// been opened.
class RecordingSearchRouter final : public SearchRouting {
public:
    void pickVideo(std::optional<QString> selected, std::function<void(std::optional<QString>)> onPick) override
    {
        videoPicks.push_back(selected);
        this->onPick = std::move(onPick);
    }
    // The links argument is unnamed and dropped, so tests using this router cannot check it.
    void openPreview(std::vector<PreviewItem> items, int start, Links, std::function<std::optional<bool>(QString)> isPicked,
                     std::function<void(QString)> pickTake) override
    {
        previews.emplace_back(std::move(items), start);
        this->isPicked = std::move(isPicked);
        this->pickTake = std::move(pickTake);
    }
    void autoEdit(std::vector<QString> clipIds) override { autoEdits.push_back(std::move(clipIds)); }

    std::vector<std::optional<QString>> videoPicks;
    // Holds the callback of the latest call and is empty until pickVideo has run; invoking an
    // empty std::function throws.
    std::function<void(std::optional<QString>)> onPick;
    std::vector<std::pair<std::vector<PreviewItem>, int>> previews;
    std::function<std::optional<bool>(QString)> isPicked;
    std::function<void(QString)> pickTake;
    std::vector<std::vector<QString>> autoEdits;
};

// createdAt is plain text, so a test can pass something that is no date, such as "later". The
// default duration of 75.4 seconds reads as "1:15".
SearchViewModel::Clip clip(QString id, QString name, std::optional<QString> projectId = std::nullopt,
                           QString createdAt = QStringLiteral("2026-03-05T10:00:00Z"), std::optional<double> duration = 75.4)
{
    SearchViewModel::Clip made;
    made.id = std::move(id);
    made.name = std::move(name);
    made.projectId = std::move(projectId);
    made.createdAt = std::move(createdAt);
    made.durationSeconds = duration;
    return made;
}

// Moments start ten seconds apart and last four, so three of them cover 0–4, 10–14 and 20–24 and
// do not overlap. One kind applies to the whole hit.
Hit hit(QString clipId, int moments, Schemas::KindPayload kind = Schemas::KindPayload::speech)
{
    Hit made;
    made.clipId = std::move(clipId);
    for (int i = 0; i < moments; ++i) {
        Schemas moment;
        moment.kind = kind;
        moment.start = 10.0 * i;
        moment.end = 10.0 * i + 4;
        moment.text = QStringLiteral("Hi there, this is the beach");
        made.moments.push_back(moment);
    }
    return made;
}

// A fixed locale and UTC keep expected texts such as "Mar 5" independent of the machine's
// settings.
format::Calendar english()
{
    return {QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()};
}

// Builds a take directly, with no hit or clips store involved. Its moments last one second and
// follow one another: 0–1, 1–2, 2–3.
SearchViewModel::Take take(QString clipId, int moments)
{
    SearchViewModel::Take made{.clip = clip(clipId, QStringLiteral("Take"))};
    for (int i = 0; i < moments; ++i)
        made.moments.push_back(SearchViewModel::Moment{.start = double(i), .end = double(i) + 1});
    return made;
}

TEST(SearchTextsTest, MomentClockTexts)
{
    // Fractions are cut, not rounded: 59.99 stays "0:59" and 75.9 gives "1:15". From 3600 on an
    // hour part appears and the minutes are padded to two digits, so 3725 gives "1:02:05". A
    // negative start reads as zero.
    const std::vector<std::pair<double, const char*>> cases{
        {0, "0:00"}, {59.99, "0:59"}, {60, "1:00"}, {75.9, "1:15"}, {3599.9, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}, {-2, "0:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(SearchViewModel::momentTime(seconds), QString::fromLatin1(text)) << seconds;
}

// The clock texts are written digit by digit: padding at every width, many hours, and
// starts that are not numbers.
TEST(SearchTextsTest, MomentClockTextsOfLongAndUndefinedStarts)
{
    // Converting NaN or an infinity to an integer is undefined in C++, so such starts have to be
    // caught before the digits are worked out; they read as "0:00".
    const std::vector<std::pair<double, const char*>> cases{
        {9, "0:09"},           {600, "10:00"},          {3601, "1:00:01"},         {36000, "10:00:00"},
        {359999, "99:59:59"},  {1e12, "277777:46:40"},  {std::nan(""), "0:00"},    {-INFINITY, "0:00"},
        {INFINITY, "0:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(SearchViewModel::momentTime(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(SearchTextsTest, CardsCollapseToTwoMomentsUntilExpanded)
{
    struct Case {
        int moments;
        bool expanded;
        int lineCount;
        std::optional<QString> more;
    };
    // Two lines is the limit while collapsed, and the rest is counted: 7 moments show 2 lines and
    // "5 more". Exactly two moments, or an expanded card, leave no such text.
    const std::vector<Case> cases{
        {1, false, 1, std::nullopt},
        {2, false, 2, std::nullopt},
        {3, false, 2, QStringLiteral("1 more in this take")},
        {7, false, 2, QStringLiteral("5 more in this take")},
        {7, true, 7, std::nullopt},
    };
    for (const Case& c : cases) {
        SearchViewModel::State state;
        state.results = {take(QStringLiteral("a"), c.moments)};
        if (c.expanded)
            state.expanded.insert(QStringLiteral("a"));
        state.picked = {QStringLiteral("a")};
        const auto cards = state.cards();
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards[0].lineCount, c.lineCount) << c.moments;
        EXPECT_EQ(cards[0].more, c.more) << c.moments;
        EXPECT_TRUE(cards[0].isPicked);
    }
}

TEST(SearchTextsTest, TheCountLineAndTheChipTitles)
{
    SearchViewModel::State state;
    // 3 + 2 moments give the 5 in the count line, although a collapsed card for the first take
    // would show two. The next case covers the singular forms.
    state.results = {take(QStringLiteral("a"), 3), take(QStringLiteral("b"), 2)};
    state.phase = Phase::found();
    EXPECT_EQ(state.countText(), QStringLiteral("5 matches in 2 takes")) << "hidden moments count";
    state.results = {take(QStringLiteral("a"), 1)};
    EXPECT_EQ(state.countText(), QStringLiteral("1 match in 1 take"));
    // The one-take result from above is still in place, so the missing count here is due to the
    // phase alone.
    for (const Phase& phase : {Phase::searching(), Phase::failed(QStringLiteral("x"), true), Phase::idle()}) {
        state.phase = phase;
        EXPECT_EQ(state.countText(), std::nullopt);
    }
    state.phase = Phase::found();
    state.results.clear();
    EXPECT_EQ(state.countText(), std::nullopt) << "found, but nothing the library holds";

    SearchViewModel::Project kitchen;
    kitchen.id = QStringLiteral("v1");
    kitchen.name = QStringLiteral("Kitchen");
    SearchViewModel::Tag tag;
    tag.id = QStringLiteral("t1");
    tag.name = QStringLiteral("B-roll");
    state.projects = {kitchen};
    state.tags = {tag};
    EXPECT_EQ(state.videoTitle(), QStringLiteral("All Videos"));
    EXPECT_EQ(state.tagTitle(), QStringLiteral("Any Tag"));
    state.projectId = QStringLiteral("v1");
    state.tagId = QStringLiteral("t1");
    EXPECT_EQ(state.videoTitle(), QStringLiteral("Kitchen"));
    EXPECT_EQ(state.tagTitle(), QStringLiteral("B-roll"));
    // The filter id stays set while no project carries it, so the title has to fall back instead
    // of assuming that the lookup succeeds.
    state.projectId = QStringLiteral("gone");
    EXPECT_EQ(state.videoTitle(), QStringLiteral("All Videos")) << "a video no longer listed";
}

TEST(SearchTextsTest, TakesFromHits)
{
    FakeClipsStore clips;
    // The second clip has no project, an unreadable date and no duration, which leaves nothing to
    // build its detail or length from.
    clips.setAll({clip("with", "With", QStringLiteral("v1")), clip("bare", "Bare", std::nullopt, QStringLiteral("later"), std::nullopt)});
    SearchViewModel::Project kitchen;
    kitchen.id = QStringLiteral("v1");
    kitchen.name = QStringLiteral("Kitchen");

    EXPECT_FALSE(SearchViewModel::makeTake(hit("unknown", 1), clips, {kitchen}, english())) << "a clip the library does not hold";
    const auto with = SearchViewModel::makeTake(hit("with", 1), clips, {kitchen}, english());
    ASSERT_TRUE(with);
    EXPECT_EQ(with->detail, QStringLiteral("Kitchen · Mar 5"));
    EXPECT_EQ(with->length, QStringLiteral("1:15"));
    const auto bare = SearchViewModel::makeTake(hit("bare", 1), clips, {kitchen}, english());
    ASSERT_TRUE(bare);
    // With both parts missing the detail is an empty string, without a stray separator, while the
    // length is absent altogether.
    EXPECT_EQ(bare->detail, QString());
    EXPECT_EQ(bare->length, std::nullopt);

    // The three frame moments cover no image, a usable link and text that is no link. Just the
    // middle one may yield a frame, and a bad link must not cost the take its moment.
    Hit frames = hit("with", 3, Schemas::KindPayload::frame);
    frames.moments[1].image = QStringLiteral("https://pictures.example/frame.jpg");
    frames.moments[2].image = QStringLiteral("not a link");
    const auto seen = SearchViewModel::makeTake(frames, clips, {}, english());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->video, std::nullopt) << "the video is not among the projects";
    for (const auto& moment : seen->moments)
        EXPECT_EQ(moment.kind, SearchViewModel::Moment::Kind::seen);
    EXPECT_EQ(seen->moments[0].frame, std::nullopt);
    EXPECT_EQ(seen->moments[1].frame, QUrl(QStringLiteral("https://pictures.example/frame.jpg")));
    EXPECT_EQ(seen->moments[2].frame, std::nullopt);
}

TEST(SearchTextsTest, PreviewPagesMarkTheTakeAndTheSearchedWords)
{
    SearchViewModel::Take made = take(QStringLiteral("a"), 3);
    made.video = QStringLiteral("Kitchen");
    // The moments are deliberately out of time order: starts of 30, 5 and, from the builder, 2.
    // The marks come out sorted as 2, 5, 30, while the index passed to previewItem still follows
    // the take's own order.
    made.moments[0].start = 30;
    made.moments[0].end = 34;
    made.moments[1].start = 5;
    made.moments[1].end = 5; // not after its start
    made.moments[2].text = QStringLiteral("Hi, this is Hi");
    const PreviewItem looping = SearchViewModel::previewItem(made, 0, std::nullopt);
    EXPECT_EQ(looping.marks, (std::vector<double>{2, 5, 30}));
    EXPECT_EQ(looping.subtitle, QStringLiteral("Kitchen"));
    EXPECT_TRUE(looping.end);
    // Start and end are both 5, so the page gets no end.
    EXPECT_FALSE(SearchViewModel::previewItem(made, 1, std::nullopt).end);
    // In "Hi, this is Hi" the matches are at 0 and 12, each two characters long. The "hi" inside
    // "this" at 5 is skipped because it is not a whole word.
    const PreviewItem marked = SearchViewModel::previewItem(made, 2, QStringLiteral("hi"));
    ASSERT_TRUE(marked.words);
    EXPECT_EQ(marked.words->marks, (std::vector<PelloraUI::TextRange>{{0, 2}, {12, 2}})) << "whole words only, any case";
    // Without searched words the page still carries its text, just with no marks, so reading
    // through the optional is valid here.
    EXPECT_TRUE(SearchViewModel::previewItem(made, 2, std::nullopt).words->marks.empty());
}

// Wires a model to fakes that the test keeps hold of. Change hits or the search's answer before
// starting a search, then read the state once searchFor has returned.
class SearchModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clips->setAll({clip("a", "Alpha"), clip("b", "Beta"), clip("c", "Gamma")});
        // Reads hits when the search runs, so a test can assign new hits between searches without
        // replacing the answer.
        search->answer = [this](PelloraCore::SearchQuery) -> runtime::Task<std::vector<Hit>> { co_return hits; };
        model = SearchViewModel::create({.search = search, .footage = nullptr, .library = library, .clips = clips,
                                         .router = router, .calendar = english(),
                                         .play = [this](PelloraUI::PelloraHaptic haptic) { haptics.push_back(haptic); }});
    }
    // Gives queued work a few turns while the fixture's members still exist; the answer and play
    // callbacks hold a raw pointer to the fixture.
    void TearDown() override { runtime::test::drainEvents(6); }

    // Pumps events until the phase leaves searching, which covers found, failed and, for blank
    // text, idle. A failed ASSERT here returns from this helper alone, so the calling test carries
    // on.
    void searchFor(const QString& text)
    {
        model->text = text;
        model->runSearch();
        ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().phase.kind != Phase::Kind::searching; }));
    }

    // The hit in the middle names a clip that SetUp does not store. A default search therefore
    // gives two takes, a then b, from three hits.
    std::vector<Hit> hits{hit("a", 5), hit("missing", 2), hit("b", 3)};
    std::shared_ptr<ScriptedSearch> search = std::make_shared<ScriptedSearch>();
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
    std::shared_ptr<FakeClipsStore> clips = std::make_shared<FakeClipsStore>();
    std::shared_ptr<RecordingSearchRouter> router = std::make_shared<RecordingSearchRouter>();
    std::vector<PelloraUI::PelloraHaptic> haptics;
    std::shared_ptr<SearchViewModel> model;
};

TEST_F(SearchModelTest, BlankQueriesAreIdleAndLongOnesAreCutTo200)
{
    model->text = QStringLiteral("  \n\t ");
    model->runSearch();
    EXPECT_EQ(model->state().phase, Phase::idle());
    EXPECT_TRUE(search->queries.empty());

    // Trimming has to come before the cut. Of these 222 characters, cutting to 200 first would
    // keep the leading space and leave 199 letters after trimming, not the 200 expected.
    const QString typed = QStringLiteral(" ") + QString(220, QLatin1Char('b')) + QStringLiteral("\n");
    searchFor(typed);
    ASSERT_EQ(search->queries.size(), 1u);
    EXPECT_EQ(search->queries[0].text, QString(200, QLatin1Char('b')));
    // Trimming and cutting apply to the query; what the user typed stays as it was.
    EXPECT_EQ(model->text, typed);
    EXPECT_EQ(model->state().phase, Phase::found());
    ASSERT_EQ(model->state().results.size(), 2u) << "the hit whose clip the library lacks is left out";
    EXPECT_EQ(model->state().results[1].clip.id, QStringLiteral("b"));
}

TEST_F(SearchModelTest, AStaleAnswerIsDropped)
{
    // This clock moves only through advance, so the test decides when the slow answer may return.
    auto clock = std::make_shared<runtime::ManualClock>();
    // The slow coroutine reads clock from the closure stored in answer, so answer must not be
    // replaced while that search is waiting.
    search->answer = [clock](PelloraCore::SearchQuery query) -> runtime::Task<std::vector<Hit>> {
        if (query.text == QStringLiteral("slow")) {
            // Not a cancellable wait: the answer comes back anyway, after the new search.
            const auto until = clock->now() + std::chrono::seconds(1);
            while (clock->now() < until)
                co_await runtime::yield();
            co_return std::vector<Hit>{hit("c", 1)};
        }
        co_return std::vector<Hit>{hit("a", 1)};
    };
    model->text = QStringLiteral("slow");
    model->runSearch();
    // Lets the slow search start and fix its deadline before time moves. Started after the
    // advance, it would set a deadline one second later still and never answer.
    runtime::test::drainEvents(3);
    searchFor(QStringLiteral("fast"));
    clock->advance(std::chrono::seconds(2));
    // The correct outcome is that nothing changes, which leaves no condition to wait for, so a
    // fixed number of turns gives the late answer its chance to arrive.
    runtime::test::drainEvents(10);
    ASSERT_EQ(model->state().results.size(), 1u);
    // The stale hit names c, which the library does hold, so its absence cannot be put down to a
    // missing clip.
    EXPECT_EQ(model->state().results[0].clip.id, QStringLiteral("a"));
}

TEST_F(SearchModelTest, FiltersReachTheQueryAndChangesSearchAgainOnlyWhenNotIdle)
{
    model->setMode(Mode::words);
    model->setVideo(QStringLiteral("v1"));
    model->setTag(QStringLiteral("t1"));
    EXPECT_TRUE(search->queries.empty()) << "idle: only the values change";
    EXPECT_EQ(haptics.size(), 2u);
    model->setVideo(QStringLiteral("v1"));
    model->setTag(QStringLiteral("t1"));
    EXPECT_EQ(haptics.size(), 2u) << "the same choice again plays nothing";

    // The unreachable co_return makes the lambda a coroutine, so the exception is carried by the
    // task and surfaces where the search is awaited.
    search->answer = [](PelloraCore::SearchQuery) -> runtime::Task<std::vector<Hit>> {
        throw APIFailure::server(429, APIFailure::Code::dailyLimit);
        co_return std::vector<Hit>{};
    };
    searchFor(QStringLiteral("beach"));
    ASSERT_EQ(search->queries.size(), 1u);
    EXPECT_EQ(search->queries[0], (PelloraCore::SearchQuery{.mode = Mode::words, .text = "beach", .projectId = "v1", .tagIds = {"t1"}}));
    EXPECT_FALSE(model->state().phase.canRetry) << "a limit offers no retry";

    search->answer = [this](PelloraCore::SearchQuery) -> runtime::Task<std::vector<Hit>> { co_return hits; };
    // The phase is failed at this point, so reaching found proves that clearing the tag started a
    // search by itself; runSearch is not called. No tag goes out as an empty list.
    model->setTag(std::nullopt);
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().phase == Phase::found(); }));
    EXPECT_EQ(search->queries.back().tagIds, std::vector<QString>{}) << "after a failure a change searches again";
}

TEST_F(SearchModelTest, MarksFollowExactWordSearchesAndFailuresKeepThem)
{
    model->setMode(Mode::words);
    // The marked words are the trimmed text, without the spaces typed around it.
    searchFor(QStringLiteral(" beach "));
    EXPECT_EQ(model->state().marked, QStringLiteral("beach"));
    search->answer = [](PelloraCore::SearchQuery) -> runtime::Task<std::vector<Hit>> {
        throw APIFailure::offline();
        co_return std::vector<Hit>{};
    };
    searchFor(QStringLiteral("sand"));
    // Being offline allows a retry, unlike the daily limit in the test above.
    EXPECT_EQ(model->state().phase, Phase::failed(PelloraCore::message(APIFailure::offline()), true));
    EXPECT_EQ(model->state().marked, QStringLiteral("beach")) << "a failure leaves the marks";
    // The earlier takes are gone after a failure even though their marks stay.
    EXPECT_TRUE(model->state().results.empty());
    search->answer = [this](PelloraCore::SearchQuery) -> runtime::Task<std::vector<Hit>> { co_return hits; };
    // Changing the mode after a failure repeats the search. Its success by meaning clears the
    // marks, since they belong to exact words.
    model->setMode(Mode::meaning);
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().phase == Phase::found(); }));
    EXPECT_EQ(model->state().marked, std::nullopt);
}

TEST_F(SearchModelTest, PicksAreKeptOnlyForTakesInTheResults)
{
    searchFor(QStringLiteral("beach"));
    EXPECT_TRUE(model->togglePick(QStringLiteral("b")));
    EXPECT_TRUE(model->togglePick(QStringLiteral("a")));
    EXPECT_FALSE(model->togglePick(QStringLiteral("c"))) << "not in the results";
    // Picks keep the order in which they were made, b before a, not the order of the results.
    EXPECT_EQ(model->state().picked, (std::vector<QString>{"b", "a"}));

    // The next search no longer returns b, so its pick goes and a's stays.
    hits = {hit("a", 1)};
    searchFor(QStringLiteral("sea"));
    EXPECT_EQ(model->state().picked, std::vector<QString>{"a"});
    // Hands the picked ids to the router and clears them, which is why the second call below
    // records nothing.
    model->autoEditPicked();
    EXPECT_EQ(router->autoEdits, std::vector<std::vector<QString>>{{"a"}});
    EXPECT_TRUE(model->state().picked.empty());
    model->autoEditPicked();
    EXPECT_EQ(router->autoEdits.size(), 1u) << "nothing picked presents nothing";

    model->togglePick(QStringLiteral("a"));
    searchFor(QStringLiteral(""));
    EXPECT_EQ(model->state().phase, Phase::idle());
    EXPECT_TRUE(model->state().picked.empty()) << "clearing the query clears the picks";
}

TEST_F(SearchModelTest, ANewClipJoinsTheResultsWithoutANewRequest)
{
    // "late" is not in the store yet, so its hit yields no take at first. The model has to keep
    // that hit to be able to use it later.
    hits = {hit("a", 1), hit("late", 2)};
    searchFor(QStringLiteral("beach"));
    ASSERT_EQ(model->state().results.size(), 1u);
    // Replaces the whole stored list. The model must notice the change by itself, and the query
    // count below shows that it did so without asking the search again.
    clips->setAll({clip("a", "Alpha"), clip("late", "Late")});
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().results.size() == 2; }));
    EXPECT_EQ(search->queries.size(), 1u);
}

TEST_F(SearchModelTest, AMomentOpensThePreviewOnEveryMoment)
{
    hits = {hit("a", 5), hit("b", 3)};
    searchFor(QStringLiteral("beach"));
    model->openMoment(QStringLiteral("b"), 2);
    ASSERT_EQ(router->previews.size(), 1u);
    EXPECT_EQ(router->previews[0].first.size(), 8u) << "hidden moments included";
    // Pages run through the takes in order, counted from zero: a fills 0 to 4, so moment 2 of b is
    // page 5 + 2 = 7.
    EXPECT_EQ(router->previews[0].second, 7);
    EXPECT_EQ(router->previews[0].first[7].clipId, QStringLiteral("b"));
    EXPECT_EQ(router->isPicked(QStringLiteral("b")), false);
    // Picking inside the preview goes through the stored callback to the model, and isPicked then
    // reports the new state instead of one fixed at opening.
    router->pickTake(QStringLiteral("b"));
    EXPECT_EQ(router->isPicked(QStringLiteral("b")), true);

    // b has moments 0 to 2, so 3 is the first index past the end. Neither this nor an unknown clip
    // opens a preview.
    model->openMoment(QStringLiteral("b"), 3);
    model->openMoment(QStringLiteral("zzz"), 0);
    EXPECT_EQ(router->previews.size(), 1u) << "no such moment";

    model->pickVideo();
    ASSERT_EQ(router->videoPicks.size(), 1u);
    // Plays the part of the video picker: the stored callback carries the choice back into the
    // model's filter.
    router->onPick(QStringLiteral("v2"));
    EXPECT_EQ(model->state().projectId, QStringLiteral("v2"));
}

} // namespace
