#pragma once
// AppRoot: what the main window shows. From the session state and the signed-in
// account's onboarding status alone it derives one RootScreen (launch while something is
// still read, the sign-in welcome while nobody is signed in, the onboarding, or the
// signed-in home) and swaps the window's root when that changes, with a 0.25 s dissolve
// of the old picture (none under Reduce Motion). The signed-in shell, a big tree of
// views, is made over the turns after the old picture covers the window (made, its
// children's views, its own), and goes into it on the turn after those. While the signed-in home is shown it receives the links the
// pending app link keeps.
//
//   auto root = std::make_unique<Pellora::AppRoot>(window, services, opener, makers);
//   root->start();   // the first screen, the window shown, then every change
//
// Main thread only. The subscription holds the root weakly; the window owns the screens.

#include "Pellora/hub/AppServices.h"
#include "Pellora/basics/PelloraPushDestination.h"
#include "Pellora/windows/SignedInHome.h"
#include "PelloraCore/account/OnboardingClient.h"
#include "PelloraCore/session/SessionClient.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QObject>
#include <QPointer>

#include <cstdint>

#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

struct RootScreen {
    enum class Kind { main, onboarding, launch, signIn };
    Kind kind = Kind::launch;
    QString accountId;                // main
    std::optional<QString> firstName; // onboarding

    static RootScreen main(QString accountId) { return {Kind::main, std::move(accountId), std::nullopt}; }
    static RootScreen onboarding(std::optional<QString> firstName) { return {Kind::onboarding, {}, std::move(firstName)}; }
    static RootScreen launch() { return {}; }
    static RootScreen signIn() { return {Kind::signIn, {}, std::nullopt}; }

    bool operator==(const RootScreen&) const = default;
};

// Opens a link's destination from the home (held weakly: it may go meanwhile).
class AppLinkOpening {
public:
    virtual ~AppLinkOpening() = default;
    virtual void open(const PelloraPushDestination& destination, QPointer<ui::ViewController> home) = 0;
};

class AppEditorWindows;

// The makers of the screens the root shows besides the launch screen.
struct RootScreenMakers {
    std::function<ui::ViewController*()> welcome;
    std::function<ui::ViewController*(std::optional<QString> firstName)> onboarding;
    // The returned home is also the controller it names.
    std::function<SignedInHome*(QString accountId)> home;

    // What the root shows: the sign-in welcome, the onboarding's questions, and the main
    // window shell for the signed-in account, whose edits open in `editors`' windows.
    static RootScreenMakers standard(const std::shared_ptr<AppServices>& services,
                                     std::shared_ptr<AppEditorWindows> editors);
};

class AppRoot : public QObject {
public:
    // The dissolve between two roots.
    static constexpr double dissolveSeconds = 0.25;

    AppRoot(ui::Window* window, std::shared_ptr<AppServices> services, std::shared_ptr<AppLinkOpening> links,
            RootScreenMakers makers);
    ~AppRoot() override;

    static RootScreen chooseScreen(const PelloraCore::SessionState& session, const PelloraCore::OnboardingStatus& onboarding);
    // The window's title on each screen: "Sign In", "Welcome" (the onboarding), "Your
    // videos" until the signed-in shell titles it after what it shows, none at launch.
    static QString windowTitle(const RootScreen& screen);

    // Shows the first screen, shows the window, then follows every change. Call once.
    void start();
    // Swaps the root unless the screen is already shown or on its way. The signed-in
    // shell comes four turns later: the old screen's picture covers the window at once.
    void show(const RootScreen& screen);

    // The screen the window's root is.
    const std::optional<RootScreen>& shown() const { return shown_; }
    ui::Window* window() const { return window_; }

private:
    class FadingPicture;

    // What the turns of a signed-in shell on its way do, in order.
    enum class ComingStep { make, loadChildren, load, present };

    void present(const RootScreen& screen);
    // Runs `step` on the next turn, and the steps after it on the turns after that,
    // unless another screen was asked for since `showing`.
    void comeInTurns(const RootScreen& screen, std::uint64_t showing, ComingStep step);
    // Lays the window's picture over it, unless one lies there already.
    void cover();
    void install(ui::ViewController* controller);
    void dropMade();
    void deliverTo(QPointer<ui::ViewController> home, SignedInHome* homeObject, const PelloraPushDestination& destination);
    // A tapped notification: an edit to its editor window, the rest to the main container.
    void deliverHere(QPointer<ui::ViewController> home, SignedInHome* homeObject,
                     const PelloraPushDestination& destination);

    QPointer<ui::Window> window_;
    std::shared_ptr<AppServices> services_;
    std::shared_ptr<AppLinkOpening> links_;
    RootScreenMakers makers_;
    std::optional<RootScreen> shown_;
    std::optional<RootScreen> coming_; // the shell made on the next turn
    // The shell made, with its views, a turn before it goes into the window; dropped with
    // the screen it was made for.
    SignedInHome* made_ = nullptr;
    QPointer<ui::ViewController> madeController_;
    std::uint64_t showings_ = 0;       // counts show(); a shell on its way asked before the last is dropped
    QPointer<QWidget> cover_;          // the picture laid over the window for the screen coming
    QPointer<FadingPicture> fading_;   // the last picture laid over, while it fades
    runtime::AnyCancellable screenSubscription_;
};

} // namespace Pellora
