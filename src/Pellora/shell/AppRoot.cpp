#include "Pellora/shell/AppRoot.h"

#include "Pellora/shell/AppEditorWindows.h"
#include "Pellora/shell/LaunchViewController.h"
#include "Pellora/shell/ShellLog.h"
#include "Pellora/onboarding/OnboardingFlowViewController.h"
#include "Pellora/hub/ScreensHub.h"
#include "Pellora/shell/MacShellWiring.h"
#include "Pellora/windows/MacWelcomeViewController.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Logger.h"
#include "platform/runtime/ThreadSafety.h"
#include "platform/ui/Animator.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/Traits.h"

#include <QBackingStore>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

namespace Pellora {

using PelloraCore::OnboardingStatus;
using PelloraCore::SessionState;

namespace {

QString screenName(const RootScreen& screen)
{
    switch (screen.kind) {
    case RootScreen::Kind::main:
        return QStringLiteral("main");
    case RootScreen::Kind::onboarding:
        return QStringLiteral("onboarding");
    case RootScreen::Kind::launch:
        return QStringLiteral("launch");
    case RootScreen::Kind::signIn:
        break;
    }
    return QStringLiteral("signIn");
}

// The backing store of a raster window (as on every platform the desktop runs on) is a
// picture of what the window last painted; none otherwise.
const QImage* paintedPicture(QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    QBackingStore* store = window.backingStore();
    if (!handle || !store || !handle->isExposed() || handle->surfaceType() != QSurface::RasterSurface)
        return nullptr;
    const auto* image = dynamic_cast<const QImage*>(store->paintDevice());
    return image && !image->isNull() && image->deviceIndependentSize().toSize() == window.size() ? image : nullptr;
}

} // namespace

// The old screen's picture over the new root while it fades away, drawn at its opacity
// straight from the picture: a graphics effect would draw it once more off screen for
// every frame of the dissolve.
class AppRoot::FadingPicture final : public QWidget {
public:
    // `paintedKey`: the cache key of the window's painted picture this one copies (0 when
    // the window was painted again for it).
    FadingPicture(QPixmap picture, qint64 paintedKey, QWidget* parent)
        : QWidget(parent), picture_(std::move(picture)), paintedKey_(paintedKey)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const QPixmap& picture() const { return picture_; }
    qint64 paintedKey() const { return paintedKey_; }
    void setOpacity(double opacity)
    {
        opacity_ = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setOpacity(opacity_);
        // A frame repaints what the new root's views dirtied too, a region of several
        // rectangles. Over such a region the raster engine splits the picture's blend
        // across Qt's thread pool and waits for it; within one rectangle it is one blend.
        for (const QRect& rect : event->region()) {
            painter.setClipRect(rect);
            painter.drawPixmap(0, 0, picture_);
        }
    }

private:
    QPixmap picture_;
    qint64 paintedKey_;
    double opacity_ = 1;
};

QString AppRoot::windowTitle(const RootScreen& screen)
{
    switch (screen.kind) {
    case RootScreen::Kind::main:
        return QObject::tr("Your videos");
    case RootScreen::Kind::onboarding:
        return QObject::tr("Welcome");
    case RootScreen::Kind::signIn:
        return QObject::tr("Sign In");
    case RootScreen::Kind::launch:
        break;
    }
    // Untitled: the window system shows the application's name alone.
    return QString();
}

RootScreenMakers RootScreenMakers::standard(const std::shared_ptr<AppServices>& services,
                                            std::shared_ptr<AppEditorWindows> editors)
{
    std::weak_ptr<AppServices> weak = services;
    return RootScreenMakers{
        .welcome = [weak]() -> ui::ViewController* {
            auto held = weak.lock();
            return MacWelcomeFactory{AppScreens(held).welcomeDependencies()}.make();
        },
        // Onboarding: the questions, the referral step and the one save.
        .onboarding = [weak](std::optional<QString> firstName) -> ui::ViewController* {
            return AppScreens(weak.lock()).onboarding(std::move(firstName)).make();
        },
        .home = [weak, editors](QString accountId) -> SignedInHome* {
            auto held = weak.lock();
            return MacShellFactory{macShellDependencies(held, SignedInReads{held->edits, held->overlays}, editors)}.make(accountId);
        },
    };
}

AppRoot::AppRoot(ui::Window* window, std::shared_ptr<AppServices> services, std::shared_ptr<AppLinkOpening> links,
                 RootScreenMakers makers)
    : window_(window), services_(std::move(services)), links_(std::move(links)), makers_(std::move(makers))
{
}

AppRoot::~AppRoot()
{
    dropMade();
    if (services_) {
        services_->pendingLink->receiver = nullptr;
        services_->notifications->setReceiver(PelloraNotificationDelegate::Receiver::holding());
    }
}

RootScreen AppRoot::chooseScreen(const SessionState& session, const OnboardingStatus& onboarding)
{
    switch (session.kind) {
    case SessionState::Kind::restoring:
        return RootScreen::launch();
    case SessionState::Kind::signedOut:
        return RootScreen::signIn();
    case SessionState::Kind::signedIn:
        break;
    }
    switch (onboarding.kind()) {
    case OnboardingStatus::Kind::unknown:
        return RootScreen::launch();
    case OnboardingStatus::Kind::needed:
        return RootScreen::onboarding(onboarding.firstName());
    case OnboardingStatus::Kind::done:
        break;
    }
    return RootScreen::main(session.accountId);
}

void AppRoot::start()
{
    runtime::assertMainThread("AppRoot::start");
    show(chooseScreen(services_->session->state(), services_->onboarding->status()));
    if (window_) {
        window_->show();
        window_->activateWindow();
    }
    // Only the first start in a process starts the updater.
    services_->updater->start();
    screenSubscription_ = services_->session->statePublisher()
                              .combineLatest(services_->onboarding->statusPublisher())
                              .receiveOnMain()
                              .map([](const std::tuple<SessionState, OnboardingStatus>& facts) {
                                  return chooseScreen(std::get<0>(facts), std::get<1>(facts));
                              })
                              .removeDuplicates()
                              .sink(ui::guarded(this, [this](const RootScreen& screen) {
                                  show(screen);
                              }));
}

void AppRoot::show(const RootScreen& screen)
{
    if ((coming_ ? coming_ : shown_) == screen)
        return;
    // A shell on its way is dropped: the newest screen wins.
    coming_.reset();
    dropMade();
    ++showings_;
    if (screen.kind == RootScreen::Kind::main && window_ && window_->rootViewController()) {
        // The signed-in shell is a big tree of views to make: in this turn the old
        // screen's picture covers the window; then, a turn each, the shell is made, its
        // children's views are loaded, then its own, all out of the window; and on the
        // turn after that it goes in under the picture, so that no turn holds the main
        // thread for more than one of them.
        cover();
        coming_ = screen;
        comeInTurns(screen, showings_, ComingStep::make);
        return;
    }
    present(screen);
}

void AppRoot::comeInTurns(const RootScreen& screen, std::uint64_t showing, ComingStep step)
{
    runtime::mainExecutor()->enqueue([this, alive = ui::watch(this), showing, screen, step] {
        if (!alive || showing != showings_)
            return;
        switch (step) {
        case ComingStep::make:
            made_ = makers_.home(screen.accountId);
            madeController_ = made_ ? made_->controller() : nullptr;
            comeInTurns(screen, showing, ComingStep::loadChildren);
            return;
        case ComingStep::loadChildren:
            if (madeController_)
                for (ui::ViewController* child : std::vector(madeController_->childViewControllers()))
                    child->view();
            comeInTurns(screen, showing, ComingStep::load);
            return;
        case ComingStep::load:
            if (madeController_)
                madeController_->view();
            comeInTurns(screen, showing, ComingStep::present);
            return;
        case ComingStep::present:
            coming_.reset();
            present(screen);
            return;
        }
    });
}

void AppRoot::dropMade()
{
    // Never in the window, and nothing of it is on the stack here.
    delete madeController_.data();
    madeController_ = nullptr;
    made_ = nullptr;
}

void AppRoot::present(const RootScreen& screen)
{
    shown_ = screen;
    shellLog().info("The window shows the {} screen", runtime::pub(screenName(screen)));
    // A notification tapped on the sign-in screen is for nobody; on any other screen it
    // waits for the signed-in window.
    auto& notifications = *services_->notifications;
    notifications.setReceiver(screen.kind == RootScreen::Kind::signIn ? PelloraNotificationDelegate::Receiver::dropping()
                                                                       : PelloraNotificationDelegate::Receiver::holding());
    auto& pending = *services_->pendingLink;
    pending.receiver = nullptr;

    // The window is titled after its screen; the signed-in shell then follows its own.
    if (window_)
        window_->setWindowTitle(windowTitle(screen));
    switch (screen.kind) {
    case RootScreen::Kind::launch:
        install(new LaunchViewController(*services_->theme));
        return;
    case RootScreen::Kind::signIn:
        install(makers_.welcome());
        return;
    case RootScreen::Kind::onboarding:
        install(makers_.onboarding(screen.firstName));
        return;
    case RootScreen::Kind::main:
        break;
    }
    // Made over the turns before, when it came after another screen.
    SignedInHome* home = madeController_ ? made_ : makers_.home(screen.accountId);
    madeController_ = nullptr;
    made_ = nullptr;
    QPointer<ui::ViewController> weakHome(home->controller());
    install(home->controller());
    notifications.setReceiver(PelloraNotificationDelegate::Receiver::opening(
        [this, alive = ui::watch(this), weakHome, home](const PelloraPushDestination& destination) {
            return PelloraNotificationDelegate::openTapped(destination, [&](const PelloraPushDestination& tapped) {
                if (alive)
                    deliverHere(weakHome, home, tapped);
            });
        }));
    pending.receiver = [this, alive = ui::watch(this), weakHome, home](const PelloraPushDestination& destination) {
        if (!alive || !weakHome)
            return false;
        deliverTo(weakHome, home, destination);
        return true;
    };
    pending.deliver();
}

void AppRoot::deliverTo(QPointer<ui::ViewController> home, SignedInHome* homeObject, const PelloraPushDestination& destination)
{
    if (links_) {
        links_->open(destination, home);
        return;
    }
    deliverHere(home, homeObject, destination);
}

void AppRoot::deliverHere(QPointer<ui::ViewController> home, SignedInHome* homeObject,
                          const PelloraPushDestination& destination)
{
    if (!home)
        return;
    if (destination.kind == PelloraPushDestination::Kind::edit)
        homeObject->presentEditor(destination.id);
    else
        homeObject->open(destination);
}

void AppRoot::cover()
{
    ui::ViewController* current = window_ ? window_->rootViewController() : nullptr;
    if (!current)
        return;
    // What the old screen presents goes with it, and is not in its picture: the window
    // last painted it, so it is painted again without it.
    const bool presenting = current->presentedViewController() != nullptr;
    if (presenting)
        ui::performWithoutAnimation([current] { current->dismiss(false); });
    if (cover_)
        return;
    // What the window last painted, copied from its backing store: grab() would paint
    // every view of the old screen once more. The copy of a picture taken since the window
    // last painted (a screen swapped twice in a turn) is that picture again.
    const QImage* painted = presenting ? nullptr : paintedPicture(*window_);
    QPixmap picture;
    if (!painted)
        picture = window_->grab();
    else if (fading_ && fading_->paintedKey() == painted->cacheKey())
        picture = fading_->picture();
    else
        picture = QPixmap::fromImage(painted->copy());
    cover_ = new FadingPicture(std::move(picture), painted ? painted->cacheKey() : 0, window_);
    cover_->setGeometry(window_->rect());
    cover_->show();
    cover_->raise();
}

void AppRoot::install(ui::ViewController* controller)
{
    if (!window_)
        return;
    if (!window_->rootViewController()) {
        window_->setRootViewController(controller);
        return;
    }
    // The old picture lies over the new root and fades away.
    cover();
    auto* picture = static_cast<FadingPicture*>(cover_.data());
    cover_ = nullptr;
    fading_ = picture;
    window_->setRootViewController(controller);
    picture->raise();

    ui::Animation dissolve;
    dissolve.duration = ui::isReduceMotionEnabled() ? 0 : dissolveSeconds;
    dissolve.curve = ui::TimingCurve::linear();
    dissolve.label = QStringLiteral("dissolve");
    QPointer<FadingPicture> held(picture);
    ui::animate(
        picture, "dissolve", dissolve,
        [held](double progress) {
            if (held)
                held->setOpacity(1 - progress);
        },
        [held](bool) {
            if (held)
                held->deleteLater();
        });
}

} // namespace Pellora
