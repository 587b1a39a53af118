// An edit of a take whose samples are not square: a square drawn on the take as players
// show it comes out of the editor's export square, filling the frame as the take shows.

#include "YDVideoEditorCore/render/renderer/VideoRenderer.h"

#include "edit-model/YDVideoEditModel/ExportSettings.h"
#include "platform/media/VideoTrackReader.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace YDVideoEditorCore;
using YDVideoEditModel::EditAspect;
using YDVideoEditModel::ExportSettings;
using namespace std::chrono_literals;

namespace {

const QUuid kTake = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-000000000a57}"));

using media::testing::brightBox;

// In each case the box is drawn so that a player shows it 96 by 96, the take is exported, and the
// bright box is measured in a frame of the exported file.
TEST(SampleAspectRender, ASquareOfTheTakeIsExportedSquare)
{
    struct Case {
        const char* name;
        int aspectNum, aspectDen;
    };
    // A 180 x 320 take, shown 240 x 320 or 135 x 320, on a 720 x 720 edit it fills:
    // scaled 3 or 5.33 times, the 96-pixel square 288 or 512 pixels wide.
    const Case cases[] = {{"samples 4:3", 4, 3}, {"samples 3:4", 3, 4}};
    QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the same two file names in one folder, so the second must replace the
        // take and the export of the first.
        const QString take = folder.filePath(QStringLiteral("take.mp4"));
        // The box is drawn in stored samples, so its width is divided by the sample shape: 96 * 3
        // / 4 = 72 samples at 4:3 and 96 * 4 / 3 = 128 at 3:4. Multiplying first keeps the integer
        // division exact. setsar then labels the samples without touching them.
        ASSERT_EQ(media::testing::runFfmpeg(
                      {"-f", "lavfi", "-i", "color=c=black:size=180x320:rate=30:duration=1", "-vf",
                       QStringLiteral("drawbox=x=(iw-%1)/2:y=(ih-96)/2:w=%1:h=96:c=white:t=fill,setsar=%2/%3")
                           .arg(96 * c.aspectDen / c.aspectNum)
                           .arg(c.aspectNum)
                           .arg(c.aspectDen),
                       "-c:v", "libx264", "-pix_fmt", "yuv420p", take}),
                  QString());
        const double shownWidth = 180.0 * c.aspectNum / c.aspectDen;
        const double scale = std::max(720 / shownWidth, 720 / 320.0);

        YDVideoEditModel::EditProject project;
        project.aspect = EditAspect::ratio1x1;
        project.clips = {YDVideoEditModel::EditClip{.id = QUuid::createUuid(), .source = kTake, .inPoint = 0, .outPoint = 1}};
        const QUrl destination = QUrl::fromLocalFile(folder.filePath(QStringLiteral("export.mp4")));
        VideoRenderer::Environment environment;
        environment.temporaryFolder = folder.path();
        const ExportSettings settings(ExportSettings::Resolution::p720, 30);
        // The scale above assumes a 720 x 720 frame; if this size changed, the widths expected
        // below would be wrong.
        ASSERT_EQ(YDVideoEditModel::renderSize(project.aspect, settings.resolution), QSize(720, 720));
        runtime::test::runTask(
            [&]() {
                return VideoRenderer({}, environment)
                    .exportVideo({.project = project,
                                  .media = {{kTake, media::Asset::make(QUrl::fromLocalFile(take))}},
                                  .images = {},
                                  .masks = CutoutMasks{},
                                  .settings = settings,
                                  .features = YDVideoEditModel::VideoEditorFeatures::all,
                                  .audioCleaner = AudioCleaner::create(folder.filePath("CleanAudio")),
                                  .destination = destination,
                                  .progress = [](double) {}});
            },
            120s);

        auto exported = media::Asset::make(destination);
        const auto tracks = runtime::test::runTask([exported] { return exported->loadTracks(media::MediaType::video); });
        ASSERT_EQ(tracks.size(), 1u);
        media::VideoTrackReader reader(*tracks.front());
        // Half a second in, the middle of a take whose picture never changes.
        const auto frame = reader.frameAt(media::MediaTime(15, 30));
        ASSERT_TRUE(frame);
        const QRect box = brightBox(frame->image);
        EXPECT_NEAR(box.width(), 96 * scale, 4);
        // The height is what tells the cases apart. If the sample shape were ignored, the 180 x
        // 320 samples would be scaled 4 times, giving widths of 72 * 4 = 288 and 128 * 4 = 512,
        // just as expected, but a height of 96 * 4 = 384 instead of 288 or 512.
        EXPECT_NEAR(box.height(), 96 * scale, 4);
    }
}

} // namespace
