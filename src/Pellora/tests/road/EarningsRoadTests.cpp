// The earnings section in the real `pellora`, driven over its test driver against the
// stand-in hosted here, as a creator walks it: sign in, Earnings, "Add my bank" on the
// prompt; the bank page opens in the application's private web window over the earnings
// window (nothing goes to the desktop's browser, the driven build's recording opener);
// the page's Finish, pressed where the page shows it, leads to
// "vovuzu-earnings://stripe/return", which the window catches; the summary is read again
// and the verifying notice shows. A return link that a second `pellora` hands over
// through the single instance, with no page open, reads the summary again.

#include "Pellora/testing/AppStandIn.h"
#include "platform/json/Json.h"
#include "platform/secrets/testing/PrivateKeyring.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string_view>

using json::Json;
using namespace std::chrono_literals;

namespace {

struct Failed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Walk {
public:
    explicit Walk(const QString& artifacts) : artifacts_(artifacts)
    {
        QDir folders(home_.path());
        for (const char* name : {"data", "cache", "config", "run", "home"})
            folders.mkpath(name);
        QFile::setPermissions(folders.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The driven build writes down the links it would hand the desktop's browser.
        opened_ = folders.filePath("opened.txt");
        socketPath_ = folders.filePath("run/drive/drive.sock");
        const QString screens = folders.filePath("offscreen-screens.json");
        QFile config(screens);
        if (!config.open(QIODevice::WriteOnly))
            throw Failed("the offscreen screen's file cannot be written");
        config.write(R"({"screens":[{"name":"road","x":0,"y":0,"width":1440,"height":900,"dpi":96,"dpr":1}]})");
        config.close();
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screens);
        environment_.insert("XDG_DATA_HOME", folders.filePath("data"));
        environment_.insert("XDG_CACHE_HOME", folders.filePath("cache"));
        environment_.insert("XDG_CONFIG_HOME", folders.filePath("config"));
        environment_.insert("XDG_RUNTIME_DIR", folders.filePath("run"));
        environment_.insert("HOME", folders.filePath("home"));
        environment_.insert("TOVO_OPENED_LINKS", opened_);
        environment_.insert("TOVO_SCREENSHOT_DIR", artifacts_);
        process_.setProcessEnvironment(environment_);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QStringLiteral(PELLORA_EXECUTABLE),
                       {"--stand-in-origin=" + standIn.origin().toString(), "--drive=" + socketPath_});
        if (!process_.waitForStarted(30'000))
            throw Failed("pellora did not start");
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (socket_.state() != QLocalSocket::ConnectedState) {
            if (process_.state() == QProcess::NotRunning)
                throw Failed("pellora ended before its driver answered: " + log_.toStdString());
            if (std::chrono::steady_clock::now() > deadline)
                throw Failed("the driver's socket did not answer");
            if (socket_.state() == QLocalSocket::UnconnectedState)
                socket_.connectToServer(socketPath_);
            socket_.waitForConnected(100);
            pump();
        }
    }
    ~Walk()
    {
        socket_.abort();
        process_.terminate();
        if (!process_.waitForFinished(15'000))
            process_.kill();
        process_.waitForFinished(5'000);
    }

    Json must(const Json& command)
    {
        socket_.write(json::dumpBytes(command) + '\n');
        socket_.flush();
        const auto deadline = std::chrono::steady_clock::now() + 90s;
        while (!socket_.canReadLine()) {
            if (process_.state() == QProcess::NotRunning)
                throw Failed("pellora ended while answering " + command.dump() + ": " + log_.toStdString());
            if (std::chrono::steady_clock::now() > deadline)
                throw Failed("the driver did not answer " + command.dump());
            socket_.waitForReadyRead(20);
            pump();
            QCoreApplication::processEvents();
        }
        const Json answer = json::parse(socket_.readLine().trimmed());
        if (!answer.value("ok", false))
            throw Failed(command.dump() + " failed: " + answer.dump() + "\n" + log_.toStdString());
        return answer;
    }
    void waitFor(const std::string& identifier, const char* until = "appears")
    {
        must({{"command", "wait"}, {"identifier", identifier}, {"until", until}, {"timeoutMs", 60000}});
    }
    void tap(const std::string& identifier) { must({{"command", "tap"}, {"identifier", identifier}}); }
    // Taps a view that slides in, once it has come into its window.
    void tapOnceOnScreen(const std::string& identifier)
    {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        for (;;) {
            try {
                tap(identifier);
                return;
            } catch (const Failed& failure) {
                if (std::string_view(failure.what()).find("lies outside its window") == std::string_view::npos ||
                    std::chrono::steady_clock::now() > deadline)
                    throw;
            }
            pump();
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
    }
    void shoot(const std::string& name) { must({{"command", "screenshot"}, {"name", name}}); }
    // What the recording opener was handed, once it has been handed something.
    QStringList opened()
    {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < deadline) {
            QFile file(opened_);
            if (file.open(QIODevice::ReadOnly)) {
                const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
                if (!lines.isEmpty())
                    return lines;
            }
            QCoreApplication::processEvents();
            pump();
            QThread::msleep(20);
        }
        throw Failed("nothing was handed to the desktop's browser");
    }
    // A second `pellora` with `link`, as the desktop starts one for a link; it hands the
    // link to this one and ends.
    int launchWith(const QString& link)
    {
        QProcess second;
        second.setProcessEnvironment(environment_);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(QStringLiteral(PELLORA_EXECUTABLE), {"--stand-in-origin=" + standIn.origin().toString(), link});
        if (!second.waitForFinished(60'000))
            throw Failed("the second pellora did not end");
        return second.exitCode();
    }
    std::size_t summaries() const { return standIn.service.requests("getAffiliateSummary").size(); }
    // How often the stand-in served `path` (its own pages, outside the contract).
    std::size_t served(const std::string& path)
    {
        const auto requests = standIn.service.server().requests();
        return std::size_t(std::count_if(requests.begin(), requests.end(),
                                         [&](const auto& request) { return request.path == path; }));
    }
    void waitForServed(const std::string& path)
    {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (served(path) == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                throw Failed("the stand-in never served " + path);
            pause(20ms);
        }
    }
    void pause(std::chrono::milliseconds span)
    {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            pump();
        }
    }
    // What the recording opener holds now, without waiting.
    QStringList openedNow() const
    {
        QFile file(opened_);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    void waitForSummaries(std::size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (summaries() < count) {
            if (std::chrono::steady_clock::now() > deadline)
                throw Failed("the summary was not read again");
            QCoreApplication::processEvents();
            pump();
            QThread::msleep(20);
        }
    }

    Pellora::testing::AppStandIn standIn{Pellora::testing::AppStandIn::Options{.onboarded = true, .affiliateCode = "SAM"}};

private:
    void pump() { log_ += process_.readAll(); }

    QTemporaryDir home_;
    QString artifacts_;
    QString socketPath_;
    QString opened_;
    QProcessEnvironment environment_;
    QProcess process_;
    QLocalSocket socket_;
    QByteArray log_;
};

class EarningsRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyring.start()) << keyring.why().toStdString();
        const QString screenshots = qEnvironmentVariable("TOVO_SCREENSHOT_DIR");
        artifacts = screenshots.isEmpty() ? QStringLiteral(EARNINGS_ROAD_ARTIFACTS) : QDir(screenshots).filePath("earnings-road");
        QDir(artifacts).removeRecursively();
        QDir().mkpath(artifacts);
    }

    secrets::testing::PrivateKeyring keyring;
    QString artifacts;
};

TEST_F(EarningsRoad, TheBankAddedOnStripesPageComesBackThroughThePrivateWindow)
{
    try {
        Walk walk(artifacts);
        walk.waitFor("macWelcome.signIn");
        walk.tap("macWelcome.signIn");
        walk.waitFor("macShell.root");
        walk.tap("sidebar.row.earnings");
        walk.waitFor("earnings.link");
        walk.waitFor("earnings.bankPrompt.addBank");
        walk.shoot("earnings-01-bank-prompt");
        const auto before = walk.summaries();
        // The prompt is a sheet that slides up into the window.
        walk.tapOnceOnScreen("earnings.bankPrompt.addBank");

        walk.waitFor("webAuthentication.window");
        walk.waitForServed("/stand-in/bank");
        walk.shoot("earnings-02-bank-window");
        // The creator presses Finish, which fills the page's middle; pressed again while
        // the page is still being laid out.
        for (int press = 0; press < 100 && walk.served("/stand-in/bank/finish") == 0; ++press) {
            walk.tap("webAuthentication.window");
            walk.pause(200ms);
        }
        ASSERT_GT(walk.served("/stand-in/bank/finish"), 0u) << "Finish was never reached on the page";
        walk.waitFor("webAuthentication.window", "disappears");
        walk.waitForSummaries(before + 1);
        EXPECT_EQ(walk.standIn.affiliateBankState(), "verifying");
        walk.waitFor("earnings.toast");
        const Json toast = walk.must({{"command", "find"}, {"identifier", "earnings.toast"}});
        EXPECT_EQ(toast["view"].value("label", std::string()),
                  "Stripe is checking your details. Payouts start once it’s done.");
        walk.waitFor("earnings.bankPrompt.addBank", "disappears");
        walk.shoot("earnings-03-verifying");
        EXPECT_TRUE(walk.openedNow().isEmpty()) << "nothing goes to the desktop's browser";

        // A return link handed over by a second launch, with no page open: read again.
        EXPECT_EQ(walk.launchWith(QStringLiteral("vovuzu-earnings://stripe/return")), 0);
        walk.waitForSummaries(before + 2);
    } catch (const Failed& failure) {
        FAIL() << failure.what();
    }
}

} // namespace
