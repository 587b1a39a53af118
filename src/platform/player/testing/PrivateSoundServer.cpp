#include "platform/player/testing/PrivateSoundServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <climits>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace player::testing {

PrivateSoundServer::PrivateSoundServer(std::chrono::milliseconds startLimit, std::optional<Microphone> microphone)
    : microphone_(microphone)
{
    const auto program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty()) {
        reason_ = "pulseaudio is not installed";
        return;
    }
    if (!runtimeDir_.isValid()) {
        reason_ = "no temporary folder";
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_.path());
    environment.insert(QStringLiteral("HOME"), runtimeDir_.path());
    server_.setProcessEnvironment(environment);
    server_.setProcessChannelMode(QProcess::MergedChannels);
    // The null sink renders ahead and takes back what a new stream changes; its monitor
    // cannot take back what it already handed on, so a sink that rewinds shows its
    // recorders the silence it played over. Without rewinds the monitor hears what the
    // sink plays.
    QStringList arguments = {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--load=module-null-sink norewinds=1"),
                             QStringLiteral("--load=module-native-protocol-unix")};
    const QString pipe = runtimeDir_.filePath(QStringLiteral("microphone.fifo"));
    if (microphone_) {
        // The pipe's source becomes the default, so clients record from it.
        QFile script(runtimeDir_.filePath(QStringLiteral("microphone.pa")));
        if (!script.open(QIODevice::WriteOnly)) {
            reason_ = "no server script";
            return;
        }
        script.write(QStringLiteral("load-module module-pipe-source source_name=microphone file=%1 format=s16le rate=%2 "
                                    "channels=%3\nset-default-source microphone\n")
                         .arg(pipe)
                         .arg(microphone_->sampleRate)
                         .arg(microphone_->channels)
                         .toUtf8());
        script.close();
        arguments << QStringLiteral("--file=") + script.fileName();
    }
    server_.start(program, arguments);
    if (!server_.waitForStarted(int(startLimit.count()))) {
        reason_ = "pulseaudio did not start";
        return;
    }
    // The socket appears once the protocol module is loaded; the server may also die
    // first (no permission, a broken configuration).
    const QString socket = runtimeDir_.filePath(QStringLiteral("pulse/native"));
    const QDeadlineTimer deadline(startLimit);
    while (!QFileInfo::exists(socket) && server_.state() == QProcess::Running && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    if (!QFileInfo::exists(socket)) {
        reason_ = "pulseaudio gave no socket: " + server_.readAll().trimmed().toStdString();
        return;
    }
    qputenv("XDG_RUNTIME_DIR", runtimeDir_.path().toUtf8());
    qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
    if (microphone_) {
        while (!QFileInfo::exists(pipe) && server_.state() == QProcess::Running && !deadline.hasExpired())
            QThread::msleep(10);
        if (!QFileInfo::exists(pipe)) {
            reason_ = "pulseaudio made no microphone pipe";
            return;
        }
        // A killed server closes the pipe: writing then fails instead of ending the test.
        ::signal(SIGPIPE, SIG_IGN);
        feeder_ = std::thread([this] { feed(); });
    }
}

void PrivateSoundServer::speak(const std::vector<std::int16_t>& samples)
{
    std::lock_guard lock(mutex_);
    queued_.insert(queued_.end(), samples.begin(), samples.end());
}

std::size_t PrivateSoundServer::pendingSamples() const
{
    std::lock_guard lock(mutex_);
    return queued_.size();
}

// Writes 10 ms blocks in real time: what was spoken, else silence, as a microphone
// delivers sound whether anyone talks or not.
void PrivateSoundServer::feed()
{
    const QByteArray path = QFile::encodeName(runtimeDir_.filePath(QStringLiteral("microphone.fifo")));
    // Not waiting on a full pipe: a source nobody records from is not read.
    const int pipe = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (pipe < 0)
        return;
    const std::size_t block = static_cast<std::size_t>(microphone_->sampleRate / 100 * microphone_->channels);
    std::vector<std::int16_t> samples(block);
    // Written in pieces of whole frames no larger than PIPE_BUF, each of which goes into
    // the pipe whole or not at all.
    const std::size_t frame = static_cast<std::size_t>(std::max(microphone_->channels, 1));
    const std::size_t piece = std::max<std::size_t>(1, PIPE_BUF / sizeof(std::int16_t) / frame) * frame;
    auto next = std::chrono::steady_clock::now();
    while (!stopping_) {
        std::size_t spoken = 0;
        {
            std::lock_guard lock(mutex_);
            spoken = std::min(block, queued_.size());
            std::copy_n(queued_.begin(), spoken, samples.begin());
        }
        std::fill(samples.begin() + static_cast<std::ptrdiff_t>(spoken), samples.end(), std::int16_t(0));
        // A full pipe (a server a busy machine left behind, or nobody recording) drops the
        // rest of the block's silence; what was spoken and not taken stays queued for the
        // next block, so no word is lost to the machine's speed.
        std::size_t taken = 0;
        while (taken < block && !stopping_) {
            const std::size_t count = std::min(piece, block - taken);
            const auto bytes = static_cast<ssize_t>(count * sizeof(std::int16_t));
            if (::write(pipe, samples.data() + taken, static_cast<std::size_t>(bytes)) != bytes)
                break;
            taken += count;
        }
        if (const std::size_t played = std::min(taken, spoken); played > 0) {
            std::lock_guard lock(mutex_);
            queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(played));
        }
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
    }
    ::close(pipe);
}

void PrivateSoundServer::kill()
{
    if (server_.state() == QProcess::NotRunning)
        return;
    server_.kill();
    server_.waitForFinished(3000);
}

PrivateSoundServer::~PrivateSoundServer()
{
    stopping_ = true;
    if (feeder_.joinable())
        feeder_.join();
    if (server_.state() == QProcess::NotRunning)
        return;
    server_.terminate();
    if (!server_.waitForFinished(3000)) {
        server_.kill();
        server_.waitForFinished(3000);
    }
}

} // namespace player::testing
