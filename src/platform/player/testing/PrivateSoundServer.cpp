#include "platform/player/testing/PrivateSoundServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <climits>

#include <pulse/pulseaudio.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace player::testing {

namespace {

// Whether a client gets the server's answer before the deadline. The socket is there
// before the server has finished starting (its modules, its sink); a client that came
// then would wait on it, and on a loaded machine longer than the player waits for a
// server, so a test would see no server where one is only slow to start.
bool answers(const QString& socket, const QProcess& server, const QDeadlineTimer& deadline)
{
    while (server.state() == QProcess::Running && !deadline.hasExpired()) {
        pa_threaded_mainloop* loop = pa_threaded_mainloop_new();
        if (!loop)
            return false;
        if (pa_threaded_mainloop_start(loop) < 0) {
            pa_threaded_mainloop_free(loop);
            return false;
        }
        bool ready = false;
        pa_threaded_mainloop_lock(loop);
        pa_context* context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Sound server probe");
        const bool connecting = context && pa_context_connect(context, ("unix:" + socket).toUtf8().constData(),
                                                              PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
        pa_threaded_mainloop_unlock(loop);
        while (connecting) {
            pa_threaded_mainloop_lock(loop);
            const pa_context_state_t state = pa_context_get_state(context);
            pa_threaded_mainloop_unlock(loop);
            ready = state == PA_CONTEXT_READY;
            if (ready || !PA_CONTEXT_IS_GOOD(state) || deadline.hasExpired())
                break;
            QThread::msleep(5);
        }
        pa_threaded_mainloop_lock(loop);
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
        if (ready)
            return true;
        QThread::msleep(20);
    }
    return false;
}

} // namespace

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
    if (!answers(socket, server_, deadline)) {
        reason_ = "pulseaudio took no client: " + server_.readAll().trimmed().toStdString();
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
