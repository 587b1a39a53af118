#include "DAVuvuvoziz/stores/BackgroundTransfers.h"
#include "DAVuvuvoziz/uploads/CRC32.h"
#include "platform/runtime/testing/CrashChild.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <sys/wait.h>
#include <thread>

using namespace DAVuvuvoziz;
using namespace std::chrono_literals;
using http::testing::CannedAnswer;
using http::testing::LoopbackServer;

namespace {

constexpr int kParts = 20;

class TransferCrashTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        QDir(dir.path()).mkpath("parts");
        for (int n = 1; n <= kParts; ++n) {
            QByteArray bytes(256 * 1024 + n, Qt::Uninitialized);
            QRandomGenerator generator(static_cast<quint32>(n));
            for (auto& byte : bytes)
                byte = static_cast<char>(generator.generate());
            QFile file(dir.filePath(QStringLiteral("parts/%1.bin").arg(n)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            CRC32 crc;
            crc.update(bytes);
            checksums.push_back(crc.value);
        }
        for (int n = 1; n <= kParts; ++n)
            server.answerWith("PUT", "/p/" + std::to_string(n), [this](const auto&) {
                std::unique_lock lock(mutex);
                opened.wait(lock, [&] { return open; });
                return CannedAnswer{200, "", "", {{"ETag", "\"e\""}}};
            });
    }
    void TearDown() override { release(); }

    void release()
    {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }

    QTemporaryDir dir;
    std::vector<std::uint32_t> checksums;
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    LoopbackServer server{48};
};

TEST_P(TransferCrashTest, AKilledProcessesPartsAreSentAgainByTheNext)
{
    const std::string point = GetParam();
    const std::string argument = point + ":" + std::to_string(server.port()) + ":" + std::to_string(kParts);
    auto child = runtime::test::launchCrashHelper(TRANSFERS_CRASH_HELPER, dir.path(), argument.c_str());
    ASSERT_GT(child.pid, 0);
    ASSERT_EQ(runtime::test::readChildLine(child), "reached");
    if (point == "queued") {
        // Killed mid-transfer: six parts are at the server, waiting for their answers.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (server.requestCount() < 6 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        ASSERT_EQ(server.requestCount(), 6u);
    }
    ::kill(child.pid, SIGKILL);
    ASSERT_TRUE(WIFSIGNALED(runtime::test::reapChild(child)));
    if (point == "journaled")
        EXPECT_EQ(server.requestCount(), 0u);

    BackgroundTransfers::Options options;
    options.allowsPlainHTTPToLoopback = true;
    auto transfers = BackgroundTransfers::make(TransferSessionKind::whileOpen(), dir.filePath("Transfers"),
                                               [](std::exception_ptr) { return QStringLiteral("failed"); }, options);
    std::vector<TransferEvent> events;
    auto subscription = transfers->events().sink([&](const TransferEvent& event) { events.push_back(event); });
    transfers->start();
    QSet<TransferKey> expected;
    for (int n = 1; n <= kParts; ++n)
        expected.insert(TransferKey::part("clip", n));
    // Answers are held back until the keys are listed: whatever the new process has sent
    // meanwhile (progress at most), no transfer has ended before its owner could see it.
    EXPECT_EQ(runtime::test::runTask([&] { return transfers->activeKeys(); }), expected);
    EXPECT_TRUE(std::all_of(events.begin(), events.end(), [](const TransferEvent& event) {
        return std::holds_alternative<TransferEvent::Progress>(event.payload);
    }));
    release();

    const auto uploaded = [&] {
        return std::count_if(events.begin(), events.end(), [](const TransferEvent& event) {
            return std::holds_alternative<TransferEvent::Uploaded>(event.payload);
        });
    };
    ASSERT_TRUE(runtime::test::runUntil([&] { return uploaded() == kParts; }, 60s));
    // Every part arrived whole in its last sending, byte for byte.
    std::map<std::string, std::string> lastBodies;
    for (const auto& request : server.requests())
        lastBodies[request.path] = request.body;
    for (int n = 1; n <= kParts; ++n) {
        CRC32 crc;
        const auto& body = lastBodies["/p/" + std::to_string(n)];
        crc.update(body.data(), body.size());
        EXPECT_EQ(crc.value, checksums[static_cast<std::size_t>(n - 1)]) << n;
    }
    EXPECT_EQ(transfers->journalCount(), 0);
    EXPECT_TRUE(runtime::test::runTask([&] { return transfers->activeKeys(); }).isEmpty());
}

TEST(OriginalsOnAFullDisk, FailClearlyAndLeaveTheIndexAsItWas)
{
    QTemporaryDir dir;
    const QString kept = "00000000-0000-4000-8000-0000000000aa";
    const QString big = "00000000-0000-4000-8000-0000000000bb";
    QDir(dir.path()).mkpath("Originals");
    {
        QFile file(dir.filePath("Originals/" + kept + ".mov"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    const QByteArray index = QStringLiteral(R"({"%1":{"fileName":"%1.mov","size":4,"lastUsed":"2026-01-01T00:00:00Z"}})")
                                 .arg(kept)
                                 .toUtf8();
    {
        QFile file(dir.filePath("Originals/index.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(index);
    }
    LoopbackServer server;
    server.answer("GET", "/" + big.toStdString(), {200, std::string(4 * 1024 * 1024, 'o'), "video/quicktime", {}});

    const std::string argument = "fulldisk:" + std::to_string(server.port()) + ":" + big.toStdString();
    auto child = runtime::test::launchCrashHelper(TRANSFERS_CRASH_HELPER, dir.path(), argument.c_str());
    ASSERT_GT(child.pid, 0);
    EXPECT_EQ(runtime::test::readChildLine(child), "download_failed");
    const int status = runtime::test::reapChild(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    QFile after(dir.filePath("Originals/index.json"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), index);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Originals/" + kept + ".mov")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Originals/" + big + ".mov")));
    // The cut-off download left nothing behind.
    EXPECT_TRUE(QDir(dir.filePath("Transfers")).entryList({".partial-*", "*.download"}, QDir::Files | QDir::Hidden).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Points, TransferCrashTest, ::testing::Values("queued", "journaled"));

} // namespace
