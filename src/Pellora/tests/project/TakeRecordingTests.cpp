// Record on a video's page films new takes with the camera screen: it opens with the
// video's name and script, the takes kept when the user finishes join the video (queued
// and kept as their originals), closing keeps nothing, a take that cannot be kept is not
// left queued and the user is told, and Record's words fit at every text size.

#include "DAVuvuvoziz/testing/FakeOriginalsStore.h"
#include "Pellora/project/ProjectFactory.h"
#include "Pellora/project/TakeRecording.h"
#include "Pellora/tests/project/ProjectFakes.h"
#include "Pellora/tests/ScreenFakes.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDVideoCapture/live-session/LiveCaptureSession.h"
#include "YDVideoCapture/testing/FakeCaptureSession.h"
#include "platform/capture/testing/SyntheticDevices.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/LayoutFaults.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using namespace std::chrono_literals;

namespace {

// Shared by the video in the library and by the check on the camera's teleprompter, so the two
// cannot drift apart.
const QString kScript = QStringLiteral("Three things nobody tells you about the beach.");

// A real video page and camera screen in a shown window, over a fake library, uploads, originals
// and capture session. The tests work the screens through taps and then read what the fakes
// recorded.
struct FilmingFixture : ::testing::Test {
    // Declared first because the originals store below takes its path from it while the members
    // are being built. Being first also means it is removed last.
    QTemporaryDir folder;
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    std::shared_ptr<DAVuvuvoziz::test::FakeOriginalsStore> originals = std::make_shared<DAVuvuvoziz::test::FakeOriginalsStore>(folder.filePath(QStringLiteral("Originals")));
    std::shared_ptr<YDVideoCapture::testing::FakeCaptureSession> camera =
        std::make_shared<YDVideoCapture::testing::FakeCaptureSession>();
    // Handed to the page both as a value to read and as a publisher. It stays false in these
    // tests.
    runtime::CurrentValueSubject<bool> gate{false};
    const YDDesignSystem::ComponentTheme theme{PelloraUI::PelloraPalette::lightProvider()};
    ui::Window window;
    // Null until openPage() has run; the camera helpers depend on that to answer "no camera"
    // instead of reading a page that is not there.
    ProjectViewController* page = nullptr;

    // The video's id "v" is the one openPage() asks for and the one that shows up in the upload
    // calls as "into v".
    FilmingFixture()
    {
        LibraryState state;
        LibraryClientProtocol::Project video;
        video.id = QStringLiteral("v");
        video.name = QStringLiteral("Beach day");
        video.script = kScript;
        state.projects = {video};
        library->subject.send(state);
    }

    // Each call builds a new in-memory store for kept choices, so nothing chosen on one camera
    // carries over to the next. The session is the fixture's own fake, so the tests can count its
    // takes.
    TakeRecording::Dependencies filming()
    {
        return {.uploads = uploads,
                .originals = originals,
                .folder = folder.filePath(QStringLiteral("Record")),
                .keptChoices = std::make_shared<defaults::InMemoryStore>(),
                .cameraSession = [this] { return camera; },
                .theme = theme};
    }

    // The page sits in a navigation controller inside a window that is really shown: without that,
    // Qt reports every widget as not visible and cameraShows() would never be true.
    void openPage()
    {
        ProjectFactory::Dependencies deps{.library = library,
                                          .clips = std::make_shared<FakeClipsStore>(),
                                          .uploads = uploads,
                                          .firstLines = std::make_shared<PelloraCore::testing::FakeFirstLines>(),
                                          .footage = std::make_shared<PelloraCore::testing::FakeFootageAPI>(),
                                          .kept = std::make_shared<PelloraCore::testing::FakeKeptOriginals>(),
                                          .edits = nullptr,
                                          .waitingEdits = nullptr,
                                          .posters = nullptr,
                                          .writesScripts = {[this] { return gate.value(); }, gate.publisher()},
                                          .theme = theme,
                                          .scripts = std::nullopt,
                                          .editors = nullptr,
                                          .autoEditSheet = nullptr,
                                          .previews = nullptr,
                                          .recording = filming()};
        page = ProjectFactory{deps}.make(QStringLiteral("v"));
        window.setRootViewController(new PelloraUI::PelloraNavigationController(theme, page, true, true));
        ui::test::showWindow(&window, QSize(620, 1180));
        runtime::test::drainEvents(5);
    }

    // Null when nothing is presented and also when something other than the camera is, such as a
    // prompt. Waiting for null therefore means that the camera has gone, not that the page is
    // bare.
    YDVideoCapture::RecordingViewController* cameraScreen() const
    {
        return page ? dynamic_cast<YDVideoCapture::RecordingViewController*>(page->presentedViewController()) : nullptr;
    }
    // Searches the whole view tree by object name. The result is null if the camera is closed or
    // has no such widget, so callers must check it or wait with cameraShows() first.
    QWidget* onCamera(const QString& identifier) const
    {
        auto* screen = cameraScreen();
        return screen ? screen->view()->findChild<QWidget*>(identifier) : nullptr;
    }
    // Stricter than Qt's own visibility: a view faded to nothing still counts as visible to Qt, so
    // ui::View widgets must also have an effective alpha above 0.01. Other widgets have no such
    // alpha and skip that test.
    bool cameraShows(const QString& identifier) const
    {
        QWidget* view = onCamera(identifier);
        auto* shown = dynamic_cast<ui::View*>(view);
        return view && view->isVisible() && view->isEnabled() && (!shown || shown->effectiveAlpha() > 0.01);
    }
    void pressOnCamera(const QString& identifier)
    {
        // The assertion below leaves only this helper when the widget is missing. The test itself
        // carries on, and its next wait is what stops it.
        QWidget* view = onCamera(identifier);
        ASSERT_NE(view, nullptr) << identifier.toStdString();
        ui::test::tap(view, QRectF(view->rect()).center());
        runtime::test::drainEvents(5);
    }
    // A take of about half a second, through the record zone as a click gives it.
    void filmATake()
    {
        ASSERT_TRUE(runtime::test::runUntil([&] { return cameraShows(QStringLiteral("recording.zone")); }));
        QWidget* zone = onCamera(QStringLiteral("recording.zone"));
        QWidget* button = onCamera(QStringLiteral("recording.record"));
        // The zone takes the clicks, not the button, so the button's centre is converted to the
        // zone's coordinates. mapTo() needs the zone to be an ancestor of the button.
        const QPoint at = button->mapTo(zone, QRectF(button->rect()).center().toPoint());
        // One count serves as the baseline for both waits, because every earlier take has been
        // started and stopped. Before the second take both counts are 1, so startTake reaching 2
        // means that this take has begun.
        const int before = camera->count(QStringLiteral("stopTake"));
        ui::test::press(zone, at);
        ui::test::release(zone, at);
        ASSERT_TRUE(runtime::test::runUntil([&] { return camera->count(QStringLiteral("startTake")) > before; }));
        // Long enough to be kept (a take under 0.3 s is not).
        const auto kept = std::chrono::steady_clock::now() + 600ms;
        // Waits on the clock through runUntil() and not with a sleep, so events go on being
        // handled while the take is being filmed.
        runtime::test::runUntil([&] { return std::chrono::steady_clock::now() >= kept; });
        // The second click in the same place ends the take, as the first one started it.
        ui::test::press(zone, at);
        ui::test::release(zone, at);
        ASSERT_TRUE(runtime::test::runUntil([&] { return camera->count(QStringLiteral("stopTake")) > before; }));
        runtime::test::drainEvents(10);
    }
};

} // namespace

TEST_F(FilmingFixture, RecordOpensTheCameraForTheVideoAndTheKeptTakesJoinIt)
{
    openPage();
    ASSERT_FALSE(page->recordButton()->isHidden());
    ui::test::tap(page->recordButton(), QRectF(page->recordButton()->rect()).center());
    ASSERT_TRUE(runtime::test::runUntil([&] { return cameraScreen() != nullptr; }));
    EXPECT_EQ(cameraScreen()->configuration().title, QStringLiteral("Beach day"));
    EXPECT_EQ(cameraScreen()->configuration().teleprompterScript, kScript);

    filmATake();
    filmATake();
    // The finish button is waited for and not assumed, since a press on a button that is still
    // hidden or disabled would not count.
    ASSERT_TRUE(runtime::test::runUntil([&] { return cameraShows(QStringLiteral("recording.finish")); }));
    pressOnCamera(QStringLiteral("recording.finish"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !cameraScreen(); }, 20s)) << "the camera closes once finished";
    // Takes are numbered from 1 in the order they were filmed, named after the video and queued
    // into it.
    EXPECT_EQ(uploads->calls, (QStringList{"enqueueFile Beach day · Take 1 into v", "enqueueFile Beach day · Take 2 into v"}));
    EXPECT_EQ(originals->adopted.size(), 2);
    // isEmpty() is also true for a folder that does not exist, so this holds whether the folder
    // was emptied or removed.
    EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("Record"))).isEmpty()) << "the camera's folder went with it";
}

TEST_F(FilmingFixture, ClosingTheCameraKeepsNothing)
{
    openPage();
    ui::test::tap(page->recordButton(), QRectF(page->recordButton()->rect()).center());
    // Waits for the close button and not just for the screen, which can be presented before its
    // controls can be used.
    ASSERT_TRUE(runtime::test::runUntil([&] { return cameraShows(QStringLiteral("recording.close")); }));
    pressOnCamera(QStringLiteral("recording.close"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !cameraScreen(); }, 20s));
    EXPECT_TRUE(uploads->calls.isEmpty());
    EXPECT_TRUE(originals->adopted.empty());
}

// The camera opened with the mouse takes the keyboard: Escape is its close button, so it
// closes and keeps nothing.
TEST_F(FilmingFixture, EscapeFromTheKeyboardClosesTheCamera)
{
    openPage();
    QWidget* record = page->recordButton();
    ui::test::tap(record, QRectF(record->rect()).center());
    ASSERT_TRUE(runtime::test::runUntil([&] { return cameraShows(QStringLiteral("recording.close")); }));
    // isAncestorOf() is false for the widget itself, so focus on the camera's own view needs the
    // second comparison.
    EXPECT_TRUE(cameraScreen()->view()->isAncestorOf(window.focusWidget()) || window.focusWidget() == cameraScreen()->view());
    ui::test::typeKey(&window, Qt::Key_Escape);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !cameraScreen(); }, 20s));
    EXPECT_TRUE(uploads->calls.isEmpty());
}

TEST_F(FilmingFixture, ATakeThatCannotBeKeptIsNotLeftQueuedAndTheUserIsTold)
{
    openPage();
    // Opened directly and not with the Record button, so that the test holds the recording object
    // and can report a finished take to it.
    auto recording = TakeRecording::open(filming(), library->state().projects.front(), page);
    ASSERT_TRUE(recording);
    ASSERT_TRUE(runtime::test::runUntil([&] { return cameraScreen() != nullptr; }));
    // An empty but existing file stands for the take. It lies in a folder of its own, outside the
    // one the camera uses.
    QTemporaryDir takes;
    QFile take(takes.filePath(QStringLiteral("take-01.mov")));
    ASSERT_TRUE(take.open(QIODevice::WriteOnly));
    take.close();
    originals->refusesAdoption = true;
    // Fixes the id of the queued upload, so the stop call can be matched to exactly this take.
    uploads->nextIds = {QStringLiteral("0b0e6f64-8bdd-4c3d-a2be-5a0f0e0b6f64")};
    recording->recordingFinished({YDVideoCapture::RecordedTake{.url = QUrl::fromLocalFile(take.fileName())}});
    // Waits for something to be presented that is not the camera: the camera must be gone and the
    // message up in its place.
    ASSERT_TRUE(runtime::test::runUntil([&] { return page->presentedViewController() && !cameraScreen(); }, 20s));
    // The take is queued before it is kept as an original, so when keeping it is refused the
    // upload already exists and has to be stopped by its id.
    EXPECT_EQ(uploads->calls, (QStringList{"enqueueFile Beach day · Take 1 into v",
                                           "stop 0b0e6f64-8bdd-4c3d-a2be-5a0f0e0b6f64"}));
    EXPECT_TRUE(page->presentedViewController()->view()->findChild<QWidget*>(QStringLiteral("prompt.ok")));
}

// The camera a build with tests stands in for the computer's (a live session over
// synthetic devices) is heard as the computer's is: voice follow can follow the video's
// script, where a screen over a session of the configuration's own has no listener.
TEST_F(FilmingFixture, VoiceFollowHearsAStandInCamerasMicrophone)
{
    // One synthetic camera and one synthetic microphone feed a real live session, so the test
    // needs no hardware.
    auto devices = std::make_shared<capture::SyntheticDevices>(
        std::vector<std::shared_ptr<capture::Camera>>{std::make_shared<capture::SyntheticCamera>(capture::SyntheticCamera::Options{})},
        std::make_shared<capture::SyntheticMicrophone>(capture::SyntheticMicrophone::Options{}));
    YDVideoCapture::LiveCaptureDependencies live;
    live.devices = devices;
    // A fixed answer, so the session behaves the same whatever the computer running the test can
    // encode.
    live.encodesHEVC = [] { return false; };
    auto session = YDVideoCapture::LiveCaptureSession::make(std::make_shared<YDVideoCapture::AppAudioSession>(), live);
    openPage();
    auto dependencies = filming();
    // Only the session is swapped; uploads, originals and folder stay the fixture's. The pointer
    // is captured by value, so the function shares ownership of the session.
    dependencies.cameraSession = [session] { return session; };
    auto recording = TakeRecording::open(dependencies, library->state().projects.front(), page);
    ASSERT_TRUE(recording);
    ASSERT_TRUE(runtime::test::runUntil([&] { return cameraScreen() != nullptr; }));
    EXPECT_FALSE(cameraScreen()->configuration().session) << "the stand-in camera takes the computer's place";
    // The teleprompter may or may not be up when the camera opens, so the script button is pressed
    // only when it is not.
    if (!cameraShows(QStringLiteral("recording.teleprompter")))
        pressOnCamera(QStringLiteral("recording.rail.script"));
    // Gives an empty text while the switch is missing or hidden, so the wait below cannot end on a
    // switch the user does not see.
    const auto voice = [&] {
        auto* button = dynamic_cast<ui::View*>(onCamera(QStringLiteral("recording.teleprompter.voice")));
        return button && !button->isHidden() ? button->accessibilityValue() : QString();
    };
    // Either value will do: the point is that the switch is offered and has settled on a state,
    // not whether voice follow starts switched on.
    ASSERT_TRUE(runtime::test::runUntil([&] { return voice() == QStringLiteral("On") || voice() == QStringLiteral("Off"); }, 30s))
        << "the voice switch reads \"" << voice().toStdString() << "\"";
    pressOnCamera(QStringLiteral("recording.close"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !cameraScreen(); }, 20s));
    // The test still holds the session after the camera has closed, so it is stopped here and
    // waited for before its devices go away.
    runtime::test::runTask([session] { return session->stop(); });
}

// Record and Import share the bar under the takes; neither label is clipped, at the
// standard text size and at the largest.
TEST_F(FilmingFixture, TheRecordButtonsWordsFitAtEveryTextSize)
{
    openPage();
    for (const auto size : {ui::ContentSizeCategory::large, ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge}) {
        ui::updateSystemSettings([size](ui::SystemSettings& settings) { settings.textSize = size; });
        // The new text size has to pass through layout before anything is measured; without this
        // the labels would be judged at the old size.
        runtime::test::drainEvents(10);
        EXPECT_FALSE(page->recordButton()->isHidden());
        // The check returns the labels that are cut off, so an empty list means that every one
        // fits. The number after it tells which text size failed.
        EXPECT_EQ(ui::test::labelsThatDoNotFit(page->recordButton()), QStringList()) << int(size);
        EXPECT_EQ(ui::test::labelsThatDoNotFit(page->importButton()), QStringList()) << int(size);
        // The size is part of the name, so the picture at the largest text does not overwrite the
        // one at the standard size.
        ui::test::saveScreenshot(ui::test::render(window.rootViewController()->view()),
                                 QStringLiteral("video-page-record-%1").arg(int(size)));
    }
}

