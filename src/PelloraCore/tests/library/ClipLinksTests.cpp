// Download and poster links over a recording footage client: chunks of 100 one after the
// other, five hours of freshness on a manual clock, a failed chunk skipped, forgetting;
// originals named after the clip's content type.

#include "DAVuvuvoziz/MediaTypes.h"
#include "PelloraCore/library/ClipLinks.h"
#include "PelloraCore/testing/FakeFootageAPI.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraCore;
using RUZadedaDUR::APIFailure;
namespace Schemas = PelloraAPIContract::Components::Schemas;

// The ids run from c0 in order, so a chunk can be told by its first id: in ids(250), c100 opens
// the second hundred and c200 the third.
std::vector<QString> ids(int count)
{
    std::vector<QString> list;
    for (int i = 0; i < count; ++i)
        list.push_back("c" + QString::number(i));
    return list;
}

// Links "https://cdn.example/<id>?v=<request>" for every asked id, each request a turn
// later, so that overlapping requests would show.
std::shared_ptr<PelloraCore::testing::FakeFootageAPI> numberedLinks()
{
    auto footage = std::make_shared<PelloraCore::testing::FakeFootageAPI>();
    footage->numbersLinks = true;
    footage->linksWaitATurn = true;
    return footage;
}

// Members are built in the order they are declared, so the footage client has to come before the
// posters that take it. The posters read the clock through the fixture at each call, and a test
// moves time by assigning to it.
class PosterLinks : public ::testing::Test {
protected:
    std::shared_ptr<PelloraCore::testing::FakeFootageAPI> footage = numberedLinks();
    QDateTime clock = QDateTime(QDate(2025, 5, 1), QTime(12, 0), Qt::UTC);
    std::shared_ptr<LivePosterLinks> posters = LivePosterLinks::make(footage, [this] { return clock; });

    QHash<QString, QUrl> links(std::vector<QString> asked)
    {
        // The list is captured by reference, which holds because runTask returns after the task
        // has ended.
        return runtime::test::runTask([&] { return posters->links(asked); });
    }
};

TEST_F(PosterLinks, AsksInChunksOfAHundredOneAfterTheOther)
{
    const auto result = links(ids(250));
    ASSERT_EQ(footage->linkRequests.size(), 3u);
    EXPECT_EQ(footage->linkRequests[0].first.size(), 100u);
    EXPECT_EQ(footage->linkRequests[1].first.size(), 100u);
    EXPECT_EQ(footage->linkRequests[2].first.size(), 50u);
    EXPECT_EQ(footage->linkRequests[2].second, ClipLinkPurpose::poster);
    EXPECT_FALSE(footage->linksOverlapped);
    EXPECT_EQ(result.size(), 250);
    // The number in the link is that of the request that fetched it: c249 is in the last chunk of
    // 50, which is the third request.
    EXPECT_EQ(result.value("c249"), QUrl("https://cdn.example/c249?v=3"));

    // Every id fresh: nothing is asked.
    EXPECT_EQ(links(ids(250)).size(), 250);
    EXPECT_EQ(footage->linkRequests.size(), 3u);
}

TEST_F(PosterLinks, FreshForJustUnderFiveHours)
{
    links({"a"});
    // 17999 s is one second short of five hours, and the link from the first request is still
    // given. One more second makes exactly 18000, and at that age the link is asked for again.
    clock = clock.addSecs(17999);
    EXPECT_EQ(links({"a"}).value("a"), QUrl("https://cdn.example/a?v=1"));
    EXPECT_EQ(footage->linkRequests.size(), 1u);
    clock = clock.addSecs(1);
    EXPECT_EQ(links({"a"}).value("a"), QUrl("https://cdn.example/a?v=2"));

    // A clock that went back keeps the link fresh.
    clock = clock.addSecs(-86400);
    // The second link was fetched at 18000 s and the clock now stands a day before that, so its
    // age is negative, which is below the limit. The count of requests stays at 2.
    links({"a"});
    EXPECT_EQ(footage->linkRequests.size(), 2u);
}

TEST_F(PosterLinks, AFailedChunkIsSkippedAndAskedForNextTime)
{
    // Requests are numbered from 1, so this fails the chunk c100 to c199. The third chunk is still
    // asked for, and 250 - 100 = 150 links come back without an error.
    footage->failingLinkRequests = {2};
    const auto result = links(ids(250));
    EXPECT_EQ(footage->linkRequests.size(), 3u);
    EXPECT_EQ(result.size(), 150);
    EXPECT_TRUE(result.contains("c0"));
    EXPECT_FALSE(result.contains("c100"));
    EXPECT_TRUE(result.contains("c200"));

    // The first and third chunks are still fresh, so the next request holds just the hundred that
    // failed. It is request 4, which is not set to fail.
    const auto again = links(ids(250));
    ASSERT_EQ(footage->linkRequests.size(), 4u);
    EXPECT_EQ(footage->linkRequests[3].first.front(), "c100");
    EXPECT_EQ(footage->linkRequests[3].first.size(), 100u);
    EXPECT_EQ(again.size(), 250);
}

TEST_F(PosterLinks, ForgettingAsksForEverythingAgain)
{
    links({"a", "b"});
    posters->forgetAll();
    links({"a", "b"});
    ASSERT_EQ(footage->linkRequests.size(), 2u);
    // The links had not aged at all, so the second request is due to the forgetting alone. The ids
    // are asked for in the order they were given.
    EXPECT_EQ(footage->linkRequests[1].first, (std::vector<QString>{"a", "b"}));
}

TEST(DownloadLinks, PassTheListAndTheFailureOnUnchanged)
{
    auto footage = numberedLinks();
    LiveDownloadLinks downloads(footage);
    // An empty list still makes a request here, unlike the posters, which ask for nothing when no
    // id needs a link.
    EXPECT_TRUE(runtime::test::runTask([&] { return downloads.links({}); }).isEmpty());
    ASSERT_EQ(footage->linkRequests.size(), 1u);
    EXPECT_TRUE(footage->linkRequests[0].first.empty());
    EXPECT_EQ(footage->linkRequests[0].second, ClipLinkPurpose::download);

    // The request with the empty list was the first, so the next one is number 2. Its failure
    // reaches the caller with its status, where the posters would leave the chunk out.
    footage->failingLinkRequests = {2};
    try {
        runtime::test::runTask([&] { return downloads.links({"a"}); });
        ADD_FAILURE() << "no failure";
    } catch (const APIFailure& failure) {
        EXPECT_EQ(failure.status(), 503);
    }
}

TEST(OriginalSpecs, NameTheFileAfterTheContentType)
{
    struct Case {
        QString contentType;
        QString name;
    };
    // The type is matched without regard to case, and an empty or unknown one falls back to mov.
    const std::vector<Case> cases = {
        {"video/quicktime", "abc.mov"}, {"video/mp4", "abc.mp4"},       {"", "abc.mov"},
        {"nonsense", "abc.mov"},        {"video/x-m4v", "abc.m4v"},     {"VIDEO/MP4", "abc.mp4"},
    };
    for (const auto& c : cases) {
        Schemas::Clip clip;
        clip.id = "abc";
        clip.contentType = c.contentType;
        // This is 2^32, one more than 32 bits can hold: a size narrowed on its way into the spec
        // would come out as 0.
        clip.size = 4'294'967'296;
        const auto spec = originalSpec(clip);
        EXPECT_EQ(spec.name, c.name) << c.contentType.toStdString();
        EXPECT_EQ(spec.clipId, "abc");
        EXPECT_EQ(spec.size, 4'294'967'296);
    }
}

TEST(MediaTypes, OwnTableFirstThenTheMimeDatabase)
{
    EXPECT_EQ(DAVuvuvoziz::mimeTypeForExtension("MOV"), "video/quicktime");
    EXPECT_EQ(DAVuvuvoziz::mimeTypeForExtension("jpg"), "image/jpeg");
    EXPECT_EQ(DAVuvuvoziz::mimeTypeForExtension("m4a"), "audio/mp4");
    EXPECT_EQ(DAVuvuvoziz::mimeTypeForExtension(""), "");
    EXPECT_EQ(DAVuvuvoziz::mimeTypeForExtension("zzqqy"), "");
    // The two directions are not inverses: jpg leads to image/jpeg, which leads back to jpeg. An
    // unknown extension gives an empty string, while an unknown type gives no value at all.
    EXPECT_EQ(DAVuvuvoziz::preferredExtension("image/jpeg"), "jpeg");
    EXPECT_EQ(DAVuvuvoziz::preferredExtension("audio/mp4"), "m4a");
    EXPECT_FALSE(DAVuvuvoziz::preferredExtension("application/x-nothing-like-it"));
}

} // namespace
