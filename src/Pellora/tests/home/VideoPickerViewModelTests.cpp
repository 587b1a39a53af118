// The video picker's model with its search over the whole road to the stand-in: the
// tiles it shows and which may be picked, searching on Return only, failures and their
// Try Again, videos brought in from Photos, and an answer given exactly once.

#include "Pellora/home/VideoPickerViewModel.h"
#include "Pellora/tests/home/HomeStores.h"
#include "PelloraCore/footage/LiveSearchAPI.h"
#include "DAVuvuvoziz/testing/FakeUploadCenter.h"
#include "PelloraCore/testing/FakeFirstLines.h"
#include "app-sync/testing/LoopbackAPI.h"
#include "platform/runtime/testing/EventLoop.h"
#include "service-contract/testing/ServiceStandIn.h"
#include "service-contract/testing/StandInAnswers.h"

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using Clip = PelloraAPIContract::Components::Schemas::Clip;
using Search = VideoPickerViewModel::Search;
namespace answers = PelloraAPIContract::Testing::answers;

namespace {

// Hands out "up1", "up2", ... for the picked videos.
std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> pickerUploads()
{
    auto uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    // The id follows the call number, so a test can write the job or the clip of its second import
    // as "up2" beforehand.
    uploads->makeId = [](const DAVuvuvoziz::test::FakeUploadCenter::Call& call) {
        return QStringLiteral("up%1").arg(call.number);
    };
    return uploads;
}

// Stands in for the screens around the picker. Answers are collected in a list and not in a single
// value, so a second answer would show up as an extra entry. The Photos callback is kept for the
// test to call as the user would, more than once if it likes.
class PickerRouter final : public VideoPickerRouting {
public:
    // No clip id means the picker was cancelled.
    void finish(std::optional<QString> clipId) override { answers.push_back(clipId); }
    void pickFromPhotos(std::function<void(std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>>)> picked) override
    {
        photos = std::move(picked);
    }
    std::vector<std::optional<QString>> answers;
    // Empty until a picker asks for Photos; calling it before that throws std::bad_function_call.
    std::function<void(std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>>)> photos;
};

// A picked video with a name and no file behind it: copyFile gives an empty URL, which is enough
// because the uploads go to a fake.
class NamedVideo final : public DAVuvuvoziz::PickedVideo {
public:
    QString name() const override { return QStringLiteral("Beach"); }
    std::optional<QString> assetIdentifier() const override { return std::nullopt; }
    runtime::Task<QUrl> copyFile(QUrl) override { co_return QUrl(); }
};

// Ready and 42 seconds long unless told otherwise, which the tile's badge shows as "0:42"; passing
// no duration leaves the tile without a badge.
Clip pickerClip(QString id, Clip::StatePayload state = Clip::StatePayload::ready, std::optional<double> duration = 42)
{
    Clip clip;
    clip.id = id;
    clip.name = QStringLiteral("Clip ") + id;
    clip.state = state;
    clip.durationSeconds = duration;
    return clip;
}

// Keeps the order of the tiles, so comparing the result checks order as well as content.
QStringList tileIds(const VideoPickerViewModel::State& state)
{
    QStringList out;
    for (const auto& tile : state.tiles)
        out << tile.id;
    return out;
}

class VideoPickerViewModelTest : public ::testing::Test {
protected:
    // Makes a picker for an edit that already holds c1, with imports going to the group video-1.
    // The clips, uploads, lines and router are the fixture's own, so a test can change them before
    // or after this call, and two pickers in one test share a router. Events are drained after
    // start so that the first state is in place on return.
    std::shared_ptr<VideoPickerViewModel> picker()
    {
        auto made = VideoPickerViewModel::create(
            {QStringLiteral("c1")}, QStringLiteral("video-1"),
            {clips, uploads, lines, std::make_shared<PelloraCore::LiveSearchAPI>(AppSync::testing::loopbackAPI(service.origin())),
             router, [this](PelloraUI::PelloraHaptic) { ++haptics; }});
        made->start();
        runtime::test::drainEvents();
        return made;
    }
    void searchFor(VideoPickerViewModel& model, const QString& text)
    {
        model.textChanged(text);
        model.runSearch();
        runtime::test::runUntil([&] {
            const auto kind = model.state().search.kind;
            return kind == Search::Kind::found || kind == Search::Kind::failed;
        });
    }

    PelloraAPIContract::Testing::ServiceStandIn service;
    std::shared_ptr<FakeClipsStore> clips = std::make_shared<FakeClipsStore>();
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = pickerUploads();
    std::shared_ptr<PelloraCore::testing::FakeFirstLines> lines = std::make_shared<PelloraCore::testing::FakeFirstLines>();
    std::shared_ptr<PickerRouter> router = std::make_shared<PickerRouter>();
    // Counts each haptic the model asks for, of whatever kind.
    int haptics = 0;
};

} // namespace

TEST_F(VideoPickerViewModelTest, TilesShowReadyClipsMarkedAndImportsOnTopUntilReady)
{
    // One clip for each path: c1 is ready, c2 is still uploading and gets no tile, and c3 is ready
    // with no known duration.
    clips->setAll({pickerClip(QStringLiteral("c1")), pickerClip(QStringLiteral("c2"), Clip::StatePayload::uploading),
                   pickerClip(QStringLiteral("c3"), Clip::StatePayload::ready, std::nullopt)});
    lines->subject.send({{QStringLiteral("c1"), QStringLiteral("Hello there")}, {QStringLiteral("c3"), QString()}});
    auto model = picker();
    const auto state = model->state();
    ASSERT_EQ(tileIds(state), (QStringList{QStringLiteral("c1"), QStringLiteral("c3")})) << "an uploading clip has no tile";
    EXPECT_EQ(state.tiles[0].mark, QStringLiteral("In this edit"));
    EXPECT_EQ(state.tiles[0].quote, QStringLiteral("Hello there"));
    EXPECT_EQ(state.tiles[0].badge, ClipBadge::duration(QStringLiteral("0:42")));
    EXPECT_EQ(state.tiles[1].badge, ClipBadge::none());
    EXPECT_EQ(state.tiles[1].quote, std::nullopt) << "an empty first line is no quote";
    EXPECT_TRUE(model->canPick(QStringLiteral("c1"))) << "a clip in the edit may be picked again";
    EXPECT_EQ(lines->asked, 2u);

    // Bring two in from Photos: the job shows its progress and cannot be picked.
    model->importFromPhotos();
    // Each call is a separate import, so these two become up1 and up2, both in the edit's group.
    router->photos({std::make_shared<NamedVideo>()});
    router->photos({std::make_shared<NamedVideo>()});
    EXPECT_EQ(uploads->groups, (std::vector<std::optional<QString>>{QStringLiteral("video-1"), QStringLiteral("video-1")}));
    // 50 of 200 bytes sent gives the 25% and the 0.25 expected in the badge below. Just up2 gets a
    // job, which leaves up1 with nothing to show.
    DAVuvuvoziz::UploadJob job{.id = QStringLiteral("up2"), .name = QStringLiteral("Beach"), .size = 200,
                               .phase = DAVuvuvoziz::UploadPhase::uploading(50), .hasPoster = true};
    uploads->subject.send({.jobs = {job}});
    runtime::test::drainEvents();
    ASSERT_EQ(tileIds(model->state()), (QStringList{QStringLiteral("up2"), QStringLiteral("c1"), QStringLiteral("c3")}))
        << "up1 has neither a job nor a clip";
    const auto shown = model->state();
    const auto& uploading = shown.tiles[0];
    EXPECT_EQ(uploading.badge, ClipBadge::progress(QStringLiteral("Uploading · 25%"), 0.25));
    EXPECT_TRUE(uploading.isUploading);
    EXPECT_TRUE(uploading.hasLocalPoster);
    EXPECT_EQ(uploading.meta, QStringLiteral("Beach"));
    EXPECT_FALSE(model->canPick(QStringLiteral("up2")));

    // Its clip arrives ready, but the job still runs; then the job is done.
    clips->setAll({pickerClip(QStringLiteral("up2")), pickerClip(QStringLiteral("c1"))});
    runtime::test::drainEvents();
    EXPECT_FALSE(model->canPick(QStringLiteral("up2")));
    job.phase = DAVuvuvoziz::UploadPhase::done();
    uploads->subject.send({.jobs = {job}});
    runtime::test::drainEvents();
    // The finished job and its clip share one tile; up2 must not appear twice.
    EXPECT_EQ(tileIds(model->state()), (QStringList{QStringLiteral("up2"), QStringLiteral("c1")}));
    EXPECT_TRUE(model->canPick(QStringLiteral("up2")));
}

TEST_F(VideoPickerViewModelTest, OnlyReturnSearchesAndTheAnswerShowsEachClipOnce)
{
    clips->setAll({pickerClip(QStringLiteral("c1")), pickerClip(QStringLiteral("c2")), pickerClip(QStringLiteral("c3"))});
    // The answer lists c3 twice and names "gone", a clip the store does not have, to test both
    // cases in one reply.
    service.answer("searchFootage",
                   answers::ok(R"({"results":[{"clipId":"c3","moments":[]},{"clipId":"gone","moments":[]},)"
                               R"({"clipId":"c1","moments":[]},{"clipId":"c3","moments":[]}]})"));
    auto model = picker();
    model->textChanged(QStringLiteral("  dog  "));
    runtime::test::drainEvents();
    EXPECT_TRUE(service.requests("searchFootage").empty()) << "typing does not search";
    EXPECT_EQ(model->state().search, Search::off());

    // The text is 307 characters long (7 for the padded word and 300 more), well over the limit
    // checked below.
    searchFor(*model, QStringLiteral("  dog  ") + QString(300, QLatin1Char('x')));
    // Exactly one request shows that the typing inside searchFor sent nothing of its own.
    ASSERT_EQ(service.requests("searchFootage").size(), 1u);
    const auto body = json::parse(service.requests("searchFootage").back().body);
    EXPECT_EQ(body["mode"], "meaning");
    EXPECT_EQ(QString::fromStdString(body["query"].get<std::string>()).size(), 200) << "cut to 200 characters";
    EXPECT_FALSE(body.contains("projectId"));
    // The result drops the repeated c3 but keeps "gone"; the tiles leave "gone" out because there
    // is no clip to draw. Both follow the order of the answer and not that of the store, where c1
    // comes first.
    EXPECT_EQ(model->state().search, Search::found({QStringLiteral("c3"), QStringLiteral("gone"), QStringLiteral("c1")}));
    EXPECT_EQ(tileIds(model->state()), (QStringList{QStringLiteral("c3"), QStringLiteral("c1")}));

    // Text of nothing but spaces counts as cleared, which brings back all three clips without
    // pressing Return.
    model->textChanged(QStringLiteral("   "));
    runtime::test::drainEvents();
    EXPECT_EQ(model->state().search, Search::off());
    EXPECT_EQ(tileIds(model->state()).size(), 3);
}

TEST_F(VideoPickerViewModelTest, SearchFailuresSayTheirTextAndOfferTryAgainUnlessALimit)
{
    clips->setAll({pickerClip(QStringLiteral("c1"))});
    // An empty message means that the wording is not pinned down, just that there must be some.
    // The two 403 rows are limits, where trying again would not help, so canRetry is false.
    struct Case {
        int status;
        const char* code;
        QString message;
        bool canRetry;
    };
    const std::vector<Case> cases = {
        {503, "models_not_configured", QStringLiteral("Search isn’t working right now. Clear it to see all your clips."), true},
        {403, "daily_limit", {}, false},
        {403, "spending_paused", {}, false},
        {500, "search_down", {}, true},
    };
    auto model = picker();
    for (const Case& c : cases) {
        service.answer("searchFootage", answers::failure(c.status, c.code));
        // Clears the failed state of the previous case. One model runs through all the cases, and
        // a leftover failure could end the wait in searchFor before this case's answer arrives.
        model->textChanged(QString());
        runtime::test::drainEvents();
        searchFor(*model, QStringLiteral("dog"));
        const Search search = model->state().search;
        ASSERT_EQ(search.kind, Search::Kind::failed) << c.code;
        if (!c.message.isEmpty())
            EXPECT_EQ(search.message, c.message);
        EXPECT_FALSE(search.message.isEmpty());
        EXPECT_EQ(search.canRetry, c.canRetry) << c.code;
        EXPECT_TRUE(model->state().tiles.empty()) << "a failed search shows no tiles";
    }
}

TEST_F(VideoPickerViewModelTest, TheAnswerComesExactlyOnce)
{
    clips->setAll({pickerClip(QStringLiteral("c1")), pickerClip(QStringLiteral("c2"))});
    auto model = picker();
    // An unknown id is ignored and does not use up the single answer, so the pick of c2 after it
    // still counts.
    model->pick(QStringLiteral("nope"));
    EXPECT_TRUE(router->answers.empty());
    model->pick(QStringLiteral("c2"));
    model->pick(QStringLiteral("c1"));
    model->cancel();
    EXPECT_EQ(router->answers, (std::vector<std::optional<QString>>{QStringLiteral("c2")}));
    // One haptic for four calls: the refused pick, the late pick and the late cancel give none.
    EXPECT_EQ(haptics, 1);

    // The second picker reports to the same router, so its answer is the second entry in the list.
    auto cancelled = picker();
    cancelled->cancel();
    cancelled->pick(QStringLiteral("c1"));
    cancelled->importFromPhotos();
    // The request for Photos still reached the router after the cancel, or this callback would be
    // unset and throw. What must not happen is that the videos chosen there are uploaded.
    router->photos({std::make_shared<NamedVideo>()});
    EXPECT_EQ(router->answers.size(), 2u);
    EXPECT_EQ(router->answers.back(), std::nullopt);
    EXPECT_TRUE(uploads->groups.empty()) << "a finished picker imports nothing";
}

TEST_F(VideoPickerViewModelTest, AnImportWhileSearchingClearsTheSearchFirst)
{
    clips->setAll({pickerClip(QStringLiteral("c1"))});
    service.answer("searchFootage", answers::ok(R"({"results":[]})"));
    auto model = picker();
    searchFor(*model, QStringLiteral("dog"));
    // A search that found nothing differs from no search: found({}) shows no tiles, while off()
    // shows every ready clip.
    ASSERT_EQ(model->state().search, Search::found({}));
    EXPECT_TRUE(model->state().tiles.empty());
    model->importFromPhotos();
    // The search is cleared as soon as Photos is asked for, before any video is chosen, so backing
    // out with an empty choice leaves the full list of clips on show.
    runtime::test::drainEvents();
    EXPECT_EQ(model->state().search, Search::off());
    router->photos({});
    EXPECT_TRUE(uploads->groups.empty()) << "nothing chosen changes nothing";
    EXPECT_EQ(tileIds(model->state()), QStringList{QStringLiteral("c1")});
}
