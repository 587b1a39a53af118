#include "YDVideoEditor/tests/playback/PlaybackFixture.h"

#include "YDVideoEditorCore/composition/CompositionSlots.h"
#include "platform/runtime/ThreadSafety.h"
#include "platform/runtime/testing/LowestPriority.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <mutex>

namespace YDVideoEditor::test {
namespace {

using runtime::test::runTask;
using YDVideoEditModel::EditImage;

using MediaLibraryTest = MediaFixture;

TEST_F(MediaLibraryTest, LoadsRealSourcesWithProgressAndGivesTheirFirstPictures)
{
    std::mutex mutex;
    std::vector<double> reports;
    runTask([&, library = library] {
        return library->loadSources({kLong, kShort}, [&](double fraction) {
            std::lock_guard lock(mutex);
            reports.push_back(fraction);
        });
    });
    ASSERT_FALSE(reports.empty());
    EXPECT_DOUBLE_EQ(reports.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));

    const auto& sources = library->sources();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_NEAR(sources.at(kLong).duration, 3.0, 0.05);
    EXPECT_NEAR(sources.at(kShort).duration, 2.0, 0.05);
    EXPECT_EQ(sources.at(kLong).naturalSize, QSizeF(1280, 720));
    EXPECT_TRUE(sources.at(kLong).audioTrack);
    EXPECT_TRUE(library->missingSourceIDs(projectOf({clip(kShort, 0, 1), clip(kLong, 0, 1)})).empty());

    const auto first = runTask([library = library] { return library->thumbnail(kLong, 0); });
    ASSERT_TRUE(first);
    EXPECT_EQ(std::max(first->width(), first->height()), 160);
}

TEST_F(MediaLibraryTest, AMissingFileFailsForTheFirstMissingIdAndStoresNothing)
{
    const QUuid alsoAbsent = QUuid::createUuid();
    try {
        runTask([library = library, alsoAbsent] { return library->loadSources({kLong, kAbsent, alsoAbsent}); });
        FAIL() << "loaded";
    } catch (const YDVideoEditorCore::CompositionError& error) {
        EXPECT_EQ(error, YDVideoEditorCore::CompositionError::missingSource(kAbsent));
    }
    EXPECT_TRUE(library->sources().empty());
    // A later load asks the provider again.
    loadAll();
    EXPECT_EQ(provider->requests.size(), 2u);
    EXPECT_EQ(library->missingSourceIDs(projectOf({clip(kAbsent, 0, 1), clip(kLong, 0, 1), clip(kAbsent, 1, 2)})),
              std::vector<QUuid>({kAbsent}));
}

TEST_F(MediaLibraryTest, AnEmptyLoadAsksNothingAndReportsDoneOnlyToACallback)
{
    int reports = 0;
    runTask([&, library = library] { return library->loadSources({}, [&](double f) { reports += f == 1.0; }); });
    runTask([library = library] { return library->loadSources({}); });
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(provider->requests.empty());
}

TEST_F(MediaLibraryTest, ProbesOfSourcesNotLoadedAnswerNone)
{
    EXPECT_FALSE(runTask([library = library] { return library->thumbnail(kLong, 1); }));
    EXPECT_FALSE(runTask([library = library] { return library->waveform(kLong); }));
    loadAll();
    const auto waveform = runTask([library = library] { return library->waveform(kLong); });
    ASSERT_TRUE(waveform);
    EXPECT_EQ(waveform->samplesPerSecond, 50);
    EXPECT_NEAR(double(waveform->peaks.size()), 150, 2);
}

TEST_F(MediaLibraryTest, HeldThumbnailsWaitForTheReleaseAndCancelledOnesDecodeNothing)
{
    loadAll();
    library->holdThumbnails();
    struct Request {
        QUuid source;
        double time;
        bool cancelled;
        bool answered = false;
        std::optional<QImage> picture;
    };
    std::vector<Request> requests{
        {kLong, 1.2, false, false, std::nullopt}, {kShort, 0.2, true, false, std::nullopt}, {kLong, 2.2, false, false, std::nullopt}};
    std::vector<runtime::TaskHandle<void>> tasks;
    for (auto& request : requests)
        tasks.push_back(runtime::spawn(runtime::mainExecutor(), [&request, library = library]() -> runtime::Task<void> {
            request.picture = co_await library->thumbnail(request.source, request.time);
            request.answered = true;
        }));
    EXPECT_FALSE(runTask([library = library] { return library->thumbnail(kAbsent, 1); }))
        << "a source not loaded answers at once";
    // The worker decodes one source's pictures in the order asked: a picture asked of it
    // directly comes after any held request that had got through.
    const auto asset = library->sources().at(kLong).asset;
    ASSERT_TRUE(runTask([thumbnails = library->thumbnails(), asset] { return thumbnails->thumbnail(kLong, asset, 2.7); }));
    runtime::test::drainEvents();
    for (const auto& request : requests)
        EXPECT_FALSE(request.answered) << "held";

    tasks[1].cancel();
    library->releaseThumbnails();
    EXPECT_FALSE(library->thumbnailsHeld());
    ASSERT_TRUE(runtime::test::runUntil([&] {
        return std::all_of(requests.begin(), requests.end(), [](const Request& r) { return r.answered; });
    }));
    for (const auto& request : requests)
        EXPECT_EQ(request.picture.has_value(), !request.cancelled) << request.time;
}

// Once a take's proxy lands, the filmstrip's pictures not made yet come from the proxy,
// not the take: here a proxy kept from a plain blue copy of the take's shape and length,
// so each picture tells which file was decoded. Pictures made before stay.
TEST_F(MediaLibraryTest, ThumbnailsDecodeFromTheProxyOnceItLands)
{
    QTemporaryDir cache;
    const QString copy = QDir(cache.path()).filePath("copy.mp4");
    ASSERT_EQ(media::testing::runFfmpeg({"-f", "lavfi", "-i", "color=c=blue:size=1280x720:rate=30:duration=3", "-c:v",
                                         "libx264", "-pix_fmt", "yuv420p", copy}),
              QString());
    auto proxies =
        YDVideoEditorCore::PreviewProxies::create({.folder = cache.path() + "/PreviewProxies", .pixelRateAbove = 1280.0 * 720.0 * 30.0 - 1});
    library = EditorMediaLibrary::make(provider, images, proxies);
    loadAll();
    const auto pictureAt = [&](double time) {
        return runTask([library = library, time] { return library->thumbnail(kLong, time); });
    };
    const auto blue = [](const std::optional<QImage>& picture) {
        const QColor centre = picture->pixelColor(picture->width() / 2, picture->height() / 2);
        return centre.blue() > 200 && centre.red() < 60 && centre.green() < 60;
    };
    const auto numberAt = [&](double time) {
        const auto picture = pictureAt(time);
        return picture ? media::testing::readFrameNumber(*picture) : -2;
    };
    const int before = numberAt(1.2);
    EXPECT_GE(before, 30);
    EXPECT_LE(before, 45);

    ASSERT_TRUE(runTask([&] {
        return proxies->keep(kLong, QUrl::fromLocalFile(provider->pathFor(kLong)), QUrl::fromLocalFile(copy));
    }));
    int landed = 0;
    // The long take's proxy is kept; the short one's is made here, at the lowest priority.
    runtime::test::runLowestPriorityTask(
        [&, library = library] { return library->loadPreviewProxies([&] { ++landed; }); }, "the short take's proxy");
    ASSERT_GE(landed, 1);
    ASSERT_TRUE(library->pictureStandIns() &&
                library->pictureStandIns()->contains(QUrl::fromLocalFile(provider->pathFor(kLong))));

    for (const double time : {0.2, 2.2, 2.7}) {
        const auto picture = pictureAt(time);
        ASSERT_TRUE(picture) << time;
        EXPECT_TRUE(blue(picture)) << "the take decoded at " << time;
    }
    EXPECT_EQ(numberAt(1.4), before) << "a picture made before stays";
    // A proxy gone from the folder leaves the take's own pictures.
    QString proxyPath;
    for (const auto& [file, proxy] : *library->pictureStandIns()) {
        if (file == QUrl::fromLocalFile(provider->pathFor(kLong)))
            proxyPath = proxy->url.toLocalFile();
    }
    ASSERT_TRUE(QFile::remove(proxyPath));
    const int after = numberAt(1.7);
    EXPECT_GE(after, 45);
    EXPECT_LE(after, 60);
    // After that miss the proxy is not asked again: a red file put in its place is never
    // decoded, and the one picture not made yet comes from the take.
    ASSERT_EQ(media::testing::runFfmpeg({"-f", "lavfi", "-i", "color=c=red:size=1280x720:rate=30:duration=3", "-c:v",
                                         "libx264", "-pix_fmt", "yuv420p", "-f", "mp4", proxyPath}),
              QString());
    const auto later = pictureAt(0.7);
    ASSERT_TRUE(later);
    const QColor centre = later->pixelColor(later->width() / 2, later->height() / 2);
    EXPECT_FALSE(centre.red() > 200 && centre.green() < 60 && centre.blue() < 60) << "the proxy's place decoded";
    EXPECT_GE(media::testing::readFrameNumber(*later), 15);
    EXPECT_LE(media::testing::readFrameNumber(*later), 30);
    // A proxy made from its take shows the take's own pictures at their times.
    const auto other = runTask([library = library] { return library->thumbnail(kShort, 0.7); });
    ASSERT_TRUE(other);
    EXPECT_GE(media::testing::readFrameNumber(*other), 15);
}

TEST_F(MediaLibraryTest, OverlayPicturesFailOncePerBulkPassAndASingleFetchClearsTheFailure)
{
    const QUuid good = QUuid::createUuid();
    const QUuid bad = QUuid::createUuid();
    images->pictures[good] = solidPicture(Qt::red);
    YDVideoEditModel::EditProject project;
    project.images = {EditImage(QUuid::createUuid(), good, 0, 1, 0.5, 0.5, 0.3),
                      EditImage(QUuid::createUuid(), bad, 0, 1, 0.5, 0.5, 0.3),
                      EditImage(QUuid::createUuid(), good, 1, 2, 0.5, 0.5, 0.3),
                      EditImage(QUuid::createUuid(), bad, 1, 2, 0.5, 0.5, 0.3)};

    EXPECT_EQ(runTask([library = library, project] { return library->loadOverlayImages(project); }),
              std::vector<QUuid>({bad}));
    EXPECT_EQ(images->imageAsks[good], 1);
    EXPECT_EQ(images->imageAsks[bad], 1);
    // A later pass skips both the stored and the failed picture and reports nothing.
    EXPECT_TRUE(runTask([library = library, project] { return library->loadOverlayImages(project); }).empty());
    EXPECT_EQ(images->imageAsks[bad], 1);

    EXPECT_FALSE(runTask([library = library, bad] { return library->overlayImage(bad); }));
    EXPECT_TRUE(library->failedOverlays().contains(bad)) << "a single failure is not remembered";
    images->pictures[bad] = solidPicture(Qt::blue);
    EXPECT_TRUE(runTask([library = library, bad] { return library->overlayImage(bad); }));
    EXPECT_FALSE(library->failedOverlays().contains(bad));
    EXPECT_EQ(images->imageAsks[bad], 3);
}

TEST_F(MediaLibraryTest, OverlayNamesAreAskedOnceAndNoNameStoresNone)
{
    const QUuid named = QUuid::createUuid();
    const QUuid renamed = QUuid::createUuid();
    images->names[named] = QStringLiteral("Logo");
    images->names[renamed] = QStringLiteral("Old");
    runTask([library = library, named, renamed] { return library->loadOverlayNames({named, renamed, named}); });
    EXPECT_EQ(images->nameAsks, 2);
    EXPECT_EQ(library->overlayNames().at(renamed), QStringLiteral("Old"));

    runTask([library = library, named] { return library->loadOverlayNames({named}); });
    EXPECT_EQ(images->nameAsks, 2);

    const QUuid unnamed = QUuid::createUuid();
    runTask([library = library, unnamed] { return library->loadOverlayNames({unnamed}); });
    EXPECT_FALSE(library->overlayNames().contains(unnamed));
}

} // namespace
} // namespace YDVideoEditor::test
