#pragma once
// An X server of a benchmark's own (Xvfb, 1920 x 1080 at 24 bits, no TCP), so that a
// child can be measured on a real X display as well as offscreen: the server picks a free
// display number and says it on a pipe (-displayfd); it ends with this object.
//
//   bench::XDisplay x;
//   if (!x.start()) { std::fprintf(stderr, "%s\n", qPrintable(x.why())); ... }
//   environment.insert("DISPLAY", x.name());
//   environment.insert("QT_QPA_PLATFORM", "xcb");

#include <QProcess>
#include <QString>
#include <QStringList>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace bench {

class XDisplay {
public:
    XDisplay() = default;
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;
    ~XDisplay()
    {
        if (server_.state() == QProcess::NotRunning)
            return;
        server_.terminate();
        if (!server_.waitForFinished(5000))
            server_.kill();
        server_.waitForFinished(5000);
    }

    // False, with why() saying what failed, when no Xvfb answers within 10 s.
    bool start()
    {
        int pipe[2];
        if (::pipe(pipe) != 0) {
            why_ = QStringLiteral("no pipe for the display number");
            return false;
        }
        // The child keeps the pipe's writing end open; this side reads the number.
        server_.setChildProcessModifier([write = pipe[1], read = pipe[0]] {
            ::close(read);
            if (write != 3) {
                ::dup2(write, 3);
                ::close(write);
            }
        });
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"),
                                               QStringLiteral("0"), QStringLiteral("1920x1080x24"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ::close(pipe[1]);
        const bool started = server_.waitForStarted(10'000);
        QString number;
        if (started) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            char digit = 0;
            while (std::chrono::steady_clock::now() < deadline) {
                const ssize_t got = ::read(pipe[0], &digit, 1);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got != 1 || digit == '\n')
                    break;
                number += QLatin1Char(digit);
            }
        }
        ::close(pipe[0]);
        if (!started || number.isEmpty()) {
            why_ = started ? QStringLiteral("Xvfb said no display number") : QStringLiteral("Xvfb did not start (is it installed?)");
            return false;
        }
        name_ = QLatin1Char(':') + number;
        return true;
    }

    const QString& name() const { return name_; }
    const QString& why() const { return why_; }

private:
    QProcess server_;
    QString name_;
    QString why_;
};

} // namespace bench
