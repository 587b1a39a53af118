// A process that records one long take through the live session over a synthetic
// camera and microphone, and is killed by the crash test in the middle of it: it tells
// the test through a pipe once the take has run `seconds` seconds, then goes on
// recording until it is killed.
//
//   YDVideoCapture_take_recorder <take file> <seconds> <fd>

#include "YDVideoCapture/live-session/LiveCaptureSession.h"
#include "platform/capture/testing/SyntheticDevices.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/testing/CrashChild.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstdlib>

using namespace YDVideoCapture;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QUrl take = QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1]));
    const int seconds = std::atoi(argv[2]);
    runtime::test::setParentFd(std::atoi(argv[3]));

    const capture::CameraMode mode{capture::PixelFormat::nv12, {1280, 720}, {30}};
    auto camera = std::make_shared<capture::SyntheticCamera>(capture::SyntheticCamera::Options{.modes = {mode}});
    auto microphone = std::make_shared<capture::SyntheticMicrophone>(capture::SyntheticMicrophone::Options{.channels = 1});
    LiveCaptureDependencies dependencies;
    dependencies.devices = std::make_shared<capture::SyntheticDevices>(std::vector<std::shared_ptr<capture::Camera>>{camera},
                                                                       microphone);
    dependencies.encodesHEVC = [] { return false; };
    auto session = LiveCaptureSession::make(std::make_shared<AppAudioSession>(), std::move(dependencies));

    runtime::spawnOnMain([session, take, seconds]() -> runtime::Task<void> {
        co_await session->configure(RecordingSettings{.resolution = CaptureResolution::p720, .stereo = false});
        co_await session->start();
        co_await session->startTake(take, static_cast<double>(capture::monotonicNanoseconds()) / 1e9);
        co_await runtime::sleepFor(std::chrono::seconds(seconds));
        runtime::test::tellParent("reached");
    });
    return app.exec();
}
