// Takes of non-square samples (as cameras and old formats store them), turned or not: a
// white square drawn on the picture as players show it stays square in every picture
// made of the take, its track's size, a decoded frame, a thumbnail, the working copy
// and an export.

#include "platform/mediaexport/ExportSession.h"
#include "platform/mediaexport/WorkingCopyTranscoder.h"

#include "platform/media/AssetComposition.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/VideoTrackReader.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <future>

namespace mediaexport::aspect {
namespace {

using media::MediaTime;
using media::MediaType;
using runtime::test::runTask;

constexpr std::int32_t U = 1 << 16;
constexpr std::int32_t W = 1 << 30;

using media::testing::brightBox;

// A square, give or take the scalers' edges, of about `side` pixels.
void expectSquare(const QRect& box, double side, const char* what)
{
    SCOPED_TRACE(what);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_NEAR(box.width(), box.height(), 3) << box.width() << " x " << box.height();
    EXPECT_NEAR(box.height(), side, 3);
}

media::AssetTrackPtr videoTrack(const QString& path)
{
    auto asset = media::Asset::make(QUrl::fromLocalFile(path));
    return runTask([asset] { return asset->loadTracks(MediaType::video); }).at(0);
}

int even(double side) { return std::max(2, 2 * static_cast<int>(std::lround(side / 2))); }

TEST(SampleAspect, ASquareStaysSquareInEveryPictureOfTheTake)
{
    struct Case {
        const char* name;
        int aspectNum, aspectDen; // the samples' width over their height
        bool turned;              // a quarter turn in the display matrix
        QSizeF shown;             // the picture as players show it, before the turn
        bool undrawn;             // an export passes the decoded pictures on, scaled
    };
    // Stored 180 x 320 every time, the square 96 high as shown.
    const Case cases[] = {
        {"square samples", 1, 1, false, QSizeF(180, 320), true},
        {"samples 4:3", 4, 3, false, QSizeF(240, 320), true},
        // An odd width shown: the export's even width is no plain scale of it.
        {"samples 3:4", 3, 4, false, QSizeF(135, 320), false},
        {"samples 4:3, turned", 4, 3, true, QSizeF(240, 320), false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString take = dir.filePath(QStringLiteral("take.mp4"));
        const int storedSide = 96 * c.aspectDen / c.aspectNum;
        ASSERT_EQ(media::testing::runFfmpeg(
                      {"-f", "lavfi", "-i", "color=c=black:size=180x320:rate=30:duration=1", "-vf",
                       QStringLiteral("drawbox=x=(iw-%1)/2:y=(ih-96)/2:w=%1:h=96:c=white:t=fill,setsar=%2/%3")
                           .arg(storedSide)
                           .arg(c.aspectNum)
                           .arg(c.aspectDen),
                       // Tagged BT.709: an export passes its pictures on undrawn.
                       "-c:v", "libx264", "-pix_fmt", "yuv420p", "-colorspace", "bt709", "-color_primaries", "bt709",
                       "-color_trc", "bt709", take}),
                  QString());
        if (c.turned) {
            const std::int32_t quarterTurn[9] = {0, U, 0, -U, 0, 0, 320 * U, 0, W};
            media::testing::patchTrackMatrix(take, quarterTurn);
        }
        const QSizeF upright = c.turned ? c.shown.transposed() : c.shown;

        // The track's size, and a frame as the preview and the samplers decode it.
        const auto track = videoTrack(take);
        EXPECT_EQ(track->naturalSize, c.shown);
        media::VideoTrackReader reader(*track);
        const auto frame = reader.frameAt(MediaTime(15, 30));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->image.size(), c.shown.toSize());
        expectSquare(brightBox(frame->image), 96, "decoded frame");

        // A thumbnail, upright and fitted into 160 x 160.
        auto generator = media::ImageGenerator::make(media::Asset::make(QUrl::fromLocalFile(take)));
        generator->setAppliesPreferredTrackTransform(true);
        generator->setMaximumSize(QSizeF(160, 160));
        std::promise<QImage> made;
        generator->generateImage(MediaTime(15, 30),
                                 [&made](QImage image, MediaTime, std::exception_ptr) { made.set_value(std::move(image)); });
        const QImage thumbnail = made.get_future().get();
        const double fit = std::min(160 / upright.width(), 160 / upright.height());
        EXPECT_NEAR(thumbnail.width(), upright.width() * fit, 1);
        EXPECT_NEAR(thumbnail.height(), upright.height() * fit, 1);
        expectSquare(brightBox(thumbnail), 96 * fit, "thumbnail");

        // The working copy: square samples at the size the take is shown, turned by
        // its display matrix as the take is.
        const auto facts = inspectTakeVideo(take, nullptr);
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->width, int(c.shown.width()));
        const QString copy = dir.filePath(QStringLiteral("copy.mp4"));
        writeWorkingCopy({.source = take, .destination = copy, .width = even(facts->width), .height = even(facts->height),
                          .bitRate = 500'000, .frameRate = 30},
                         [](double) {}, nullptr);
        const QStringList probed = media::testing::probeFile(copy, "stream=width,height,sample_aspect_ratio");
        ASSERT_EQ(probed.size(), 1);
        EXPECT_TRUE(probed[0].split(',').value(2) == "1:1") << probed[0].toStdString();
        const auto copied = videoTrack(copy);
        EXPECT_EQ(copied->preferredTransform.a == 0, c.turned);
        media::VideoTrackReader copyReader(*copied);
        const auto copyFrame = copyReader.frameAt(MediaTime(15, 30));
        ASSERT_TRUE(copyFrame);
        expectSquare(brightBox(copyFrame->image), 96, "working copy");

        // An export of the take as it plays, upright.
        const auto asset = media::Asset::make(QUrl::fromLocalFile(take));
        const auto movie = runTask([asset] { return media::makeAssetComposition(asset); });
        auto session = ExportSession::make(movie, ExportPreset::highestQuality);
        const QUrl exported = QUrl::fromLocalFile(dir.filePath(QStringLiteral("export.mp4")));
        runTask([session, exported] { return session->exportTo(exported, OutputFileType::mpeg4); },
                std::chrono::seconds(60));
        ASSERT_EQ(session->status(), ExportSession::Status::completed);
        EXPECT_EQ(session->framePaths().undrawn > 0, c.undrawn);
        const auto exportTrack = videoTrack(exported.toLocalFile());
        // Encoders take even sides.
        EXPECT_NEAR(exportTrack->naturalSize.width(), upright.width(), 1);
        EXPECT_NEAR(exportTrack->naturalSize.height(), upright.height(), 1);
        media::VideoTrackReader exportReader(*exportTrack);
        const auto exportFrame = exportReader.frameAt(MediaTime(15, 30));
        ASSERT_TRUE(exportFrame);
        expectSquare(brightBox(exportFrame->image), 96, "export");
    }
}

} // namespace
} // namespace mediaexport::aspect
