// The camera screen and its picker as a user sees them, rendered offscreen and saved
// (TOVO_SCREENSHOT_DIR): ready without and with takes, the countdown, a take against a
// length, rewatch, the countdown sheet, each permission view, the clip window (enough,
// too short, failed) and the teleprompter following the voice. Each is checked for a
// few pixels: the column is black beside it, the preview shows the camera's picture.

#include "YDVideoCapture/tests/recording/ScreenFixture.h"

#include "PelloraUI/testing/KitLayout.h"

#include "YDVideoCapture/screen/CameraPreviewView.h"
#include "YDVideoCapture/teleprompter/TeleprompterView.h"
#include "YDVideoCapture/testing/FakeVoiceListening.h"
#include "YDVideoCapture/clip-window/ClipWindowViewController.h"
#include "YDVideoCapture/views/IconView.h"
#include "YDVideoCapture/views/LengthStripView.h"
#include "platform/media/testing/TestMedia.h"

#include <QLinearGradient>
#include <QPainter>

using namespace YDVideoCapture;
using namespace YDVideoCapture::testing;
using namespace std::chrono_literals;

namespace {

// A stand-in for the camera's picture: a warm gradient with a face-sized disc.
QImage cameraPicture()
{
    QImage picture(540, 960, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, 960);
    sky.setColorAt(0, QColor(64, 96, 140));
    sky.setColorAt(1, QColor(180, 120, 90));
    painter.fillRect(picture.rect(), sky);
    painter.setBrush(QColor(230, 190, 160));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(270, 420), 130, 160);
    painter.drawRoundedRect(QRectF(110, 600, 320, 400), 120, 120);
    return picture;
}

void shoot(ScreenFixture& f, const QString& name)
{
    f.settle();
    if (auto* preview = f.find<CameraPreviewView>("recording.preview"); preview && preview->layer())
        preview->layer()->show(cameraPicture());
    f.settle();
    const QImage image = ui::test::render(&f.window);
    // Black beside the portrait column.
    EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(image, {40, 400}), Qt::black)) << name.toStdString();
    // Every control of each state can be named by a screen reader.
    const QStringList unnamed = ui::test::unnamedControls(&f.window);
    EXPECT_TRUE(unnamed.isEmpty()) << name.toStdString() << ":\n" << unnamed.join(QLatin1Char('\n')).toStdString();
    ui::test::saveScreenshot(image, QStringLiteral("recording-") + name);
}

const QString kScript = QStringLiteral(
    "Hi, I'm trying the new camera today. It follows what I say, line by line, so I never lose my place. "
    "Let's see how it does with a longer script that wraps onto several lines.");

} // namespace

TEST(RecordingScreenshots, theCameraScreenInEachOfItsStates)
{
    const auto all = RecordingFeatures::all.subtracting(RecordingFeatures::voiceFollow);
    {
        ScreenFixture f;
        f.open([&](RecordingConfiguration& c) {
            c.features = all;
            c.teleprompterScript = kScript;
            c.tip = RecordingTip{.text = QStringLiteral("Look into the camera, not at yourself."), .takes = 1};
        });
        shoot(f, "ready");
        f.tap("recording.rail.more");
        shoot(f, "rail-open");
        f.tap("recording.rail.more");
        f.tap("recording.rail.countdown");
        shoot(f, "countdown-sheet");
        f.tap("recording.countdown.start");
        f.frames(1);
        shoot(f, "countdown");
    }
    {
        ScreenFixture f;
        // The last take's button shows the take's poster.
        f.session->posterAnswer = cameraPicture();
        f.open([&](RecordingConfiguration& c) { c.features = all; });
        auto* button = f.find<RecordButtonView>("recording.record");
        for (int i = 0; i < 3; ++i)
            button->accessibilityIncrement();
        f.record(12);
        shoot(f, "with-takes");
        f.tapRecord();
        f.wait(6s);
        f.frames(2);
        shoot(f, "limited-take");
        f.tapRecord();
        runtime::test::runUntil([&] { return f.reports->took.size() == 2; });
        f.settle();
        f.tap("recording.lastTake");
        shoot(f, "rewatch");
        f.tap("recording.rewatch.discard");
        shoot(f, "undo");
    }
    for (const auto& [access, name] : {std::pair{CaptureAccess::cameraDenied, "camera-denied"},
                                       std::pair{CaptureAccess::microphoneDenied, "microphone-denied"},
                                       std::pair{CaptureAccess::restricted, "restricted"}}) {
        ScreenFixture f;
        f.session->accessAnswer = access;
        f.open();
        shoot(f, name);
    }
    {
        ScreenFixture f;
        f.session->capabilitiesAnswer = CaptureCapabilities::empty();
        f.open();
        shoot(f, "no-camera");
    }
}

// The camera screen holds at every text size: ready with its teleprompter and tip, the
// rail open, the countdown sheet and a permission view; no text is cut or runs out of
// its parent. Its parts lie over the camera's picture and over each other by design (the
// rail, its shade, the teleprompter, the sheets), so siblings are not held apart.
TEST(RecordingScreenshots, theCameraScreenHoldsAtEachTextSize)
{
    const auto all = RecordingFeatures::all.subtracting(RecordingFeatures::voiceFollow);
    for (const auto& look : ui::test::walkedLooks()) {
        SCOPED_TRACE(look.name);
        ui::test::useLook(look);
        const auto walk = [&](ScreenFixture& f, const char* state) {
            f.settle();
            // The length strip slides its labels past its ends, into view as they are picked.
            const QStringList faults = PelloraUI::testing::kitLayoutFaults(
                &f.window, {.leavesOut = [](const QWidget* view) {
                                return dynamic_cast<const LengthStripView*>(view->parentWidget()) != nullptr;
                            },
                            .isOverlay = [](const QWidget*) { return true; }});
            EXPECT_TRUE(faults.isEmpty()) << state << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
            ui::test::saveScreenshot(ui::test::render(&f.window),
                                     QStringLiteral("recording-%1-%2").arg(state, look.name));
        };
        {
            ScreenFixture f;
            f.open([&](RecordingConfiguration& c) {
                c.features = all;
                c.teleprompterScript = kScript;
                c.tip = RecordingTip{.text = QStringLiteral("Look into the camera, not at yourself."), .takes = 1};
            });
            walk(f, "ready");
            f.tap("recording.rail.more");
            walk(f, "rail-open");
            f.tap("recording.rail.more");
            f.tap("recording.rail.countdown");
            walk(f, "countdown-sheet");
        }
        {
            ScreenFixture f;
            f.session->accessAnswer = CaptureAccess::cameraDenied;
            f.open();
            walk(f, "camera-denied");
        }
    }
}

TEST(RecordingScreenshots, theTeleprompterFollowingTheVoice)
{
    ScreenFixture f;
    auto listener = std::make_shared<FakeVoiceListening>();
    f.listener = listener;
    f.open([&](RecordingConfiguration& c) {
        c.features = RecordingFeatures::all;
        c.teleprompterScript = kScript;
    });
    f.tapRecord();
    f.frames(2);
    listener->hear({.text = QStringLiteral("hi i'm trying the new camera today it follows what i say"), .isFinal = false});
    // The heard words reach the model on the main loop, then dim over a few frames.
    f.settle();
    f.frames(30);
    auto* teleprompter = f.find<TeleprompterView>("recording.teleprompter");
    ASSERT_TRUE(teleprompter);
    EXPECT_TRUE(teleprompter->isFollowing());
    EXPECT_FALSE(teleprompter->isTurning());
    EXPECT_GT(teleprompter->heardEnd(), 0);
    EXPECT_DOUBLE_EQ(teleprompter->alphaAt(0), 0.5);
    shoot(f, "teleprompter-following");
    f.tapRecord();
}

TEST(RecordingScreenshots, theClipWindowEnoughTooShortAndFailed)
{
    QTemporaryDir folder;
    const auto take = [&](const QString& name, int frames) {
        media::testing::TestMediaSpec spec{.width = 180, .height = 320, .frameCount = frames, .frameRate = 30,
                                           .frameNumberBars = true, .audioSeconds = frames / 30.0};
        media::testing::writeTestMedia(folder.filePath(name), spec);
        return QUrl::fromLocalFile(folder.filePath(name));
    };
    const std::vector<QUrl> files{take("take-01.mp4", 240), take("take-02.mp4", 300)};
    QFile broken(folder.filePath(QStringLiteral("broken.mov")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a movie");
    broken.close();
    struct Case {
        const char* name;
        std::vector<QUrl> files;
        double length;
    } const cases[] = {{"clip-window-enough", files, 12.5},
                       {"clip-window-too-short", files, 30},
                       {"clip-window-failed", {QUrl::fromLocalFile(broken.fileName())}, 5}};
    for (const Case& c : cases) {
        ui::Window window;
        auto* host = new ui::ViewController;
        window.setRootViewController(host);
        ui::test::showWindow(&window, QSize(1440, 838));
        auto* picker = new ClipWindowViewController({.files = c.files, .windowStart = std::nullopt,
                                                     .source = ClipWindowViewController::Source::recording,
                                                     .accent = QColor(255, 214, 10), .haptics = nullptr, .length = c.length,
                                                     .makePlayer = [] { return std::make_shared<player::Player>(); }});
        picker->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        host->present(picker, false);
        runtime::test::runUntil([&] { return picker->phase() != ClipWindowViewController::Phase::loading; });
        // The strip's pictures and bars come in after the material is joined: the shot
        // waits for every tile's picture.
        const auto pictured = [&] {
            std::size_t tiles = 0, shown = 0;
            for (QWidget* strip : picker->view()->findChildren<QWidget*>(QStringLiteral("clipWindow.strip")))
                for (QWidget* child : strip->findChildren<QWidget*>())
                    if (auto* tile = dynamic_cast<IconView*>(child)) {
                        ++tiles;
                        shown += tile->image().isNull() ? 0 : 1;
                    }
            return tiles > 0 && shown == tiles;
        };
        if (picker->phase() == ClipWindowViewController::Phase::ready)
            EXPECT_TRUE(runtime::test::runUntil(pictured, std::chrono::seconds(30))) << c.name;
        for (int i = 0; i < 10; ++i)
            ui::test::drainEvents(3);
        const QImage image = ui::test::render(&window);
        EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(image, {40, 400}), Qt::black)) << c.name;
        const QStringList unnamed = ui::test::unnamedControls(&window);
        EXPECT_TRUE(unnamed.isEmpty()) << c.name << ":\n" << unnamed.join(QLatin1Char('\n')).toStdString();
        ui::test::saveScreenshot(image, QStringLiteral("recording-") + c.name);
    }
}
