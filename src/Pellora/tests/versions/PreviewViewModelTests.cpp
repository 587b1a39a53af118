// The take preview's model over scripted links: the subtitle line, which links are asked
// for and in what order, failed and absent links, paging and looping, and picking.

#include "Pellora/versions/PreviewViewModel.h"
#include "PelloraCore/values/FailureTexts.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace Pellora;
using Link = PreviewViewModel::Link;

namespace {

// Ids count from 1 while pages count from 0, so index 2 is "clip-3". No item gets an end here; a
// test that wants a looping page sets one itself.
std::vector<PreviewItem> pages(int count, QString subtitle = {})
{
    std::vector<PreviewItem> items;
    for (int i = 0; i < count; ++i)
        items.push_back(PreviewItem{.clipId = QStringLiteral("clip-%1").arg(i + 1), .title = QStringLiteral("Take"),
                                    .subtitle = subtitle});
    return items;
}

void settle()
{
    runtime::test::drainEvents(6);
}

// Counts the calls, so a test can tell one close from none or several.
class RecordingRouter final : public PreviewRouting {
public:
    void close() override { ++closes; }
    int closes = 0;
};

// Tests script the model through this fixture's members: answer decides what a link request gives,
// while asked, picked and haptics record what the model did with its callbacks. The callbacks
// capture the fixture, and make() hands back a model that has already read its pick and asked for
// its first links. Links arrive through tasks, so tests wait before they look at them.
class PreviewModelTest : public ::testing::Test {
protected:
    // Link requests still queued run while the fakes they call exist.
    void TearDown() override { settle(); }

    std::shared_ptr<PreviewViewModel> make(std::vector<PreviewItem> items, int start, bool pickable = true)
    {
        PreviewViewModel::Dependencies dependencies{
            .links = [this](QString clipId) -> runtime::Task<std::optional<QUrl>> {
                // Noted before the answer is awaited, so a request that hangs or throws counts as
                // asked too.
                asked.push_back(clipId);
                co_return co_await answer(clipId);
            },
            .isPicked = [this, pickable](QString clipId) -> std::optional<bool> {
                // No value means that there is no choice to offer, which is different from a take
                // that is not picked: the state then has no pick at all.
                if (!pickable)
                    return std::nullopt;
                return picked.contains(clipId);
            },
            .pickTake = [this](QString clipId) {
                // The set stays as it was, so the next isPicked gives the same answer as before,
                // as with a caller that turns the choice down.
                if (refuses)
                    return;
                if (!picked.remove(clipId))
                    picked.insert(clipId);
            },
            .cantPlay = QStringLiteral("This take can’t play until it’s uploaded."),
            .play = [this](PelloraUI::PelloraHaptic haptic) { haptics.push_back(haptic); },
            .router = router,
        };
        auto model = std::make_shared<PreviewViewModel>(std::move(dependencies), std::move(items), start);
        model->refreshPick();
        // The index comes from the state and not from start, because a start outside the pages is
        // replaced: with 5 pages and a start of 9 the state holds index 0.
        model->loadLinks(model->state().index);
        return model;
    }

    // Replace it before make(), which already starts requests, and not while one is suspended in
    // it: a coroutine made from a lambda reaches its captures through the lambda object, which the
    // assignment would destroy.
    std::function<runtime::Task<std::optional<QUrl>>(QString)> answer = [](QString clipId) -> runtime::Task<std::optional<QUrl>> {
        co_return QUrl(QStringLiteral("file:///previews/") + clipId);
    };
    std::vector<QString> asked;
    QSet<QString> picked;
    bool refuses = false;
    std::vector<PelloraUI::PelloraHaptic> haptics;
    std::shared_ptr<RecordingRouter> router = std::make_shared<RecordingRouter>();
};

TEST(PreviewTextsTest, TheSubtitleLineCarriesThePositionOnlyWithSeveralPages)
{
    struct Case {
        int count;
        int index;
        const char* subtitle;
        const char* line;
    };
    // The index counts from 0 and the line from 1, so index 1 of 5 reads "2 of 5". With one page
    // the position is left out, and with an empty subtitle the dot goes too.
    const std::vector<Case> cases{
        {1, 0, "Kitchen", "Kitchen"},
        {1, 0, "", ""},
        {5, 1, "Kitchen", "Kitchen · 2 of 5"},
        {5, 1, "", "2 of 5"},
        {12, 11, "", "12 of 12"},
    };
    for (const Case& c : cases) {
        PreviewViewModel::State state;
        state.items = pages(c.count, QString::fromUtf8(c.subtitle));
        state.index = c.index;
        EXPECT_EQ(state.subtitleLine(), QString::fromUtf8(c.line)) << c.count << " " << c.index;
    }
}

TEST_F(PreviewModelTest, LinksAreAskedForTheCurrentPageThenTheNextThenThePrevious)
{
    struct Case {
        int count;
        int start;
        std::vector<QString> asked;
    };
    // A neighbour outside the pages is skipped and not wrapped around: the last of five asks for
    // clip-5 and clip-4 only, while the middle one asks for clip-3, clip-4 and clip-2.
    const std::vector<Case> cases{
        {1, 0, {"clip-1"}},
        {5, 4, {"clip-5", "clip-4"}},
        {5, 2, {"clip-3", "clip-4", "clip-2"}},
        {5, 9, {"clip-1", "clip-2"}}, // outside: the first page
    };
    for (const Case& c : cases) {
        asked.clear();
        const auto model = make(pages(c.count), c.start);
        ASSERT_TRUE(runtime::test::runUntil([&] { return asked.size() == c.asked.size(); }));
        // The wait ends as soon as the expected number is reached. Settling once more gives a
        // surplus request time to show up, so the comparison also catches asking for too much.
        settle();
        EXPECT_EQ(asked, c.asked) << c.count << " from " << c.start;
        EXPECT_EQ(model->state().links.at(c.asked[0]), Link::ready(QUrl(QStringLiteral("file:///previews/") + c.asked[0])));
    }
}

TEST_F(PreviewModelTest, AFailedOrAbsentLinkIsToldAndAskedAgainOnTheNextVisit)
{
    // Covers both ways a link can fail: clip-1 is answered with nothing, and the others throw.
    answer = [](QString clipId) -> runtime::Task<std::optional<QUrl>> {
        if (clipId == QStringLiteral("clip-1"))
            co_return std::nullopt;
        throw RUZadedaDUR::APIFailure::offline();
    };
    const auto model = make(pages(4), 0);
    // The size is tested first, so at() is reached only once both entries exist. Two are expected
    // because the first page has a next neighbour but no previous one.
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().links.size() == 2
                                                     && model->state().links.at("clip-2").kind == Link::Kind::failed; }));
    // An absent link carries the caller's cantPlay text, while a thrown failure carries the
    // message made from that failure.
    EXPECT_EQ(model->state().links.at("clip-1"), Link::failed(QStringLiteral("This take can’t play until it’s uploaded.")));
    EXPECT_EQ(model->state().links.at("clip-2"), Link::failed(PelloraCore::message(RUZadedaDUR::APIFailure::offline())));

    asked.clear();
    // Page 2 is clip-3, whose neighbours are clip-4 and clip-2. The first two are new, and clip-2
    // is in the list only because a failed link does not count as loaded.
    model->show(2);
    ASSERT_TRUE(runtime::test::runUntil([&] { return asked.size() == 3; }));
    EXPECT_EQ(asked, (std::vector<QString>{"clip-3", "clip-4", "clip-2"})) << "clip-2 failed before: asked again";
}

TEST_F(PreviewModelTest, PagingSetsTheLoopFromTheItemAndTicks)
{
    auto items = pages(3);
    // Pages 0 and 2 become moments by having an end; page 1 stays a whole take.
    items[0].end = 4.5;
    items[2].end = 9.0;
    const auto model = make(items, 0);
    EXPECT_TRUE(model->state().isLooping) << "a moment opens looping";
    model->show(1);
    EXPECT_FALSE(model->state().isLooping) << "a whole take does not loop";
    // The current page, one past the end and one before the start: besides keeping the index, none
    // of them may tick, which the count at the end of the test shows.
    model->show(1);
    model->show(7);
    model->show(-1);
    EXPECT_EQ(model->state().index, 1) << "the current page and pages outside do nothing";
    model->show(0);
    EXPECT_TRUE(model->state().isLooping);
    // Five calls to show() but two ticks, one for going to page 1 and one for coming back to page
    // 0.
    EXPECT_EQ(haptics, (std::vector<PelloraUI::PelloraHaptic>{PelloraUI::PelloraHaptic::tick, PelloraUI::PelloraHaptic::tick}));
}

TEST_F(PreviewModelTest, PickingTogglesTheCallersChoiceAndTicksOnlyOnAChange)
{
    const auto model = make(pages(2), 0);
    ASSERT_TRUE(model->state().pick);
    EXPECT_EQ(*model->state().pick, (PreviewViewModel::Pick{false, QStringLiteral("Pick for Auto Edit")}));
    model->pick();
    EXPECT_EQ(*model->state().pick, (PreviewViewModel::Pick{true, QStringLiteral("Picked")}));
    EXPECT_EQ(haptics, std::vector<PelloraUI::PelloraHaptic>{PelloraUI::PelloraHaptic::pick});

    // The take is picked by now and the refusal keeps it so. The model has to compare the choice
    // before and after the call, since the call itself looks the same either way.
    refuses = true;
    model->pick();
    EXPECT_EQ(haptics.size(), 1u) << "a choice the caller kept plays nothing";

    // A second model over the same fixture, so the haptics still hold the one from the first and
    // must stay at one.
    const auto unpickable = make(pages(2), 0, false);
    EXPECT_FALSE(unpickable->state().pick);
    unpickable->pick();
    EXPECT_EQ(haptics.size(), 1u);
}

TEST_F(PreviewModelTest, CancelledLoadsStoreNothingAndCloseGoesThroughTheRouter)
{
    bool release = false;
    // Holds each request open until release is set, so the test can page and cancel while both are
    // still loading.
    answer = [&release](QString clipId) -> runtime::Task<std::optional<QUrl>> {
        while (!release)
            co_await runtime::yield();
        co_return QUrl(QStringLiteral("file:///previews/") + clipId);
    };
    const auto model = make(pages(2), 0);
    ASSERT_TRUE(runtime::test::runUntil([&] { return asked.size() == 2; }));
    // There and back while both links are loading. Each visit wants the same two clips, so a model
    // that forgot its running requests would ask up to four more times.
    model->show(1);
    model->show(0);
    settle();
    EXPECT_EQ(asked.size(), 2u) << "loading links are not asked again";
    model->cancelLoads();
    // Set only after the cancel, so a load that ignored it would now finish and store its link.
    // The settling also has to come before the test returns, because the coroutines read this
    // local by reference.
    release = true;
    settle();
    EXPECT_EQ(model->state().links.at("clip-1"), Link::loading()) << "a cancelled load stores nothing";
    model->close();
    EXPECT_EQ(router->closes, 1);
}

} // namespace

// The state read back without a copy is always the one last published, page after page,
// forth and back and past both ends.
TEST_F(PreviewModelTest, TheStateReadBackIsTheLastPublishedThroughPagesForthAndBack)
{
    auto items = pages(4, QStringLiteral("Beach"));
    items[1].end = 3;
    const auto model = make(items, 0);
    std::vector<PreviewViewModel::State> published;
    const auto token = model->statePublisher().sink([&](const PreviewViewModel::State& state) { published.push_back(state); });
    struct Step {
        int show;
        int index;
        bool isLooping;
    };
    // Each step gives the page asked for, the index that must result and whether it loops. Asking
    // for 4 or -1 leaves the index at 3 or 0, and only page 1 loops, as the one item with an end.
    const std::vector<Step> steps{{1, 1, true}, {2, 2, false}, {3, 3, false}, {4, 3, false}, {2, 2, false},
                                  {1, 1, true}, {0, 0, false}, {-1, 0, false}, {0, 0, false}};
    for (const auto& step : steps) {
        model->show(step.show);
        settle();
        SCOPED_TRACE(step.show);
        ASSERT_FALSE(published.empty());
        // Compares whole states and not just the index, so a change made to the state without
        // publishing it fails here, whichever field it touched.
        EXPECT_EQ(model->state(), published.back());
        EXPECT_EQ(model->currentState(), published.back());
        EXPECT_EQ(model->currentState().index, step.index);
        EXPECT_EQ(model->currentState().isLooping, step.isLooping);
        EXPECT_EQ(model->currentState().subtitleLine(), QStringLiteral("Beach · %1 of 4").arg(step.index + 1));
        // The page and its neighbours must have an entry, whatever its kind. The range check drops
        // those outside: at index 0 only clip-1 and clip-2 are looked for.
        for (const int page : {step.index - 1, step.index, step.index + 1})
            if (page >= 0 && page < 4)
                EXPECT_TRUE(model->currentState().links.contains(QStringLiteral("clip-%1").arg(page + 1))) << page;
    }
}
