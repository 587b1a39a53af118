// A process that queues one overlay picture through the overlay upload queue and is
// killed by the crash test while the image is on its way: it tells the test through a
// pipe once the queue has handed the image to the transfer service, then goes on
// turning its event loop until it is killed.
//
//   overlay_uploads_crash_helper <support folder> <port> <fd>

#include "PelloraCore/footage/OverlayUploads.h"
#include "PelloraCore/testing/FakeOverlaysAPI.h"
#include "platform/runtime/testing/CrashChild.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>

using namespace PelloraCore;

namespace {

// Every overlay starts with the same token: the test's server checks nothing else.
std::shared_ptr<PelloraCore::testing::FakeOverlaysAPI> tokenOnly()
{
    auto api = std::make_shared<PelloraCore::testing::FakeOverlaysAPI>();
    api->token = QStringLiteral("tok");
    return api;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QDir support(QString::fromLocal8Bit(argv[1]));
    const QUrl origin(QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLocal8Bit(argv[2])));
    runtime::test::setParentFd(std::atoi(argv[3]));

    DAVuvuvoziz::BackgroundTransfers::Options options;
    options.allowsPlainHTTPToLoopback = true;
    auto transfers = DAVuvuvoziz::BackgroundTransfers::make(
        DAVuvuvoziz::TransferSessionKind::whileOpen(), support.filePath("Transfers"),
        [](std::exception_ptr) { return QStringLiteral("failed"); }, options);
    auto queue = OverlayUploads::make(tokenOnly(), transfers,
                                      std::make_shared<DAVuvuvoziz::BackgroundTime>(), origin,
                                      support.filePath("overlay-uploads.json"), support.filePath("OverlayUploads"),
                                      DeviceWords::mac);
    transfers->start();
    queue->start();
    queue->resume();
    auto told = transfers->events().sink([](const DAVuvuvoziz::TransferEvent&) {});
    queue->add(PreparedOverlay{"Logo", QByteArray(300000, 'P'), 640, 480, QByteArray("JPEG")},
               QStringLiteral("3f2c1b0a-9e8d-4c7b-a6f5-00000000000a"), QStringLiteral("2025-03-01T09:30:00Z"));
    // Told once the record (with its token) is saved and the image handed over.
    bool reached = false;
    while (!reached) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const auto saved = DAVuvuvoziz::StoredJSON<std::vector<OverlayUpload>>(support.filePath("overlay-uploads.json")).load();
        reached = saved && !saved->empty() && saved->front().token;
    }
    runtime::test::tellParent("reached");
    return app.exec();
}
