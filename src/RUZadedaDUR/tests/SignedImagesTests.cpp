/*
 * Runs the signed image loader and its cache against a local HTTP server with canned answers. The
 * loader fetches a link and hands back raw bytes, an image or both, and throws an APIFailure when
 * fetching or decoding fails. The cache sits on that loader, files pictures under a caller's key
 * and turns a failure into an empty result. The fixture is built anew for each test, so request
 * counts start fresh.
 */
#include "RUZadedaDUR/APIFailure.h"
#include "RUZadedaDUR/SignedImages.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/runtime/testing/RunTask.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using namespace RUZadedaDUR;
using http::testing::CannedAnswer;
using http::testing::LoopbackServer;

std::string pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels; the fill lets two calls of one size yield the same
    // bytes, as the byte comparison in the loading test needs.
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

class SignedImagesTest : public ::testing::Test {
protected:
    LoopbackServer server;
    std::shared_ptr<SignedImageLoader> loader = std::make_shared<SignedImageLoader>(std::make_shared<NetworkSignedLinkSession>(
        std::make_shared<http::NetworkSession>(http::SessionConfiguration::loopbackTesting())));

    SignedImagesTest()
    {
        server.answer("GET", "/poster.png", CannedAnswer{.body = pngOf(800, 400), .contentType = "image/png"});
        // Its reader reports 16 × 1024; its picture decodes at 2,586 × 1,024.
        server.answer("GET", "/wide.gif",
                      CannedAnswer{.body = QByteArray::fromHex("4749463839611a0a0004000d492c000000ab10004e2f1b00b5e61457"
                                                               "3576f44f9b")
                                               .toStdString(),
                                   .contentType = "image/gif"});
        server.answer("GET", "/notes.txt", CannedAnswer{.body = "not a picture", .contentType = "text/plain"});
        server.answer("GET", "/denied.png", CannedAnswer{.status = 403, .body = "", .contentType = ""});
    }

    QUrl url(const char* path) const { return server.origin().resolved(QUrl(path)); }

    template <typename F>
    APIFailure failureOf(F call)
    {
        try {
            runtime::test::runTask(std::move(call));
        } catch (const APIFailure& failure) {
            return failure;
        }
        // The test has failed by now, so the value below only satisfies the return type. Without
        // this line, a call that succeeds would pass where offline is expected.
        ADD_FAILURE() << "no failure";
        return APIFailure::offline();
    }
};

TEST_F(SignedImagesTest, LoadsWithoutATokenAndScalesToTheLongestSide)
{
    // A lambda can't capture a member by value, so the shared pointer is copied to a local first.
    auto loader = this->loader;
    const auto link = url("/poster.png");
    const auto full = runtime::test::runTask([loader, link] { return loader->image(link, std::nullopt); });
    EXPECT_EQ(full.size(), QSize(800, 400));
    // The longest side, 800, becomes 512 and the other follows: 400 × 512 / 800 = 256.
    const auto small = runtime::test::runTask([loader, link] { return loader->image(link, 512); });
    EXPECT_EQ(small.size(), QSize(512, 256));
    // The longest side holds for the picture as decoded, whatever its header said.
    const auto wide = url("/wide.gif");
    // 1,024 × 512 / 2,586 is 202.7, cut to 202. Scaling by the header's 1,024 would only halve the
    // picture, leaving it 1,293 wide.
    EXPECT_EQ(runtime::test::runTask([loader, wide] { return loader->image(wide, 512); }).size(), QSize(512, 202));
    const auto picture = runtime::test::runTask([loader, link] { return loader->picture(link); });
    EXPECT_EQ(picture.image.size(), QSize(800, 400));
    EXPECT_EQ(picture.data.toStdString(), pngOf(800, 400));
    EXPECT_FALSE(server.requests().back().header("Authorization"));
}

TEST_F(SignedImagesTest, FailuresAreAPIFailures)
{
    auto loader = this->loader;
    const auto notes = url("/notes.txt");
    // Fetching data does not decode, so a text body passes here and fails only in picture and
    // image.
    EXPECT_EQ(runtime::test::runTask([loader, notes] { return loader->data(notes); }), "not a picture");
    EXPECT_EQ(failureOf([loader, notes] { return loader->picture(notes); }), APIFailure::invalidResponse());
    EXPECT_EQ(failureOf([loader, notes] { return loader->image(notes, 100); }), APIFailure::invalidResponse());

    const auto denied = url("/denied.png");
    // The empty body yields no code, which leaves the bare status.
    EXPECT_EQ(failureOf([loader, denied] { return loader->data(denied); }), APIFailure::server(403));

    const QUrl closed(QStringLiteral("http://127.0.0.1:%1/x.png").arg(LoopbackServer::closedPort()));
    EXPECT_EQ(failureOf([loader, closed] { return loader->data(closed); }), APIFailure::offline());

    EXPECT_FALSE(SignedImageLoader::prepare(QByteArray()));
}

TEST_F(SignedImagesTest, TheCacheKeepsPicturesByKeyAndNeverFailures)
{
    auto cache = std::make_shared<SignedImageCache>(loader);
    const auto poster = url("/poster.png");
    EXPECT_FALSE(cache->cached("poster"));
    const auto first = runtime::test::runTask([cache, poster] { return cache->image("poster", poster); });
    ASSERT_TRUE(first);
    EXPECT_TRUE(cache->cached("poster"));
    // Counted after the first fetch, so an equal count below proves that the second call sent
    // nothing.
    const auto requests = server.requestCount();
    // A held key answers at once, whatever URL is given now.
    const auto denied = url("/denied.png");
    EXPECT_TRUE(runtime::test::runTask([cache, denied] { return cache->image("poster", denied); }));
    EXPECT_EQ(server.requestCount(), requests);

    // The 403 comes back as an empty result, not an exception, and leaves the key unheld.
    EXPECT_FALSE(runtime::test::runTask([cache, denied] { return cache->image("denied", denied); }));
    EXPECT_FALSE(cache->cached("denied"));
    const auto notes = url("/notes.txt");
    EXPECT_FALSE(runtime::test::runTask([cache, notes] { return cache->image("notes", notes); }));

    // A budget smaller than a picture keeps nothing, but still hands the picture out.
    auto tiny = std::make_shared<SignedImageCache>(loader, 1024);
    EXPECT_TRUE(runtime::test::runTask([tiny, poster] { return tiny->image("poster", poster); }));
    EXPECT_FALSE(tiny->cached("poster"));
}

} // namespace
