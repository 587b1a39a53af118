// The move-takes model over doubles of the library and the clips store: its texts, the
// rows, a run that fails in the middle and Try Again into the same video, a failure
// followed by another video, a failure on the first take, naming, and what is refused
// while a video is made or takes move.

#include "Pellora/project/MoveToProjectViewModel.h"
#include "Pellora/testing/FakePosterStore.h"
#include "Pellora/tests/ScreenFakes.h"
#include "PelloraCore/values/FailureTexts.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using MoveKind = MoveToProjectViewModel::Phase::Kind;
using MovePhase = MoveToProjectViewModel::Phase;
using Clip = PelloraAPIContract::Components::Schemas::Clip;
using Project = PelloraAPIContract::Components::Schemas::Project;

// Named: these test files share unity batches.
namespace move_to_project {

namespace {

class RecordingRouter final : public MoveToProjectRouting {
public:
    void close() override { ++closes; }
    void finish(MovedTakes moved) override { finished.push_back(std::move(moved)); }
    int closes = 0;
    std::vector<MovedTakes> finished;
};

Project video(const char* id, const char* name, std::int64_t takes)
{
    Project made;
    made.id = QString::fromLatin1(id);
    made.name = QString::fromLatin1(name);
    made.clipCount = takes;
    return made;
}

Clip take(const QString& id, std::optional<QString> projectId)
{
    Clip made;
    made.id = id;
    made.name = id;
    made.projectId = std::move(projectId);
    made.state = Clip::StatePayload::ready;
    return made;
}

TEST(ProjectListItemLeadingTest, EmptyVideosGetTheMarkOthersTheirCoverOnTheirTone)
{
    QImage cached(4, 4, QImage::Format_RGB32);
    cached.fill(Qt::red);
    ImageLoads<QString> loads([&](const QString& id) { return id == "k1" ? std::optional<QImage>(cached) : std::nullopt; },
                              ImageLoads<QString>::Miss::askAgain, [](const QString&) {});
    const auto posters = std::make_shared<Pellora::testing::FakePosterStore>();
    using Leading = PelloraUI::PelloraRow::Leading;
    struct Case {
        const char* what;
        ProjectListItem item;
        Leading::Kind kind;
        bool image;
        int tone;
    };
    const std::vector<Case> cases{
        {"no takes, even with a cover", {video("a0ff", "Empty", 0), "No takes yet", take("k1", QStringLiteral("a0ff"))},
         Leading::Kind::mark, false, 0},
        {"a cached cover", {video("a0ff", "Trip", 2), "2 takes", take("k1", QStringLiteral("a0ff"))}, Leading::Kind::poster, true, 255},
        {"a cover still loading", {video("b0zz", "City", 1), "1 take", take("k2", QStringLiteral("b0zz"))},
         Leading::Kind::poster, false, 0},
        {"no cover", {video("c", "Night", 3), "3 takes", std::nullopt}, Leading::Kind::poster, false, 12},
    };
    for (const Case& c : cases) {
        const Leading made = ProjectListItem::leading(c.item, loads, posters);
        EXPECT_EQ(made.kind, c.kind) << c.what;
        EXPECT_EQ(!made.image.isNull(), c.image) << c.what;
        if (c.kind == Leading::Kind::mark)
            EXPECT_EQ(made.symbol, PelloraUI::PelloraSymbol::emptyProject) << c.what;
        else
            EXPECT_EQ(made.tone, c.tone) << c.what;
    }
    runtime::test::drainEvents();
}

TEST(MoveToProjectTextsTest, CountsReadAsThePartsSay)
{
    struct Case {
        QString got;
        QString expected;
    };
    using M = MoveToProjectViewModel;
    const std::vector<Case> cases{
        {M::moveTitle(1), "Move 1 take"},
        {M::moveTitle(3), "Move 3 takes"},
        {M::movingTitle(1), "Moving 1 take"},
        {M::movingTitle(0), "Moving 0 takes"},
        {M::newVideoFootnote(1), "Makes the video, then moves the take into it."},
        {M::newVideoFootnote(2), "Makes the video, then moves both takes into it."},
        {M::newVideoFootnote(5), "Makes the video, then moves all 5 takes into it."},
        {M::progressText(1, 3), "Moving 1 of 3…"},
        {M::failureText(0, 5, "Offline"), "Offline"},
        {M::failureText(2, 5, "Offline"), "Moved 2 of 5 takes. Offline"},
        {M::failureText(2, 5, "50%1 off"), "Moved 2 of 5 takes. 50%1 off"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

class MoveToProjectModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LibraryState state;
        state.projects = {video("trip", "Trip", 5), video("beach", "Beach", 0), video("city", "City", 2)};
        library->subject.send(state);
        std::vector<Clip> all;
        for (const QString& id : ids)
            all.push_back(take(id, QStringLiteral("trip")));
        all.push_back(take("k1", QStringLiteral("city")));
        clips->set(PelloraCore::ClipScope::all(), {.clips = all, .phase = PelloraCore::ClipPages::Phase::loaded()});
    }

    std::shared_ptr<MoveToProjectViewModel> make(std::vector<QString> clipIds, std::optional<QString> from)
    {
        auto model = MoveToProjectViewModel::create(std::move(clipIds), std::move(from), library, clips, router,
                                                    [this](PelloraUI::PelloraHaptic haptic) { played.push_back(haptic); });
        model->start();
        tokens.push_back(model->notices().sink([this](const MoveToProjectViewModel::Notice& n) { notices.push_back(n); }));
        tokens.push_back(model->statePublisher().sink([this](const MoveToProjectViewModel::State& s) {
            // Each step once, however often the rows change under it.
            const QString step = s.phase.projectId + QLatin1Char('#') + QString::number(s.phase.step);
            if (s.phase.kind == MoveKind::moving && (steps.isEmpty() || steps.back() != step))
                steps << step;
        }));
        return model;
    }
    static QString failure() { return PelloraCore::message(APIFailure::server(500)); }
    static std::vector<MovedTakes::Take> from(const std::vector<QString>& ids, const char* video)
    {
        std::vector<MovedTakes::Take> made;
        for (const QString& id : ids)
            made.push_back({id, QString::fromLatin1(video)});
        return made;
    }

    const std::vector<QString> ids{"t1", "t2", "t3", "t4", "t5"};
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
    std::shared_ptr<FakeClipsStore> clips = std::make_shared<FakeClipsStore>();
    std::shared_ptr<RecordingRouter> router = std::make_shared<RecordingRouter>();
    std::vector<PelloraUI::PelloraHaptic> played;
    std::vector<MoveToProjectViewModel::Notice> notices;
    QStringList steps;
    std::vector<runtime::AnyCancellable> tokens;
};

TEST_F(MoveToProjectModelTest, RowsFollowTheLibraryAndMarkTheVideoTheTakesAreIn)
{
    const auto model = make({"t1"}, QStringLiteral("trip"));
    const auto rows = model->state().rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].isHere);
    EXPECT_FALSE(rows[1].isHere);
    EXPECT_EQ(rows[0].listItem.detail, "5 takes");
    EXPECT_EQ(rows[2].listItem.cover->id, "k1");
    model->pick(QStringLiteral("trip"));
    EXPECT_EQ(model->state().phase.kind, MoveKind::picking) << "the video the takes are in cannot be picked";
    EXPECT_TRUE(played.empty());

    const auto anywhere = make({"t1"}, std::nullopt);
    for (const auto& row : anywhere->state().rows)
        EXPECT_FALSE(row.isHere);
    LibraryState fewer = library->subject.value();
    fewer.projects.pop_back();
    library->subject.send(fewer);
    ASSERT_TRUE(runtime::test::runUntil([&] { return anywhere->state().rows.size() == 2; }));
}

TEST_F(MoveToProjectModelTest, AFailureInTheMiddleKeepsWhatMovedAndTryAgainMovesTheRestIntoTheSameVideo)
{
    clips->refusals = {std::nullopt, std::nullopt, APIFailure::server(500)};
    const auto model = make(ids, QStringLiteral("trip"));
    model->pick(QStringLiteral("city"));
    model->cancel();
    EXPECT_EQ(router->closes, 0) << "no Cancel while moving";
    ASSERT_TRUE(runtime::test::runUntil([&] { return !notices.empty(); }));
    EXPECT_EQ(model->state().phase, MovePhase::picking());
    EXPECT_EQ(model->state().count, 3);
    EXPECT_EQ(MoveToProjectViewModel::moveTitle(model->state().count), "Move 3 takes");
    EXPECT_EQ(notices[0], (MoveToProjectViewModel::Notice{"Moved 2 of 5 takes. " + failure(), true}));
    EXPECT_EQ(steps, (QStringList{"city#1", "city#2", "city#3"}));

    steps.clear();
    model->tryAgain();
    ASSERT_TRUE(runtime::test::runUntil([&] { return !router->finished.empty(); }));
    EXPECT_EQ(steps, (QStringList{"city#1", "city#2", "city#3"})) << "steps count the rest from 1";
    EXPECT_EQ(router->finished[0].project.id, "city");
    EXPECT_EQ(router->finished[0].takes, from(ids, "trip")) << "one run into one video: every take";
    EXPECT_EQ(clips->calls, (QStringList{"move t1 city", "move t2 city", "move t3 city", "move t3 city", "move t4 city",
                                         "move t5 city"}))
        << "one take per call, the failed one again";
    EXPECT_EQ(model->state().phase.kind, MoveKind::moving) << "the sheet closes from here";
}

TEST_F(MoveToProjectModelTest, AnotherVideoAfterAFailureGetsOnlyTheRest)
{
    clips->refusals = {std::nullopt, std::nullopt, APIFailure::server(500)};
    const auto model = make(ids, QStringLiteral("trip"));
    model->pick(QStringLiteral("city"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !notices.empty(); }));
    model->pick(QStringLiteral("beach"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !router->finished.empty(); }));
    EXPECT_EQ(router->finished[0].project.id, "beach");
    EXPECT_EQ(router->finished[0].takes, from({"t3", "t4", "t5"}, "trip"));
}

TEST_F(MoveToProjectModelTest, AFailureOnTheFirstTakeSaysOnlyWhy)
{
    clips->refusals = {APIFailure::server(500)};
    const auto model = make({"t1", "t2"}, QStringLiteral("trip"));
    model->pick(QStringLiteral("city"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !notices.empty(); }));
    EXPECT_EQ(notices[0], (MoveToProjectViewModel::Notice{failure(), true}));
    EXPECT_EQ(model->state().count, 2);
}

TEST_F(MoveToProjectModelTest, NamingTrimsRefusesBlankAndFallsBackWithoutTryAgain)
{
    const auto model = make({"t1", "missing"}, QStringLiteral("trip"));
    model->create(QStringLiteral("Early")); // only while naming
    EXPECT_EQ(model->state().phase, MovePhase::picking());
    model->newVideo();
    EXPECT_EQ(model->state().phase, MovePhase::naming());
    for (const char* blank : {"", "   ", " \n\t "})
        model->create(QString::fromLatin1(blank));
    EXPECT_EQ(model->state().phase, MovePhase::naming()) << "a blank name does nothing";
    model->create(QStringLiteral("  Night  ")); // FakeLibrary refuses every new video
    EXPECT_EQ(model->state().phase, MovePhase::creating());
    model->cancel();
    model->pick(QStringLiteral("city"));
    EXPECT_EQ(router->closes, 0);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !notices.empty(); }));
    EXPECT_EQ(model->state().phase, MovePhase::naming());
    EXPECT_FALSE(notices[0].canTryAgain);
    model->tryAgain();
    EXPECT_EQ(model->state().phase, MovePhase::naming()) << "nothing to try again";

    model->pick(QStringLiteral("city")); // a video can still be picked while naming
    ASSERT_TRUE(runtime::test::runUntil([&] { return !router->finished.empty(); }));
    EXPECT_EQ(router->finished[0].takes,
              (std::vector<MovedTakes::Take>{{"t1", QStringLiteral("trip")}, {"missing", std::nullopt}}))
        << "a take whose clip was not loaded still moves, from nowhere";
    model->cancel();
    EXPECT_EQ(router->closes, 0);
}

TEST_F(MoveToProjectModelTest, CancelClosesWhilePickingOrNaming)
{
    const auto model = make({"t1"}, std::nullopt);
    model->cancel();
    model->newVideo();
    model->cancel();
    EXPECT_EQ(router->closes, 2);
    EXPECT_TRUE(router->finished.empty());
}

} // namespace

} // namespace move_to_project
