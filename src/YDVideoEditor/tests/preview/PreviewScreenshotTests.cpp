// Pictures of the canvas over a real player frame, for a person to look at: a selected
// text with its knobs and size pill, a keyframed image with its motion path, the hud.
#include "YDVideoEditor/EditorPreviewView.h"
#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/player/Player.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>

namespace YDVideoEditor {
namespace {

std::shared_ptr<media::PlayerItem> itemOf(const QString& path)
{
    auto asset = media::Asset::make(QUrl::fromLocalFile(path));
    auto tracks = runtime::test::runTask([asset] { return asset->loadTracks(media::MediaType::video); });
    if (tracks.empty())
        return nullptr;
    auto composition = std::make_shared<media::Composition>();
    composition->addMutableTrack(media::MediaType::video)
        ->insertTimeRange({media::MediaTime::zero(), tracks.front()->timeRange.duration}, tracks.front(),
                          media::MediaTime::zero());
    return std::make_shared<media::PlayerItem>(composition);
}

layers::LayerPtr pictureLayer(const QString& name, QRectF frame, const std::function<void(QPainter&, QRectF)>& draw)
{
    auto layer = layers::Layer::make(frame);
    layer->name = name;
    QImage image(frame.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, QRectF(QPointF(), frame.size()));
    painter.end();
    layer->contents = image;
    return layer;
}

struct ScreenshotFixture : ::testing::Test {
    QTemporaryDir dir;
    std::shared_ptr<player::Player> player = std::make_shared<player::Player>();
    EditorPreviewView view{EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr}};

    void SetUp() override
    {
        const QString path = dir.filePath("pattern.mp4");
        media::testing::writeTestMedia(path, {.width = 360, .height = 640, .frameCount = 6});
        view.resize(720, 1280);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        view.configure(player);
        bool shown = false;
        auto subscription = player->videoOutput()->frameChanges().sink([&](media::MediaTime) { shown = true; });
        player->replaceCurrentItem(itemOf(path));
        ASSERT_TRUE(runtime::test::runUntil([&] {
            player->videoOutput()->tick();
            return shown;
        }));
        view.setHasPlayerItem(true);

        auto root = layers::Layer::make(QRectF(0, 0, 720, 1280));
        root->addSublayer(pictureLayer("title", QRectF(160, 540, 400, 120), [](QPainter& p, QRectF r) {
            QFont font;
            font.setPixelSize(72);
            font.setBold(true);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(r, Qt::AlignCenter, QStringLiteral("Hello!"));
        }));
        root->addSublayer(pictureLayer("sticker", QRectF(420, 220, 200, 200), [](QPainter& p, QRectF r) {
            p.setBrush(QColor(255, 170, 40));
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(r.adjusted(10, 10, -10, -10), 30, 30);
        }));
        view.installOverlayRoot(root, QSizeF(720, 1280));
    }

    void save(const QString& name)
    {
        const QImage picture = view.grab().toImage();
        ASSERT_FALSE(picture.isNull());
        picture.save(QStringLiteral("/tmp/preview41-%1.png").arg(name));
        // The player's frame shows through: the canvas centre is not the canvas colour.
        const QColor centre = picture.pixelColor(picture.width() / 2, picture.height() * 3 / 4);
        EXPECT_NE(centre, QColor(0, 0, 0));
    }
};

TEST_F(ScreenshotFixture, SelectedTextWithKnobsAndSizePill)
{
    view.setSelectionRect(QRectF(160 / 720.0, 540 / 1280.0, 400 / 720.0, 120 / 1280.0));
    view.setShowsKnobs(true);
    view.setSizePillText(QStringLiteral("120%"));
    view.setCanvasHintText(QStringLiteral("Drag to move · pinch or a corner to resize"));
    save("text");
}

TEST_F(ScreenshotFixture, KeyframedImageWithMotionPath)
{
    view.setSelectionRect(QRectF(420 / 720.0, 220 / 1280.0, 200 / 720.0, 200 / 1280.0));
    view.setKeyframes(PreviewKeyframes{{QPointF(0.2, 0.7), QPointF(0.45, 0.45), QPointF(0.72, 0.25)},
                                       2,
                                       true,
                                       false,
                                       QStringLiteral("Drag or pinch to change this keyframe")});
    save("keyframes");
}

TEST_F(ScreenshotFixture, Hud)
{
    view.showHud(QStringLiteral("Zoom 1.5×"));
    save("hud");
}

} // namespace
} // namespace YDVideoEditor
