// The process entry of Tovo AI: reads the launch, keeps one instance per user and
// profile, builds the composition root, starts it and opens the main window.

#include "Pellora/earnings/EarningsFactory.h"
#include "Pellora/shell/AppLinkOpener.h"
#include "Pellora/shell/AppRoot.h"
#include "Pellora/shell/HandedLinks.h"
#include "Pellora/windows/MacAppCommands.h"
#include "Pellora/shell/AppEditorWindows.h"
#include "Pellora/shell/AppMacScreens.h"
#include "Pellora/shell/LaunchViewController.h"
#include "Pellora/shell/ShellLog.h"
#include "Pellora/windows/EditorSceneDelegate.h"
#include "Pellora/windows/EditorsBeforeQuit.h"
#include "Pellora/windows/MacMenus.h"
#include "Pellora/desktop/windows/Harbormate.h"
#include "Pellora/desktop/windows/MacWindows.h"
#include "Pellora/hub/AppServices.h"
#include "Pellora/hub/ScreensHub.h"
#include "Pellora/basics/ContentLink.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "Pellora/facts/launch/LaunchFacts.h"
#include "Pellora/shell/MainWindowScenes.h"
#include "Pellora/shell/SingleInstance.h"
#include "Pellora/launch/StandInAppleSignIn.h"
#include "Pellora/shell/StandInService.h"
#include "PelloraCore/setup/AppleWebSignIn.h"
#include "DAVuvuvoziz/uploads/AppDirectories.h"
#include "PelloraCore/edits/LiveEditsAPI.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "PelloraWebAuth/LiveWebAuthenticationSession.h"
#include "platform/webauth/EngineModule.h"
#include "platform/ui/desktop/DesktopSettings.h"
#include "platform/ui/Install.h"
#include "platform/format/InterfaceLocale.h"
#include "platform/http/NetworkSession.h"
#include "platform/ondemand/OnDemand.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/FreedMemory.h"
#include "platform/runtime/Task.h"
#include "platform/ui/controls/TintColor.h"
#include "platform/ui/Window.h"

#ifdef PELLORA_TEST_DRIVER
#include "Pellora/drive/TestDriver.h"
#include "YDVideoCapture/testing/MovieCamera.h"
#endif

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextStream>
#include <QWindow>

#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

const QString kStandInMarker = QStringLiteral(" — stand-in service");

// The window the user works in: the focused one, else the first visible one.
QWindow* frontWindow()
{
    if (QWindow* focused = QGuiApplication::focusWindow())
        return focused;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible())
            return window;
    return nullptr;
}

void say(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

// The socket of `--drive=<socket>`, the test driver's switch; none without it.
std::optional<QString> driveSocket(const QStringList& arguments)
{
    const QString prefix = QStringLiteral("--drive=");
    for (const QString& argument : arguments)
        if (argument.startsWith(prefix))
            return argument.mid(prefix.size());
    return std::nullopt;
}

// The movie of `--camera=synthetic:<movie>`, which builds with tests record from in place
// of a camera; none without it.
std::optional<QString> syntheticCameraMovie(const QStringList& arguments)
{
    const QString prefix = QStringLiteral("--camera=synthetic:");
    for (const QString& argument : arguments)
        if (argument.startsWith(prefix))
            return argument.mid(prefix.size());
    return std::nullopt;
}

// Ends the process once the welcome's sign-in button has first drawn (the start
// benchmark's measure).
class EndAtWelcome final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("macWelcome.signIn"))
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::fflush(nullptr);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        return false;
    }
};

// The libraries bound on first use, checked as the dynamic loader checks at start what a
// program links: read on a pool thread once the window has first drawn, so that the first
// window waits for none of it (nothing of them is mapped; about 4 ms of processor time).
// A missing or damaged FFmpeg, which every screen's media needs, is named in a dialog, and
// the application then ends as the loader would have, with status 127, closing its windows
// as quitting does, so that nothing is lost on the way; never later, in the middle of the
// user's work. Any other group turns off only what needs it (voice follow, the camera and
// the microphone, the sound, person segmentation), each of which says so where it is used;
// here it is only named on standard error.
void checkLibraries(QPointer<QWidget> window)
{
    runtime::spawnOnMain([window]() -> runtime::Task<void> {
        co_await runtime::resumeOn(runtime::threadPoolExecutor());
        const auto problems = ondemand::checkEachGroup();
        co_await runtime::resumeOnMain();
        std::optional<ondemand::Problem> problem;
        for (const auto& [group, broken] : problems) {
            if (group == "ffmpeg")
                problem = broken;
            else
                say(QStringLiteral("pellora: a shared library some features need cannot be loaded, and they are off: ") +
                    QString::fromStdString(broken.text()));
        }
        if (!problem)
            co_return;
        say(QStringLiteral("pellora: a shared library it needs cannot be loaded: ") + QString::fromStdString(problem->text()));
        auto* box = new QMessageBox(QMessageBox::Critical, QObject::tr("Tovo AI can't open"),
                                    QObject::tr("Tovo AI can't open: a library it needs is missing or damaged."),
                                    QMessageBox::Ok, window);
        box->setInformativeText(QString::fromStdString(problem->text()) +
                                QObject::tr("\n\nInstalling Tovo AI again puts back what it needs."));
        box->setObjectName(QStringLiteral("app.libraryProblem"));
        box->button(QMessageBox::Ok)->setObjectName(QStringLiteral("app.libraryProblem.ok"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(box, &QMessageBox::finished, [] { QCoreApplication::exit(127); });
        box->open();
    });
}

// Checks the libraries once `window` has first drawn.
class CheckLibrariesAfterFirstPaint final : public QObject {
public:
    explicit CheckLibrariesAfterFirstPaint(QWidget* window) : QObject(window), window_(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Paint) {
            window_->removeEventFilter(this);
            QMetaObject::invokeMethod(this, [this] {
                checkLibraries(window_);
                deleteLater();
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
};

// `--help` and `--version` answer on standard output before any window, service or
// other instance is touched, and an option Tovo AI does not know is refused on standard
// error with the usage, as a command-line tool does; none when the command line asks
// for none of these.
std::optional<int> answerWithoutStarting(int argc, char** argv)
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    const auto options = Pellora::LaunchOptions::from(arguments);
    const auto usage = [] {
        return Pellora::LaunchFacts::helpText(
            Pellora::buildSetting(QStringLiteral("PelloraWebDomain")).value_or(QVariant()).toString().toLower());
    };
    if (options.unknownOption) {
        say(Pellora::LaunchFacts::unknownOptionText(*options.unknownOption));
        std::fputs(usage().toLocal8Bit().constData(), stderr);
        return 2;
    }
    if (!options.help && !options.version)
        return std::nullopt;
    const QString text = options.help ? usage() : Pellora::LaunchFacts::versionText(Pellora::buildSetting) + QLatin1Char('\n');
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
}

// What lives while the loop turns once the services are made: the services, the root
// screen, the menu commands and the scenes they see.
struct Application {
    std::shared_ptr<Pellora::AppServices> services;
    std::unique_ptr<Pellora::AppRoot> root;
    std::shared_ptr<Pellora::MainWindowScenes> scenes;
    std::shared_ptr<Pellora::MacAppCommands> appCommands;
    // Quitting asks the editor windows first.
    std::unique_ptr<Pellora::EditorsBeforeQuit> beforeQuit;
    // Links of this launch and later ones, folded together and handed to their holders.
    std::unique_ptr<Pellora::HandedLinks> links;
};

// Makes and starts the services for `launch`, then the main window's root and the menus;
// none (having said why) when the command line asks for what this build lacks.
std::unique_ptr<Application> startApplication(const Pellora::LaunchOptions& launch, const QStringList& arguments,
                                              ui::Window* window, Pellora::SingleInstance& instance)
{
    auto application = std::make_unique<Application>();
    const auto build = Pellora::LiveBuild::make(launch);
    // The plug-in, when one is installed beside the executable: the updater and the file
    // manager's reveal.
    const auto harbormate = Pellora::loadHarbormate(Pellora::plugInsFolder());
    Pellora::LiveParts parts;
    parts.updater = harbormate;
    if (launch.usesStandIn()) {
        parts.apple = std::make_shared<Pellora::StandInAppleSignIn>();
        parts.allowsPlainHTTPToLoopback = true;
    } else {
        parts.apple = PelloraCore::AppleWebSignIn::create(build.serverURL, frontWindow,
                                                          std::make_shared<PelloraWebAuth::LiveWebAuthenticationSession>());
    }
    auto infrastructure = Pellora::AppInfrastructure::live(build, parts);
    // One registry of editor windows for every signed-in window the root shows; the
    // services reach the Settings window through its window manager.
    std::shared_ptr<Pellora::AppEditorWindows> editors;
    auto services = Pellora::AppServices::create(std::move(infrastructure), launch,
                                                 Pellora::AppEditorWindows::makingInto(editors));
    application->services = services;
#ifdef PELLORA_TEST_DRIVER
    if (const auto movie = syntheticCameraMovie(arguments)) {
        // Opened once; until it is, the retake screen has no camera.
        auto camera = std::make_shared<std::shared_ptr<YDVideoCapture::testing::MovieCamera>>();
        runtime::spawnOnMain([camera, movie = *movie]() -> runtime::Task<void> {
            try {
                *camera = co_await YDVideoCapture::testing::MovieCamera::open(movie);
            } catch (const std::exception&) {
                say(QStringLiteral("pellora: --camera=synthetic: cannot read ") + movie);
            }
        });
        services->cameraSession = [camera]() -> std::shared_ptr<YDVideoCapture::CaptureSessionControlling> {
            return *camera ? (*camera)->makeSession() : nullptr;
        };
    }
#else
    if (syntheticCameraMovie(arguments)) {
        say(QStringLiteral("pellora: this build has no synthetic camera (--camera needs a build with tests)."));
        return nullptr;
    }
#endif
    services->start();
#ifdef PELLORA_TEST_DRIVER
    // Driven runs have no desktop browser: the links it would be handed are written down.
    if (const QString opened = qEnvironmentVariable("TOVO_OPENED_LINKS"); !opened.isEmpty())
        Pellora::EarningsFactory::desktopOpener() = [opened](QUrl url) -> runtime::Task<bool> {
            QFile file(opened);
            if (!file.open(QIODevice::Append | QIODevice::WriteOnly))
                co_return false;
            co_return file.write(url.toEncoded() + '\n') > 0;
        };
#endif

    // Where and how large the user left it last time, maximised or not.
    Pellora::MacWindows::keepMainWindowPlace(window, services->defaults);
    // The window's tint, read once from the theme as the window joins the services.
    ui::setTintColor(window, PelloraUI::PelloraColors::tint(services->theme->state().colors));
    // Toasts that belong to the window rather than one screen show over it.
    services->toaster->install(window);
    // Saved exports are shown through the plug-in when there is one.
    auto reveal = std::make_shared<Pellora::FinderReveal>(harbormate);
    reveal->onNotShown = services->tellsSavedFileNotShown;
    services->showsSavedFile = [reveal](QUrl file) { reveal->reveal(file); };
    // An edit link is checked against the synced edits first, then with the service.
    auto editsAPI = services->editsAPI;
    auto opener = std::make_shared<Pellora::AppLinkOpener>(Pellora::AppLinkOpener::Dependencies{
        .edits = [edits = services->edits] { return edits->state(); },
        .readEdit = [editsAPI](QString editId) -> runtime::Task<void> { co_await editsAPI->getEdit(std::move(editId)); },
        .theme = *services->theme,
    });
    application->root = std::make_unique<Pellora::AppRoot>(window, services, opener,
                                                           Pellora::RootScreenMakers::standard(services, editors));
    application->root->start();
    // Links reach the holders that keep them; Stripe's pages come back through
    // "vovuzu-earnings:" links.
    application->links = std::make_unique<Pellora::HandedLinks>(Pellora::HandedLinks::Parts{
        .reader = Pellora::ContentLink(services->webDomain),
        // As the user left it: a maximised window stays maximised.
        .bringToFront = [window] { Pellora::bringToFront(window); },
        .open = [pending = services->pendingLink](const Pellora::PelloraPushDestination& destination) { pending->keep(destination); },
        .offerCode = [code = services->pendingReferralCode](const QString& offered) { code->offer(offered); },
        .returnToEarnings = [returns = services->earningsReturnLinks](const QUrl& url) { returns->deliver(url); },
        .refuse = [toaster = services->toaster](const QString& text) { toaster->showInWindow(PelloraUI::PelloraToast::error(text)); },
    });
    application->links->hand(launch, false);

    // The menu bar, and the application's last responder for its commands. The main
    // window, once closed, comes back through Window ▸ Your videos.
    auto scenes = application->scenes = std::make_shared<Pellora::MainWindowScenes>(window, [weak = std::weak_ptr(services)]() -> Pellora::SceneRequesting* {
        auto held = weak.lock();
        auto windows = held ? held->windows.lock() : nullptr;
        return windows ? &windows->scenes() : nullptr;
    });
    auto appCommands = application->appCommands = std::make_shared<Pellora::MacAppCommands>(Pellora::MacAppCommands::Dependencies{
        .session = services->session,
        // Signing out asks the open editors first, as quitting does.
        .accountSignOut = {.account = services->account,
                           .session = services->session,
                           .closeEditors = Pellora::editorsInTurn(Pellora::AppScreens(services).sceneRegistry())},
        .updates = {.canCheck = [updates = services->softwareUpdates] { return updates->canCheckForUpdates(); },
                     .check = [updates = services->softwareUpdates] { updates->checkForUpdates(); }},
        .theme = *services->theme,
        .screens = std::make_shared<Pellora::AppMacScreens>(services),
        .libraryShell = &Pellora::MacAppCommands::findLibraryShell,
        .frontWindow = &Pellora::MacAppCommands::focusedWindow,
        .windows = scenes,
        .sessionOf = [scenes](ui::Window* window) { return scenes->sessionOf(window); },
        // An editor window closes through its editor, which asks to save first.
        .asksBeforeClosing = &Pellora::EditorSceneDelegate::asksBeforeClosing,
        .supportPage = Pellora::MacAppCommands::supportPage(services->webDomain),
    });
    ui::CommandRouter::setLastResponder(appCommands);
    application->beforeQuit = std::make_unique<Pellora::EditorsBeforeQuit>(Pellora::AppScreens(services).sceneRegistry());
    Pellora::MacMenus::install(window);

    instance.onArguments = [links = application->links.get()](const QStringList& later) {
        links->hand(Pellora::LaunchOptions::from(later), true);
    };

    return application;
}

int run(int argc, char** argv)
{
    if (const auto answered = answerWithoutStarting(argc, argv))
        return *answered;
    // The web sign-in's engine, loaded later from its module, wants OpenGL contexts shared,
    // which can only be asked before the application object exists; the context they share
    // is made as the module loads, so that a start loads no OpenGL.
    webauth::EngineModule::shareOpenGLContexts();
    QApplication app(argc, argv);
    format::useInterfaceLocale();
    // Presses go where the kit's hit tests say (a layer such as the toasts' lets them
    // through to the window under it), as in the widget tests.
    ui::install();
    // The session's or a terminal's TERM and INT end the loop at once, without the
    // editors' prompts nobody would be there to answer: an editor's unsaved changes stay
    // with its draft. The handler only writes a byte, which the loop reads.
    static int quitPipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> quitNotifier;
    if (::pipe(quitPipe) == 0) {
        quitNotifier = std::make_unique<QSocketNotifier>(quitPipe[0], QSocketNotifier::Read);
        QObject::connect(quitNotifier.get(), &QSocketNotifier::activated, &app, [] { QCoreApplication::exit(0); });
        struct sigaction action {};
        action.sa_handler = [](int) {
            const char byte = 1;
            [[maybe_unused]] auto written = ::write(quitPipe[1], &byte, 1);
        };
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGINT, &action, nullptr);
    }
    const auto options = Pellora::LaunchOptions::from(app.arguments());
    // Every folder (support, caches, configuration) is named after the profile; the
    // stand-in profile never touches the real one.
    QCoreApplication::setApplicationName(Pellora::LaunchFacts::profileName(options));
    // Every window's title ends with the application's name; in a stand-in run with the
    // marker after it, so that no window of it passes for the real service's.
    ui::setApplicationName(QStringLiteral("Tovo AI"), options.usesStandIn() ? kStandInMarker : QString());
    QGuiApplication::setDesktopFileName(QStringLiteral("tovo-ai"));
    // What the About box says: the build's version and where the parts that are not ours
    // come from.
    const QString version = Pellora::buildSetting(QStringLiteral("CFBundleShortVersionString")).value_or(QVariant()).toString();
    const QString buildNumber = Pellora::buildSetting(QStringLiteral("CFBundleVersion")).value_or(QVariant()).toString();
    QCoreApplication::setApplicationVersion(buildNumber.isEmpty() ? version
                                                                  : QStringLiteral("%1 (%2)").arg(version, buildNumber));
    ui::CommandRouter::setAboutDetails(
        QObject::tr("Short talking videos, cut from your takes.\n\nIcons from Lucide (ISC licence); caption fonts under the "
                    "SIL Open Font Licence; media through FFmpeg."));

    if (options.badStandInOrigin) {
        say(QStringLiteral("pellora: --stand-in-origin takes an http origin on this machine (127.0.0.1, ::1 or localhost)."));
        return 2;
    }
    if (Pellora::LaunchFacts::isTestHost(QProcessEnvironment::systemEnvironment()))
        return 0;
    const auto secureTransport = http::NetworkSession::prepareSecureTransport();
    if (QProcessEnvironment::systemEnvironment().contains(Pellora::LaunchFacts::endAtWelcomeKey))
        app.installEventFilter(new EndAtWelcome(&app));
#ifndef PELLORA_TEST_DRIVER
    if (driveSocket(app.arguments())) {
        say(QStringLiteral("pellora: this build has no test driver (--drive needs a build with tests)."));
        return 2;
    }
#endif

    Pellora::SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                                     Pellora::LaunchFacts::profileName(options));
    switch (instance.claim(app.arguments())) {
    case Pellora::SingleInstance::Role::forwarded:
        return 0;
    case Pellora::SingleInstance::Role::refused:
        say(Pellora::SingleInstance::refusalText(app.arguments()));
        return 1;
    case Pellora::SingleInstance::Role::failed:
        say(QStringLiteral("pellora: another Tovo AI is starting and did not answer; try again."));
        return 1;
    case Pellora::SingleInstance::Role::primary:
        break;
    }
    // Dark mode, contrast, Reduce Motion and the text size follow the desktop's settings,
    // from its first answer (asked now, so it comes before the first window draws) and at
    // every change.
    const auto desktopSettings = ui::DesktopSettings::follow();

#ifdef PELLORA_TEST_DRIVER
    std::unique_ptr<Pellora::drive::TestDriver> driver;
    if (const auto socket = driveSocket(app.arguments())) {
        QString why;
        driver = Pellora::drive::TestDriver::listen(*socket, &why);
        if (!driver) {
            say(QStringLiteral("pellora: ") + why);
            return 2;
        }
    }
#endif

    auto* window = new ui::Window;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    Pellora::MacWindows::setUpMainWindow(window);
    new CheckLibrariesAfterFirstPaint(window);
    auto launch = options;
    // The stand-in service is this process's child: it ends when the loop below has
    // ended (after the services), and with the process should it die. The window shows
    // while it comes up.
    std::unique_ptr<Pellora::StandInService> standIn;
    std::unique_ptr<Application> application;
    std::vector<QStringList> early;
    if (options.standIn && !options.standInOrigin) {
        window->setWindowTitle(Pellora::AppRoot::windowTitle(Pellora::RootScreen::launch()));
        window->setRootViewController(new Pellora::LaunchViewController(
            YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::system))));
        window->show();
        Pellora::shellLog().info("The window shows while the stand-in service starts");
        // A later launch's arguments that come meanwhile wait for the services.
        instance.onArguments = [&early](const QStringList& arguments) { early.push_back(arguments); };
        runtime::spawnOnMain([&]() -> runtime::Task<void> {
            auto started = co_await Pellora::StandInService::start(
                QCoreApplication::applicationDirPath(), DAVuvuvoziz::AppDirectories(Pellora::LaunchFacts::profileName(options)));
            if (!started.service) {
                say(started.why);
                QCoreApplication::exit(started.why == Pellora::StandInService::unavailableText() ? 2 : 1);
                co_return;
            }
            standIn = std::move(started.service);
            launch.standInOrigin = standIn->origin();
            application = startApplication(launch, app.arguments(), window, instance);
            if (!application) {
                QCoreApplication::exit(2);
                co_return;
            }
            for (const QStringList& arguments : std::exchange(early, {}))
                instance.onArguments(arguments);
        });
    } else {
        application = startApplication(launch, app.arguments(), window, instance);
        if (!application)
            return 2;
    }

    const int status = app.exec();
    delete window;
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread: the blocks of pictures and answers go back once freed.
    runtime::setUpAllocator();
    const int status = run(argc, argv);
    // Every service and the application are gone by now, but a pool thread may still be
    // finishing a poster or a checksum; tearing down Qt's statics under it would crash
    // on the way out, so the process leaves here.
    std::fflush(nullptr);
    std::_Exit(status);
}
