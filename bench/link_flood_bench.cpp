// A flood of links handed by later launches, as the desktop hands them: each one a
// connection to the single instance's socket carrying one launch's arguments, made by a
// sender thread as fast as the socket takes them, to a signed-in home in a window. Each
// link names an edit this account does not have, which the service (a stand-in answering
// after 2 ms on the main loop) reads as not found. From the first link until every one
// is handled and the home is still, it prints the longest stretch the main thread went
// without turning its event loop, how many stretches were over 50 ms, the service calls,
// and what the home shows (alerts stacked on it, editors asked for).
//
//   link_flood_bench [--links=1000]

#include "Pellora/basics/ContentLink.h"
#include "Pellora/facts/launch/LaunchFacts.h"
#include "Pellora/launch/PendingAppLink.h"
#include "Pellora/shell/AppLinkOpener.h"
#include "Pellora/shell/AppRoot.h"
#include "Pellora/shell/HandedLinks.h"
#include "Pellora/shell/SingleInstance.h"
#include "Pellora/desktop/windows/MacWindows.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Sleep.h"
#include "platform/ui/Window.h"
#include "temporary_folder.h"

#include <QApplication>
#include <QTimer>
#include <QUuid>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The signed-in home: what it is asked to open.
class FloodHome final : public ui::ViewController, public Pellora::SignedInHome {
public:
    ui::ViewController* controller() override { return this; }
    void open(const Pellora::PelloraPushDestination&) override { ++opened; }
    void presentEditor(const QString&) override { ++opened; }
    int opened = 0;
};

// One launch's arguments over the socket, as SingleInstance::forward sends them; tries
// again while the socket's queue is full.
void sendLaunch(const std::string& path, const std::string& message)
{
    while (true) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            [[maybe_unused]] const auto sent = ::write(fd, message.data(), message.size());
            ::close(fd);
            return;
        }
        ::close(fd);
        std::this_thread::sleep_for(1ms);
    }
}

int presentedDepth(ui::ViewController* home)
{
    int depth = 0;
    for (ui::ViewController* top = home->presentedViewController(); top; top = top->presentedViewController())
        ++depth;
    return depth;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int links = 1000;
    for (const QString& argument : app.arguments())
        if (argument.startsWith(QLatin1String("--links=")))
            links = argument.mid(8).toInt();

    bench::TemporaryFolder runtimeFolder;
    Pellora::SingleInstance instance(runtimeFolder.path(), QStringLiteral("flood"));
    if (instance.claim({QStringLiteral("pellora")}) != Pellora::SingleInstance::Role::primary) {
        std::fprintf(stderr, "link_flood_bench: the single instance did not listen\n");
        return 1;
    }

    ui::Window window;
    auto* home = new FloodHome;
    window.setRootViewController(home);
    window.resize(1440, 900);
    window.show();

    int calls = 0;
    int answering = 0;
    auto opener = std::make_shared<Pellora::AppLinkOpener>(Pellora::AppLinkOpener::Dependencies{
        .edits = [] { return YDAutoEdits::EditsState{}; },
        .readEdit = [&](QString) -> runtime::Task<void> {
            ++calls;
            ++answering;
            co_await runtime::sleepFor(2ms);
            --answering;
            throw RUZadedaDUR::APIFailure::server(404, QStringLiteral("not_found"));
        },
        .theme = YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::lightProvider()),
    });
    Pellora::PendingAppLink pending;
    QPointer<ui::ViewController> weakHome(home);
    pending.receiver = [&](const Pellora::PelloraPushDestination& destination) {
        opener->open(destination, weakHome);
        return true;
    };
    Pellora::HandedLinks handed({
        .reader = Pellora::ContentLink(QStringLiteral("tovo.example")),
        .bringToFront = [&window] { Pellora::bringToFront(&window); },
        .open = [&pending](const Pellora::PelloraPushDestination& destination) { pending.keep(destination); },
        .offerCode = [](const QString&) {},
        .returnToEarnings = [](const QUrl&) {},
        .refuse = [](const QString&) {},
    });
    int received = 0;
    instance.onArguments = [&](const QStringList& arguments) {
        ++received;
        handed.hand(Pellora::LaunchOptions::from(arguments), true);
    };

    std::vector<std::string> messages;
    for (int index = 0; index < links; ++index)
        messages.push_back("pellora\nvovuzu://edit/" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString() + "\n");
    const std::string socketPath = instance.socketPath().toStdString();

    // A zero timer marks each turn of the loop; the gap between two is a stretch.
    Clock::duration longest {};
    int overFifty = 0;
    Clock::time_point last = Clock::now();
    QTimer beat;
    beat.setInterval(0);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        longest = std::max(longest, now - last);
        overFifty += now - last > 50ms;
        last = now;
    });

    const auto started = Clock::now();
    std::atomic<bool> sent = false;
    std::thread sender([&] {
        for (const std::string& message : messages)
            sendLaunch(socketPath, message);
        sent = true;
    });
    beat.start();
    // Handled when every launch has been read and no answer is awaited; still when the
    // home's presentations have settled a second after that.
    std::optional<Clock::time_point> handled;
    while (!handled || Clock::now() - *handled < 1s) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!handled && sent && received == links && answering == 0)
            handled = Clock::now();
        if (handled && answering != 0)
            handled.reset();
    }
    beat.stop();
    sender.join();
    const auto ms = [](Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); };
    std::printf("links %d  handled_ms %.0f  longest_main_thread_ms %.1f  stretches_over_50ms %d  service_calls %d  "
                "alerts_shown %d  editors_opened %d\n",
                links, ms(*handled - started), ms(longest), overFifty, calls, presentedDepth(home), home->opened);
    return 0;
}
