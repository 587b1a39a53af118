// A new account's onboarding in the real `pellora`, driven over its test driver against
// the stand-in hosted here, as a new user walks it: sign in, the eight questions by
// clicks on the cards and drags of the money sliders, then the referral step, and the
// main window once the answers are saved. Two walks: a creator's code typed "ma-ya"; and
// "zz" (refused at once, nothing sent), then "NOPE1" (the service does not know it),
// then Skip. Each wait is on an identifier or on what the stand-in recorded.

#include "Pellora/testing/AppStandIn.h"
#include "platform/json/Json.h"
#include "platform/secrets/testing/PrivateKeyring.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>

using json::Json;
using namespace std::chrono_literals;

namespace {

struct Failed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One run of `pellora` on folders of its own, against an account still to onboard.
class Walk {
public:
    // `flags`, when given, is the stand-in profile's feature-flag file before the launch.
    explicit Walk(const QString& artifacts, const QByteArray& flags = {}) : artifacts_(artifacts)
    {
        QDir folders(home_.path());
        for (const char* name : {"data", "cache", "config", "run", "home"})
            folders.mkpath(name);
        if (!flags.isEmpty()) {
            folders.mkpath("config/Pellora-stand-in");
            QFile file(folders.filePath("config/Pellora-stand-in/feature-flags.json"));
            if (!file.open(QIODevice::WriteOnly) || file.write(flags) != flags.size())
                throw Failed("the flag file cannot be written");
        }
        QFile::setPermissions(folders.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        socketPath_ = folders.filePath("run/drive/drive.sock");
        const QString screens = folders.filePath("offscreen-screens.json");
        QFile config(screens);
        if (!config.open(QIODevice::WriteOnly))
            throw Failed("the offscreen screen's file cannot be written");
        config.write(R"({"screens":[{"name":"road","x":0,"y":0,"width":1440,"height":900,"dpi":96,"dpr":1}]})");
        config.close();
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screens);
        environment.insert("XDG_DATA_HOME", folders.filePath("data"));
        environment.insert("XDG_CACHE_HOME", folders.filePath("cache"));
        environment.insert("XDG_CONFIG_HOME", folders.filePath("config"));
        environment.insert("XDG_RUNTIME_DIR", folders.filePath("run"));
        environment.insert("HOME", folders.filePath("home"));
        environment.insert("TOVO_SCREENSHOT_DIR", artifacts_);
        process_.setProcessEnvironment(environment);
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
            throw Failed(command.dump() + " failed: " + answer.dump());
        return answer;
    }
    void waitFor(const std::string& identifier, const char* until = "appears")
    {
        must({{"command", "wait"}, {"identifier", identifier}, {"until", until}, {"timeoutMs", 60000}});
    }
    void tap(const std::string& identifier) { must({{"command", "tap"}, {"identifier", identifier}}); }
    void drag(const std::string& identifier, double from, double to)
    {
        must({{"command", "drag"}, {"identifier", identifier}, {"from", from}, {"to", to}});
    }
    void type(const std::string& identifier, const std::string& text)
    {
        must({{"command", "type"}, {"identifier", identifier}, {"text", text}});
    }
    void shoot(const std::string& name) { must({{"command", "screenshot"}, {"name", name}}); }
    // Continue, then the next question's page on stage alone.
    void next(int index)
    {
        tap("onboarding.continue");
        waitFor("onboarding.question." + std::to_string(index + 1));
        waitFor("onboarding.question." + std::to_string(index), "disappears");
    }
    std::vector<http::testing::RecordedRequest> requests(const char* operation) const
    {
        return standIn.service.requests(operation);
    }

    Pellora::testing::AppStandIn standIn{Pellora::testing::AppStandIn::Options{.onboarded = false}};

private:
    void pump() { log_ += process_.readAll(); }

    QTemporaryDir home_;
    QString artifacts_;
    QString socketPath_;
    QProcess process_;
    QLocalSocket socket_;
    QByteArray log_;
};

class OnboardingRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyring.start()) << keyring.why().toStdString();
        const QString screenshots = qEnvironmentVariable("TOVO_SCREENSHOT_DIR");
        artifacts = screenshots.isEmpty() ? QStringLiteral(ONBOARDING_ROAD_ARTIFACTS)
                                          : QDir(screenshots).filePath("onboarding-road");
        QDir(artifacts).removeRecursively();
        QDir().mkpath(artifacts);
    }

    // Signs in and answers the eight questions: cards by clicks, the incomes by drags.
    static void answerTheQuestions(Walk& walk, const std::string& prefix)
    {
        walk.waitFor("macWelcome.signIn");
        walk.tap("macWelcome.signIn");
        walk.waitFor("onboarding.question.0");
        walk.shoot(prefix + "-01-first-question");
        walk.tap("onboarding.choice.1_to_2_years");
        walk.next(0);
        walk.tap("onboarding.choice.sideshift");
        walk.tap("onboarding.choice.tiktok_shop");
        walk.shoot(prefix + "-02-two-platforms");
        walk.next(1);
        walk.tap("onboarding.choice.6_to_10");
        walk.next(2);
        // From its start ("$500 to $1K") to the right end.
        walk.drag("onboarding.question.slider.track", 0.3, 1.0);
        walk.shoot(prefix + "-03-current-income");
        walk.next(3);
        // From its start ("$5K to $10K") to the left end.
        walk.drag("onboarding.question.slider.track", 0.45, 0.0);
        walk.next(4);
        walk.tap("onboarding.choice.25_30");
        walk.next(5);
        walk.tap("onboarding.choice.woman");
        walk.next(6);
        walk.tap("onboarding.choice.creator_community");
    }
    static void toTheReferralStep(Walk& walk)
    {
        walk.tap("onboarding.continue");
        walk.waitFor("onboarding.referral");
        walk.waitFor("onboarding.question.7", "disappears");
    }

    static void expectTheAnswers(const Walk& walk)
    {
        const auto saves = walk.requests("saveOnboarding");
        ASSERT_EQ(saves.size(), 1u);
        EXPECT_EQ(json::parse(saves[0].body),
                  json::parse(R"({"ageBand":"25_30","gender":"woman","ugcExperience":"1_to_2_years",)"
                              R"("platforms":["sideshift","tiktok_shop"],"weeklyVideos":"6_to_10",)"
                              R"("currentMonthlyIncome":"over_100k","targetMonthlyIncome":"1k_to_3k",)"
                              R"("discoverySource":"creator_community"})"));
    }

    secrets::testing::PrivateKeyring keyring;
    QString artifacts;
};

} // namespace

TEST_F(OnboardingRoad, ACreatorsCodeTypedWithADashIsTakenAndTheMainWindowComes)
{
    try {
        Walk walk(artifacts);
        answerTheQuestions(walk, "code");
        toTheReferralStep(walk);
        walk.type("onboarding.referral.codeField", "ma-ya");
        walk.shoot("code-04-referral");
        walk.tap("onboarding.continue");
        walk.waitFor("macShell.root");
        walk.shoot("code-05-main-window");
        const auto refers = walk.requests("referAccount");
        ASSERT_EQ(refers.size(), 1u);
        // The field capitalises what is typed; the code goes as the field holds it.
        EXPECT_EQ(json::parse(refers[0].body), json::parse(R"({"code":"MA-YA"})"));
        EXPECT_TRUE(walk.standIn.isReferred());
        expectTheAnswers(walk);
    } catch (const Failed& failure) {
        FAIL() << failure.what();
    }
}

TEST_F(OnboardingRoad, AShortCodeIsRefusedAtOnceAnUnknownOneByTheServiceAndSkipSaves)
{
    try {
        Walk walk(artifacts);
        answerTheQuestions(walk, "skip");
        toTheReferralStep(walk);
        walk.type("onboarding.referral.codeField", "zz");
        walk.tap("onboarding.continue");
        walk.waitFor("onboarding.referral.notFound");
        walk.shoot("skip-04-not-found");
        EXPECT_TRUE(walk.requests("referAccount").empty()) << "an ill-formed code never leaves the machine";
        walk.must({{"command", "key"}, {"identifier", "onboarding.referral.codeField"}, {"key", "Ctrl+A"}});
        walk.type("onboarding.referral.codeField", "NOPE1");
        walk.waitFor("onboarding.referral.notFound", "disappears");
        walk.tap("onboarding.continue");
        walk.waitFor("onboarding.referral.notFound");
        ASSERT_EQ(walk.requests("referAccount").size(), 1u);
        EXPECT_EQ(json::parse(walk.requests("referAccount")[0].body), json::parse(R"({"code":"NOPE1"})"));
        EXPECT_TRUE(walk.requests("saveOnboarding").empty());
        walk.tap("onboarding.skip");
        walk.waitFor("macShell.root");
        EXPECT_FALSE(walk.standIn.isReferred());
        expectTheAnswers(walk);
    } catch (const Failed& failure) {
        FAIL() << failure.what();
    }
}

TEST_F(OnboardingRoad, WithTheReferralGateSwitchedOffTheLastQuestionSaves)
{
    try {
        Walk walk(artifacts, R"({"gates": {"vovuzu_mac_referral_step": false}})");
        answerTheQuestions(walk, "gate-off");
        walk.tap("onboarding.continue");
        walk.waitFor("macShell.root");
        EXPECT_TRUE(walk.requests("referAccount").empty());
        expectTheAnswers(walk);
    } catch (const Failed& failure) {
        FAIL() << failure.what();
    }
}
