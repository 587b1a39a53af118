// A take named by bytes that are not UTF-8, end to end in the composition root against
// the stand-in: dropped as a file manager drops it, taken in through its link, uploaded
// byte for byte under its lossy name, its frames sampled after the upload, and the link
// gone once the finished upload is cleared; the user's file stays where it was.

#include "Pellora/intake/DroppedLoads.h"
#include "Pellora/windows/intake/TakeIntake.h"
#include "Pellora/hub/ScreensHub.h"
#include "Pellora/tests/hub/AppServicesFixture.h"
#include "Pellora/testing/SampleVideo.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <QMimeData>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Pellora;
using namespace Pellora::testing;

// Named: these test files share unity batches.
namespace raw_name_end_to_end {

namespace {

using namespace std::chrono_literals;

class RawNameEndToEnd : public AppServicesFixture {
protected:
    RawNameEndToEnd() : AppServicesFixture({.uploadPartSize = 16 * 1024, .seed = SampleVideo::addTo}) {}
    ~RawNameEndToEnd() override { runtime::test::removeTree(footage.path()); }

    void SetUp() override
    {
        make()->start();
        services->session->keep(signedIn(service.options.accountId));
        ASSERT_TRUE(runtime::test::runUntil([&] { return services->signedInAs.has_value(); }));
    }

    // Drops the files a file manager's "text/uri-list" names on the sample video.
    IntakeReceipt drop(const QByteArray& uriList)
    {
        QMimeData drag;
        drag.setData("text/uri-list", uriList);
        const auto [items, notInPlace] = runtime::test::runTask([&] { return DroppedLoads(drag).items(); });
        auto gate = makeIntakeGate(AppScreens(services).takeIntakeDependencies(services->uploads));
        return runtime::test::runTask(
            [&, &items = items, &notInPlace = notInPlace] {
                return gate->intake(items, notInPlace, DropTarget::video(SampleVideo::videoId));
            },
            60s);
    }

    static QByteArray bytesAt(const QByteArray& path)
    {
        QByteArray bytes;
        const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return bytes;
        char block[65536];
        for (ssize_t read; (read = ::read(descriptor, block, sizeof block)) > 0;)
            bytes.append(block, qsizetype(read));
        ::close(descriptor);
        return bytes;
    }

    QTemporaryDir footage;
};

TEST_F(RawNameEndToEnd, ATakeNamedInLatin1IsUploadedByteForByteAndItsLinkGoesWhenCleared)
{
    // A real movie given its Latin-1 name by bytes, as an old camera card holds it.
    const QString made = footage.filePath("made.mp4");
    media::testing::writeTestMedia(made, {.width = 360, .height = 640, .frameCount = 30, .audioSeconds = 1.0});
    const QByteArray path = QFile::encodeName(footage.path()) + "/take-\xe9t\xe9.mp4";
    ASSERT_EQ(::rename(QFile::encodeName(made).constData(), path.constData()), 0);
    const QByteArray original = bytesAt(path);
    ASSERT_GT(original.size(), 16 * 1024) << "the take is sent in more than one part";

    const IntakeReceipt receipt = drop("file://" + path.toPercentEncoding("/") + "\r\n");
    EXPECT_TRUE(receipt.unreadable.empty());
    ASSERT_EQ(receipt.videos.size(), 1u);
    ASSERT_EQ(receipt.videos[0].clipIds.size(), 1u);
    const QString clipId = receipt.videos[0].clipIds[0];

    ASSERT_TRUE(syncUntil([&] {
        const auto clip = services->clips->clip(clipId);
        const auto jobs = services->uploads->state().jobs;
        return clip && clip->original
               && std::all_of(jobs.begin(), jobs.end(), [](const auto& job) { return job.hasEnded(); });
    })) << "the take never came in";
    EXPECT_EQ(QByteArray::fromStdString(service.footage.file(clipId.toStdString())), original);
    const auto jobs = services->uploads->state().jobs;
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].name, QString::fromUtf8("take-\xef\xbf\xbdt\xef\xbf\xbd.mp4")) << "the title is the lossy name";
    // The frames are sampled from the link once the upload is done.
    EXPECT_TRUE(syncUntil([&] { return !service.footage.frames(clipId.toStdString()).empty(); }, 60s));

    const QDir links(QDir(root.path()).filePath(QStringLiteral("support/LinkedTakes")));
    EXPECT_EQ(links.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    services->uploads->clearFinished();
    EXPECT_TRUE(links.entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(bytesAt(path), original) << "the user's file stays, unchanged";
}

// A movie whose track's clock does not tick (a zero time scale) reads as a 2,000 s take and
// could never upload: the intake refuses it as a file it cannot read, in its own words,
// and takes the good file dropped with it. Nothing of it reaches the queue.
TEST_F(RawNameEndToEnd, AMovieWithAZeroTimeScaleIsRefusedAtTheIntake)
{
    const QString good = footage.filePath("good.mp4");
    const QString zero = footage.filePath("zero.mp4");
    media::testing::writeTestMedia(good, {.width = 360, .height = 640, .frameCount = 30, .audioSeconds = 1.0});
    ASSERT_TRUE(QFile::copy(good, zero));
    media::testing::patchTimescale(zero, "mdhd", 0, 0);

    const IntakeReceipt receipt =
        drop(QUrl::fromLocalFile(good).toEncoded() + "\r\n" + QUrl::fromLocalFile(zero).toEncoded() + "\r\n");
    EXPECT_EQ(receipt.unreadable, std::vector<QString>{QStringLiteral("zero.mp4")});
    EXPECT_TRUE(receipt.notes().contains(QStringLiteral("Couldn’t read zero.mp4."))) << receipt.notes().join(u'|').toStdString();
    ASSERT_EQ(receipt.videos.size(), 1u);
    EXPECT_EQ(receipt.videos[0].clipIds.size(), 1u);
    const auto jobs = services->uploads->state().jobs;
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].name, QStringLiteral("good.mp4")) << "only the good take is queued";
}

// Copies of a good take damaged as files from outside come (a picture description that
// cannot be used, a file that ends after its header or halfway through its media, a sample
// table that claims more pictures than there are) say in their headers what a good take
// says: each is refused at the intake in the user's words, dropped alone, once no picture
// of it could be read, and the good take is queued.
TEST_F(RawNameEndToEnd, TakesWhosePicturesCannotBeReadAreRefusedAtTheIntake)
{
    const QString good = footage.filePath("good.mp4");
    ASSERT_EQ(media::testing::writeTakeToDamage(good, 360, 640, 4), QString());
    std::vector<QString> files;
    for (const auto& damaged : media::testing::damagedTakes()) {
        media::testing::writeDamagedTake(good, footage.filePath(damaged.fileName), damaged.damage);
        files.push_back(damaged.fileName);
    }
    files.push_back(QStringLiteral("good.mp4"));
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const IntakeReceipt receipt = drop(QUrl::fromLocalFile(footage.filePath(name)).toEncoded() + "\r\n");
        ASSERT_EQ(receipt.videos.size(), 1u);
        if (name == u"good.mp4") {
            EXPECT_TRUE(receipt.unreadable.empty());
            EXPECT_EQ(receipt.videos[0].clipIds.size(), 1u);
            continue;
        }
        EXPECT_EQ(receipt.unreadable, std::vector<QString>{name});
        EXPECT_EQ(receipt.notes().join(u'|').toStdString(), QStringLiteral("Couldn’t read %1.").arg(name).toStdString());
        EXPECT_TRUE(receipt.videos[0].clipIds.empty());
    }
    const auto jobs = services->uploads->state().jobs;
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].name, QStringLiteral("good.mp4")) << "only the good take is queued";
}

} // namespace

} // namespace raw_name_end_to_end
