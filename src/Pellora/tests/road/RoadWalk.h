#pragma once
// One run of the real `pellora` on folders of its own, against the stand-in hosted in the
// test, driven over its test driver's socket as a user walks it: the short road tests'
// launch and commands, written once. Every wait is on an identifier or on what the
// stand-in recorded; a command that fails throws `RoadFailed` with the child's log. A
// wait that runs out (the driver not listening or not answering, a step that does not
// come) is taken as the application stuck: the failure says where its main thread is
// (runtime::test::mainThreadPlace) after its output so far, and the application is ended.
// `restarted` quits and starts again on the same folders, with the service started again
// on what it kept, on a port of its own; after `kill` it starts again on what the killed
// run left.
//
//   Pellora::testing::RoadWalk walk(artifacts, {.onboarded = false});
//   walk.waitFor("macWelcome.signIn");
//   walk.tap("macWelcome.signIn");
//
// PELLORA_EXECUTABLE names the program; a test program defines it. ROAD_PATIENCE_MS, when
// a program defines it, is how long each wait lasts in place of the figures below (the
// check of what a stuck road says waits a few seconds).

#include "Pellora/testing/AppStandInWithAutoEdit.h"
#include "platform/json/Json.h"
#include "platform/runtime/testing/StuckProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/prctl.h>

namespace Pellora::testing {

struct RoadFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How long the walk waits on the application: for its driver to listen, for a step
// without progress, and for a command's answer (a driver's wait is up to a minute).
struct RoadPatience {
    std::chrono::milliseconds driver;
    std::chrono::milliseconds step;
    std::chrono::milliseconds answer;
};
#ifdef ROAD_PATIENCE_MS
inline constexpr RoadPatience kRoadPatience{std::chrono::milliseconds(ROAD_PATIENCE_MS),
                                            std::chrono::milliseconds(ROAD_PATIENCE_MS),
                                            std::chrono::milliseconds(ROAD_PATIENCE_MS)};
#else
inline constexpr RoadPatience kRoadPatience{std::chrono::seconds(60), std::chrono::seconds(60), std::chrono::seconds(90)};
#endif

// The folder a road test's screenshots and log go to, emptied: under TOVO_SCREENSHOT_DIR
// (which CI collects) as `name`, else `beside` (next to the test program).
inline QString freshRoadArtifacts(const QString& beside, const QString& name)
{
    const QString screenshots = qEnvironmentVariable("TOVO_SCREENSHOT_DIR");
    const QString folder = screenshots.isEmpty() ? beside : QDir(screenshots).filePath(name);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

class RoadWalk {
public:
    // `flags`, when given, is the stand-in profile's feature-flag file before the launch;
    // `pixelsPerPoint` is the screen's device pixel ratio; `arguments` go to `pellora`
    // after the stand-in's origin and the driver's socket; `extra` is set in its
    // environment over the test's own.
    explicit RoadWalk(const QString& artifacts, AppStandIn::Options options, const QByteArray& flags = {},
                      int pixelsPerPoint = 1, const QStringList& arguments = {},
                      const std::map<QString, QString>& extra = {})
        : ownStandIn_(std::make_unique<AppStandInWithAutoEdit>(std::move(options)))
        , standIn(*ownStandIn_)
        // A short name: the single instance's socket goes in its runtime folder, and a
        // socket's path has room for 107 bytes only.
        , home_(std::make_shared<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/road-XXXXXX")))
        , artifacts_(artifacts)
        , arguments_(arguments)
    {
        QDir folders(home_->path());
        for (const char* name : {"data", "cache", "config", "run", "home", "Videos"})
            folders.mkpath(name);
        // Qt finds the Videos folder in user-dirs.dirs, as the desktop writes it.
        {
            QFile dirs(folders.filePath("config/user-dirs.dirs"));
            if (!dirs.open(QIODevice::WriteOnly) ||
                dirs.write("XDG_VIDEOS_DIR=\"" + QFile::encodeName(videosFolder()) + "\"\n") < 0)
                throw RoadFailed("user-dirs.dirs cannot be written");
        }
        if (!flags.isEmpty()) {
            folders.mkpath("config/Pellora-stand-in");
            QFile file(folders.filePath("config/Pellora-stand-in/feature-flags.json"));
            if (!file.open(QIODevice::WriteOnly) || file.write(flags) != flags.size())
                throw RoadFailed("the flag file cannot be written");
        }
        QFile::setPermissions(folders.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        socketPath_ = folders.filePath("run/drive/drive.sock");
        // The size the screenshots are judged at: the offscreen platform's own screen is
        // 800×800, which squeezes the main window's 1440×900.
        const QString screens = folders.filePath("offscreen-screens.json");
        QFile config(screens);
        if (!config.open(QIODevice::WriteOnly))
            throw RoadFailed("the offscreen screen's file cannot be written");
        config.write(QByteArrayLiteral(R"({"screens":[{"name":"road","x":0,"y":0,"width":1440,"height":900,"dpi":96,"dpr":)") +
                     QByteArray::number(pixelsPerPoint) + "}]}");
        config.close();
        auto environment = QProcessEnvironment::systemEnvironment(); // carries the private bus
        environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screens);
        environment.insert("XDG_DATA_HOME", folders.filePath("data"));
        environment.insert("XDG_CACHE_HOME", folders.filePath("cache"));
        environment.insert("XDG_CONFIG_HOME", folders.filePath("config"));
        environment.insert("XDG_RUNTIME_DIR", folders.filePath("run"));
        environment.insert("HOME", folders.filePath("home"));
        environment.insert("XDG_VIDEOS_DIR", videosFolder());
        environment.insert("TOVO_SCREENSHOT_DIR", artifacts_);
        // The driven build writes down the links it would hand the desktop's browser.
        environment.insert("TOVO_OPENED_LINKS", folders.filePath("opened.txt"));
        for (const auto& [name, value] : extra)
            environment.insert(name, value);
        environment_ = environment;
        launch();
    }

    // The user quits `earlier` and starts the application again on its folders. The
    // service goes and comes back as `pellora-stand-in` does between launches: what it
    // held is kept in the run's folders and taken up by a new stand-in of the same
    // options, on a port of its own.
    static std::unique_ptr<RoadWalk> restarted(std::unique_ptr<RoadWalk> earlier)
    {
        const QString kept = QDir(earlier->home()).filePath("stand-in-state");
        earlier->quit();
        earlier->standIn.saveState(kept);
        std::unique_ptr<RoadWalk> next(new RoadWalk(*earlier, Again{}));
        earlier.reset();
        if (!next->standIn.restoreState(kept))
            throw RoadFailed("the stand-in kept no state");
        next->launch();
        return next;
    }
    ~RoadWalk() { quit(); }
    RoadWalk(const RoadWalk&) = delete;
    RoadWalk& operator=(const RoadWalk&) = delete;

    // The application quits, as a user quits it: its log goes to the artifacts folder.
    void quit()
    {
        if (process_.state() == QProcess::NotRunning && log_.isEmpty())
            return;
        socket_.abort();
        // One that ended by itself (a quit the user asked for) has nothing to be told.
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(15'000)) {
                pump();
                log_ += "\n--- pellora did not end 15 s after TERM; its main thread then ---\n" +
                        QByteArray::fromStdString(runtime::test::mainThreadPlace(pid_t(process_.processId())));
                process_.kill();
            }
        }
        process_.waitForFinished(5'000);
        keepTheLog();
    }
    // The application is killed where it stands, as a crash or a power cut ends it:
    // nothing of its own runs on the way out. Its log goes to the artifacts folder.
    void kill()
    {
        socket_.abort();
        process_.kill();
        process_.waitForFinished(5'000);
        keepTheLog();
    }

    // The driver's answer, ok or not.
    json::Json drive(const json::Json& command)
    {
        socket_.write(json::dumpBytes(command) + '\n');
        socket_.flush();
        const auto deadline = std::chrono::steady_clock::now() + kRoadPatience.answer;
        while (!socket_.canReadLine()) {
            if (process_.state() == QProcess::NotRunning)
                throw RoadFailed("pellora ended while answering " + command.dump() + ": " + log_.toStdString());
            if (std::chrono::steady_clock::now() > deadline)
                stuck("the driver did not answer " + command.dump() + " within " + seconds(kRoadPatience.answer));
            socket_.waitForReadyRead(20);
            pump();
            QCoreApplication::processEvents();
        }
        return json::parse(socket_.readLine().trimmed());
    }
    json::Json must(const json::Json& command)
    {
        const json::Json answer = drive(command);
        // The driver's own wait ran out: the loop turns, but what it waited for never came.
        if (!answer.value("ok", false) && answer.value("error", std::string()).starts_with("timed out"))
            stuck(command.dump() + " failed: " + answer.dump());
        if (!answer.value("ok", false))
            throw RoadFailed(command.dump() + " failed: " + answer.dump() + "\n--- pellora's log ---\n" +
                             log_.toStdString());
        return answer;
    }
    void waitFor(const std::string& identifier, const char* until = "appears")
    {
        must({{"command", "wait"}, {"identifier", identifier}, {"until", until}, {"timeoutMs", 60000}});
    }
    // Turns the loop until `done`, for at most a minute; with `progress`, a minute from the
    // last time its figure moved, so that real work a loaded machine is slow over goes on
    // while a stalled wait still fails. With `seen`, a wait that gives up says what it saw.
    void until(const std::string& what, const std::function<bool()>& done,
               const std::function<std::int64_t()>& progress = {}, const std::function<std::string()>& seen = {})
    {
        auto deadline = std::chrono::steady_clock::now() + kRoadPatience.step;
        std::optional<std::int64_t> moved;
        while (!done()) {
            if (progress) {
                if (const std::int64_t now = progress(); now != moved) {
                    moved = now;
                    deadline = std::chrono::steady_clock::now() + kRoadPatience.step;
                }
            }
            if (std::chrono::steady_clock::now() > deadline)
                stuck("timed out after " + seconds(kRoadPatience.step) + (progress ? " without progress" : "") +
                      " waiting for " + what + (seen ? "; it saw " + seen() : std::string()));
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            process_.waitForReadyRead(10);
            pump();
        }
    }
    void tap(const std::string& identifier) { must({{"command", "tap"}, {"identifier", identifier}}); }
    // Taps a view that slides or fades in, once it has come to rest in its window: pressed
    // on its way in, the press lands on whatever it is passing over, and a loaded machine
    // makes that way long.
    void tapOnceOnScreen(const std::string& identifier)
    {
        using namespace std::chrono_literals;
        json::Json frame;
        auto still = std::chrono::steady_clock::now();
        until("\"" + identifier + "\" to come to rest on screen and take the press", [&] {
            const json::Json found = drive({{"command", "find"}, {"identifier", identifier}});
            const json::Json now = found.value("ok", false) ? found["view"].value("frame", json::Json()) : json::Json();
            if (now != frame || now.is_null()) {
                frame = now;
                still = std::chrono::steady_clock::now();
                return false;
            }
            if (std::chrono::steady_clock::now() - still < 200ms)
                return false;
            const json::Json tapped = drive({{"command", "tap"}, {"identifier", identifier}});
            return tapped.value("ok", false) && tapped.value("reached", true);
        });
    }
    // From and to as fractions of the view's width; the heights' fractions likewise.
    void drag(const std::string& identifier, double from, double to, double fromY = 0.5, double toY = 0.5)
    {
        must({{"command", "drag"}, {"identifier", identifier}, {"from", from}, {"to", to}, {"fromY", fromY}, {"toY", toY}});
    }
    void type(const std::string& identifier, const std::string& text)
    {
        must({{"command", "type"}, {"identifier", identifier}, {"text", text}});
    }
    void shoot(const std::string& name) { must({{"command", "screenshot"}, {"name", name}}); }
    std::vector<http::testing::RecordedRequest> requests(const char* operation) const
    {
        return standIn.service.requests(operation);
    }
    // The text a copy left on the application's clipboard.
    std::string clipboard() { return must({{"command", "clipboard"}}).value("text", std::string()); }
    // The links handed to the desktop's browser so far, oldest first.
    QStringList openedLinks() const
    {
        QFile file(QDir(home_->path()).filePath("opened.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // A second `pellora` with `link`, as the desktop starts one for a link: it hands the
    // link to this one through the single instance and ends; its exit code.
    int launchWith(const QString& link)
    {
        QProcess second;
        second.setProcessEnvironment(environment_);
        second.setProcessChannelMode(QProcess::MergedChannels);
        endsWithTheWalk(second);
        second.start(QStringLiteral(PELLORA_EXECUTABLE), {"--stand-in-origin=" + standIn.origin().toString(), link});
        if (!second.waitForFinished(int(kRoadPatience.step.count()))) {
            const std::string place = runtime::test::mainThreadPlace(pid_t(second.processId()));
            second.kill();
            second.waitForFinished(5'000);
            throw RoadFailed("the second pellora did not end within " + seconds(kRoadPatience.step) +
                             "\n--- its output ---\n" + second.readAll().toStdString() +
                             "\n--- where its main thread was ---\n" + place);
        }
        return second.exitCode();
    }
    // Whether the application still runs (a quit the user asked for ends it by itself),
    // and, once it has ended, its exit code.
    bool running() const { return process_.state() != QProcess::NotRunning; }
    int exitCode() const { return process_.exitCode(); }
    // The run's own folders: the XDG folders and HOME are under it.
    QString home() const { return home_->path(); }
    QString videosFolder() const { return QDir(home_->path()).filePath("Videos"); }
    std::string log()
    {
        pump();
        return log_.toStdString();
    }

private:
    // Before `standIn`, which refers to it.
    std::unique_ptr<AppStandInWithAutoEdit> ownStandIn_;

public:
    AppStandIn& standIn;

private:
    struct Again {};
    // A walk on the folders and the launch of `earlier`, with a new stand-in of its
    // options; not launched yet.
    RoadWalk(const RoadWalk& earlier, Again)
        : ownStandIn_(std::make_unique<AppStandInWithAutoEdit>(earlier.standIn.options))
        , standIn(*ownStandIn_)
        , home_(earlier.home_)
        , artifacts_(earlier.artifacts_)
        , arguments_(earlier.arguments_)
        , socketPath_(earlier.socketPath_)
        , environment_(earlier.environment_)
    {
    }

    // Starts `pellora` on the prepared folders and waits for its driver.
    void launch()
    {
        process_.setProcessEnvironment(environment_);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        endsWithTheWalk(process_);
        process_.start(QStringLiteral(PELLORA_EXECUTABLE),
                       QStringList{"--stand-in-origin=" + standIn.origin().toString(), "--drive=" + socketPath_} +
                           arguments_);
        if (!process_.waitForStarted(30'000))
            throw RoadFailed("pellora did not start");
        const auto deadline = std::chrono::steady_clock::now() + kRoadPatience.driver;
        while (socket_.state() != QLocalSocket::ConnectedState) {
            // Reads its output and sees it end, which nothing else here would without the
            // loop: an application that refused to start is told at once, with what it said.
            process_.waitForReadyRead(10);
            pump();
            if (process_.state() == QProcess::NotRunning)
                throw RoadFailed("pellora ended (exit code " + std::to_string(process_.exitCode()) +
                                 ") before its driver answered:\n" + log_.toStdString());
            if (std::chrono::steady_clock::now() > deadline)
                stuck("the driver's socket did not answer within " + seconds(kRoadPatience.driver));
            if (socket_.state() == QLocalSocket::UnconnectedState)
                socket_.connectToServer(socketPath_);
            socket_.waitForConnected(100);
            pump();
        }
    }

    void pump() { log_ += process_.readAll(); }
    void keepTheLog()
    {
        pump();
        QFile saved(QDir(artifacts_).filePath("pellora.log"));
        if (saved.open(QIODevice::WriteOnly | QIODevice::Append))
            saved.write(log_);
        log_.clear();
    }

    // The application dies with the test (killed at ctest's time-out, say) rather than run
    // on, orphaned, on the cores the next tests need.
    static void endsWithTheWalk(QProcess& process)
    {
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    }

    // The application has not done what the walk waited for: what it printed so far and
    // where its main thread is, then it is ended (its log still goes to the artifacts).
    [[noreturn]] void stuck(const std::string& what)
    {
        pump();
        const std::string place = process_.state() == QProcess::NotRunning
                                      ? std::string("(it had ended)\n")
                                      : runtime::test::mainThreadPlace(pid_t(process_.processId()));
        socket_.abort();
        process_.kill();
        process_.waitForFinished(5'000);
        pump();
        throw RoadFailed(what + "\n--- pellora's output so far ---\n" + log_.toStdString() +
                         "\n--- where its main thread was ---\n" + place);
    }

    static std::string seconds(std::chrono::milliseconds duration)
    {
        return QString::number(double(duration.count()) / 1000).toStdString() + " s";
    }

    // Shared with the walk that restarts on it.
    std::shared_ptr<QTemporaryDir> home_;
    QString artifacts_;
    QStringList arguments_;
    QString socketPath_;
    QProcessEnvironment environment_;
    QProcess process_;
    QLocalSocket socket_;
    QByteArray log_;
};

} // namespace Pellora::testing
