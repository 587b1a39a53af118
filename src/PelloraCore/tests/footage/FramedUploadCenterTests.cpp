// The application's upload center: the engine does the work, and intake and cancelling
// also reach the frame uploads and the kept originals, under the engine's ids, after it.

#include "PelloraCore/footage/FramedUploadCenter.h"
#include "PelloraCore/testing/FakeFrameUploads.h"

#include "DAVuvuvoziz/testing/FakeUploadCenter.h"
#include "PelloraCore/footage/FramedVideo.h"
#include "PelloraCore/testing/FakeKeptOriginals.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <system_error>

namespace {
// Named apart from the fakes of the neighbouring tests, which share a unity file.
namespace framed {

using DAVuvuvoziz::OriginalFacts;
using DAVuvuvoziz::PickedVideo;
using DAVuvuvoziz::UploadQueueState;
using PelloraCore::FramedUploadCenter;

// One log of every call the three parts see, in order.
using Calls = std::vector<QString>;

// The engine: it writes each call into the shared log as "engine <what>", answers
// "clip-1", "clip-2", ... for picked videos, "clip-9" for a file and "clip-8" for an
// original, and can retry clip-4, whose status is "status".
std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> engineUploads(Calls& calls)
{
    using Call = DAVuvuvoziz::test::FakeUploadCenter::Call;
    using Kind = Call::Kind;
    auto engine = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    // The index counts from zero, so the first picked video gets "clip-1" and the third "clip-3".
    // Any kind other than a picked video or a file ends at "clip-8".
    engine->makeId = [](const Call& call) {
        if (call.kind == Kind::enqueue)
            return QStringLiteral("clip-%1").arg(call.index + 1);
        return QString::fromLatin1(call.kind == Kind::enqueueFile ? "clip-9" : "clip-8");
    };
    engine->wording = [](const Call& call) {
        // Ids are joined by a bare comma, so one call for two clips reads "clip-1,clip-2" and can
        // be told apart from two calls for one clip each.
        const QString ids = QStringList(call.clipIds.begin(), call.clipIds.end()).join(',');
        switch (call.kind) {
        case Kind::start: return QStringLiteral("engine start");
        // Picked videos get no wording: the tests expect the log to be still empty after enqueue,
        // so whatever appears later comes from the copying.
        case Kind::enqueue: return QString();
        case Kind::enqueueFile: return "engine file " + ids;
        case Kind::enqueueOriginal: return "engine original " + ids;
        case Kind::retry: return "engine retry " + ids;
        // One clip or several share a wording, so the log shows which ids were cancelled but not
        // which of the two calls was used.
        case Kind::cancel:
        case Kind::cancelClips: return "engine cancel " + ids;
        case Kind::clearFinished: return QStringLiteral("engine clear");
        case Kind::pause: return QStringLiteral("engine signed out");
        case Kind::resume: return QStringLiteral("engine signed in");
        case Kind::wipe: return QStringLiteral("engine wipe");
        }
        return QString();
    };
    // The log is held by reference, so it has to outlive the engine.
    engine->log = [&calls](const QString& line) { calls.push_back(line); };
    engine->retryable = {"clip-4"};
    engine->notes = {{"clip-4", "status"}};
    return engine;
}

// A picked video that touches no disk: its copy is only a URL built from the base and its name, so
// the result tells which video was asked to copy.
class Picked final : public PickedVideo {
public:
    explicit Picked(QString name) : name_(std::move(name)) {}
    QString name() const override { return name_; }
    std::optional<QString> assetIdentifier() const override { return std::nullopt; }
    // The base comes by value because a coroutine may still need it after the caller's argument is
    // gone.
    runtime::Task<QUrl> copyFile(QUrl toBase) override { co_return QUrl(toBase.toString() + "-" + name_ + ".mov"); }

private:
    QString name_;
};

struct FramedUploadCenterTest : ::testing::Test {
    // Declared first, since members are built in order and destroyed in reverse: the fakes below
    // write into this log and must not outlast it.
    Calls calls;
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> engine = engineUploads(calls);
    std::shared_ptr<PelloraCore::testing::FakeKeptOriginals> kept =
        std::make_shared<PelloraCore::testing::FakeKeptOriginals>([this](const QString& line) { calls.push_back(line); });
    // Only the frame uploads get a prefix here; lines from the kept originals stand bare, as "keep
    // ..." and "forget ...".
    std::shared_ptr<PelloraCore::testing::FakeFrameUploads> frames = std::make_shared<PelloraCore::testing::FakeFrameUploads>(
        [this](const QString& line) { calls.push_back("frames " + line); });
    // The center shares the fakes with the test, so flags such as kept->fails still take effect
    // after it is built.
    FramedUploadCenter center{engine, frames, kept};
};

TEST_F(FramedUploadCenterTest, PickedVideosLearnTheirIdsInOrderAndTheirCopiesAreKeptAndFramed)
{
    const auto ids = center.enqueue({std::make_shared<Picked>("a"), std::make_shared<Picked>("b"),
                                     std::make_shared<Picked>("c")},
                                    std::nullopt, {});
    EXPECT_EQ(ids, (std::vector<QString>{"clip-1", "clip-2", "clip-3"}));
    ASSERT_EQ(engine->videos.size(), 3u);
    // Taking the videos in neither keeps nor frames anything; that waits until the engine asks a
    // video for its copy.
    EXPECT_TRUE(calls.empty());
    // The engine copies the second video: kept and framed under the second id.
    const QUrl copy = runtime::test::runTask([&] { return engine->videos[1]->copyFile(QUrl::fromLocalFile("/u/clip-2/source")); });
    // The base ends in "source" and the video is named "b", which gives "source-b.mov" and shows
    // that the second id belongs to the second video.
    EXPECT_EQ(copy, QUrl::fromLocalFile("/u/clip-2/source-b.mov"));
    EXPECT_EQ(calls, (Calls{"keep source-b.mov clip-2", "frames file source-b.mov clip-2"}));
}

TEST_F(FramedUploadCenterTest, AVideoTheEngineGaveNoIdFailsItsCopy)
{
    // The engine answers one id for two videos, so the second is left without a clip to keep or
    // frame its copy under.
    engine->idsPerEnqueue = 1;
    const auto ids = center.enqueue({std::make_shared<Picked>("a"), std::make_shared<Picked>("b")}, std::nullopt, {});
    EXPECT_EQ(ids, (std::vector<QString>{"clip-1"}));
    EXPECT_THROW(runtime::test::runTask([&] { return engine->videos[1]->copyFile(QUrl::fromLocalFile("/u/x/source")); }),
                 PelloraCore::FramedVideo::NoClip);
    EXPECT_TRUE(calls.empty());
}

TEST_F(FramedUploadCenterTest, AFileIsKeptThenFramedAndAFileThatCannotBeKeptIsCancelled)
{
    const QUrl take = QUrl::fromLocalFile("/home/u/take.mov");
    EXPECT_EQ(center.enqueueFile(take, "Take", std::nullopt), "clip-9");
    EXPECT_EQ(calls, (Calls{"engine file clip-9", "keep take.mov clip-9", "frames file take.mov clip-9"}));

    calls.clear();
    // The engine has already taken the file when keeping fails, so the center has to cancel clip-9
    // before the error reaches the caller. The frame uploads are not reached, hence no "frames
    // remove" line either.
    kept->fails = true;
    EXPECT_THROW(center.enqueueFile(take, "Take", std::nullopt), std::runtime_error);
    EXPECT_EQ(calls, (Calls{"engine file clip-9", "engine cancel clip-9"}));

    calls.clear();
    // A refusal by the engine comes before there is an id, so nothing has to be undone and the log
    // stays empty.
    engine->refusesFiles = true;
    EXPECT_THROW(center.enqueueFile(take, "Take", std::nullopt), std::system_error);
    EXPECT_TRUE(calls.empty());
}

TEST_F(FramedUploadCenterTest, AnOriginalInPlaceIsFramedByBookmarkAndNotKept)
{
    const OriginalFacts facts{};
    EXPECT_EQ(center.enqueueOriginal(QUrl::fromLocalFile("/media/drive/take.mov"), facts, "Take", std::nullopt), "clip-8");
    // Comparing the whole log is what proves the original is not kept: a "keep" line would make
    // the lists differ.
    EXPECT_EQ(calls, (Calls{"engine original clip-8", "frames original take.mov clip-8"}));
}

TEST_F(FramedUploadCenterTest, CancellingReachesAllThreeAndTheRestIsTheEnginesAlone)
{
    // The engine is told first, with both ids in one call; then the frame uploads drop the clips
    // one by one, and the kept originals forget both in one call.
    center.cancelClips({"clip-1", "clip-2"});
    center.cancel("clip-3");
    // From here on each call adds a single engine line, so even a wipe leaves the frame uploads
    // and kept originals alone.
    center.clearFinished();
    center.retry("clip-4");
    center.pause();
    center.resume();
    center.wipe();
    center.start();
    EXPECT_EQ(calls, (Calls{"engine cancel clip-1,clip-2", "frames remove clip-1", "frames remove clip-2",
                            "forget clip-1,clip-2", "engine cancel clip-3", "frames remove clip-3", "forget clip-3",
                            "engine clear", "engine retry clip-4", "engine signed out", "engine signed in",
                            "engine wipe", "engine start"}));
    // Both answers come from what the engine was set up with for clip-4, passed through unchanged.
    EXPECT_EQ(center.statusText("clip-4"), "status");
    EXPECT_TRUE(center.canRetry("clip-4"));
}

} // namespace framed
} // namespace
