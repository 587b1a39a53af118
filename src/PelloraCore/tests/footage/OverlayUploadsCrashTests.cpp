// The overlay upload queue killed while its image is on its way: the next process
// finds the record and the journaled transfer, and the overlay arrives once, image
// then preview.

#include "PelloraCore/footage/OverlayUploads.h"
#include "PelloraCore/testing/FakeOverlaysAPI.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/runtime/testing/CrashChild.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <sys/wait.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using http::testing::CannedAnswer;
using http::testing::LoopbackServer;
using PelloraCore::OverlayUpload;
using PelloraCore::OverlayUploads;

// Starts the helper process, kills it while the server holds back the answer to its image, then
// builds a new queue in this process over the same folder and lets it finish. The saved queue file
// and the transfer journal in that folder are all the two processes share. The order matters: the
// answer is let go only once the old process is gone. The server's request log then tells how
// often the image and the preview were sent.
const QString id = QStringLiteral("3f2c1b0a-9e8d-4c7b-a6f5-00000000000a");

TEST(OverlayUploadsCrash, KilledMidImageTheNextProcessFinishesItOnce)
{
    QTemporaryDir support;
    LoopbackServer server;
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    // The handler waits on a server thread while the test thread goes on. The predicate covers
    // spurious wake-ups, and since open stays true after release(), images sent later are answered
    // without waiting.
    server.answerWith("PUT", "/v1/overlays/file", [&](const auto&) {
        std::unique_lock lock(mutex);
        opened.wait(lock, [&] { return open; });
        return CannedAnswer{204, "", "", {}};
    });
    server.answerWith("PUT", "/v1/overlays/preview", [](const auto&) { return CannedAnswer{204, "", "", {}}; });
    const auto release = [&] {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    };

    auto child = runtime::test::launchCrashHelper(OVERLAY_UPLOADS_CRASH_HELPER, support.path(),
                                                  std::to_string(server.port()).c_str());
    ASSERT_GT(child.pid, 0);
    // The helper writes this line once the queue file holds a record with its token, so a start
    // call is no longer needed after this point.
    ASSERT_EQ(runtime::test::readChildLine(child), "reached");
    // The helper's line can come before the image has reached the server, hence the polling, with
    // a limit so that a lost request fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (server.requestCount() < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(server.requestCount(), 1u); // the image is at the server, unanswered
    ::kill(child.pid, SIGKILL);
    ASSERT_TRUE(WIFSIGNALED(runtime::test::reapChild(child)));
    // Only after the child is reaped: an earlier 204 could still reach the old process, which
    // might then record the image as sent.
    release();

    DAVuvuvoziz::BackgroundTransfers::Options options;
    options.allowsPlainHTTPToLoopback = true;
    // The folders and the queue file must carry the same names as in the helper, or this process
    // would find neither the journal nor the record.
    auto transfers = DAVuvuvoziz::BackgroundTransfers::make(
        DAVuvuvoziz::TransferSessionKind::whileOpen(), support.filePath("Transfers"),
        [](std::exception_ptr) { return QStringLiteral("failed"); }, options);
    auto api = std::make_shared<PelloraCore::testing::FakeOverlaysAPI>();
    api->token = QStringLiteral("tok");
    auto queue = OverlayUploads::make(api, transfers, std::make_shared<DAVuvuvoziz::BackgroundTime>(),
                                      QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.port())),
                                      support.filePath("overlay-uploads.json"), support.filePath("OverlayUploads"),
                                      PelloraCore::DeviceWords::mac);
    std::vector<OverlayUpload> finished;
    auto finishing = queue->finishedUploads().sink([&](const OverlayUpload& upload) { finished.push_back(upload); });
    transfers->start();
    queue->start();
    queue->resume();
    ASSERT_TRUE(runtime::test::runUntil([&] { return finished.size() == 1; }, 60s));
    // A second report of the same overlay would still be queued as an event, so events are turned
    // once more before counting.
    runtime::test::drainEvents();
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].id, id);
    EXPECT_TRUE(api->starts.empty()); // the saved token was used
    std::size_t images = 0, previews = 0;
    for (const auto& request : server.requests()) {
        images += request.path == "/v1/overlays/file";
        previews += request.path == "/v1/overlays/preview";
        // Holds for the killed process's request as well: each image is sent whole, not continued
        // from where the last one stopped.
        if (request.path == "/v1/overlays/file")
            EXPECT_EQ(request.body.size(), 300000u);
    }
    EXPECT_EQ(previews, 1u);
    EXPECT_GE(images, 2u); // sent again by the new process
    EXPECT_TRUE(DAVuvuvoziz::StoredJSON<std::vector<OverlayUpload>>(support.filePath("overlay-uploads.json")).load()->empty());
}

} // namespace
