// One paint of the preview canvas at 720 × 1280: the player's 720p frame, an overlay tree
// of 20 pictured items, and a selection with knobs, size pill and hint.
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/player/Player.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"
#include "temporary_folder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QUrl>

using namespace YDVideoEditor;

namespace {

// Waits for the track list, then lays the first video track, over its whole duration, at time zero
// of a new composition. `tracks.front()` is used unchecked, so the file must hold at least one
// video track.
std::shared_ptr<media::PlayerItem> itemOf(const QString& path)
{
    auto asset = media::Asset::make(QUrl::fromLocalFile(path));
    auto tracks = runtime::test::runTask([asset] { return asset->loadTracks(media::MediaType::video); });
    auto composition = std::make_shared<media::Composition>();
    composition->addMutableTrack(media::MediaType::video)
        ->insertTimeRange({media::MediaTime::zero(), tracks.front()->timeRange.duration}, tracks.front(),
                          media::MediaTime::zero());
    return std::make_shared<media::PlayerItem>(composition);
}

void BM_PreviewPaint(benchmark::State& state)
{
    bench::TemporaryFolder dir;
    const QString path = dir.filePath("frame.mp4");
    media::testing::writeTestMedia(path, {.width = 720, .height = 1280, .frameCount = 2});
    auto player = std::make_shared<player::Player>();
    EditorPreviewView view(EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr});
    view.resize(720, 1280);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    view.configure(player);
    bool shown = false;
    // `shown` is declared before the subscription, so it is destroyed after it and the captured
    // reference stays valid.
    auto subscription = player->videoOutput()->frameChanges().sink([&](media::MediaTime) { shown = true; });
    player->replaceCurrentItem(itemOf(path));
    // Nothing else here ticks the video output, so the wait does it on every round. The timed loop
    // then starts with a frame already delivered.
    runtime::test::runUntil([&] {
        player->videoOutput()->tick();
        return shown;
    });
    view.setHasPlayerItem(true);

    auto root = layers::Layer::make(QRectF(0, 0, 720, 1280));
    for (int i = 0; i < 20; ++i) {
        // Four columns 170 apart and five rows 240 apart. Item 19 lands in column 3, row 4, at
        // (530, 1000), and ends at (690, 1090), still inside the 720 × 1280 canvas, so all of them
        // get painted.
        auto layer = layers::Layer::make(QRectF(20 + (i % 4) * 170, 40 + (i / 4) * 240, 160, 90));
        QImage picture(160, 90, QImage::Format_ARGB32_Premultiplied);
        // Hues run from 0 to 342, below Qt's limit of 359, and an alpha of 220 makes the pictures
        // blend with the frame beneath.
        picture.fill(QColor::fromHsv(i * 18, 200, 230, 220));
        layer->contents = picture;
        root->addSublayer(layer);
    }
    view.installOverlayRoot(root, QSizeF(720, 1280));
    view.setSelectionRect(QRectF(0.3, 0.4, 0.4, 0.1));
    view.setShowsKnobs(true);
    view.setSizePillText(QStringLiteral("120%"));
    view.setCanvasHintText(QStringLiteral("Drag to move · pinch or a corner to resize"));

    // Made once and painted over by each iteration, which keeps its allocation out of the time.
    QImage target(720, 1280, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        view.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PreviewPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while `QApplication` is constructed, so this must come first.
    // It also replaces a value already set in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
