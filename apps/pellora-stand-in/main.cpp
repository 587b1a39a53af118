// `pellora-stand-in`: the service's stand-in on 127.0.0.1 for `pellora --stand-in`, which
// starts it as its child. It says "<origin> new" or "<origin> restored" on its first
// line, keeps what it holds in the `--state=` folder (after changes, and when it ends),
// and ends on TERM or INT, and when its `--parent=` process goes. With `--port=` it listens
// on that port (the application starts it again where it was), else on any free one.
//
//   pellora-stand-in --state=<folder> [--parent=<pid>] [--port=<port>]

#include "Pellora/testing/AppStandInWithAutoEdit.h"
#include "Pellora/testing/SampleVideo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <memory>
#include <cstdio>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

int quitPipe[2] = {-1, -1};

QString argumentValue(const QStringList& arguments, const QString& prefix)
{
    for (const QString& argument : arguments)
        if (argument.startsWith(prefix))
            return argument.mid(prefix.size());
    return {};
}

void say(const QString& text) { std::fprintf(stderr, "pellora-stand-in: %s\n", text.toLocal8Bit().constData()); }

// Keeps the state, saying so when it cannot.
bool save(const Pellora::testing::AppStandIn& service, const QString& folder)
{
    try {
        service.saveState(folder);
        return true;
    } catch (const std::exception& error) {
        say(QString::fromLocal8Bit(error.what()));
        return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString folder = argumentValue(arguments, QStringLiteral("--state="));
    if (folder.isEmpty()) {
        say(QStringLiteral("--state=<folder> names the folder the service keeps what it holds in."));
        return 2;
    }
    // Ends with the application that started it: asked for before the parent is checked,
    // so a parent that went in between is seen either way.
    if (const QString parent = argumentValue(arguments, QStringLiteral("--parent=")); !parent.isEmpty()) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (QString::number(::getppid()) != parent)
            return 0;
    }
    // TERM and INT end the loop through a byte on a pipe; the state is kept on the way out.
    if (::pipe(quitPipe) == 0) {
        auto* notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
        struct sigaction action {};
        action.sa_handler = [](int) {
            const char byte = 1;
            [[maybe_unused]] auto written = ::write(quitPipe[1], &byte, 1);
        };
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGINT, &action, nullptr);
    }

    bool portRead = true;
    const QString portText = argumentValue(arguments, QStringLiteral("--port="));
    const int port = portText.isEmpty() ? 0 : portText.toInt(&portRead);
    if (!portRead || port < 0 || port > 65535) {
        say(QStringLiteral("--port=<port> takes a port number."));
        return 2;
    }

    // The main road starts from one video of two sample clips with words and three overlay
    // pictures; takes go up in small parts, so even short ones show their progress. Times
    // are the clock's. A port taken by another program leaves it nowhere to listen.
    std::unique_ptr<Pellora::testing::AppStandInWithAutoEdit> made;
    try {
        made = std::make_unique<Pellora::testing::AppStandInWithAutoEdit>(Pellora::testing::AppStandIn::Options{
            .onboarded = false,
            .uploadPartSize = 256 * 1024,
            .seed = Pellora::testing::SampleVideo::addTo,
            .clock = [] { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString(); },
            .sampleOverlays = true,
            .port = port});
    } catch (const std::exception& error) {
        say(QString::fromLocal8Bit(error.what()));
        return 1;
    }
    Pellora::testing::AppStandIn& service = *made;
    bool restored = false;
    try {
        restored = service.restoreState(folder);
    } catch (const std::exception& error) {
        // A state that cannot be read is kept aside, and the service starts anew.
        say(QStringLiteral("the kept state cannot be read (%1); starting anew").arg(QString::fromLocal8Bit(error.what())));
        const QString aside = folder + QStringLiteral(" (unreadable)");
        QDir(aside).removeRecursively();
        QDir().rename(folder, aside);
    }
    // A service that starts anew knows no session of the one it replaces: the session an
    // application kept from it is refused, and the application signs in again.
    if (!restored)
        service.service.knowOnlyIssuedTokens();
    std::printf("%s %s\n", service.origin().toString().toUtf8().constData(), restored ? "restored" : "new");
    std::fflush(stdout);

    // Kept every second while requests come, and once more a second after the last one
    // (its answer may have changed more), so that a stand-in that is killed loses at most
    // about a second.
    std::size_t saved = service.service.server().requestCount();
    bool once = false;
    QTimer keep;
    QObject::connect(&keep, &QTimer::timeout, &app, [&] {
        const std::size_t asked = service.service.server().requestCount();
        if (asked != saved) {
            if (save(service, folder))
                saved = asked;
            once = true;
        } else if (once) {
            once = !save(service, folder);
        }
    });
    keep.start(1000);
    const int status = app.exec();
    // What the cutting did after the last request is kept too.
    return save(service, folder) ? status : 1;
}
