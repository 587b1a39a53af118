#include "YDVideoEditorCore/render/PreviewProxies.h"

#include "platform/media/VideoTrackReader.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/LowestPriority.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace YDVideoEditorCore;
using media::MediaTime;

namespace {

const QUuid kProxiedTake = QUuid::fromString(QStringLiteral("{4a1c7f0e-3b2d-4e6f-9a8b-0c1d2e3f4a01}"));

std::int64_t inodeOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? static_cast<std::int64_t>(status.st_ino) : -1;
}

int numberAt(const media::AssetTrack& track, double seconds)
{
    media::VideoTrackReader reader(track);
    const auto frame = reader.frameAt(MediaTime::fromSeconds(seconds));
    return frame ? media::testing::readFrameNumber(frame->image) : -1;
}

class PreviewProxiesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        takes_ = new QTemporaryDir();
        // 2 s of numbered 1440 × 810 pictures with sound: more than 720 on the short side.
        media::testing::writeTestMedia(takePath(), {.width = 1440, .height = 810, .frameCount = 60,
                                                    .frameNumberBars = true, .gopSize = 30, .audioSeconds = 2,
                                                    .channels = 2});
    }
    static void TearDownTestSuite()
    {
        delete takes_;
        takes_ = nullptr;
    }
    static QString takePath() { return takes_->filePath(QStringLiteral("take.mp4")); }

    // Proxies for anything larger than 720p at 30 fps.
    std::shared_ptr<PreviewProxies> proxiesOf(std::int64_t folderLimit = 2'000'000'000)
    {
        return PreviewProxies::create(
            {.folder = folder(), .pixelRateAbove = 1280.0 * 720.0 * 30.0, .folderLimit = folderLimit});
    }
    QString folder() const { return scratch.filePath(QStringLiteral("proxies")); }
    QStringList folderFiles() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }

    static std::optional<media::AssetTrackPtr> ask(const std::shared_ptr<PreviewProxies>& proxies, QUuid take,
                                                   const QString& file)
    {
        // A proxy is made at the lowest priority.
        return runtime::test::runLowestPriorityTask(
            [proxies, take, file] { return proxies->proxy(take, media::Asset::make(QUrl::fromLocalFile(file))); },
            "the proxy of " + file.toStdString());
    }
    static media::AssetTrackPtr takeTrack(const QString& file)
    {
        const auto asset = media::Asset::make(QUrl::fromLocalFile(file));
        return runtime::test::runTask([asset] { return asset->loadTracks(media::MediaType::video); }).front();
    }
    // A 1280 × 720 copy of the take, as its upload's working copy would be.
    QString workingCopy(const QString& name) const
    {
        const QString path = scratch.filePath(name);
        EXPECT_EQ(media::testing::runFfmpeg({"-i", takePath(), "-vf", "scale=1280:720", "-c:v", "mpeg4", "-q:v", "5",
                                             "-c:a", "aac", path}),
                  QString());
        return path;
    }

    QTemporaryDir scratch;
    static inline QTemporaryDir* takes_ = nullptr;
};

TEST_F(PreviewProxiesTest, AProxyHoldsTheTakesPicturesAt720OnItsTimelineAndIsMadeOnce)
{
    const auto proxies = proxiesOf();
    const auto proxy = ask(proxies, kProxiedTake, takePath());
    ASSERT_TRUE(proxy && *proxy);
    EXPECT_EQ((*proxy)->naturalSize, QSizeF(1280, 720));
    // One whole file, named by the take and its fingerprint; nothing partial left.
    const QStringList files = folderFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.front().startsWith(kProxiedTake.toString(QUuid::WithoutBraces) + QLatin1Char('_')));
    EXPECT_TRUE(files.front().endsWith(QStringLiteral(".mp4")));
    EXPECT_FALSE(files.front().contains(QStringLiteral("partial")));
    // The same picture at each time as the take's.
    const auto take = takeTrack(takePath());
    for (double at : {0.0, 0.5, 1.0, 1.95}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(numberAt(**proxy, at), numberAt(*take, at));
    }

    // Asked again, the file serves as it is.
    const QString file = QDir(folder()).filePath(files.front());
    const auto inode = inodeOf(file);
    const auto again = ask(proxies, kProxiedTake, takePath());
    ASSERT_TRUE(again);
    EXPECT_EQ(inodeOf(file), inode);
    EXPECT_EQ(folderFiles(), files);
}

// The preview composes 30 pictures a second, each at its frame's time: a faster take's
// proxy holds those, each the take's own at that time, and a take at 30 keeps every one.
// Its B pictures that nothing refers to and the proxy leaves out are never decoded. A
// take whose rate is no multiple of 30 (50 and 100 fps cameras) has a new picture at
// every frame too: 30 of its 50 or 100, those the preview draws.
TEST_F(PreviewProxiesTest, AProxyHoldsThePicturesThePreviewDrawsAtTheirTimes)
{
    const struct {
        int rate;
        bool hevc;
    } takes[] = {{30, false}, {60, false}, {60, true}, {50, false}, {100, true}};
    for (const auto [rate, hevc] : takes) {
        SCOPED_TRACE(rate);
        SCOPED_TRACE(hevc ? "HEVC" : "H.264");
        const QString take = scratch.filePath(QStringLiteral("take%1%2.mp4").arg(rate).arg(hevc ? "hevc" : ""));
        media::testing::writeTestMedia(take, {.width = 1440, .height = 810, .frameCount = rate, .frameRate = rate,
                                              .frameNumberBars = true, .h264 = !hevc, .maxBFrames = hevc ? 3 : 2,
                                              .hevc = hevc, .gopSize = rate});
        const auto proxy = ask(proxiesOf(), QUuid::createUuid(), take);
        ASSERT_TRUE(proxy && *proxy);
        EXPECT_LT((*proxy)->nominalFrameRate, 32);
        const auto original = takeTrack(take);
        for (int frame = 0; frame < 30; ++frame) {
            SCOPED_TRACE(frame);
            EXPECT_EQ(numberAt(**proxy, frame / 30.0), numberAt(*original, frame / 30.0));
        }
    }
}

TEST_F(PreviewProxiesTest, ATakeThePreviewDecodesOnTimeHasNone)
{
    const QString small = scratch.filePath(QStringLiteral("small.mp4"));
    media::testing::writeTestMedia(small, {.frameCount = 30});
    // Up to 1080p at 30 fps by default: the take above as well as a small one.
    const auto proxies = PreviewProxies::create({.folder = folder()});
    for (const QString& file : {small, takePath()}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(ask(proxies, kProxiedTake, file).has_value());
        EXPECT_FALSE(runtime::test::runTask([&] {
            return proxies->keep(kProxiedTake, QUrl::fromLocalFile(file), QUrl::fromLocalFile(takePath()));
        }));
    }
    EXPECT_FALSE(QFileInfo::exists(folder()));
}

TEST_F(PreviewProxiesTest, AKeptProxyThatNoLongerReadsAsTheTakesIsMadeAgain)
{
    const auto proxies = proxiesOf();
    ASSERT_TRUE(ask(proxies, kProxiedTake, takePath()));
    const QString file = QDir(folder()).filePath(folderFiles().front());
    // Damaged, or another take's pictures of another length under this name.
    const QString shorter = scratch.filePath(QStringLiteral("shorter.mp4"));
    media::testing::writeTestMedia(shorter, {.width = 1280, .height = 720, .frameCount = 15});
    for (const auto& replace : std::vector<std::function<void()>>{
             [&] {
                 QFile damaged(file);
                 ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
                 damaged.write(QByteArray(4096, 'x'));
             },
             [&] {
                 QFile::remove(file);
                 ASSERT_TRUE(QFile::copy(shorter, file));
             }}) {
        replace();
        const auto proxy = ask(proxies, kProxiedTake, takePath());
        ASSERT_TRUE(proxy && *proxy);
        EXPECT_NEAR((*proxy)->timeRange.end().seconds(), 2.0, 0.1);
        EXPECT_EQ(numberAt(**proxy, 1.0), 30);
    }
}

TEST_F(PreviewProxiesTest, CancellingStopsTheProxyBeingMadeAndLeavesNoFile)
{
    const QString longer = scratch.filePath(QStringLiteral("longer.mp4"));
    media::testing::writeTestMedia(longer, {.width = 1440, .height = 810, .frameCount = 600, .gopSize = 30});
    const auto proxies = proxiesOf();
    auto making = runtime::spawnOnMain([proxies, longer] {
        return proxies->proxy(kProxiedTake, media::Asset::make(QUrl::fromLocalFile(longer)));
    });
    ASSERT_TRUE(runtime::test::runWhileTheLowestPriorityRuns(
        [&] { return folderFiles().size() == 1 && folderFiles().front().endsWith(QStringLiteral(".partial.mp4")); },
        "the partial proxy file alone in its folder"))
        << folderFiles().join(u' ').toStdString();
    making.cancel();
    ASSERT_TRUE(runtime::test::runWhileTheLowestPriorityRuns([&] { return making.isFinished(); }, "the cancel"));
    EXPECT_THROW(making.get(), runtime::CancellationError);
    EXPECT_EQ(folderFiles(), QStringList());
}

TEST_F(PreviewProxiesTest, AWorkingCopyIsKeptAsTheProxyAndPastTheLimitTheLeastRecentlyUsedGo)
{
    const QString copy = workingCopy(QStringLiteral("working.mp4"));
    const auto size = QFileInfo(copy).size();
    ASSERT_GT(size, 0);
    // Room for two.
    const auto proxies = proxiesOf(size * 5 / 2);
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    const QUuid third = QUuid::createUuid();
    // Each take's own copy (one file's names share its times).
    std::map<QUuid, QString> copies;
    for (const QUuid& take : {first, second, third}) {
        copies[take] = scratch.filePath(take.toString(QUuid::WithoutBraces) + QStringLiteral(".mp4"));
        ASSERT_TRUE(QFile::copy(copy, copies[take]));
    }
    const auto keep = [&](QUuid take) {
        return runtime::test::runTask(
            [&] { return proxies->keep(take, QUrl::fromLocalFile(takePath()), QUrl::fromLocalFile(copies[take])); });
    };
    const auto proxyFile = [&](QUuid take) -> QString {
        for (const QString& name : folderFiles())
            if (name.startsWith(take.toString(QUuid::WithoutBraces)))
                return QDir(folder()).filePath(name);
        return {};
    };
    ASSERT_TRUE(keep(first));
    // The same bytes under a second name, not a copy made again.
    EXPECT_EQ(inodeOf(proxyFile(first)), inodeOf(copies[first]));
    const auto kept = ask(proxies, first, takePath());
    ASSERT_TRUE(kept && *kept);
    EXPECT_EQ(inodeOf(proxyFile(first)), inodeOf(copies[first]));
    EXPECT_EQ(numberAt(**kept, 1.0), 30);

    ASSERT_TRUE(keep(second));
    // The first is used again, so the second is the least recently used when a third comes.
    ASSERT_TRUE(ask(proxies, first, takePath()));
    ASSERT_TRUE(keep(third));
    EXPECT_FALSE(proxyFile(first).isEmpty());
    EXPECT_TRUE(proxyFile(second).isEmpty());
    EXPECT_FALSE(proxyFile(third).isEmpty());
    EXPECT_EQ(folderFiles().size(), 2);
}

} // namespace
