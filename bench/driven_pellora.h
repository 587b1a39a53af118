#pragma once
// A `pellora` child of a benchmark, on a profile of its own (the support, caches,
// configuration and runtime folders under one temporary folder), against a stand-in's
// origin, driven over its test driver: one JSON command a line, each answered in turn on
// the application's main thread. What the child prints is kept, and shown when it fails.
//
//   bench::DrivenPellora app(executable);
//   app.launch(standIn.origin());
//   app.must({{"command", "tap"}, {"identifier", "macWelcome.signIn"}});
//   app.end();

#include "platform/json/Json.h"
#include "temporary_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QUrl>

#include <chrono>
#include <stdexcept>
#include <string>

namespace bench {

class DrivenPellora {
public:
    explicit DrivenPellora(QString executable) : executable_(std::move(executable)) {}
    ~DrivenPellora() { end(); }

    // Starts the child against `origin`, offscreen or on the X `display` given (":1"),
    // until its driver answers.
    void launch(const QUrl& origin, const QString& display = {})
    {
        using namespace std::chrono_literals;
        QDir folders(home_.path());
        for (const char* name : {"data", "cache", "config", "run", "home"})
            folders.mkpath(name);
        QFile::setPermissions(folders.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString socketPath = folders.filePath("run/drive/drive.sock");
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", display.isEmpty() ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
        if (!display.isEmpty())
            environment.insert("DISPLAY", display);
        environment.insert("XDG_DATA_HOME", folders.filePath("data"));
        environment.insert("XDG_CACHE_HOME", folders.filePath("cache"));
        environment.insert("XDG_CONFIG_HOME", folders.filePath("config"));
        environment.insert("XDG_RUNTIME_DIR", folders.filePath("run"));
        environment.insert("HOME", folders.filePath("home"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(executable_, {"--stand-in-origin=" + origin.toString(), "--drive=" + socketPath});
        if (!process_.waitForStarted(30'000))
            throw std::runtime_error("pellora did not start");
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (socket_.state() != QLocalSocket::ConnectedState) {
            if (process_.state() == QProcess::NotRunning || std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("pellora's driver did not answer:\n" + log_.toStdString());
            if (socket_.state() == QLocalSocket::UnconnectedState)
                socket_.connectToServer(socketPath);
            socket_.waitForConnected(50);
            pump();
        }
    }

    // Keeps what the child printed and turns this process's own loop.
    void pump()
    {
        log_ += process_.readAll();
        QCoreApplication::processEvents();
    }

    // One command and its answer, within two minutes.
    json::Json drive(const json::Json& command)
    {
        using namespace std::chrono_literals;
        socket_.write(json::dumpBytes(command) + '\n');
        socket_.flush();
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        while (!socket_.canReadLine()) {
            if (process_.state() == QProcess::NotRunning || std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("the driver did not answer " + command.dump());
            socket_.waitForReadyRead(10);
            pump();
        }
        return json::parse(socket_.readLine().trimmed());
    }

    // As `drive`, throwing when the answer is not a success.
    json::Json must(const json::Json& command)
    {
        const json::Json answer = drive(command);
        if (!answer.value("ok", false))
            throw std::runtime_error(command.dump() + " failed: " + answer.dump());
        return answer;
    }

    void waitFor(const std::string& identifier)
    {
        must({{"command", "wait"}, {"identifier", identifier}, {"until", "appears"}, {"timeoutMs", 60'000}});
    }

    // Ends the child as the session does (TERM), killing it after 30 s; the profile stays
    // for a later launch.
    void end()
    {
        socket_.abort();
        if (process_.state() == QProcess::NotRunning) {
            pump();
            return;
        }
        process_.terminate();
        if (!process_.waitForFinished(30'000))
            process_.kill();
        process_.waitForFinished(10'000);
        pump();
    }

    bool running() const { return process_.state() != QProcess::NotRunning; }
    qint64 processId() const { return process_.processId(); }
    QString home() const { return home_.path(); }
    const QByteArray& log() const { return log_; }

private:
    const QString executable_;
    bench::TemporaryFolder home_;
    QProcess process_;
    QLocalSocket socket_;
    QByteArray log_;
};

} // namespace bench
