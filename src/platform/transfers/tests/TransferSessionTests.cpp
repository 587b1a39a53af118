// The transfer session against servers that misbehave: one that answers uploads while
// their bodies are still on the way (the refused part ends with its answer, the others,
// cancelled at once as their owner does, end as cancelled, and nothing reads a body after
// it was freed), and one that redirects an upload to another address (nothing is sent
// there; the redirect is the answer).

#include "platform/http/testing/LoopbackServer.h"
#include "platform/http/testing/TricklingServer.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/transfers/TransferSession.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <map>

using namespace transfers;
using http::testing::TricklingServer;

namespace {

struct Ending {
    std::optional<net::URLError> error;
    Answer answer;
};

class TransferSessionRefusals : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (int part = 1; part <= 6; ++part) {
            QFile out(slice(part));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(QByteArray(4 * 1024 * 1024, char('a' + part)));
        }
    }

    QString slice(int part) const { return dir.filePath(QStringLiteral("part-%1").arg(part)); }

    std::shared_ptr<TransferSession> make()
    {
        SessionConfiguration configuration;
        configuration.temporaryFolder = dir.filePath("Transfers");
        configuration.allowsPlainHTTPToLoopback = true;
        SessionDelegate delegate;
        delegate.didComplete = [this](const TaskPtr& task, const std::optional<net::URLError>& error, const Answer& answer) {
            endings[task->description()] = {error, answer};
            if (!error) {
                // The owner drops the upload's other parts once one is refused, then its
                // bookkeeping (a save, a redraw) holds the main thread a moment while the
                // network goes on posting for them.
                for (const TaskPtr& other : session->allTasks())
                    if (other != task)
                        other->cancel();
                QElapsedTimer busy;
                busy.start();
                while (busy.elapsed() < 50) {
                }
            }
        };
        return TransferSession::make(std::move(configuration), std::move(delegate));
    }

    QTemporaryDir dir;
    TricklingServer server{64 * 1024};
    std::shared_ptr<TransferSession> session;
    std::map<QString, Ending> endings;
};

// The network's thread may still have asked for body bytes of a cancelled task when its
// completion is delivered; a body freed then is read after it was freed, which happens in
// about one round of five: twelve rounds of each status make a fault all but certain.
TEST_F(TransferSessionRefusals, APartRefusedWhileFiveMoreAreSendingEndsEveryTaskAndFreesNoBodyInUse)
{
    for (int round = 0; round < 36; ++round) {
        const int status = std::array{401, 403, 500}[std::size_t(round % 3)];
        SCOPED_TRACE(status);
        endings.clear();
        session = make();
        session->start();
        const int first = server.heads();
        server.onHead = [&](int index) {
            if (index - first == 5)
                server.answer(first, TricklingServer::refusal(status));
        };
        for (int part = 1; part <= 6; ++part)
            session->uploadTask({server.url(), "PUT", {{"Content-Type", "application/octet-stream"}}}, slice(part),
                                QStringLiteral("part:c:%1").arg(part), Channel::sending)
                ->resume();
        ASSERT_TRUE(runtime::test::runUntil([&] { return endings.size() == 6; }));
        // Whatever the network had queued for the ended tasks runs now.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

        int refused = 0;
        int cancelled = 0;
        for (const auto& [description, ending] : endings) {
            if (!ending.error && ending.answer.status == status)
                ++refused;
            else if (ending.error && ending.error->code() == long(net::URLError::Code::cancelled))
                ++cancelled;
        }
        EXPECT_EQ(refused, 1);
        EXPECT_EQ(cancelled, 5);
        EXPECT_TRUE(session->allTasks().empty());
        session.reset();
        runtime::test::drainEvents();
    }
}

TEST(TransferSessionRedirects, AnUploadRedirectedAnywhereEndsWithTheRedirectAndSendsNothingThere)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("part-1");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(64 * 1024, 'p'));
    out.close();
    http::testing::LoopbackServer service;
    http::testing::LoopbackServer elsewhere;
    const std::string there = elsewhere.origin().toString().toStdString() + "/part";
    const std::string here = service.origin().toString().toStdString() + "/moved";

    SessionConfiguration configuration;
    configuration.allowsPlainHTTPToLoopback = true;
    std::vector<int> statuses;
    SessionDelegate delegate;
    delegate.didComplete = [&](const TaskPtr&, const std::optional<net::URLError>& error, const Answer& answer) {
        statuses.push_back(error ? -1 : answer.status);
    };
    auto session = TransferSession::make(configuration, delegate);
    session->start();
    // Another origin, and the same one: a token in the headers stays where it was sent.
    const std::pair<int, std::string> redirects[] = {{307, there}, {308, there}, {301, there}, {307, here}};
    for (const auto& [status, location] : redirects) {
        service.answer("PUT", "/part", {.status = status, .body = "", .contentType = "", .headers = {{"Location", location}}});
        const std::size_t ended = statuses.size();
        session->uploadTask({QUrl(service.origin().toString() + "/part"), "PUT", {{"X-Upload-Token", "tok"}}}, file,
                            QStringLiteral("part:c:1"), Channel::sending)
            ->resume();
        ASSERT_TRUE(runtime::test::runUntil([&] { return statuses.size() > ended; }));
    }
    EXPECT_EQ(statuses, (std::vector<int>{307, 308, 301, 307}));
    EXPECT_EQ(elsewhere.requestCount(), 0u);
    EXPECT_EQ(service.requestCount(), 4u) << "a redirect was followed";
}

} // namespace
